// TDelegate (one binding) and TMulticastDelegate (a list of bindings). A delegate owns its binding
// through one heap pointer, so it is bitwise relocatable and may live in containers.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/Array.h"
#include "Delegates/IDelegateInstance.h"
#include "Delegates/DelegateInstancesImpl.h"
#include "Templates/SharedPointer.h"
#include "Templates/UnrealTemplate.h"

#include <type_traits>

struct FDefaultDelegateUserPolicy
{
};

template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TDelegate;

template <typename DelegateSignature, typename UserPolicy = FDefaultDelegateUserPolicy>
class TMulticastDelegate;

template <typename RetType, typename... ParamTypes, typename UserPolicy>
class TDelegate<RetType(ParamTypes...), UserPolicy>
{
	template <typename, typename> friend class TMulticastDelegate;

public:
	typedef RetType(FuncType)(ParamTypes...);
	typedef RetType RetValType;
	typedef IBaseDelegateInstance<RetType(ParamTypes...)> FDelegateInstance;

	TDelegate() = default;
	TDelegate(std::nullptr_t) {}

	TDelegate(const TDelegate& Other)
		: Instance(Other.Instance ? Other.Instance->Clone() : nullptr)
	{
	}

	TDelegate(TDelegate&& Other)
		: Instance(Other.Instance)
	{
		Other.Instance = nullptr;
	}

	TDelegate& operator=(const TDelegate& Other)
	{
		if (this != &Other)
		{
			FDelegateInstance* Copy = Other.Instance ? Other.Instance->Clone() : nullptr;
			delete Instance;
			Instance = Copy;
		}
		return *this;
	}

	TDelegate& operator=(TDelegate&& Other)
	{
		if (this != &Other)
		{
			delete Instance;
			Instance = Other.Instance;
			Other.Instance = nullptr;
		}
		return *this;
	}

	~TDelegate()
	{
		delete Instance;
	}

	// Creation

	template <typename... VarTypes>
	UE_NODISCARD static TDelegate CreateStatic(typename TIdentity<RetType (*)(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseStaticDelegateInstance<FuncType, std::decay_t<VarTypes>...>(InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename FunctorType, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseFunctorDelegateInstance<FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>(Forward<FunctorType>(InFunctor), Forward<VarTypes>(Vars)...));
	}

	// Bound to the object weakly: skipped once the object system says the object is gone.
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return TDelegate(new TWeakBaseFunctorDelegateInstance<UserClass, FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>(InUserObject, Forward<FunctorType>(InFunctor), Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateRaw(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseRawMethodDelegateInstance<false, UserClass, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateRaw(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseRawMethodDelegateInstance<true, UserClass, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseSPMethodDelegateInstance<false, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>(TSharedPtr<UserClass, Mode>(InUserObjectRef), InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseSPMethodDelegateInstance<true, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>(TSharedPtr<UserClass, Mode>(InUserObjectRef), InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseSPMethodDelegateInstance<false, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseSPMethodDelegateInstance<true, UserClass, Mode, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	// For objects that derive from TSharedFromThis: the owner is found through the object.
	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return CreateSP(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSP(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return CreateSP(StaticCastSharedRef<UserClass>(InUserObject->AsShared()), InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename FunctorType, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateSPLambda(const TSharedRef<UserClass, Mode>& InUserObjectRef, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseSPLambdaDelegateInstance<UserClass, Mode, FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>(TSharedPtr<UserClass, Mode>(InUserObjectRef), Forward<FunctorType>(InFunctor), Forward<VarTypes>(Vars)...));
	}

	// Bound to the object weakly: skipped once the object system says the object is gone.
	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateUObject(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseUObjectMethodDelegateInstance<false, UserClass, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	UE_NODISCARD static TDelegate CreateUObject(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return TDelegate(new TBaseUObjectMethodDelegateInstance<true, UserClass, FuncType, std::decay_t<VarTypes>...>(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	// Binding: each replaces whatever was bound before.

	template <typename... ArgTypes>
	void BindStatic(ArgTypes&&... Args) { *this = CreateStatic(Forward<ArgTypes>(Args)...); }

	template <typename... ArgTypes>
	void BindLambda(ArgTypes&&... Args) { *this = CreateLambda(Forward<ArgTypes>(Args)...); }

	template <typename... ArgTypes>
	void BindWeakLambda(ArgTypes&&... Args) { *this = CreateWeakLambda(Forward<ArgTypes>(Args)...); }

	template <typename... ArgTypes>
	void BindSPLambda(ArgTypes&&... Args) { *this = CreateSPLambda(Forward<ArgTypes>(Args)...); }

	template <typename UserClass, typename... VarTypes>
	void BindRaw(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateRaw(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindRaw(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateRaw(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObjectRef, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObjectRef, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	void BindSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindSP(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindSP(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindUObject(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateUObject(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename... VarTypes>
	void BindUObject(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, RetType(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		*this = CreateUObject(InUserObject, InFunc, Forward<VarTypes>(Vars)...);
	}

	// State and calls

	bool IsBound() const
	{
		return Instance != nullptr && Instance->IsSafeToExecute();
	}

	bool IsBoundToObject(const void* InUserObject) const
	{
		return InUserObject != nullptr && Instance != nullptr && Instance->HasSameObject(InUserObject);
	}

	void Unbind()
	{
		delete Instance;
		Instance = nullptr;
	}

	FDelegateHandle GetHandle() const
	{
		return Instance ? Instance->GetHandle() : FDelegateHandle();
	}

	const void* GetObjectForRemoval() const
	{
		return Instance ? Instance->GetObjectForRemoval() : nullptr;
	}

	RetType Execute(ParamTypes... Params) const
	{
		checkf(IsBound(), "Executing an unbound delegate");
		return Instance->Execute(Forward<ParamTypes>(Params)...);
	}

	// Calls the binding if there is one that may still be called; only for delegates returning void.
	template <typename DummyRetType = RetType, typename = std::enable_if_t<std::is_void_v<DummyRetType>>>
	bool ExecuteIfBound(ParamTypes... Params) const
	{
		if (IsBound())
		{
			Instance->Execute(Forward<ParamTypes>(Params)...);
			return true;
		}
		return false;
	}

private:
	explicit TDelegate(FDelegateInstance* InInstance)
		: Instance(InInstance)
	{
	}

	FDelegateInstance* Instance = nullptr;
};

// A list of bindings called together by Broadcast.
//
// Broadcast calls the bindings from the most recently added to the first, as the engine does.
// Listeners may change the list while it runs: a binding removed during a broadcast is not called
// later in that broadcast, and one added during it is first called by the next broadcast. Removed
// bindings are only destroyed once no broadcast is running, so a lambda that removes itself keeps
// its captures for the rest of its call. Weak bindings whose object is gone are skipped and dropped.
template <typename... ParamTypes, typename UserPolicy>
class TMulticastDelegate<void(ParamTypes...), UserPolicy>
{
public:
	typedef TDelegate<void(ParamTypes...), UserPolicy> FDelegate;
	typedef IBaseDelegateInstance<void(ParamTypes...)> FDelegateInstance;

	TMulticastDelegate() = default;

	TMulticastDelegate(const TMulticastDelegate& Other)
	{
		CopyFrom(Other);
	}

	TMulticastDelegate& operator=(const TMulticastDelegate& Other)
	{
		if (this != &Other)
		{
			Clear();
			CopyFrom(Other);
		}
		return *this;
	}

	TMulticastDelegate(TMulticastDelegate&& Other)
		: InvocationList(MoveTemp(Other.InvocationList))
	{
		check(Other.LockCount == 0);
	}

	TMulticastDelegate& operator=(TMulticastDelegate&& Other)
	{
		if (this != &Other)
		{
			check(LockCount == 0 && Other.LockCount == 0);
			DestroyAll();
			InvocationList = MoveTemp(Other.InvocationList);
		}
		return *this;
	}

	~TMulticastDelegate()
	{
		checkf(LockCount == 0, "A multicast delegate was destroyed during its own broadcast");
		DestroyAll();
	}

	FDelegateHandle Add(const FDelegate& InNewDelegate)
	{
		return InNewDelegate.Instance ? AddInstance(InNewDelegate.Instance->Clone()) : FDelegateHandle();
	}

	FDelegateHandle Add(FDelegate&& InNewDelegate)
	{
		FDelegateInstance* NewInstance = InNewDelegate.Instance;
		InNewDelegate.Instance = nullptr;
		return NewInstance ? AddInstance(NewInstance) : FDelegateHandle();
	}

	template <typename... ArgTypes>
	FDelegateHandle AddStatic(ArgTypes&&... Args) { return Add(FDelegate::CreateStatic(Forward<ArgTypes>(Args)...)); }

	template <typename... ArgTypes>
	FDelegateHandle AddLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateLambda(Forward<ArgTypes>(Args)...)); }

	template <typename... ArgTypes>
	FDelegateHandle AddWeakLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateWeakLambda(Forward<ArgTypes>(Args)...)); }

	template <typename... ArgTypes>
	FDelegateHandle AddSPLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateSPLambda(Forward<ArgTypes>(Args)...)); }

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateRaw(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddRaw(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateRaw(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<false, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObjectRef, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedRef<UserClass, Mode>& InUserObjectRef, typename TMemFunPtrType<true, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObjectRef, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<false, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, ESPMode Mode, typename... VarTypes>
	FDelegateHandle AddSP(const TSharedPtr<UserClass, Mode>& InUserObject, typename TMemFunPtrType<true, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddSP(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddSP(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateSP(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* InUserObject, typename TMemFunPtrType<false, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateUObject(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename... VarTypes>
	FDelegateHandle AddUObject(UserClass* InUserObject, typename TMemFunPtrType<true, UserClass, void(ParamTypes..., std::decay_t<VarTypes>...)>::Type InFunc, VarTypes&&... Vars)
	{
		return Add(FDelegate::CreateUObject(InUserObject, InFunc, Forward<VarTypes>(Vars)...));
	}

	bool Remove(FDelegateHandle Handle)
	{
		if (!Handle.IsValid())
		{
			return false;
		}
		for (int32 Index = 0; Index < InvocationList.Num(); ++Index)
		{
			FEntry& Entry = InvocationList[Index];
			if (!Entry.bRemoved && Entry.Instance->GetHandle() == Handle)
			{
				RemoveEntry(Index);
				return true;
			}
		}
		return false;
	}

	// Removes every binding to the object; returns how many there were.
	int32 RemoveAll(const void* InUserObject)
	{
		int32 NumRemoved = 0;
		if (InUserObject == nullptr)
		{
			return 0;
		}
		for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
		{
			FEntry& Entry = InvocationList[Index];
			if (!Entry.bRemoved && Entry.Instance->HasSameObject(InUserObject))
			{
				RemoveEntry(Index);
				++NumRemoved;
			}
		}
		return NumRemoved;
	}

	void Clear()
	{
		for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
		{
			if (!InvocationList[Index].bRemoved)
			{
				RemoveEntry(Index);
			}
		}
	}

	bool IsBound() const
	{
		for (const FEntry& Entry : InvocationList)
		{
			if (!Entry.bRemoved && Entry.Instance->IsSafeToExecute())
			{
				return true;
			}
		}
		return false;
	}

	bool IsBoundToObject(const void* InUserObject) const
	{
		if (InUserObject == nullptr)
		{
			return false;
		}
		for (const FEntry& Entry : InvocationList)
		{
			if (!Entry.bRemoved && Entry.Instance->HasSameObject(InUserObject))
			{
				return true;
			}
		}
		return false;
	}

	void Broadcast(ParamTypes... Params) const
	{
		++LockCount;
		// Entries are looked up by index each time: a listener's Add may reallocate the list.
		for (int32 Index = InvocationList.Num() - 1; Index >= 0; --Index)
		{
			const FEntry& Entry = InvocationList[Index];
			if (!Entry.bRemoved && Entry.Instance->IsSafeToExecute())
			{
				FDelegateInstance* Instance = Entry.Instance;
				Instance->Execute(Params...);
			}
		}
		--LockCount;
		if (LockCount == 0)
		{
			Compact();
		}
	}

private:
	struct FEntry
	{
		FDelegateInstance* Instance;
		bool bRemoved;
	};

	FDelegateHandle AddInstance(FDelegateInstance* NewInstance)
	{
		if (LockCount == 0)
		{
			Compact();
		}
		InvocationList.Add(FEntry{NewInstance, false});
		return NewInstance->GetHandle();
	}

	void RemoveEntry(int32 Index) const
	{
		FEntry& Entry = InvocationList[Index];
		if (LockCount > 0)
		{
			Entry.bRemoved = true;
		}
		else
		{
			delete Entry.Instance;
			InvocationList.RemoveAt(Index);
		}
	}

	void Compact() const
	{
		InvocationList.RemoveAll([](const FEntry& Entry)
		{
			if (Entry.bRemoved || Entry.Instance->IsCompactable())
			{
				delete Entry.Instance;
				return true;
			}
			return false;
		});
	}

	void DestroyAll()
	{
		for (FEntry& Entry : InvocationList)
		{
			delete Entry.Instance;
		}
		InvocationList.Empty();
	}

	void CopyFrom(const TMulticastDelegate& Other)
	{
		for (const FEntry& Entry : Other.InvocationList)
		{
			if (!Entry.bRemoved)
			{
				InvocationList.Add(FEntry{Entry.Instance->Clone(), false});
			}
		}
	}

	mutable TArray<FEntry> InvocationList;
	mutable int32 LockCount = 0;
};

template <typename RetType, typename... ParamTypes>
using TBaseDelegate = TDelegate<RetType(ParamTypes...)>;

template <typename... ParamTypes>
using TBaseMulticastDelegate = TMulticastDelegate<void(ParamTypes...)>;

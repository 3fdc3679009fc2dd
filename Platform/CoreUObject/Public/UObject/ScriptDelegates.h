// Dynamic delegates: bound by object and function name, called through ProcessEvent.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

#include <type_traits>

// Binds functions by object and name and calls them through a parameter block that is built at run
// time. The typed templates turn C++ arguments into such a block, hand it to the untyped delegate
// classes, then copy reference parameters back and free it. StaticSignature of the declared
// delegate type supplies the block's layout, so its parameters must match the template's in order
// and type. Bindings hold their objects weakly and do not keep them alive. The macros at the end
// declare delegate types and turn a method expression into the function name.
class UObject;
class UFunction;

class COREUOBJECT_API FScriptDelegate
{
public:
	void BindUFunction(UObject* InObject, const FName& InFunctionName);
	void Unbind();
	void Clear() { Unbind(); }
	/** Bound to a live object that has the function. */
	bool IsBound() const;
	// Takes an untyped pointer because only the address is compared.
	bool IsBoundToObject(const void* InUserObject) const;
	bool IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const;
	// Null when nothing is bound and also when the object has gone; the next getter still reaches
	// an object that is marked unreachable but not yet freed.
	UObject* GetUObject() const { return Object.Get(); }
	UObject* GetUObjectEvenIfUnreachable() const { return Object.GetEvenIfUnreachable(); }
	FName GetFunctionName() const { return FunctionName; }
	// Tells a binding that can be dropped from a list. It does not ask whether the object has the
	// named function, so false here is a weaker answer than IsBound being true.
	bool IsCompactable() const { return FunctionName.IsNone() || !Object.Get(); }
	FString ToString() const;

	/** Calls the bound function with a parameter block laid out as its parameters. */
	void ProcessDelegate(void* Parameters) const;

	friend bool operator==(const FScriptDelegate& A, const FScriptDelegate& B)
	{
		// Both parts must match, so two functions on one object are different bindings.
		return A.Object == B.Object && A.FunctionName == B.FunctionName;
	}
	friend bool operator!=(const FScriptDelegate& A, const FScriptDelegate& B) { return !(A == B); }

private:
	// Weak, so a listener can be destroyed without unbinding first.
	FWeakObjectPtr Object;
	FName FunctionName;
};

class COREUOBJECT_API FMulticastScriptDelegate
{
public:
	bool IsBound() const;
	bool Contains(const FScriptDelegate& InDelegate) const;
	bool Contains(const UObject* InObject, FName InFunctionName) const;
	void Add(const FScriptDelegate& InDelegate);
	// Differs from Add in refusing a binding that is already in the list. With Add the same
	// function can be listed twice.
	void AddUnique(const FScriptDelegate& InDelegate);
	void Remove(const FScriptDelegate& InDelegate);
	void Remove(const UObject* InObject, FName InFunctionName);
	// Matches on the object alone, whatever the function, which suits a listener that is shutting
	// down.
	void RemoveAll(const UObject* Object);
	void Clear() { InvocationList.Empty(); }
	int32 Num() const { return InvocationList.Num(); }
	FString ToString() const;
	TArray<UObject*> GetAllObjects() const;
	/** Drops the bindings whose object is gone or that name no function. */
	void CompactInvocationList() const;

	/**
	 * Calls every bound function. A copy of the list is called, so a listener may add or remove
	 * bindings (itself included) while it runs; bindings to dead objects are skipped and dropped.
	 */
	void ProcessMulticastDelegate(void* Parameters) const;

	// Mutable because the const functions above drop dead bindings while they broadcast or
	// compact.
	mutable TArray<FScriptDelegate> InvocationList;
};

namespace UE::CoreUObject::Private
{
	/** The text after the last "::": "&UFoo::OnHit" names "OnHit". */
	COREUOBJECT_API FName GetTrimmedMemberFunctionName(const TCHAR* InMacroFunctionName);

	/** Copies the arguments into a parameter block laid out by the signature's parameters, then calls. */
	COREUOBJECT_API void* AllocateParms(UFunction* Signature);
	// Needs the same signature that AllocateParms was given, since that is what describes the
	// values in the block.
	COREUOBJECT_API void FreeParms(UFunction* Signature, void* Parms);
	COREUOBJECT_API void* GetParmAddress(UFunction* Signature, void* Parms, int32 ParmIndex);
	COREUOBJECT_API void* GetReturnAddress(UFunction* Signature, void* Parms);

	// Moves arguments between a C++ call and the block. ParamTypes keeps the types as declared,
	// references included, since ReadBack depends on them.
	template <typename... ParamTypes>
	struct TParmsWriter
	{
		template <typename... ArgTypes>
		static void Write(UFunction* Signature, void* Parms, ArgTypes&&... Args)
		{
			// A signature without parameters writes nothing.
			(void)Signature;
			(void)Parms;
			// The comma fold runs from left to right, so the first argument gets index 0, the
			// second 1 and so on, in step with the signature.
			int32 Index = 0;
			(WriteOne<std::decay_t<ParamTypes>>(Signature, Parms, Index++, Args), ...);
		}

		// Stored is the type without reference or const, as a block holds values: const FString&
		// is stored as an FString. The assignment needs an already constructed value at that
		// address.
		template <typename Stored, typename Arg>
		static void WriteOne(UFunction* Signature, void* Parms, int32 Index, Arg&& Value)
		{
			*static_cast<Stored*>(GetParmAddress(Signature, Parms, Index)) = Value;
		}

		// Must run after the call and before the block is freed. Arguments are passed as lvalues,
		// so the assignment reaches the caller's variable for a reference parameter.
		template <typename... ArgTypes>
		static void ReadBack(UFunction* Signature, void* Parms, ArgTypes&&... Args)
		{
			(void)Signature;
			(void)Parms;
			int32 Index = 0;
			(ReadOne<ParamTypes>(Signature, Parms, Index++, Args), ...);
		}

		template <typename Declared, typename Arg>
		static void ReadOne(UFunction* Signature, void* Parms, int32 Index, Arg&& Value)
		{
			// Only non-const references carry a result back. int32& is copied, while int32 and
			// const FString& are skipped.
			if constexpr (std::is_lvalue_reference_v<Declared> && !std::is_const_v<std::remove_reference_t<Declared>>)
			{
				Value = *static_cast<std::decay_t<Declared>*>(GetParmAddress(Signature, Parms, Index));
			}
			else
			{
				(void)Signature;
				(void)Parms;
				(void)Index;
				(void)Value;
			}
		}
	};
}

// Runs at each use, so the name is trimmed from the text every time a binding is made or removed.
#define STATIC_FUNCTION_FNAME(str) UE::CoreUObject::Private::GetTrimmedMemberFunctionName(str)

// ThisClass is the declared delegate struct itself, which lets the template reach that struct's
// StaticSignature without a virtual call.
template <typename ThisClass, typename RetValType, typename... ParamTypes>
class TBaseDynamicDelegate : public FScriptDelegate
{
public:
	// The method pointer is unnamed and unused. It only makes the compiler check that the method
	// exists; the call later goes by name.
	template <class UserClass, typename MethodPtr>
	void __Internal_BindDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		BindUFunction((UObject*)InUserObject, InFunctionName);
	}

	// Does not check for a binding, so callers that are not sure of one should use ExecuteIfBound.
	RetValType Execute(ParamTypes... Params) const
	{
		UFunction* Signature = ThisClass::StaticSignature();
		void* Parms = UE::CoreUObject::Private::AllocateParms(Signature);
		UE::CoreUObject::Private::TParmsWriter<ParamTypes...>::Write(Signature, Parms, Params...);
		ProcessDelegate(Parms);
		UE::CoreUObject::Private::TParmsWriter<ParamTypes...>::ReadBack(Signature, Parms, Params...);
		if constexpr (std::is_void_v<RetValType>)
		{
			UE::CoreUObject::Private::FreeParms(Signature, Parms);
		}
		else
		{
			// Copied out before the block is freed, because the return value lives inside it.
			RetValType Result = *static_cast<RetValType*>(UE::CoreUObject::Private::GetReturnAddress(Signature, Parms));
			UE::CoreUObject::Private::FreeParms(Signature, Parms);
			return Result;
		}
	}

	bool ExecuteIfBound(ParamTypes... Params) const
	{
		if (!IsBound())
		{
			return false;
		}
		// A return value is discarded here. The result only tells whether there was a binding to
		// call.
		Execute(Params...);
		return true;
	}
};

template <typename ThisClass, typename... ParamTypes>
class TBaseDynamicMulticastDelegate : public FMulticastScriptDelegate
{
public:
	template <class UserClass, typename MethodPtr>
	void __Internal_AddDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		// An untyped delegate is enough, since the list stores only object and name.
		FScriptDelegate Delegate;
		Delegate.BindUFunction((UObject*)InUserObject, InFunctionName);
		Add(Delegate);
	}

	template <class UserClass, typename MethodPtr>
	void __Internal_AddUniqueDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		FScriptDelegate Delegate;
		Delegate.BindUFunction((UObject*)InUserObject, InFunctionName);
		AddUnique(Delegate);
	}

	// Object, method and name must be the ones given when adding, as the binding is found by
	// object and name.
	template <class UserClass, typename MethodPtr>
	void __Internal_RemoveDynamic(UserClass* InUserObject, MethodPtr, FName InFunctionName)
	{
		Remove((const UObject*)InUserObject, InFunctionName);
	}

	template <class UserClass, typename MethodPtr>
	bool __Internal_IsAlreadyBound(UserClass* InUserObject, MethodPtr, FName InFunctionName) const
	{
		return Contains((const UObject*)InUserObject, InFunctionName);
	}

	void Broadcast(ParamTypes... Params) const
	{
		// Leaves before the block is allocated, so a broadcast without listeners costs almost
		// nothing.
		if (InvocationList.Num() == 0)
		{
			return;
		}
		UFunction* Signature = ThisClass::StaticSignature();
		void* Parms = UE::CoreUObject::Private::AllocateParms(Signature);
		UE::CoreUObject::Private::TParmsWriter<ParamTypes...>::Write(Signature, Parms, Params...);
		// One block serves the whole broadcast, and reference parameters are read back once, after
		// the last listener, not after each.
		ProcessMulticastDelegate(Parms);
		UE::CoreUObject::Private::TParmsWriter<ParamTypes...>::ReadBack(Signature, Parms, Params...);
		UE::CoreUObject::Private::FreeParms(Signature, Parms);
	}
};

// FuncName is used twice, as an expression and as text, so it must be written out as &UFoo::OnHit.
// A variable holding the method pointer would bind the variable's own name.
#define BindDynamic(UserObject, FuncName) __Internal_BindDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define AddDynamic(UserObject, FuncName) __Internal_AddDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define AddUniqueDynamic(UserObject, FuncName) __Internal_AddUniqueDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define RemoveDynamic(UserObject, FuncName) __Internal_RemoveDynamic(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))
#define IsAlreadyBound(UserObject, FuncName) __Internal_IsAlreadyBound(UserObject, FuncName, STATIC_FUNCTION_FNAME(TEXT(#FuncName)))

// The ## before __VA_ARGS__ removes the comma when there are no parameters. StaticSignature is
// only declared here and needs a definition elsewhere to link.
#define TAVRIN_DYNAMIC_MULTICAST(DelegateName, ...) \
	struct DelegateName : public TBaseDynamicMulticastDelegate<DelegateName, ##__VA_ARGS__> \
	{ \
		static UFunction* StaticSignature(); \
	};
// The return type comes before the parameters and is passed even when it is void.
#define TAVRIN_DYNAMIC_SINGLE(DelegateName, RetValType, ...) \
	struct DelegateName : public TBaseDynamicDelegate<DelegateName, RetValType, ##__VA_ARGS__> \
	{ \
		static UFunction* StaticSignature(); \
	};

#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(DelegateName) TAVRIN_DYNAMIC_MULTICAST(DelegateName)
// The parameter name is dropped from the C++ type: (FOnHit, int32, Damage) derives from
// TBaseDynamicMulticastDelegate<FOnHit, int32>. A type with a comma in it, such as TMap<K, V>,
// would be split into two macro arguments.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(DelegateName, T1, N1) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(DelegateName, T1, N1, T2, N2) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1, T2)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(DelegateName, T1, N1, T2, N2, T3, N3) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1, T2, T3)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1, T2, T3, T4)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1, T2, T3, T4, T5)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) TAVRIN_DYNAMIC_MULTICAST(DelegateName, T1, T2, T3, T4, T5, T6)

// Without RetVal in the name the return type is fixed to void, so Execute frees the block without
// reading a result.
#define DECLARE_DYNAMIC_DELEGATE(DelegateName) TAVRIN_DYNAMIC_SINGLE(DelegateName, void)
#define DECLARE_DYNAMIC_DELEGATE_OneParam(DelegateName, T1, N1) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1)
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(DelegateName, T1, N1, T2, N2) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1, T2)
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(DelegateName, T1, N1, T2, N2, T3, N3) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1, T2, T3)
#define DECLARE_DYNAMIC_DELEGATE_FourParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1, T2, T3, T4)
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1, T2, T3, T4, T5)
#define DECLARE_DYNAMIC_DELEGATE_SixParams(DelegateName, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) TAVRIN_DYNAMIC_SINGLE(DelegateName, void, T1, T2, T3, T4, T5, T6)
// The return type comes first and the delegate name second, the reverse of the order in
// TAVRIN_DYNAMIC_SINGLE.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(RetValType, DelegateName) TAVRIN_DYNAMIC_SINGLE(DelegateName, RetValType)
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(RetValType, DelegateName, T1, N1) TAVRIN_DYNAMIC_SINGLE(DelegateName, RetValType, T1)
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(RetValType, DelegateName, T1, N1, T2, N2) TAVRIN_DYNAMIC_SINGLE(DelegateName, RetValType, T1, T2)

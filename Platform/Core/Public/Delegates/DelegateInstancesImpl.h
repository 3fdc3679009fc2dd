// The kinds of native delegate binding: static function, functor, raw method, shared-pointer method,
// object method and object-guarded functor. Each carries the payload given at bind time, passed after
// the call's own arguments.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Delegates/IDelegateInstance.h"
#include "Templates/SharedPointer.h"
#include "Templates/UnrealTemplate.h"

#include <tuple>
#include <type_traits>
#include <utility>

// Implements the objects that each hold one bound target behind a common interface, so a delegate
// can call it without knowing its kind. A constructor stores the target, while the shared base
// stores the payload and generates the handle. Execute then passes through CallWithPayload, which
// unpacks the payload behind the call's arguments. Callers must ask IsSafeToExecute first, because
// the kinds that watch an object assert in Execute when it is gone instead of skipping the call.
// Clone copies a binding with its handle, and GetObjectForRemoval gives the address by which an
// object's bindings are found.
class UObject;

// The object system answers whether an object a delegate is bound to is still alive; bindings made
// with BindUObject/AddUObject/BindWeakLambda are skipped once it says no. It must answer for a
// pointer to an object that has already been destroyed, so it may not read through the pointer
// unless it knows the object is live. CoreUObject defines it.
bool IsValidDelegateObject(const UObject* Object);

// Chooses the const or non-const method pointer type for a signature. The primary template has no
// body, so anything but a function type fails to compile.
template <bool bConst, typename Class, typename FuncType>
struct TMemFunPtrType;

template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<false, Class, RetType(ArgTypes...)>
{
	// Const is stripped from Class so that a binding made through a const FFoo pointer still names
	// methods of FFoo. With Class FFoo and signature void(int32), Type is void (FFoo::*)(int32).
	typedef RetType (std::remove_const_t<Class>::*Type)(ArgTypes...);
};

template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<true, Class, RetType(ArgTypes...)>
{
	typedef RetType (std::remove_const_t<Class>::*Type)(ArgTypes...) const;
};

namespace UE::Delegates::Private
{
	// Found by argument-dependent lookup as well, so a type outside the object system can take part
	// in weak binding by declaring its own IsValidDelegateObject beside itself.
	template <typename UserClass>
	bool IsDelegateObjectAlive(const UserClass* Object)
	{
		// Null is ruled out first, so IsValidDelegateObject is not reached with a null pointer
		// from here. The unqualified call is what lets argument-dependent lookup work; qualifying
		// it would shut out overloads declared beside other types.
		return Object != nullptr && IsValidDelegateObject(Object);
	}
}

template <typename FuncType>
class IBaseDelegateInstance;

// Splits the function type into result and parameters and hides the target and payload types,
// leaving only the delegate's own signature visible.
template <typename RetType, typename... ParamTypes>
class IBaseDelegateInstance<RetType(ParamTypes...)> : public IDelegateInstance
{
public:
	// A virtual method cannot be a template, so the parameters have exactly the signature's types,
	// and by-value ones are already copies or moved values on arrival.
	virtual RetType Execute(ParamTypes... Params) const = 0;
	// The implementations return an object made with new, which the caller then owns. The copy
	// keeps the original's handle, since copying does not run the constructor that generates one.
	virtual IBaseDelegateInstance* Clone() const = 0;
};

// State shared by every binding: its handle and its payload.
template <typename FuncType, typename... VarTypes>
class TCommonDelegateInstanceState : public IBaseDelegateInstance<FuncType>
{
public:
	// InVarTypes is deduced apart from VarTypes so that each value is copied or moved into the
	// tuple as the caller passed it.
	template <typename... InVarTypes>
	explicit TCommonDelegateInstanceState(InVarTypes&&... Vars)
		: Payload(Forward<InVarTypes>(Vars)...)
		, Handle(FDelegateHandle::GenerateNewHandle)
	{
	}

	FDelegateHandle GetHandle() const override
	{
		return Handle;
	}

protected:
	// Calls Func with the call's arguments followed by the payload.
	template <typename RetType, typename CallableType, typename... ArgTypes>
	RetType CallWithPayload(CallableType&& Callable, ArgTypes&&... Args) const
	{
		// Produces the tuple positions at compile time: a payload of two values gives the indices
		// 0 and 1.
		return CallWithPayloadImpl<RetType>(std::index_sequence_for<VarTypes...>(), Forward<CallableType>(Callable), Forward<ArgTypes>(Args)...);
	}

	// Mutable because Execute is const, yet the values are handed over as non-const lvalues. A
	// functor taking one by reference can change it, and the next call sees the change. They are
	// never moved out, since the binding may run again.
	mutable std::tuple<VarTypes...> Payload;
	FDelegateHandle Handle;

private:
	// RetType is given explicitly and the indices are deduced from the first argument, which
	// requires SIZE_T to be the same type as std::size_t.
	template <typename RetType, SIZE_T... Indices, typename CallableType, typename... ArgTypes>
	RetType CallWithPayloadImpl(std::index_sequence<Indices...>, CallableType&& Callable, ArgTypes&&... Args) const
	{
		// The void case drops the target's result, so a lambda that returns a value can still be
		// bound to a void signature; returning it would not compile.
		if constexpr (std::is_void_v<RetType>)
		{
			Callable(Forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
		else
		{
			// With a payload of 2 and 3, Execute(7) ends up calling Callable(7, 2, 3).
			return Callable(Forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
	}
};

template <typename FuncType, typename... VarTypes>
class TBaseStaticDelegateInstance;

template <typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseStaticDelegateInstance<RetType(ParamTypes...), VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	// The payload types are part of the function's type: signature bool(int32) with a float
	// payload needs bool (*)(int32, float).
	typedef RetType (*FFuncPtr)(ParamTypes..., VarTypes...);

	template <typename... InVarTypes>
	explicit TBaseStaticDelegateInstance(FFuncPtr InStaticFuncPtr, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, StaticFuncPtr(InStaticFuncPtr)
	{
		// Catches a null function where it is bound, rather than later at the call.
		check(StaticFuncPtr != nullptr);
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// ParamTypes is not deduced here, so Forward moves by-value parameters and leaves lvalue
		// references as they are. The template keyword is required because the base class depends
		// on template parameters.
		return this->template CallWithPayload<RetType>(StaticFuncPtr, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseStaticDelegateInstance(*this); }
	// There is no object to match, so the binding cannot be found by object, only by its handle.
	const void* GetObjectForRemoval() const override { return nullptr; }
	bool IsSafeToExecute() const override { return true; }

private:
	FFuncPtr StaticFuncPtr;
};

template <typename FuncType, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance;

// Holds the functor by value, so its captures live as long as the binding. Nothing tracks what
// they point to; captured pointers and references must stay valid by the caller's own care.
template <typename RetType, typename... ParamTypes, typename FunctorType, typename... VarTypes>
class TBaseFunctorDelegateInstance<RetType(ParamTypes...), FunctorType, VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	template <typename InFunctorType, typename... InVarTypes>
	explicit TBaseFunctorDelegateInstance(InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, Functor(Forward<InFunctorType>(InFunctor))
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// Functor is passed as an lvalue, which keeps its state in place for further calls.
		return this->template CallWithPayload<RetType>(Functor, Forward<ParamTypes>(Params)...);
	}

	// Needs a copyable functor and payload. Because Clone is const, *this picks the copy
	// constructor; a non-const *this would match the forwarding constructor better and be taken
	// for a functor. Copies have separate captures, so mutable state drifts apart.
	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseFunctorDelegateInstance(*this); }
	const void* GetObjectForRemoval() const override { return nullptr; }
	bool IsSafeToExecute() const override { return true; }

private:
	// Lambdas with mutable captures may be called through a const delegate, as in the engine.
	mutable FunctorType Functor;
};

template <bool bConst, typename UserClass, typename FuncType, typename... VarTypes>
class TBaseRawMethodDelegateInstance;

// Keeps a plain pointer that neither owns nor watches the object. Whoever binds it must unbind
// before the object is destroyed, since IsSafeToExecute answers true regardless.
template <bool bConst, typename UserClass, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseRawMethodDelegateInstance<bConst, UserClass, RetType(ParamTypes...), VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	typedef typename TMemFunPtrType<bConst, UserClass, RetType(ParamTypes..., VarTypes...)>::Type FMethodPtr;

	template <typename... InVarTypes>
	TBaseRawMethodDelegateInstance(UserClass* InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, UserObject(InUserObject)
		, MethodPtr(InMethodPtr)
	{
		check(InUserObject != nullptr && MethodPtr != nullptr);
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// The method pointer type was built from the class without const, so the object pointer is
		// brought to the same class. A const method still sees a const object.
		auto* Object = const_cast<std::remove_const_t<UserClass>*>(UserObject);
		// A method pointer cannot be called like a function, so the lambda supplies the object and
		// gives CallWithPayload an ordinary callable.
		return this->template CallWithPayload<RetType>([Object, this](auto&&... Args) -> RetType { return (Object->*MethodPtr)(Forward<decltype(Args)>(Args)...); }, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseRawMethodDelegateInstance(*this); }
	const void* GetObjectForRemoval() const override { return UserObject; }
	bool IsSafeToExecute() const override { return true; }

private:
	UserClass* UserObject;
	FMethodPtr MethodPtr;
};

template <bool bConst, typename UserClass, ESPMode Mode, typename FuncType, typename... VarTypes>
class TBaseSPMethodDelegateInstance;

// Holds the object weakly, so the binding does not prolong its life.
template <bool bConst, typename UserClass, ESPMode Mode, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseSPMethodDelegateInstance<bConst, UserClass, Mode, RetType(ParamTypes...), VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	typedef typename TMemFunPtrType<bConst, UserClass, RetType(ParamTypes..., VarTypes...)>::Type FMethodPtr;

	template <typename... InVarTypes>
	TBaseSPMethodDelegateInstance(const TSharedPtr<UserClass, Mode>& InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, UserObject(InUserObject)
		, RawObject(InUserObject.Get())
		, MethodPtr(InMethodPtr)
	{
		// The object must exist at bind time; it may expire later, after which IsSafeToExecute
		// returns false.
		check(InUserObject.IsValid() && MethodPtr != nullptr);
	}

	// The object is pinned for the length of the call, so a listener that drops the last owner
	// while running does not destroy itself under its own feet.
	RetType Execute(ParamTypes... Params) const override
	{
		TSharedPtr<UserClass, Mode> Pinned = UserObject.Pin();
		checkf(Pinned.IsValid(), "Executing a delegate whose shared object is gone");
		auto* Object = const_cast<std::remove_const_t<UserClass>*>(Pinned.Get());
		return this->template CallWithPayload<RetType>([Object, this](auto&&... Args) -> RetType { return (Object->*MethodPtr)(Forward<decltype(Args)>(Args)...); }, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseSPMethodDelegateInstance(*this); }
	const void* GetObjectForRemoval() const override { return RawObject; }
	// Only a snapshot: another owner may let go right after it, which is why Execute pins the
	// object and checks again.
	bool IsSafeToExecute() const override { return UserObject.IsValid(); }

private:
	TWeakPtr<UserClass, Mode> UserObject;
	// Keeps the address for matching on removal, which still works once the weak pointer has
	// expired. It is never dereferenced here.
	const void* RawObject;
	FMethodPtr MethodPtr;
};

template <typename UserClass, ESPMode Mode, typename FuncType, typename FunctorType, typename... VarTypes>
class TBaseSPLambdaDelegateInstance;

template <typename UserClass, ESPMode Mode, typename RetType, typename... ParamTypes, typename FunctorType, typename... VarTypes>
class TBaseSPLambdaDelegateInstance<UserClass, Mode, RetType(ParamTypes...), FunctorType, VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	// An empty shared pointer is not rejected, unlike in the method binding; it yields a binding
	// that never reports itself executable.
	template <typename InFunctorType, typename... InVarTypes>
	TBaseSPLambdaDelegateInstance(const TSharedPtr<UserClass, Mode>& InUserObject, InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, UserObject(InUserObject)
		, RawObject(InUserObject.Get())
		, Functor(Forward<InFunctorType>(InFunctor))
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// The functor does not receive the pinned object. The pin only keeps it alive during the
		// call, for functors that captured a pointer to it.
		TSharedPtr<UserClass, Mode> Pinned = UserObject.Pin();
		checkf(Pinned.IsValid(), "Executing a delegate whose shared object is gone");
		return this->template CallWithPayload<RetType>(Functor, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseSPLambdaDelegateInstance(*this); }
	const void* GetObjectForRemoval() const override { return RawObject; }
	bool IsSafeToExecute() const override { return UserObject.IsValid(); }

private:
	TWeakPtr<UserClass, Mode> UserObject;
	const void* RawObject;
	mutable FunctorType Functor;
};

template <bool bConst, typename UserClass, typename FuncType, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance;

// Stores the bare pointer and asks the object system about it before use. Nothing here keeps the
// object alive, not even during the call.
template <bool bConst, typename UserClass, typename RetType, typename... ParamTypes, typename... VarTypes>
class TBaseUObjectMethodDelegateInstance<bConst, UserClass, RetType(ParamTypes...), VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	typedef typename TMemFunPtrType<bConst, UserClass, RetType(ParamTypes..., VarTypes...)>::Type FMethodPtr;

	template <typename... InVarTypes>
	TBaseUObjectMethodDelegateInstance(UserClass* InUserObject, FMethodPtr InMethodPtr, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, UserObject(InUserObject)
		, MethodPtr(InMethodPtr)
	{
		check(InUserObject != nullptr && MethodPtr != nullptr);
	}

	RetType Execute(ParamTypes... Params) const override
	{
		// Reaching this with a dead object is a caller's error, since skipping is decided
		// beforehand through IsSafeToExecute.
		checkf(IsSafeToExecute(), "Executing a delegate whose object is gone");
		auto* Object = const_cast<std::remove_const_t<UserClass>*>(UserObject);
		return this->template CallWithPayload<RetType>([Object, this](auto&&... Args) -> RetType { return (Object->*MethodPtr)(Forward<decltype(Args)>(Args)...); }, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TBaseUObjectMethodDelegateInstance(*this); }
	// Returns the address without reading the object, so removal also works for one already
	// destroyed.
	const void* GetObjectForRemoval() const override { return UserObject; }
	bool IsSafeToExecute() const override { return UE::Delegates::Private::IsDelegateObjectAlive(UserObject); }

private:
	UserClass* UserObject;
	FMethodPtr MethodPtr;
};

template <typename UserClass, typename FuncType, typename FunctorType, typename... VarTypes>
class TWeakBaseFunctorDelegateInstance;

// Ties a functor to an object's lifetime: the object decides only whether the call may happen and
// is not passed to the functor, which must capture what it needs.
template <typename UserClass, typename RetType, typename... ParamTypes, typename FunctorType, typename... VarTypes>
class TWeakBaseFunctorDelegateInstance<UserClass, RetType(ParamTypes...), FunctorType, VarTypes...> final : public TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...>
{
	typedef TCommonDelegateInstanceState<RetType(ParamTypes...), VarTypes...> Super;

public:
	// A null context object is accepted, but IsDelegateObjectAlive returns false for it, so such a
	// binding is never executable.
	template <typename InFunctorType, typename... InVarTypes>
	TWeakBaseFunctorDelegateInstance(UserClass* InContextObject, InFunctorType&& InFunctor, InVarTypes&&... Vars)
		: Super(Forward<InVarTypes>(Vars)...)
		, ContextObject(InContextObject)
		, Functor(Forward<InFunctorType>(InFunctor))
	{
	}

	RetType Execute(ParamTypes... Params) const override
	{
		checkf(IsSafeToExecute(), "Executing a delegate whose object is gone");
		return this->template CallWithPayload<RetType>(Functor, Forward<ParamTypes>(Params)...);
	}

	IBaseDelegateInstance<RetType(ParamTypes...)>* Clone() const override { return new TWeakBaseFunctorDelegateInstance(*this); }
	const void* GetObjectForRemoval() const override { return ContextObject; }
	bool IsSafeToExecute() const override { return UE::Delegates::Private::IsDelegateObjectAlive(ContextObject); }

private:
	UserClass* ContextObject;
	mutable FunctorType Functor;
};

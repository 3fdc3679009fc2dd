// Type-erased callables: TFunction (copyable), TUniqueFunction (move-only) and TFunctionRef (borrowed).
//
// The owning wrappers keep the callable on the heap and hold only a pointer to it, so a TFunction has
// no pointer into itself and may be moved with memcpy: arrays of TFunction are relocated bitwise like
// every other element. This is why the engine's callables are not wrapped around std::function, whose
// small-buffer storage would break under such a move.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/Invoke.h"
#include "Templates/UnrealTemplate.h"

#include <cstddef>
#include <type_traits>

// Lets code store or pass something callable while knowing only its signature. TFunction and
// TUniqueFunction share TFunctionStorage, which owns a heap-allocated TFunctionCallable and
// reaches it through the virtual IFunctionCallable interface; a flag decides whether that callable
// can be cloned. A call passes from operator() through the storage to the virtual Call and then to
// Invoke. TFunctionRef allocates nothing: it keeps the address of the caller's object and a
// function pointer that knows its type. Calling an empty owning wrapper fails a check, so test
// IsSet first when it may be unbound.
template <typename FuncType> class TFunction;
template <typename FuncType> class TUniqueFunction;
template <typename FuncType> class TFunctionRef;

namespace UE::Core::Private::Function
{
	// Depends on the signature alone, so the storage can call, copy and destroy a functor whose
	// type it no longer knows. The virtual destructor is what makes deleting through this base run
	// the functor's own destructor.
	template <typename R, typename... ArgTypes>
	struct IFunctionCallable
	{
		virtual ~IFunctionCallable() = default;
		virtual R Call(ArgTypes... Args) = 0;
		virtual IFunctionCallable* Clone() const = 0;
	};

	template <bool bCopyable, typename FunctorType, typename R, typename... ArgTypes>
	struct TFunctionCallable final : IFunctionCallable<R, ArgTypes...>
	{
		template <typename InFunctorType>
		explicit TFunctionCallable(InFunctorType&& InFunctor)
			: Functor(Forward<InFunctorType>(InFunctor))
		{
		}

		R Call(ArgTypes... Args) override
		{
			// With a void signature the functor may still return something; its result is
			// discarded here.
			if constexpr (std::is_void_v<R>)
			{
				Invoke(Functor, Forward<ArgTypes>(Args)...);
			}
			else
			{
				return Invoke(Functor, Forward<ArgTypes>(Args)...);
			}
		}

		IFunctionCallable<R, ArgTypes...>* Clone() const override
		{
			// Clone is virtual, so its body is compiled for every functor type. The constexpr
			// branch keeps the copy out of move-only instantiations, where it would not compile.
			if constexpr (bCopyable)
			{
				return new TFunctionCallable(Functor);
			}
			else
			{
				checkf(false, "A move-only function cannot be copied");
				return nullptr;
			}
		}

		FunctorType Functor;
	};

	// Tests the functor as an lvalue, because that is how Call invokes the stored object. An
	// rvalue-only operator() is therefore rejected.
	template <typename FunctorType, typename R, typename... ArgTypes>
	inline constexpr bool TIsCompatibleFunctor = std::is_invocable_r_v<R, FunctorType&, ArgTypes...>;

	template <typename FunctorType>
	bool IsNullCallable(const FunctorType& Functor)
	{
		// Function and member pointers can be null; lambdas and other class objects count as
		// non-null.
		if constexpr (std::is_pointer_v<FunctorType> || std::is_member_pointer_v<FunctorType>)
		{
			return Functor == nullptr;
		}
		else
		{
			return false;
		}
	}

	// The owning implementation shared by TFunction and TUniqueFunction.
	template <bool bCopyable, typename R, typename... ArgTypes>
	class TFunctionStorage
	{
	public:
		typedef IFunctionCallable<R, ArgTypes...> FCallable;

		TFunctionStorage() = default;

		template <typename FunctorType>
		explicit TFunctionStorage(FunctorType&& Functor)
		{
			// Decaying removes references and const and turns a function into a pointer, giving a
			// type that can be stored by value.
			typedef std::decay_t<FunctorType> FDecayed;
			// A null pointer leaves the storage empty, so IsSet reports false instead of a later
			// call jumping through null.
			if (!IsNullCallable(Functor))
			{
				Callable = new TFunctionCallable<bCopyable, FDecayed, R, ArgTypes...>(Forward<FunctorType>(Functor));
			}
		}

		TFunctionStorage(const TFunctionStorage& Other)
			: Callable(Other.Callable ? Other.Callable->Clone() : nullptr)
		{
		}

		TFunctionStorage(TFunctionStorage&& Other)
			: Callable(Other.Callable)
		{
			// Ownership is exclusive: without this both objects would delete the same callable.
			// The source is left empty and can be assigned again.
			Other.Callable = nullptr;
		}

		TFunctionStorage& operator=(const TFunctionStorage& Other)
		{
			if (this != &Other)
			{
				// Cloned before the old callable is deleted, so the target still holds its old
				// value if copying throws, and Other stays readable even if the old callable owns
				// it.
				FCallable* Copy = Other.Callable ? Other.Callable->Clone() : nullptr;
				delete Callable;
				Callable = Copy;
			}
			return *this;
		}

		TFunctionStorage& operator=(TFunctionStorage&& Other)
		{
			if (this != &Other)
			{
				delete Callable;
				Callable = Other.Callable;
				Other.Callable = nullptr;
			}
			return *this;
		}

		~TFunctionStorage()
		{
			delete Callable;
		}

		bool IsSet() const
		{
			return Callable != nullptr;
		}

		void Reset()
		{
			delete Callable;
			Callable = nullptr;
		}

		// Const covers the pointer, not the functor behind it, so a mutable lambda can change its
		// state through a const wrapper. Copies made by Clone each carry their own state.
		R Call(ArgTypes... Args) const
		{
			checkf(Callable, "Attempting to call an unbound function");
			return Callable->Call(Forward<ArgTypes>(Args)...);
		}

	private:
		FCallable* Callable = nullptr;
	};
}

template <typename R, typename... ArgTypes>
class TFunction<R(ArgTypes...)> : private UE::Core::Private::Function::TFunctionStorage<true, R, ArgTypes...>
{
	typedef UE::Core::Private::Function::TFunctionStorage<true, R, ArgTypes...> Super;

public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}

	// Excluding TFunction itself keeps this constructor from beating the copy constructor for a
	// non-const TFunction, which would wrap the wrapper. The compatibility test lets overloads
	// taking different signatures be told apart.
	template <typename FunctorType,
		typename = std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TFunction> &&
			UE::Core::Private::Function::TIsCompatibleFunctor<std::decay_t<FunctorType>, R, ArgTypes...>>>
	TFunction(FunctorType&& Functor)
		: Super(Forward<FunctorType>(Functor))
	{
		// Checked in the body rather than in the constraint, so a move-only lambda produces this
		// message instead of a missing overload.
		static_assert(std::is_copy_constructible_v<std::decay_t<FunctorType>>, "TFunction needs a copyable callable; use TUniqueFunction");
	}

	TFunction(const TFunction&) = default;
	TFunction(TFunction&&) = default;
	TFunction& operator=(const TFunction&) = default;
	TFunction& operator=(TFunction&&) = default;
	~TFunction() = default;

	TFunction& operator=(std::nullptr_t)
	{
		Super::Reset();
		return *this;
	}

	R operator()(ArgTypes... Args) const
	{
		return Super::Call(Forward<ArgTypes>(Args)...);
	}

	bool IsSet() const { return Super::IsSet(); }
	explicit operator bool() const { return Super::IsSet(); }
	void Reset() { Super::Reset(); }

	friend bool operator==(std::nullptr_t, const TFunction& Func) { return !Func.IsSet(); }
	friend bool operator==(const TFunction& Func, std::nullptr_t) { return !Func.IsSet(); }
	friend bool operator!=(std::nullptr_t, const TFunction& Func) { return Func.IsSet(); }
	friend bool operator!=(const TFunction& Func, std::nullptr_t) { return Func.IsSet(); }
};

template <typename R, typename... ArgTypes>
class TUniqueFunction<R(ArgTypes...)> : private UE::Core::Private::Function::TFunctionStorage<false, R, ArgTypes...>
{
	typedef UE::Core::Private::Function::TFunctionStorage<false, R, ArgTypes...> Super;

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}

	template <typename FunctorType,
		typename = std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction> &&
			UE::Core::Private::Function::TIsCompatibleFunctor<std::decay_t<FunctorType>, R, ArgTypes...>>>
	TUniqueFunction(FunctorType&& Functor)
		: Super(Forward<FunctorType>(Functor))
	{
	}

	// Deleting the copies turns an attempted copy into a compile error, so the failing branch of
	// Clone is not reached through this class.
	TUniqueFunction(const TUniqueFunction&) = delete;
	TUniqueFunction& operator=(const TUniqueFunction&) = delete;
	TUniqueFunction(TUniqueFunction&&) = default;
	TUniqueFunction& operator=(TUniqueFunction&&) = default;
	~TUniqueFunction() = default;

	TUniqueFunction& operator=(std::nullptr_t)
	{
		Super::Reset();
		return *this;
	}

	R operator()(ArgTypes... Args) const
	{
		return Super::Call(Forward<ArgTypes>(Args)...);
	}

	bool IsSet() const { return Super::IsSet(); }
	explicit operator bool() const { return Super::IsSet(); }
	void Reset() { Super::Reset(); }

	friend bool operator==(std::nullptr_t, const TUniqueFunction& Func) { return !Func.IsSet(); }
	friend bool operator==(const TUniqueFunction& Func, std::nullptr_t) { return !Func.IsSet(); }
	friend bool operator!=(std::nullptr_t, const TUniqueFunction& Func) { return Func.IsSet(); }
	friend bool operator!=(const TUniqueFunction& Func, std::nullptr_t) { return Func.IsSet(); }
};

// A borrowed callable for parameters: it must not outlive the callable it was made from.
template <typename R, typename... ArgTypes>
class TFunctionRef<R(ArgTypes...)>
{
public:
	// Only the reference is removed, not const, so a const functor is later invoked as const. The
	// object is neither copied nor moved.
	template <typename FunctorType,
		typename = std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TFunctionRef> &&
			UE::Core::Private::Function::TIsCompatibleFunctor<std::remove_reference_t<FunctorType>, R, ArgTypes...>>>
	TFunctionRef(FunctorType&& Functor)
		: Object(const_cast<void*>(static_cast<const void*>(&Functor)))
		, Caller(&CallFunctor<std::remove_reference_t<FunctorType>>)
	{
		checkf(!UE::Core::Private::Function::IsNullCallable(Functor), "A function reference cannot be made from a null callable");
	}

	// A copy refers to the same callable and is bound by the same lifetime.
	TFunctionRef(const TFunctionRef&) = default;
	TFunctionRef& operator=(const TFunctionRef&) = delete;

	R operator()(ArgTypes... Args) const
	{
		return Caller(Object, Forward<ArgTypes>(Args)...);
	}

private:
	template <typename FunctorType>
	static R CallFunctor(void* InObject, ArgTypes... Args)
	{
		// The cast is valid because the constructor sets Object and picks this instantiation from
		// the same functor type.
		FunctorType& Functor = *static_cast<FunctorType*>(InObject);
		if constexpr (std::is_void_v<R>)
		{
			Invoke(Functor, Forward<ArgTypes>(Args)...);
		}
		else
		{
			return Invoke(Functor, Forward<ArgTypes>(Args)...);
		}
	}

	// A lambda written directly in a call's argument list lives until that full expression ends,
	// which covers the call but not a reference stored for later.
	void* Object;
	R (*Caller)(void*, ArgTypes...);
};

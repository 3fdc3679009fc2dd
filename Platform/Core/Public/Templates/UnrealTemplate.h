// Small value utilities with the engine's names: moves, forwards, swaps and byte-level helpers.
#pragma once

#include "HAL/Platform.h"
#include "Templates/UnrealTypeTraits.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Casts values so that they can be moved or forwarded, swaps and replaces them, and builds, shifts
// and destroys runs of elements in raw memory. The memory helpers neither allocate nor free nor
// remember a count: the caller constructs elements before use, destructs them once, and treats
// relocated sources as dead. Choices that depend on the type, such as a byte swap or skipping a
// trivial destructor, are made at compile time. The small comparison and wrapper types at the end
// serve as predicates for sorting.
template <typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTemp(T&& Obj) noexcept
{
	// Moving from a const object would quietly fall back to a copy, so it is refused at compile
	// time.
	static_assert(!std::is_const_v<std::remove_reference_t<T>>, "MoveTemp called on a const object");
	// T deduces to an lvalue reference only for an lvalue argument; an rvalue can be moved from
	// already.
	static_assert(std::is_lvalue_reference_v<T>, "MoveTemp called on an rvalue");
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

// Skips MoveTemp's checks, for templates whose argument may be const or already an rvalue; a const
// one usually ends up copied.
template <typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTempIfPossible(T&& Obj) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

// T cannot be deduced here and must be spelled out: T = X& gives back an lvalue, plain T = X an
// rvalue.
template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>&& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template <typename T>
FORCEINLINE T CopyTemp(T& Val)
{
	return const_cast<const T&>(Val);
}

template <typename T>
FORCEINLINE T CopyTemp(const T& Val)
{
	return Val;
}

// An rvalue needs no copy, so this returns a reference to it, valid only as long as the temporary
// itself.
template <typename T>
FORCEINLINE T&& CopyTemp(T&& Val)
{
	return MoveTemp(Val);
}

// Class types are swapped byte-wise, as the engine does: every type stored in our containers is
// bitwise relocatable, and a byte swap never runs a copy constructor that would reset state.
template <typename T>
inline void Swap(T& A, T& B)
{
	// A type that stores a pointer into itself must set TIsBitwiseRelocatable to false, or the
	// pointer would still aim at the old address after the swap.
	if constexpr (std::is_class_v<T> && TIsBitwiseRelocatable<T>::Value)
	{
		// memcpy must not be given overlapping ranges, as a self-swap would.
		if (&A != &B)
		{
			// Raw bytes rather than a T, so no constructor or destructor runs for the temporary.
			alignas(T) unsigned char Temp[sizeof(T)];
			std::memcpy(Temp, static_cast<void*>(&A), sizeof(T));
			std::memcpy(static_cast<void*>(&A), static_cast<void*>(&B), sizeof(T));
			std::memcpy(static_cast<void*>(&B), Temp, sizeof(T));
		}
	}
	else
	{
		T Temp = MoveTemp(A);
		A = MoveTemp(B);
		B = MoveTemp(Temp);
	}
}

template <typename T>
inline void Exchange(T& A, T& B)
{
	Swap(A, B);
}

template <typename T, typename U = T>
inline T ExchangeValue(T& Target, U&& NewValue)
{
	T Old = MoveTemp(Target);
	Target = Forward<U>(NewValue);
	return Old;
}

template <typename T>
FORCEINLINE constexpr const T& AsConst(T& Ref)
{
	return Ref;
}

// Takes the array by reference, so passing a plain pointer fails to compile instead of giving a
// wrong count.
template <typename T, SIZE_T N>
constexpr SIZE_T GetNum(T (&)[N])
{
	return N;
}

template <typename T>
FORCEINLINE T* IfAThenAElseB(T* A, T* B)
{
	return A ? A : B;
}

// Rounds up to a multiple of Alignment, which must be a power of two for the mask to work: 13 with
// 8 gives 20 & ~7 = 16, while 16 stays 16.
template <typename T>
FORCEINLINE T Align(T Val, uint64 Alignment)
{
	return (T)(((uint64)Val + Alignment - 1) & ~(Alignment - 1));
}

// Copies the bytes of one value over another without running constructors or assignment.
template <typename T>
FORCEINLINE void RelocateBytes(T* Dest, const T* Source, int32 Count)
{
	// Also stops a negative Count from becoming a huge unsigned size.
	if (Count > 0)
	{
		// memmove allows overlap, as when later elements slide down to close a gap. The source
		// must not be destructed afterwards.
		std::memmove(static_cast<void*>(Dest), static_cast<const void*>(Source), sizeof(T) * SIZE_T(Count));
	}
}

template <typename T>
FORCEINLINE void DestructItems(T* Elements, int32 Count)
{
	if constexpr (!std::is_trivially_destructible_v<T>)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Elements[Index].~T();
		}
	}
}

template <typename T>
FORCEINLINE void DestructItem(T* Element)
{
	if constexpr (!std::is_trivially_destructible_v<T>)
	{
		Element->~T();
	}
}

template <typename T>
FORCEINLINE void DefaultConstructItems(void* Address, int32 Count)
{
	T* Elements = static_cast<T*>(Address);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// T() value-initialises, so an int32 becomes 0 rather than staying indeterminate.
		new (Elements + Index) T();
	}
}

template <typename DestType, typename SourceType>
FORCEINLINE void ConstructItems(void* Dest, const SourceType* Source, int32 Count)
{
	DestType* Elements = static_cast<DestType*>(Dest);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Direct initialisation, so explicit constructors from SourceType are accepted too.
		new (Elements + Index) DestType(Source[Index]);
	}
}

// Storage for a value whose lifetime the owner manages by hand.
template <typename T>
struct TTypeCompatibleBytes
{
	// Aligned for T but holding none yet: the owner must placement-new one before reading through
	// GetTypedPtr, and destruct it itself.
	alignas(T) unsigned char Pad[sizeof(T)];

	T* GetTypedPtr() { return reinterpret_cast<T*>(Pad); }
	const T* GetTypedPtr() const { return reinterpret_cast<const T*>(Pad); }
};

// A non-copyable base, as the engine's FNoncopyable.
class FNoncopyable
{
protected:
	FNoncopyable() = default;
	// Protected, so an object cannot be deleted through a pointer to this base, whose destructor
	// is not virtual.
	~FNoncopyable() = default;

private:
	FNoncopyable(const FNoncopyable&) = delete;
	FNoncopyable& operator=(const FNoncopyable&) = delete;
};

// Restores a variable's value when the scope ends.
template <typename T>
class TGuardValue : private FNoncopyable
{
public:
	// OldValue is taken before the body overwrites the variable. Nested guards on one variable
	// unwind in reverse order, so the outermost value is back at the end.
	TGuardValue(T& InReference, const T& InValue)
		: Reference(InReference)
		, OldValue(InReference)
	{
		Reference = InValue;
	}

	~TGuardValue()
	{
		Reference = OldValue;
	}

private:
	// The variable must outlive the guard, whose destructor writes to it.
	T& Reference;
	T OldValue;
};

template <typename T>
struct TKeyValuePair
{
	TKeyValuePair() = default;
	TKeyValuePair(const T& InKey)
		: Key(InKey)
	{
	}
	T Key;
};

// Compares through pointers so that sorting an array of pointers orders the pointees, as the
// engine's TArray::Sort does.
template <typename T, typename PredicateType>
struct TDereferenceWrapper
{
	// Held by reference, so the predicate must outlive the wrapper.
	const PredicateType& Predicate;
	TDereferenceWrapper(const PredicateType& InPredicate) : Predicate(InPredicate) {}
	bool operator()(const T& A, const T& B) const { return Predicate(A, B); }
};

template <typename T, typename PredicateType>
struct TDereferenceWrapper<T*, PredicateType>
{
	const PredicateType& Predicate;
	TDereferenceWrapper(const PredicateType& InPredicate) : Predicate(InPredicate) {}
	// Both pointers are dereferenced, so the array must hold no nulls.
	bool operator()(T* A, T* B) const { return Predicate(*A, *B); }
};

template <typename T = void>
struct TLess
{
	bool operator()(const T& A, const T& B) const { return A < B; }
};

// Deduces both operand types at each call, so values of different types can be compared without
// converting them to one T first.
template <>
struct TLess<void>
{
	template <typename A, typename B>
	bool operator()(A&& Left, B&& Right) const { return Forward<A>(Left) < Forward<B>(Right); }
};

template <typename T = void>
struct TGreater
{
	// Swaps the operands, so T needs only operator<.
	bool operator()(const T& A, const T& B) const { return B < A; }
};

template <>
struct TGreater<void>
{
	template <typename A, typename B>
	bool operator()(A&& Left, B&& Right) const { return Forward<B>(Right) < Forward<A>(Left); }
};

template <typename T, SIZE_T N>
constexpr T* GetData(T (&Container)[N])
{
	return Container;
}

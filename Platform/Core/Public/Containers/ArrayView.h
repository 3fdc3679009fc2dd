// A borrowed view of contiguous elements: a pointer and a count, never owning them.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/Array.h"

#include <type_traits>

// Gives access to a run of elements in place, without copying them or depending on which container
// holds them. Each constructor takes a pointer and a count, and slicing makes another view over
// the same memory. Indexing is bounds-checked, while GetData, begin and end hand out plain
// pointers. The storage must outlive the view, and a TArray that reallocates leaves earlier views
// pointing at its old memory.
template <typename InElementType>
class TArrayView
{
public:
	typedef InElementType ElementType;
	typedef int32 SizeType;

	TArrayView() : DataPtr(nullptr), ArrayNum(0) {}

	TArrayView(ElementType* InData, SizeType InCount)
		: DataPtr(InData)
		, ArrayNum(InCount)
	{
		check(ArrayNum >= 0);
	}

	// Comparing pointers to arrays admits added const but rejects derived-to-base, where indexing
	// would step by the wrong element size.
	template <typename OtherElementType, typename AllocatorType,
		typename = std::enable_if_t<std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>>>
	TArrayView(TArray<OtherElementType, AllocatorType>& Other)
		: DataPtr(Other.GetData())
		, ArrayNum(Other.Num())
	{
	}

	// A const array exposes const elements, so this overload accepts only a view whose ElementType
	// is const.
	template <typename OtherElementType, typename AllocatorType,
		typename = std::enable_if_t<std::is_convertible_v<const OtherElementType (*)[], ElementType (*)[]>>>
	TArrayView(const TArray<OtherElementType, AllocatorType>& Other)
		: DataPtr(Other.GetData())
		, ArrayNum(Other.Num())
	{
	}

	template <typename OtherElementType, typename = std::enable_if_t<std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>>>
	TArrayView(const TArrayView<OtherElementType>& Other)
		: DataPtr(Other.GetData())
		, ArrayNum(Other.Num())
	{
	}

	// N counts the whole array, so a const char view of the literal "abc" has 4 elements,
	// including the terminator.
	template <SIZE_T N>
	TArrayView(ElementType (&CArray)[N])
		: DataPtr(CArray)
		, ArrayNum(SizeType(N))
	{
	}

	// A const view still gives mutable elements; read-only access comes from a const ElementType.
	ElementType* GetData() const { return DataPtr; }
	SizeType Num() const { return ArrayNum; }
	bool IsEmpty() const { return ArrayNum == 0; }
	bool IsValidIndex(SizeType Index) const { return Index >= 0 && Index < ArrayNum; }

	ElementType& operator[](SizeType Index) const
	{
		checkf(IsValidIndex(Index), "Array view index out of bounds: %d from a view of size %d", int(Index), int(ArrayNum));
		return DataPtr[Index];
	}

	ElementType& Last(SizeType IndexFromTheEnd = 0) const
	{
		// With 5 elements, Last(1) reads index 3. On an empty view Last() asks for index -1, which
		// fails the check in operator[].
		return (*this)[ArrayNum - IndexFromTheEnd - 1];
	}

	TArrayView Slice(SizeType Index, SizeType InNum) const
	{
		// Index may equal ArrayNum when InNum is 0, giving an empty view at the end.
		check(InNum >= 0 && Index >= 0 && Index + InNum <= ArrayNum);
		return TArrayView(DataPtr + Index, InNum);
	}

	TArrayView Left(SizeType Count) const { return Slice(0, Count < ArrayNum ? Count : ArrayNum); }
	// Oversized counts are clamped, negative ones fail the check in Slice. With 5 elements,
	// Right(2) becomes Slice(3, 2).
	TArrayView Right(SizeType Count) const { const SizeType Clamped = Count < ArrayNum ? Count : ArrayNum; return Slice(ArrayNum - Clamped, Clamped); }

	template <typename KeyType>
	SizeType Find(const KeyType& Item) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (DataPtr[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename KeyType>
	bool Contains(const KeyType& Item) const { return Find(Item) != INDEX_NONE; }

	template <typename PredicateType>
	SizeType IndexOfByPredicate(PredicateType Predicate) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(DataPtr[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// The result points into the viewed storage, so it lives no longer than that storage.
	template <typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate) const
	{
		const SizeType Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : DataPtr + Index;
	}

	template <typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const { return IndexOfByPredicate(Predicate) != INDEX_NONE; }

	ElementType* begin() const { return DataPtr; }
	ElementType* end() const { return DataPtr + ArrayNum; }

private:
	ElementType* DataPtr;
	SizeType ArrayNum;
};

// Deduction needs an actual TArrayView argument; a TArray does not convert implicitly here.
template <typename ElementType>
FORCEINLINE ElementType* GetData(TArrayView<ElementType> View) { return View.GetData(); }

template <typename ElementType>
FORCEINLINE int32 GetNum(TArrayView<ElementType> View) { return View.Num(); }

template <typename ElementType>
using TConstArrayView = TArrayView<const ElementType>;

template <typename ElementType>
TArrayView<ElementType> MakeArrayView(ElementType* Pointer, int32 Size) { return TArrayView<ElementType>(Pointer, Size); }

template <typename ElementType, typename AllocatorType>
TArrayView<ElementType> MakeArrayView(TArray<ElementType, AllocatorType>& Array) { return TArrayView<ElementType>(Array); }

template <typename ElementType, typename AllocatorType>
TArrayView<const ElementType> MakeArrayView(const TArray<ElementType, AllocatorType>& Array) { return TArrayView<const ElementType>(Array); }

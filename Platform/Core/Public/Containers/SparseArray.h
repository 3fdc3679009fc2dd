// An array with holes: removing an element frees its slot without moving the others, so indices stay
// stable, and the next addition reuses the most recently freed slot. Iteration goes by index, so
// elements appear in the order of their slots. This is the storage of TSet and TMap.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Array.h"
#include "Algo/IntroSort.h"
#include "Algo/StableSort.h"
#include "Templates/UnrealTemplate.h"

#include <cstring>
#include <new>

// Stores elements in numbered slots, with a bit per slot telling whether it holds a live element,
// and threads the unused slots into a doubly linked list kept in their own bytes. Additions take
// the head of that list or grow the slot array; removals destroy the element, then push its slot
// as the new head. The bits, the list and its count must change together, since iteration,
// copying, comparison and destruction trust the bits, while additions trust the list. Compaction
// and sorting rebuild this state and renumber elements, so indices held elsewhere go stale.
struct FSparseArrayAllocationInfo
{
	int32 Index;
	// Points into the slot storage, so it holds only until that storage next moves.
	void* Pointer;
};

template <typename InElementType, typename Allocator>
class TSparseArray
{
public:
	typedef InElementType ElementType;

private:
	// A free slot stores the links of the doubly linked free list in the element's bytes.
	struct FFreeListLink
	{
		int32 PrevFreeIndex;
		int32 NextFreeIndex;
	};

	// A slot must fit either an element or the two links: a one-byte element still takes an 8-byte
	// slot aligned for int32.
	static constexpr SIZE_T SlotSize = sizeof(ElementType) > sizeof(FFreeListLink) ? sizeof(ElementType) : sizeof(FFreeListLink);
	static constexpr SIZE_T SlotAlign = alignof(ElementType) > alignof(FFreeListLink) ? alignof(ElementType) : alignof(FFreeListLink);

	struct alignas(SlotAlign) FSlot
	{
		unsigned char Bytes[SlotSize];

		ElementType& Element() { return *reinterpret_cast<ElementType*>(Bytes); }
		const ElementType& Element() const { return *reinterpret_cast<const ElementType*>(Bytes); }
		FFreeListLink& Link() { return *reinterpret_cast<FFreeListLink*>(Bytes); }
	};

public:
	TSparseArray() = default;

	TSparseArray(const TSparseArray& Other)
	{
		CopyFrom(Other);
	}

	TSparseArray(TSparseArray&& Other)
		: Data(MoveTemp(Other.Data))
		, AllocationFlags(MoveTemp(Other.AllocationFlags))
		, FirstFreeIndex(Other.FirstFreeIndex)
		, NumFreeIndices(Other.NumFreeIndices)
	{
		// The source must forget its free list, because the slots those indices refer to have
		// moved away.
		Other.FirstFreeIndex = INDEX_NONE;
		Other.NumFreeIndices = 0;
	}

	~TSparseArray()
	{
		DestructAll();
	}

	TSparseArray& operator=(const TSparseArray& Other)
	{
		// Without this test, self-assignment would destroy the elements it is about to copy.
		if (this != &Other)
		{
			Empty();
			CopyFrom(Other);
		}
		return *this;
	}

	TSparseArray& operator=(TSparseArray&& Other)
	{
		if (this != &Other)
		{
			Empty();
			Data = MoveTemp(Other.Data);
			AllocationFlags = MoveTemp(Other.AllocationFlags);
			FirstFreeIndex = Other.FirstFreeIndex;
			NumFreeIndices = Other.NumFreeIndices;
			Other.FirstFreeIndex = INDEX_NONE;
			Other.NumFreeIndices = 0;
		}
		return *this;
	}

	// Takes the most recently freed slot, or a new one at the end.
	FSparseArrayAllocationInfo AddUninitialized()
	{
		int32 Index;
		if (NumFreeIndices > 0)
		{
			Index = FirstFreeIndex;
			// The link has to be read before the caller builds an element over it. After removing
			// slots 1 and then 4, the head is 4 and its next is 1, so additions take 4, then 1,
			// then grow the array.
			const int32 NextFree = Data[Index].Link().NextFreeIndex;
			FirstFreeIndex = NextFree;
			if (NextFree != INDEX_NONE)
			{
				Data[NextFree].Link().PrevFreeIndex = INDEX_NONE;
			}
			--NumFreeIndices;
		}
		else
		{
			Index = Data.AddUninitialized(1);
			// One word covers 32 slots: index 31 still falls in word 0, while index 32 gives 32 >>
			// 5 = 1 and needs a second word.
			if ((Index >> 5) >= AllocationFlags.Num())
			{
				AllocationFlags.Add(0u);
			}
		}
		// The slot counts as live from here on, so the caller must construct an element in it
		// before anything reads, copies or destroys the array.
		SetAllocated(Index, true);
		return FSparseArrayAllocationInfo{Index, &Data[Index].Bytes};
	}

	int32 Add(const ElementType& Element)
	{
		return Emplace(Element);
	}

	int32 Add(ElementType&& Element)
	{
		return Emplace(MoveTemp(Element));
	}

	template <typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		// Built aside: the arguments may refer into this array, which the allocation may move.
		alignas(ElementType) unsigned char Temp[sizeof(ElementType)];
		new (static_cast<void*>(Temp)) ElementType(Forward<ArgsType>(Args)...);
		const FSparseArrayAllocationInfo Allocation = AddUninitialized();
		// The bytes are relocated and Temp is not destroyed, since the slot now owns the element.
		// Element types must therefore survive a bytewise move, so they cannot hold pointers into
		// themselves.
		std::memcpy(Allocation.Pointer, Temp, sizeof(ElementType));
		return Allocation.Index;
	}

	void RemoveAt(int32 Index, int32 Count = 1)
	{
		// Destroys the whole range before any slot is freed, because freeing writes links over the
		// element's bytes. Each index in the range must be allocated.
		for (int32 Offset = 0; Offset < Count; ++Offset)
		{
			check(IsAllocated(Index + Offset));
			DestructItem(&Data[Index + Offset].Element());
		}
		RemoveAtUninitialized(Index, Count);
	}

	// Frees slots whose elements were already destroyed or relocated elsewhere.
	void RemoveAtUninitialized(int32 Index, int32 Count = 1)
	{
		for (; Count > 0; --Count, ++Index)
		{
			check(IsAllocated(Index));
			if (NumFreeIndices > 0)
			{
				// The old head gets its backward link, which UnlinkFree needs to take a slot out
				// of the middle of the list.
				Data[FirstFreeIndex].Link().PrevFreeIndex = Index;
			}
			FFreeListLink& Link = Data[Index].Link();
			Link.PrevFreeIndex = INDEX_NONE;
			Link.NextFreeIndex = NumFreeIndices > 0 ? FirstFreeIndex : INDEX_NONE;
			FirstFreeIndex = Index;
			++NumFreeIndices;
			SetAllocated(Index, false);
		}
	}

	void Empty(int32 ExpectedNumElements = 0)
	{
		// Must come before the arrays are cleared, as it finds the live elements through both of
		// them. The flag capacity rounds up: 33 expected elements need (33 + 31) / 32 = 2 words.
		DestructAll();
		Data.Empty(ExpectedNumElements);
		AllocationFlags.Empty((ExpectedNumElements + 31) / 32);
		FirstFreeIndex = INDEX_NONE;
		NumFreeIndices = 0;
	}

	void Reset()
	{
		DestructAll();
		Data.Reset();
		AllocationFlags.Reset();
		FirstFreeIndex = INDEX_NONE;
		NumFreeIndices = 0;
	}

	void Reserve(int32 ExpectedNumElements)
	{
		// Compares with the slot count, free slots included, and adds no slots itself.
		if (ExpectedNumElements > Data.Num())
		{
			Data.Reserve(ExpectedNumElements);
			AllocationFlags.Reserve((ExpectedNumElements + 31) / 32);
		}
	}

	// Drops the free slots at the end; holes in the middle stay, so no index changes.
	void Shrink()
	{
		int32 NewNum = Data.Num();
		while (NewNum > 0 && !IsAllocated(NewNum - 1))
		{
			// Each dropped slot leaves the free list first; otherwise a later addition could be
			// handed an index past the end. With elements in slots 0 and 2 of five, slots 4 and 3
			// go and slot 1 stays listed.
			UnlinkFree(NewNum - 1);
			--NewNum;
		}
		Data.SetNumUninitialized(NewNum);
		Data.Shrink();
		AllocationFlags.SetNum((NewNum + 31) / 32);
		AllocationFlags.Shrink();
	}

	// Closes every hole, keeping the order of the elements; indices change. Returns whether any did.
	bool CompactStable()
	{
		if (NumFreeIndices == 0)
		{
			return false;
		}
		int32 WriteIndex = 0;
		// WriteIndex never passes ReadIndex, so a copy only overwrites a hole or a slot already
		// moved. For A, free, B, C, B moves from 2 to 1 and C from 3 to 2, leaving WriteIndex at
		// 3. The old bytes are not destroyed, as the element lives on in its new slot.
		for (int32 ReadIndex = 0; ReadIndex < Data.Num(); ++ReadIndex)
		{
			if (IsAllocated(ReadIndex))
			{
				if (WriteIndex != ReadIndex)
				{
					std::memcpy(static_cast<void*>(&Data[WriteIndex]), static_cast<const void*>(&Data[ReadIndex]), sizeof(FSlot));
				}
				++WriteIndex;
			}
		}
		Data.SetNumUninitialized(WriteIndex);
		AllocationFlags.SetNumZeroed((WriteIndex + 31) / 32);
		// The old bits describe the layout with holes, so they are all cleared before the first
		// WriteIndex bits are set.
		for (uint32& Word : AllocationFlags)
		{
			Word = 0;
		}
		for (int32 Index = 0; Index < WriteIndex; ++Index)
		{
			SetAllocated(Index, true);
		}
		FirstFreeIndex = INDEX_NONE;
		NumFreeIndices = 0;
		return true;
	}

	bool Compact()
	{
		return CompactStable();
	}

	template <typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		// Once the holes are closed, each slot holds an element, so the predicate never sees
		// free-list links as one. The sort moves whole slots, so indices change even if there were
		// no holes.
		CompactStable();
		AlgoImpl::IntroSortInternal(Data.GetData(), Data.Num(), [&Predicate](const FSlot& A, const FSlot& B)
		{
			return Predicate(A.Element(), B.Element());
		});
	}

	template <typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		// Compaction keeps slot order, so elements that compare equal stay in the order they had
		// before the call.
		CompactStable();
		AlgoImpl::StableSortInternal(Data.GetData(), Data.Num(), [&Predicate](const FSlot& A, const FSlot& B)
		{
			return Predicate(A.Element(), B.Element());
		});
	}

	// With five slots of which two are free, Num is 3 but GetMaxIndex is 5; loops over indices
	// need the latter.
	int32 Num() const { return Data.Num() - NumFreeIndices; }
	int32 GetMaxIndex() const { return Data.Num(); }
	bool IsEmpty() const { return Num() == 0; }

	bool IsAllocated(int32 Index) const
	{
		// The range tests come first so that the flags are not read out of bounds. Index 37 is bit
		// 5 of word 1.
		return Index >= 0 && Index < Data.Num() && (AllocationFlags[Index >> 5] & (1u << (Index & 31))) != 0;
	}

	bool IsValidIndex(int32 Index) const { return IsAllocated(Index); }

	ElementType& operator[](int32 Index)
	{
		checkf(IsAllocated(Index), "Sparse array index %d is not allocated", int(Index));
		return Data[Index].Element();
	}

	const ElementType& operator[](int32 Index) const
	{
		checkf(IsAllocated(Index), "Sparse array index %d is not allocated", int(Index));
		return Data.GetData()[Index].Element();
	}

	SIZE_T GetAllocatedSize() const
	{
		return Data.GetAllocatedSize() + AllocationFlags.GetAllocatedSize();
	}

	friend bool operator==(const TSparseArray& A, const TSparseArray& B)
	{
		// Equality is by slot: the same elements with holes in different places, or with an extra
		// free slot at the end, compare unequal. The order of the free list does not count.
		if (A.GetMaxIndex() != B.GetMaxIndex())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.GetMaxIndex(); ++Index)
		{
			const bool bAllocated = A.IsAllocated(Index);
			if (bAllocated != B.IsAllocated(Index) || (bAllocated && !(A[Index] == B[Index])))
			{
				return false;
			}
		}
		return true;
	}

	friend bool operator!=(const TSparseArray& A, const TSparseArray& B)
	{
		return !(A == B);
	}

	template <bool bConst>
	class TBaseIterator
	{
	public:
		typedef std::conditional_t<bConst, const TSparseArray, TSparseArray> ArrayType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;

		explicit TBaseIterator(ArrayType& InArray, int32 StartIndex = 0)
			: Array(&InArray)
			, Index(StartIndex)
		{
			// A start index on a free slot moves forward to the next element, or to the end if
			// none follows.
			SkipFree();
		}

		TBaseIterator& operator++()
		{
			++Index;
			SkipFree();
			return *this;
		}

		int32 GetIndex() const { return Index; }
		explicit operator bool() const { return Index < Array->GetMaxIndex(); }
		bool operator!() const { return !bool(*this); }
		ItElementType& operator*() const { return (*Array)[Index]; }
		ItElementType* operator->() const { return &(*Array)[Index]; }

		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.Array == B.Array && A.Index == B.Index; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return !(A == B); }

	protected:
		void SkipFree()
		{
			while (Index < Array->GetMaxIndex() && !Array->IsAllocated(Index))
			{
				++Index;
			}
		}

		ArrayType* Array;
		int32 Index;
	};

	class TIterator : public TBaseIterator<false>
	{
	public:
		explicit TIterator(TSparseArray& InArray, int32 StartIndex = 0)
			: TBaseIterator<false>(InArray, StartIndex)
		{
		}

		// The slot is freed; the next increment moves on to the following element.
		void RemoveCurrent()
		{
			// The slot array keeps its length, so the iterator stays in range, but the current
			// element must not be accessed again before the increment.
			this->Array->RemoveAt(this->Index);
		}
	};

	typedef TBaseIterator<true> TConstIterator;

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	TIterator begin() { return TIterator(*this); }
	TIterator end() { return TIterator(*this, GetMaxIndex()); }
	TConstIterator begin() const { return TConstIterator(*this); }
	TConstIterator end() const { return TConstIterator(*this, GetMaxIndex()); }

private:
	void SetAllocated(int32 Index, bool bAllocated)
	{
		uint32& Word = AllocationFlags[Index >> 5];
		const uint32 Mask = 1u << (Index & 31);
		Word = bAllocated ? (Word | Mask) : (Word & ~Mask);
	}

	void UnlinkFree(int32 Index)
	{
		// Copied out because the neighbours are joined to each other through it; a slot without a
		// predecessor is the head, so FirstFreeIndex moves on instead.
		const FFreeListLink Link = Data[Index].Link();
		if (Link.PrevFreeIndex != INDEX_NONE)
		{
			Data[Link.PrevFreeIndex].Link().NextFreeIndex = Link.NextFreeIndex;
		}
		else
		{
			FirstFreeIndex = Link.NextFreeIndex;
		}
		if (Link.NextFreeIndex != INDEX_NONE)
		{
			Data[Link.NextFreeIndex].Link().PrevFreeIndex = Link.PrevFreeIndex;
		}
		--NumFreeIndices;
	}

	void DestructAll()
	{
		// Leaves the flags set, so callers must clear or discard the arrays afterwards, or the
		// elements would be destroyed twice.
		if constexpr (!std::is_trivially_destructible_v<ElementType>)
		{
			for (int32 Index = 0; Index < Data.Num(); ++Index)
			{
				if (IsAllocated(Index))
				{
					Data[Index].Element().~ElementType();
				}
			}
		}
	}

	void CopyFrom(const TSparseArray& Other)
	{
		const int32 MaxIndex = Other.Data.Num();
		// Expects no live elements here, as the slots are overwritten without destruction.
		Data.SetNumUninitialized(MaxIndex);
		AllocationFlags = Other.AllocationFlags;
		for (int32 Index = 0; Index < MaxIndex; ++Index)
		{
			if (Other.IsAllocated(Index))
			{
				new (static_cast<void*>(Data[Index].Bytes)) ElementType(Other.Data[Index].Element());
			}
			else
			{
				// Free slots carry over their links, so the copy has the same indices and reuses
				// its holes in the same order.
				std::memcpy(static_cast<void*>(Data[Index].Bytes), static_cast<const void*>(Other.Data[Index].Bytes), sizeof(FFreeListLink));
			}
		}
		FirstFreeIndex = Other.FirstFreeIndex;
		NumFreeIndices = Other.NumFreeIndices;
	}

	// Holds raw slots, whose destruction does not run element destructors; DestructAll does that.
	TArray<FSlot> Data;
	TArray<uint32> AllocationFlags;
	// INDEX_NONE exactly when NumFreeIndices is 0.
	int32 FirstFreeIndex = INDEX_NONE;
	int32 NumFreeIndices = 0;
};

// TArray: the engine's contiguous dynamic array.
//
// Elements are relocated as bytes: growing reallocates the storage and moves the live elements with
// realloc/memcpy, and removing from the middle shifts the tail with memmove. No copy or move
// constructor runs when the array itself moves elements, so state that a type's copy constructor
// would reset (a replication header, say) survives growth and removal. The flip side is that an
// element type must not hold a pointer into itself.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/ContainersFwd.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Algo/IntroSort.h"
#include "Algo/StableSort.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/UnrealTypeTraits.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>

// Walks a container by index; RemoveCurrent lets a loop delete the element it stands on.
template <typename ContainerType, typename ElementType, typename SizeType>
class TIndexedContainerIterator
{
public:
	// Keeps a pointer to the container, which must therefore outlive the iterator and stay at the
	// same address.
	TIndexedContainerIterator(ContainerType& InContainer, SizeType StartIndex = 0)
		: Container(&InContainer)
		, Index(StartIndex)
	{
	}

	TIndexedContainerIterator& operator++() { ++Index; return *this; }
	TIndexedContainerIterator operator++(int) { TIndexedContainerIterator Tmp(*this); ++Index; return Tmp; }
	TIndexedContainerIterator& operator--() { --Index; return *this; }
	TIndexedContainerIterator operator--(int) { TIndexedContainerIterator Tmp(*this); --Index; return Tmp; }
	TIndexedContainerIterator& operator+=(SizeType Offset) { Index += Offset; return *this; }
	TIndexedContainerIterator& operator-=(SizeType Offset) { Index -= Offset; return *this; }

	// Goes through the container's operator[], so an array's range check applies to a stale or
	// finished iterator.
	ElementType& operator*() const { return (*Container)[Index]; }
	ElementType* operator->() const { return &(*Container)[Index]; }

	// False past the end and also below zero, so the same loop condition serves forward and
	// backward walks.
	explicit operator bool() const { return Container->IsValidIndex(Index); }

	SizeType GetIndex() const { return Index; }
	void Reset() { Index = 0; }
	// Stands one past the last element; decrement before dereferencing, as in a backward loop.
	void SetToEnd() { Index = Container->Num(); }

	// Removes the current element, keeping the order of the rest; the next increment visits the
	// element that followed it.
	void RemoveCurrent()
	{
		Container->RemoveAt(Index);
		// Removing at index 0 leaves Index at -1 until the next increment, so the iterator must
		// not be dereferenced in between.
		--Index;
	}

	// Removes the current element by swapping the last one in; the next increment visits that one.
	void RemoveCurrentSwap()
	{
		Container->RemoveAtSwap(Index);
		// The element swapped in has not been visited yet in a forward walk, which is why the
		// index steps back.
		--Index;
	}

	friend bool operator==(const TIndexedContainerIterator& A, const TIndexedContainerIterator& B) { return A.Container == B.Container && A.Index == B.Index; }
	friend bool operator!=(const TIndexedContainerIterator& A, const TIndexedContainerIterator& B) { return !(A == B); }

private:
	ContainerType* Container;
	SizeType Index;
};

// The range-for iterator: a pointer that checks, at each comparison, that the array was not resized
// under the loop (which would leave the pointer dangling). It is a full random-access iterator, so
// the standard algorithms accept begin()/end() too.
template <typename ElementType, typename SizeType>
class TCheckedPointerIterator
{
public:
	typedef std::random_access_iterator_tag iterator_category;
	typedef std::remove_const_t<ElementType> value_type;
	typedef std::ptrdiff_t difference_type;
	typedef ElementType* pointer;
	typedef ElementType& reference;

	// InNum is taken by reference and its address is kept, so it must be the array's own live
	// count and not a temporary. InitialNum is the snapshot it is compared with.
	TCheckedPointerIterator(const SizeType& InNum, ElementType* InPtr)
		: Ptr(InPtr)
		, CurrentNum(&InNum)
		, InitialNum(InNum)
	{
	}

	ElementType& operator*() const { return *Ptr; }
	ElementType* operator->() const { return Ptr; }
	ElementType& operator[](difference_type Offset) const { return Ptr[Offset]; }
	TCheckedPointerIterator& operator++() { ++Ptr; return *this; }
	TCheckedPointerIterator& operator--() { --Ptr; return *this; }
	TCheckedPointerIterator operator++(int) { TCheckedPointerIterator Old(*this); ++Ptr; return Old; }
	TCheckedPointerIterator operator--(int) { TCheckedPointerIterator Old(*this); --Ptr; return Old; }
	TCheckedPointerIterator& operator+=(difference_type Offset) { Ptr += Offset; return *this; }
	TCheckedPointerIterator& operator-=(difference_type Offset) { Ptr -= Offset; return *this; }
	friend TCheckedPointerIterator operator+(TCheckedPointerIterator It, difference_type Offset) { return It += Offset; }
	friend TCheckedPointerIterator operator+(difference_type Offset, TCheckedPointerIterator It) { return It += Offset; }
	friend TCheckedPointerIterator operator-(TCheckedPointerIterator It, difference_type Offset) { return It -= Offset; }
	friend difference_type operator-(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return Lhs.Ptr - Rhs.Ptr; }

	friend bool operator!=(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs)
	{
		// A range-for loop evaluates this before each pass. Adding an element in the body makes
		// the live count differ from the snapshot, so the check fires before the pointer is
		// dereferenced again.
		checkf(*Lhs.CurrentNum == Lhs.InitialNum, "Array has changed during ranged-for iteration!");
		return Lhs.Ptr != Rhs.Ptr;
	}

	// Defined through operator!= so that the resize check also covers equality; the ordering
	// operators below compare pointers without it.
	friend bool operator==(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return !(Lhs != Rhs); }
	friend bool operator<(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return Lhs.Ptr < Rhs.Ptr; }
	friend bool operator>(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return Lhs.Ptr > Rhs.Ptr; }
	friend bool operator<=(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return Lhs.Ptr <= Rhs.Ptr; }
	friend bool operator>=(const TCheckedPointerIterator& Lhs, const TCheckedPointerIterator& Rhs) { return Lhs.Ptr >= Rhs.Ptr; }

private:
	ElementType* Ptr;
	// Points at the array's ArrayNum, so it sees changes made after the iterator was created.
	const SizeType* CurrentNum;
	SizeType InitialNum;
};

// Slots [0, ArrayNum) count as elements and slots up to ArrayMax are raw storage. Methods that add
// raise ArrayNum first and fill the new slots afterwards, so nothing may read those slots in
// between. Removal destroys elements first, then closes the gap by moving bytes.
template <typename InElementType, typename InAllocator>
class TArray
{
	// Arrays with another element type or allocator are unrelated classes, yet Append and
	// MoveOrCopy must clear the private ArrayNum of their source.
	template <typename OtherElementType, typename OtherAllocator> friend class TArray;

public:
	typedef int32 SizeType;
	typedef InElementType ElementType;
	typedef InAllocator AllocatorType;
	typedef typename InAllocator::template ForElementType<InElementType> ElementAllocatorType;

	typedef TIndexedContainerIterator<TArray, ElementType, SizeType> TIterator;
	typedef TIndexedContainerIterator<const TArray, const ElementType, SizeType> TConstIterator;
	typedef TCheckedPointerIterator<ElementType, SizeType> RangedForIteratorType;
	typedef TCheckedPointerIterator<const ElementType, SizeType> RangedForConstIteratorType;

	// AllocatorInstance is declared before ArrayMax, so it is already constructed when its initial
	// capacity is read here.
	TArray()
		: ArrayNum(0)
		, ArrayMax(AllocatorInstance.GetInitialCapacity())
	{
	}

	// Copies Count elements; a null pointer is accepted only together with a count of zero.
	TArray(const ElementType* Ptr, SizeType Count)
		: TArray()
	{
		check(Count >= 0 && (Ptr != nullptr || Count == 0));
		CopyToEmpty(Ptr, Count, 0);
	}

	// An initializer list exposes const elements, so they are copied even when the list is a
	// temporary.
	TArray(std::initializer_list<ElementType> InitList)
		: TArray()
	{
		CopyToEmpty(InitList.begin(), SizeType(InitList.size()), 0);
	}

	TArray(const TArray& Other)
		: TArray()
	{
		CopyToEmpty(Other.GetData(), Other.Num(), 0);
	}

	// Each element is constructed from the other array's element type. The constructor is
	// explicit, so such a conversion has to be written out.
	template <typename OtherElementType, typename OtherAllocator>
	explicit TArray(const TArray<OtherElementType, OtherAllocator>& Other)
		: TArray()
	{
		CopyToEmpty(Other.GetData(), Other.Num(), 0);
	}

	// Requests room for Other.Num() + ExtraSlack elements: copying 10 with a slack of 5 asks for a
	// capacity of at least 15.
	TArray(const TArray& Other, SizeType ExtraSlack)
		: TArray()
	{
		CopyToEmpty(Other.GetData(), Other.Num(), ExtraSlack);
	}

	// Leaves Other empty and reusable, with its initial capacity.
	TArray(TArray&& Other)
		: TArray()
	{
		MoveOrCopy(*this, Other);
	}

	// The allocators differ in type, so storage cannot change hands; MoveOrCopy takes its
	// byte-relocating branch and then empties Other.
	template <typename OtherAllocator>
	TArray(TArray<ElementType, OtherAllocator>&& Other)
		: TArray()
	{
		MoveOrCopy(*this, Other);
	}

	~TArray()
	{
		// Destroys the elements only; the storage belongs to AllocatorInstance, whose own
		// destructor runs after this body.
		DestructItems(GetData(), ArrayNum);
	}

	TArray& operator=(std::initializer_list<ElementType> InitList)
	{
		DestructItems(GetData(), ArrayNum);
		// CopyToEmpty requires a count of zero, and the old elements are already destroyed. Their
		// storage is reused when it is large enough.
		ArrayNum = 0;
		CopyToEmpty(InitList.begin(), SizeType(InitList.size()), 0);
		return *this;
	}

	TArray& operator=(const TArray& Other)
	{
		// Without this test, self-assignment would destroy the elements before copying them.
		if (this != &Other)
		{
			DestructItems(GetData(), ArrayNum);
			ArrayNum = 0;
			CopyToEmpty(Other.GetData(), Other.Num(), 0);
		}
		return *this;
	}

	// No self-test is needed here: an array with the same allocator type picks the overload above.
	template <typename OtherAllocator>
	TArray& operator=(const TArray<ElementType, OtherAllocator>& Other)
	{
		DestructItems(GetData(), ArrayNum);
		ArrayNum = 0;
		CopyToEmpty(Other.GetData(), Other.Num(), 0);
		return *this;
	}

	TArray& operator=(TArray&& Other)
	{
		// Self-move would otherwise destroy the contents and then take over the emptied array.
		if (this != &Other)
		{
			DestructItems(GetData(), ArrayNum);
			ArrayNum = 0;
			MoveOrCopy(*this, Other);
		}
		return *this;
	}

	// Access

	FORCEINLINE ElementType* GetData() { return AllocatorInstance.GetAllocation(); }
	FORCEINLINE const ElementType* GetData() const { return AllocatorInstance.GetAllocation(); }
	FORCEINLINE static constexpr uint32 GetTypeSize() { return sizeof(ElementType); }
	FORCEINLINE SizeType Num() const { return ArrayNum; }
	FORCEINLINE SizeType Max() const { return ArrayMax; }
	FORCEINLINE SizeType GetSlack() const { return ArrayMax - ArrayNum; }
	FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
	FORCEINLINE bool IsValidIndex(SizeType Index) const { return Index >= 0 && Index < ArrayNum; }
	// Measures capacity, not the element count, and leaves out anything the elements themselves
	// own.
	SIZE_T GetAllocatedSize() const { return AllocatorInstance.GetAllocatedSize(ArrayMax); }

	FORCEINLINE void RangeCheck(SizeType Index) const
	{
		checkf(Index >= 0 && Index < ArrayNum, "Array index out of bounds: %d from an array of size %d", int(Index), int(ArrayNum));
	}

	FORCEINLINE ElementType& operator[](SizeType Index)
	{
		RangeCheck(Index);
		return GetData()[Index];
	}

	FORCEINLINE const ElementType& operator[](SizeType Index) const
	{
		RangeCheck(Index);
		return GetData()[Index];
	}

	// Counts backwards from the end: with 5 elements, Last() is index 4 and Last(1) is index 3. On
	// an empty array the index becomes -1 and the range check fires.
	ElementType& Last(SizeType IndexFromTheEnd = 0)
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return GetData()[ArrayNum - IndexFromTheEnd - 1];
	}

	const ElementType& Last(SizeType IndexFromTheEnd = 0) const
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return GetData()[ArrayNum - IndexFromTheEnd - 1];
	}

	ElementType& Top() { return Last(); }
	const ElementType& Top() const { return Last(); }

	// Searching

	SizeType Find(const ElementType& Item) const
	{
		const ElementType* Data = GetData();
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Writes Index even on failure, when it becomes INDEX_NONE.
	bool Find(const ElementType& Item, SizeType& Index) const
	{
		Index = Find(Item);
		return Index != INDEX_NONE;
	}

	SizeType FindLast(const ElementType& Item) const
	{
		const ElementType* Data = GetData();
		// SizeType is signed, so the loop can end at -1; an empty array starts there and is not
		// scanned.
		for (SizeType Index = ArrayNum - 1; Index >= 0; --Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool FindLast(const ElementType& Item, SizeType& Index) const
	{
		Index = FindLast(Item);
		return Index != INDEX_NONE;
	}

	// Searches only the first Count elements, from the back: Count 3 tests indices 2, 1, 0.
	// Passing an earlier result as Count continues the search below that match.
	template <typename PredicateType>
	SizeType FindLastByPredicate(PredicateType Predicate, SizeType Count) const
	{
		check(Count >= 0 && Count <= ArrayNum);
		const ElementType* Data = GetData();
		for (SizeType Index = Count - 1; Index >= 0; --Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename PredicateType>
	SizeType FindLastByPredicate(PredicateType Predicate) const
	{
		return FindLastByPredicate(Predicate, ArrayNum);
	}

	// The key may be of a different type as long as the element compares with it through
	// operator==, which avoids building a whole element for a lookup.
	template <typename KeyType>
	SizeType IndexOfByKey(const KeyType& Key) const
	{
		const ElementType* Data = GetData();
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename PredicateType>
	SizeType IndexOfByPredicate(PredicateType Predicate) const
	{
		const ElementType* Data = GetData();
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template <typename KeyType>
	ElementType* FindByKey(const KeyType& Key)
	{
		const SizeType Index = IndexOfByKey(Key);
		// The pointer leads into the array's storage, so growth, removal or sorting may invalidate
		// it or leave it on another element.
		return Index == INDEX_NONE ? nullptr : GetData() + Index;
	}

	template <typename KeyType>
	const ElementType* FindByKey(const KeyType& Key) const
	{
		// Casting away const only reuses the lookup above, which modifies nothing; the result is
		// const again on return.
		return const_cast<TArray*>(this)->FindByKey(Key);
	}

	template <typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate)
	{
		const SizeType Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : GetData() + Index;
	}

	template <typename PredicateType>
	const ElementType* FindByPredicate(PredicateType Predicate) const
	{
		return const_cast<TArray*>(this)->FindByPredicate(Predicate);
	}

	// Copies the matches in order into an array with the default allocator, whatever allocator
	// this one uses.
	template <typename PredicateType>
	TArray<ElementType> FilterByPredicate(PredicateType Predicate) const
	{
		TArray<ElementType> Result;
		for (const ElementType& Element : *this)
		{
			if (Predicate(Element))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	template <typename ComparisonType>
	bool Contains(const ComparisonType& Item) const
	{
		return IndexOfByKey(Item) != INDEX_NONE;
	}

	template <typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const
	{
		return IndexOfByPredicate(Predicate) != INDEX_NONE;
	}

	friend bool operator==(const TArray& A, const TArray& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (SizeType Index = 0; Index < A.Num(); ++Index)
		{
			// Written as a negated equality, so the element type needs operator== but not
			// operator!=.
			if (!(A.GetData()[Index] == B.GetData()[Index]))
			{
				return false;
			}
		}
		return true;
	}

	friend bool operator!=(const TArray& A, const TArray& B)
	{
		return !(A == B);
	}

	// Adding

	SizeType AddUninitialized(SizeType Count = 1)
	{
		check(Count >= 0);
		const SizeType OldNum = ArrayNum;
		// The count is raised before growing because ResizeGrow derives the new capacity from it,
		// while OldNum says how many elements to preserve. With 4 of 4 slots used and Count 1, 5
		// exceeds 4 and storage grows with 4 live elements.
		if ((ArrayNum += Count) > ArrayMax)
		{
			ResizeGrow(OldNum);
		}
		// This is the index of the first new slot. The caller must construct the slots before
		// anything reads or destroys them.
		return OldNum;
	}

	void InsertUninitialized(SizeType Index, SizeType Count = 1)
	{
		// Index may equal the count, which appends.
		check(Index >= 0 && Index <= ArrayNum && Count >= 0);
		const SizeType OldNum = ArrayNum;
		if ((ArrayNum += Count) > ArrayMax)
		{
			ResizeGrow(OldNum);
		}
		ElementType* Data = GetData() + Index;
		// Opens the gap by shifting the tail as bytes. With 5 elements, Index 2 and Count 3,
		// elements 2 to 4 move to 5 to 7, leaving 2 to 4 raw for the caller to construct.
		RelocateBytes(Data + Count, Data, OldNum - Index);
	}

	// No constructor runs, so this suits only types for which all-zero bytes are a valid value.
	void InsertZeroed(SizeType Index, SizeType Count = 1)
	{
		InsertUninitialized(Index, Count);
		std::memset(static_cast<void*>(GetData() + Index), 0, sizeof(ElementType) * SIZE_T(Count));
	}

	ElementType& InsertZeroed_GetRef(SizeType Index)
	{
		InsertZeroed(Index, 1);
		return GetData()[Index];
	}

	void InsertDefaulted(SizeType Index, SizeType Count = 1)
	{
		InsertUninitialized(Index, Count);
		// Constructs into raw slots; the bytes left there belong to elements that now live further
		// along.
		DefaultConstructItems<ElementType>(GetData() + Index, Count);
	}

	ElementType& InsertDefaulted_GetRef(SizeType Index)
	{
		InsertDefaulted(Index, 1);
		return GetData()[Index];
	}

	SizeType Insert(const ElementType& Item, SizeType Index)
	{
		EmplaceAt(Index, Item);
		return Index;
	}

	SizeType Insert(ElementType&& Item, SizeType Index)
	{
		EmplaceAt(Index, MoveTempIfPossible(Item));
		return Index;
	}

	// The gap is opened once for the whole list, so the tail shifts once and not per element.
	SizeType Insert(std::initializer_list<ElementType> InitList, SizeType Index)
	{
		const SizeType Count = SizeType(InitList.size());
		InsertUninitialized(Index, Count);
		ConstructItems<ElementType>(GetData() + Index, InitList.begin(), Count);
		return Index;
	}

	template <typename OtherAllocator>
	SizeType Insert(const TArray<ElementType, OtherAllocator>& Items, SizeType Index)
	{
		// Inserting an array into itself would read from storage that was just shifted or
		// reallocated.
		check(static_cast<const void*>(this) != static_cast<const void*>(&Items));
		InsertUninitialized(Index, Items.Num());
		ConstructItems<ElementType>(GetData() + Index, Items.GetData(), Items.Num());
		return Index;
	}

	// The source must lie outside this array, because the tail is shifted, and storage possibly
	// reallocated, before Ptr is read.
	SizeType Insert(const ElementType* Ptr, SizeType Count, SizeType Index)
	{
		check(Ptr != nullptr || Count == 0);
		InsertUninitialized(Index, Count);
		ConstructItems<ElementType>(GetData() + Index, Ptr, Count);
		return Index;
	}

	ElementType& Insert_GetRef(const ElementType& Item, SizeType Index)
	{
		Insert(Item, Index);
		return GetData()[Index];
	}

	template <typename... ArgsType>
	void EmplaceAt(SizeType Index, ArgsType&&... Args)
	{
		// The arguments may refer into this array, so the element is built before the tail moves.
		alignas(ElementType) unsigned char Temp[sizeof(ElementType)];
		new (static_cast<void*>(Temp)) ElementType(Forward<ArgsType>(Args)...);
		InsertUninitialized(Index, 1);
		// The bytes become the element. Temp is a plain byte buffer, so no destructor runs for it
		// and the object is destroyed once, by the array.
		std::memcpy(static_cast<void*>(GetData() + Index), Temp, sizeof(ElementType));
	}

	template <typename... ArgsType>
	ElementType& EmplaceAt_GetRef(SizeType Index, ArgsType&&... Args)
	{
		EmplaceAt(Index, Forward<ArgsType>(Args)...);
		return GetData()[Index];
	}

	// Add, Push and HeapPush come through here, so they too accept a reference to an element of
	// this array.
	template <typename... ArgsType>
	SizeType Emplace(ArgsType&&... Args)
	{
		// Built aside first: an argument may be an element of this array, which growth would move.
		alignas(ElementType) unsigned char Temp[sizeof(ElementType)];
		new (static_cast<void*>(Temp)) ElementType(Forward<ArgsType>(Args)...);
		const SizeType Index = AddUninitialized(1);
		// Hands the finished object over as bytes, as EmplaceAt does; the slot held no object, so
		// nothing is assigned over.
		std::memcpy(static_cast<void*>(GetData() + Index), Temp, sizeof(ElementType));
		return Index;
	}

	template <typename... ArgsType>
	ElementType& Emplace_GetRef(ArgsType&&... Args)
	{
		const SizeType Index = Emplace(Forward<ArgsType>(Args)...);
		// Indexes the storage afresh after a possible reallocation. The reference lasts only until
		// the array next moves its elements.
		return GetData()[Index];
	}

	SizeType Add(const ElementType& Item) { return Emplace(Item); }
	SizeType Add(ElementType&& Item) { return Emplace(MoveTempIfPossible(Item)); }
	ElementType& Add_GetRef(const ElementType& Item) { return Emplace_GetRef(Item); }
	ElementType& Add_GetRef(ElementType&& Item) { return Emplace_GetRef(MoveTempIfPossible(Item)); }

	SizeType AddUnique(const ElementType& Item)
	{
		// A linear search with operator==, so building a large array this way takes quadratic
		// time. A duplicate leaves the array unchanged and returns the existing index.
		const SizeType Index = Find(Item);
		return Index != INDEX_NONE ? Index : Add(Item);
	}

	SizeType AddUnique(ElementType&& Item)
	{
		const SizeType Index = Find(Item);
		return Index != INDEX_NONE ? Index : Add(MoveTempIfPossible(Item));
	}

	SizeType AddDefaulted(SizeType Count = 1)
	{
		const SizeType Index = AddUninitialized(Count);
		DefaultConstructItems<ElementType>(GetData() + Index, Count);
		return Index;
	}

	ElementType& AddDefaulted_GetRef()
	{
		const SizeType Index = AddDefaulted(1);
		return GetData()[Index];
	}

	// Zeroes the bytes without running a constructor, as InsertZeroed does.
	SizeType AddZeroed(SizeType Count = 1)
	{
		const SizeType Index = AddUninitialized(Count);
		std::memset(static_cast<void*>(GetData() + Index), 0, sizeof(ElementType) * SIZE_T(Count));
		return Index;
	}

	ElementType& AddZeroed_GetRef()
	{
		const SizeType Index = AddZeroed(1);
		return GetData()[Index];
	}

	void Push(const ElementType& Item) { Add(Item); }
	void Push(ElementType&& Item) { Add(MoveTempIfPossible(Item)); }

	template <typename OtherElementType, typename OtherAllocator>
	void Append(const TArray<OtherElementType, OtherAllocator>& Source)
	{
		// Growing may reallocate the storage that Source would be read from if both were the same
		// array.
		check(static_cast<const void*>(this) != static_cast<const void*>(&Source));
		const SizeType SourceCount = Source.Num();
		if (SourceCount == 0)
		{
			return;
		}
		// Grows geometrically, so that appending in a loop stays linear overall.
		const SizeType Index = AddUninitialized(SourceCount);
		ConstructItems<ElementType>(GetData() + Index, Source.GetData(), SourceCount);
	}

	template <typename OtherAllocator>
	void Append(TArray<ElementType, OtherAllocator>&& Source)
	{
		check(static_cast<const void*>(this) != static_cast<const void*>(&Source));
		const SizeType SourceCount = Source.Num();
		if (SourceCount == 0)
		{
			return;
		}
		const SizeType Index = AddUninitialized(SourceCount);
		RelocateBytes(GetData() + Index, Source.GetData(), SourceCount);
		// The elements now live here, so the source forgets them without destroying them;
		// otherwise they would be destroyed twice. Its storage stays with it for reuse.
		Source.ArrayNum = 0;
	}

	// Ptr must point outside this array, since growth comes before the copying.
	void Append(const ElementType* Ptr, SizeType Count)
	{
		check(Ptr != nullptr || Count == 0);
		if (Count == 0)
		{
			return;
		}
		const SizeType Index = AddUninitialized(Count);
		ConstructItems<ElementType>(GetData() + Index, Ptr, Count);
	}

	void Append(std::initializer_list<ElementType> InitList)
	{
		Append(InitList.begin(), SizeType(InitList.size()));
	}

	template <typename OtherAllocator>
	TArray& operator+=(const TArray<ElementType, OtherAllocator>& Other)
	{
		Append(Other);
		return *this;
	}

	TArray& operator+=(TArray&& Other)
	{
		// Other has a name and is therefore an lvalue; without MoveTemp the copying Append would
		// be chosen.
		Append(MoveTemp(Other));
		return *this;
	}

	TArray& operator+=(std::initializer_list<ElementType> InitList)
	{
		Append(InitList);
		return *this;
	}

	// Removing

	ElementType Pop(bool bAllowShrinking = true)
	{
		// Catches an empty array before its last slot is computed as -1.
		RangeCheck(0);
		// Taken out before RemoveAt destroys the moved-from element left in the slot.
		ElementType Result = MoveTempIfPossible(GetData()[ArrayNum - 1]);
		RemoveAt(ArrayNum - 1, 1, bAllowShrinking);
		return Result;
	}

	void RemoveAt(SizeType Index, SizeType Count = 1, bool bAllowShrinking = true)
	{
		if (Count == 0)
		{
			return;
		}
		checkf(Count > 0 && Index >= 0 && Index + Count <= ArrayNum, "RemoveAt(%d, %d) on an array of size %d", int(Index), int(Count), int(ArrayNum));
		ElementType* Data = GetData();
		DestructItems(Data + Index, Count);
		// Closes the gap over elements already destroyed. Removing 2 at index 1 from 6 moves
		// elements 3 to 5 to slots 1 to 3, and the count becomes 4.
		RelocateBytes(Data + Index, Data + Index + Count, ArrayNum - Index - Count);
		ArrayNum -= Count;
		// Pass false in loops that remove and add repeatedly, to keep the capacity and avoid
		// reallocations.
		if (bAllowShrinking)
		{
			ResizeShrink();
		}
	}

	// Fills the hole with the last elements instead of shifting the tail: O(Count), order not kept.
	void RemoveAtSwap(SizeType Index, SizeType Count = 1, bool bAllowShrinking = true)
	{
		if (Count == 0)
		{
			return;
		}
		checkf(Count > 0 && Index >= 0 && Index + Count <= ArrayNum, "RemoveAtSwap(%d, %d) on an array of size %d", int(Index), int(Count), int(ArrayNum));
		ElementType* Data = GetData();
		DestructItems(Data + Index, Count);
		const SizeType NumElementsInHole = Count;
		const SizeType NumElementsAfterHole = ArrayNum - (Index + Count);
		// The smaller of the hole and the tail moves, so source and destination cannot overlap.
		// From 10 elements, removing 2 at index 7 leaves one behind the hole: element 9 moves to
		// slot 7 and the count becomes 8.
		const SizeType NumElementsToMoveIntoHole = NumElementsInHole < NumElementsAfterHole ? NumElementsInHole : NumElementsAfterHole;
		RelocateBytes(Data + Index, Data + ArrayNum - NumElementsToMoveIntoHole, NumElementsToMoveIntoHole);
		ArrayNum -= Count;
		if (bAllowShrinking)
		{
			ResizeShrink();
		}
	}

	// One pass that keeps the order of the survivors and leaves the capacity alone. The predicate
	// must not touch the array: Data is cached, and slots between the write and read positions
	// hold no live element.
	template <typename PredicateType>
	SizeType RemoveAll(const PredicateType& Predicate)
	{
		const SizeType OriginalNum = ArrayNum;
		ElementType* Data = GetData();
		SizeType WriteIndex = 0;
		for (SizeType ReadIndex = 0; ReadIndex < ArrayNum; ++ReadIndex)
		{
			if (Predicate(Data[ReadIndex]))
			{
				DestructItem(Data + ReadIndex);
			}
			else
			{
				if (WriteIndex != ReadIndex)
				{
					// The slot at WriteIndex was destroyed or moved away earlier, so bytes can be
					// written over it. Removing even values from {1, 2, 3, 4} moves 3 to slot 1
					// and returns 2.
					RelocateBytes(Data + WriteIndex, Data + ReadIndex, 1);
				}
				++WriteIndex;
			}
		}
		ArrayNum = WriteIndex;
		return OriginalNum - ArrayNum;
	}

	template <typename PredicateType>
	SizeType RemoveAllSwap(const PredicateType& Predicate, bool bAllowShrinking = true)
	{
		const SizeType OriginalNum = ArrayNum;
		for (SizeType Index = 0; Index < ArrayNum;)
		{
			if (Predicate(GetData()[Index]))
			{
				// Index stays put, because the element swapped in from the end has not been tested
				// yet. Shrinking is put off until the loop is over, so storage is reallocated at
				// most once.
				RemoveAtSwap(Index, 1, false);
			}
			else
			{
				++Index;
			}
		}
		if (bAllowShrinking)
		{
			ResizeShrink();
		}
		return OriginalNum - ArrayNum;
	}

	SizeType Remove(const ElementType& Item)
	{
		// A copy, in case the item is an element of this array and is destroyed on the way.
		const ElementType ItemCopy(Item);
		return RemoveAll([&ItemCopy](const ElementType& Element) { return Element == ItemCopy; });
	}

	// Removes the first match only and keeps the order. No copy of Item is needed, since it is not
	// read again once the removal starts.
	SizeType RemoveSingle(const ElementType& Item)
	{
		const SizeType Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index, 1, true);
		return 1;
	}

	SizeType RemoveSwap(const ElementType& Item, bool bAllowShrinking = true)
	{
		// RemoveAllSwap destroys and moves elements while comparing, so a reference into the array
		// could change midway.
		const ElementType ItemCopy(Item);
		return RemoveAllSwap([&ItemCopy](const ElementType& Element) { return Element == ItemCopy; }, bAllowShrinking);
	}

	SizeType RemoveSingleSwap(const ElementType& Item, bool bAllowShrinking = true)
	{
		const SizeType Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAtSwap(Index, 1, bAllowShrinking);
		return 1;
	}

	// Size and capacity

	void Reset(SizeType NewSize = 0)
	{
		// Existing storage is kept when it can hold NewSize, even if it is far larger; only a
		// bigger request goes through Empty. Use this for buffers that are refilled often.
		if (NewSize <= ArrayMax)
		{
			DestructItems(GetData(), ArrayNum);
			ArrayNum = 0;
		}
		else
		{
			Empty(NewSize);
		}
	}

	void Empty(SizeType Slack = 0)
	{
		check(Slack >= 0);
		DestructItems(GetData(), ArrayNum);
		ArrayNum = 0;
		// Unlike Reset, this also gives up surplus capacity; with a slack of 0 the array falls
		// back to its initial capacity.
		if (ArrayMax != Slack)
		{
			ResizeTo(Slack);
		}
	}

	void Reserve(SizeType Number)
	{
		check(Number >= 0);
		// Never reduces the capacity and leaves the element count unchanged, so indexing a
		// reserved slot still fails the range check.
		if (Number > ArrayMax)
		{
			ResizeTo(Number);
		}
	}

	// Growing default-constructs the added elements, shrinking destroys the surplus from the end,
	// and an equal size does nothing.
	void SetNum(SizeType NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddDefaulted(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
		}
	}

	void SetNumZeroed(SizeType NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddZeroed(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
		}
	}

	// Added slots count as elements at once but hold no object, so the caller must fill them
	// before reading them or letting the array destroy them.
	void SetNumUninitialized(SizeType NewNum, bool bAllowShrinking = true)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddUninitialized(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, bAllowShrinking);
		}
	}

	void SetNumUnsafeInternal(SizeType NewNum)
	{
		// Can only lower the count, and runs no destructor for the dropped elements. The caller
		// must have destroyed or relocated them, or the type must not need destruction.
		check(NewNum <= ArrayNum && NewNum >= 0);
		ArrayNum = NewNum;
	}

	void Shrink()
	{
		// Asks for a capacity equal to the count; ResizeTo may still settle on more because of the
		// allocator's rounding or initial capacity.
		if (ArrayMax != ArrayNum)
		{
			ResizeTo(ArrayNum);
		}
	}

	void Init(const ElementType& Element, SizeType Number)
	{
		// Destroys the old contents first, so Element must not be one of them.
		Empty(Number);
		for (SizeType Index = 0; Index < Number; ++Index)
		{
			new (GetData() + Index) ElementType(Element);
		}
		// Set after the loop, so the count covers only constructed elements.
		ArrayNum = Number;
	}

	// Ordering

	// Compares pointees when the elements are pointers, as the engine does.
	void Sort()
	{
		AlgoImpl::IntroSortInternal(GetData(), ArrayNum, TDereferenceWrapper<ElementType, TLess<>>(TLess<>()));
	}

	// The wrapper also applies to a given predicate, so for an array of pointers the predicate
	// receives the pointees and the pointers must not be null. Equal elements may be reordered.
	template <typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		AlgoImpl::IntroSortInternal(GetData(), ArrayNum, TDereferenceWrapper<ElementType, PredicateType>(Predicate));
	}

	void StableSort()
	{
		AlgoImpl::StableSortInternal(GetData(), ArrayNum, TDereferenceWrapper<ElementType, TLess<>>(TLess<>()));
	}

	// Keeps equal elements in order, at the price of a temporary buffer for about half of them.
	template <typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		AlgoImpl::StableSortInternal(GetData(), ArrayNum, TDereferenceWrapper<ElementType, PredicateType>(Predicate));
	}

	void Swap(SizeType FirstIndexToSwap, SizeType SecondIndexToSwap)
	{
		RangeCheck(FirstIndexToSwap);
		RangeCheck(SecondIndexToSwap);
		SwapMemory(FirstIndexToSwap, SecondIndexToSwap);
	}

	// Skips the range checks that Swap makes, so both indices must already be known to be valid.
	void SwapMemory(SizeType FirstIndexToSwap, SizeType SecondIndexToSwap)
	{
		::Swap(GetData()[FirstIndexToSwap], GetData()[SecondIndexToSwap]);
	}

	// A binary heap ordered by the predicate: the top is the element no other precedes.
	template <typename PredicateType>
	void Heapify(const PredicateType& Predicate)
	{
		const TDereferenceWrapper<ElementType, PredicateType> Wrapper(Predicate);
		// Starts at the last element that has a child and works back to the root, so both subtrees
		// are heaps before their parent is sifted. With 7 elements it starts at index 2, whose
		// children are 5 and 6; with fewer than 2 it does nothing.
		for (SizeType Index = ArrayNum / 2 - 1; Index >= 0; --Index)
		{
			HeapSiftDown(Index, Wrapper);
		}
	}

	void Heapify() { Heapify(TLess<>()); }

	template <typename PredicateType>
	SizeType HeapPush(const ElementType& Item, const PredicateType& Predicate)
	{
		Add(Item);
		// The new element starts as the last leaf and rises to its place; the return value is its
		// final index. The array must already be a heap under the same predicate.
		return HeapSiftUp(ArrayNum - 1, TDereferenceWrapper<ElementType, PredicateType>(Predicate));
	}

	template <typename PredicateType>
	SizeType HeapPush(ElementType&& Item, const PredicateType& Predicate)
	{
		Add(MoveTempIfPossible(Item));
		return HeapSiftUp(ArrayNum - 1, TDereferenceWrapper<ElementType, PredicateType>(Predicate));
	}

	SizeType HeapPush(const ElementType& Item) { return HeapPush(Item, TLess<>()); }
	SizeType HeapPush(ElementType&& Item) { return HeapPush(MoveTempIfPossible(Item), TLess<>()); }

	template <typename PredicateType>
	void HeapPop(ElementType& OutItem, const PredicateType& Predicate, bool bAllowShrinking = true)
	{
		// Indexing with a check catches an empty heap. The moved-from root is then destroyed by
		// HeapPopDiscard.
		OutItem = MoveTempIfPossible((*this)[0]);
		HeapPopDiscard(Predicate, bAllowShrinking);
	}

	void HeapPop(ElementType& OutItem, bool bAllowShrinking = true) { HeapPop(OutItem, TLess<>(), bAllowShrinking); }

	template <typename PredicateType>
	void HeapPopDiscard(const PredicateType& Predicate, bool bAllowShrinking = true)
	{
		// Moves the last leaf into the root slot, which keeps the tree compact; sifting it down
		// then restores the heap order.
		RemoveAtSwap(0, 1, bAllowShrinking);
		if (ArrayNum > 1)
		{
			HeapSiftDown(0, TDereferenceWrapper<ElementType, PredicateType>(Predicate));
		}
	}

	void HeapPopDiscard(bool bAllowShrinking = true) { HeapPopDiscard(TLess<>(), bAllowShrinking); }

	const ElementType& HeapTop() const { return (*this)[0]; }
	// Changing the top so that its order changes breaks the heap until it is rebuilt.
	ElementType& HeapTop() { return (*this)[0]; }

	// Iteration

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	// Passes ArrayNum itself, not a copy, so the iterator can watch it for changes.
	RangedForIteratorType begin() { return RangedForIteratorType(ArrayNum, GetData()); }
	RangedForConstIteratorType begin() const { return RangedForConstIteratorType(ArrayNum, GetData()); }
	RangedForIteratorType end() { return RangedForIteratorType(ArrayNum, GetData() + ArrayNum); }
	RangedForConstIteratorType end() const { return RangedForConstIteratorType(ArrayNum, GetData() + ArrayNum); }

	// For callers about to hand the array a reference that a reallocation would invalidate.
	void CheckAddress(const ElementType* Addr) const
	{
		// Tests against the whole capacity, not just the live elements. An address exactly at the
		// end of the storage lies outside and passes.
		checkf(Addr < GetData() || Addr >= GetData() + ArrayMax, "Attempting to use a container element which already comes from the container being modified");
	}

private:
	template <typename OtherElementType>
	void CopyToEmpty(const OtherElementType* Source, SizeType Count, SizeType ExtraSlack)
	{
		check(ArrayNum == 0);
		const SizeType NewMax = Count + ExtraSlack;
		// Reallocates only when the storage is too small, or to release heap storage when nothing
		// will be stored. The count is zero here, so no old element has to be preserved.
		if (NewMax > ArrayMax || (NewMax == 0 && ArrayMax > AllocatorInstance.GetInitialCapacity()))
		{
			ResizeTo(NewMax);
		}
		ConstructItems<ElementType>(GetData(), Source, Count);
		ArrayNum = Count;
	}

	// Steals the other array's heap storage; inline storage is relocated byte-wise instead.
	template <typename FromArrayType>
	static void MoveOrCopy(TArray& To, FromArrayType& From)
	{
		if constexpr (std::is_same_v<typename FromArrayType::AllocatorType, AllocatorType>)
		{
			// The target's own heap block is given up first, so that MoveToEmpty receives an
			// allocator without one.
			if (To.ArrayMax > To.AllocatorInstance.GetInitialCapacity())
			{
				To.ResizeTo(0);
			}
			To.AllocatorInstance.MoveToEmpty(From.AllocatorInstance);
			To.ArrayNum = From.ArrayNum;
			To.ArrayMax = From.ArrayMax;
			// The elements belong to To from here on; clearing the source's count and capacity
			// keeps it from destroying them and makes it a valid empty array.
			From.ArrayNum = 0;
			From.ArrayMax = From.AllocatorInstance.GetInitialCapacity();
		}
		else
		{
			// Different allocator types cannot exchange storage, so the elements are relocated
			// into storage of this array's own.
			To.Reserve(From.Num());
			RelocateBytes(To.GetData(), From.GetData(), From.Num());
			To.ArrayNum = From.Num();
			// Must come before Empty, which would otherwise destroy elements that To now holds.
			From.ArrayNum = 0;
			From.Empty();
		}
	}

	// Expects ArrayNum to be raised already. OldNum is the number of elements that hold data, and
	// so the number to carry over to the new storage.
	void ResizeGrow(SizeType OldNum)
	{
		ArrayMax = AllocatorInstance.CalculateSlackGrow(ArrayNum, ArrayMax);
		AllocatorInstance.ResizeAllocation(OldNum, ArrayMax);
	}

	// Leaves the decision to the allocator's slack policy, so removing an element does not
	// necessarily reallocate.
	void ResizeShrink()
	{
		const SizeType NewArrayMax = AllocatorInstance.CalculateSlackShrink(ArrayNum, ArrayMax);
		if (NewArrayMax != ArrayMax)
		{
			ArrayMax = NewArrayMax;
			AllocatorInstance.ResizeAllocation(ArrayNum, ArrayMax);
		}
	}

	void ResizeTo(SizeType NewMax)
	{
		// Zero skips the allocator's rounding, so that it can mean releasing the storage.
		if (NewMax)
		{
			NewMax = AllocatorInstance.CalculateSlackReserve(NewMax);
		}
		// The capacity never drops below the allocator's initial one, so ArrayMax keeps counting
		// slots that exist without a heap block.
		if (NewMax < AllocatorInstance.GetInitialCapacity())
		{
			NewMax = AllocatorInstance.GetInitialCapacity();
		}
		if (NewMax != ArrayMax)
		{
			ArrayMax = NewMax;
			AllocatorInstance.ResizeAllocation(ArrayNum, ArrayMax);
		}
	}

	template <typename WrapperType>
	void HeapSiftDown(SizeType Index, const WrapperType& Predicate)
	{
		ElementType* Data = GetData();
		for (;;)
		{
			SizeType Best = Index;
			const SizeType Left = 2 * Index + 1;
			const SizeType Right = Left + 1;
			// Right is compared with the better of parent and left child, so the element moved up
			// precedes both others. Heap {9, 2, 5} under less: 2 rises to the root, and 9 stops at
			// index 1, which has no children.
			if (Left < ArrayNum && Predicate(Data[Left], Data[Best]))
			{
				Best = Left;
			}
			if (Right < ArrayNum && Predicate(Data[Right], Data[Best]))
			{
				Best = Right;
			}
			if (Best == Index)
			{
				return;
			}
			::Swap(Data[Index], Data[Best]);
			Index = Best;
		}
	}

	template <typename WrapperType>
	SizeType HeapSiftUp(SizeType Index, const WrapperType& Predicate)
	{
		ElementType* Data = GetData();
		while (Index > 0)
		{
			// Inverse of the child formula 2 * Index + 1 and + 2: indices 3 and 4 both give parent
			// 1.
			const SizeType Parent = (Index - 1) / 2;
			if (!Predicate(Data[Index], Data[Parent]))
			{
				break;
			}
			::Swap(Data[Index], Data[Parent]);
			Index = Parent;
		}
		return Index;
	}

	// Must stay declared ahead of ArrayMax, whose initializer calls into it.
	ElementAllocatorType AllocatorInstance;
	SizeType ArrayNum;
	// Number of slots in the current storage, in elements and not bytes.
	SizeType ArrayMax;
};

template <typename InElementType, typename InAllocator>
struct TIsTArray<TArray<InElementType, InAllocator>> { enum { Value = true }; };

// Free form used by the Algo functions, which reach a contiguous range through GetData and GetNum.
template <typename ElementType, typename AllocatorType>
FORCEINLINE ElementType* GetData(TArray<ElementType, AllocatorType>& Array)
{
	return Array.GetData();
}

template <typename ElementType, typename AllocatorType>
FORCEINLINE const ElementType* GetData(const TArray<ElementType, AllocatorType>& Array)
{
	return Array.GetData();
}

template <typename ElementType, typename AllocatorType>
FORCEINLINE int32 GetNum(const TArray<ElementType, AllocatorType>& Array)
{
	return Array.Num();
}

// An empty array hashes to 0. The element type needs its own GetTypeHash, and equal elements must
// hash equally for equal arrays to do so.
template <typename ElementType, typename AllocatorType>
uint32 GetTypeHash(const TArray<ElementType, AllocatorType>& Array)
{
	uint32 Hash = 0;
	for (const ElementType& Element : Array)
	{
		Hash = HashCombine(Hash, GetTypeHash(Element));
	}
	return Hash;
}

// Supports the form new (Array) T(...), which appends a slot and constructs into it. The slot
// counts as an element before the constructor runs.
template <typename T, typename AllocatorType>
void* operator new(SIZE_T Size, TArray<T, AllocatorType>& Array)
{
	// T must be exactly the array's element type; a larger derived type would overrun the slot.
	check(Size == sizeof(T));
	const int32 Index = Array.AddUninitialized(1);
	return &Array[Index];
}

// The form new (Array, Index) T(...) opens a slot at Index, shifting the tail, and constructs
// there.
template <typename T, typename AllocatorType>
void* operator new(SIZE_T Size, TArray<T, AllocatorType>& Array, int32 Index)
{
	check(Size == sizeof(T));
	Array.InsertUninitialized(Index, 1);
	return &Array[Index];
}

// TSet: a hashed set over sparse storage. Elements iterate in the order of their slots: insertion
// order, except that a removed element's slot is reused by the next addition (most recently freed
// first). Keys are hashed with GetTypeHash and compared with operator==, both found by
// argument-dependent lookup, so a type plugs in by declaring them beside itself.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Array.h"
#include "Containers/SparseArray.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/UnrealTypeTraits.h"
#include "Templates/TypeHash.h"

#include <initializer_list>
#include <new>

// Identifies an element of a set by its slot; valid until the element is removed or the set compacts.
class FSetElementId
{
public:
	FSetElementId() = default;

	// Tells only that the id names some slot, as after a successful lookup. Whether that slot is
	// still occupied is a question for TSet::IsValidId.
	bool IsValidId() const { return Index != INDEX_NONE; }
	int32 AsInteger() const { return Index; }
	static FSetElementId FromInteger(int32 Integer) { return FSetElementId(Integer); }

	friend bool operator==(const FSetElementId& A, const FSetElementId& B) { return A.Index == B.Index; }
	friend bool operator!=(const FSetElementId& A, const FSetElementId& B) { return A.Index != B.Index; }
	friend uint32 GetTypeHash(const FSetElementId& Id) { return uint32(Id.Index); }

private:
	explicit FSetElementId(int32 InIndex) : Index(InIndex) {}

	// Starts as INDEX_NONE, which is what failed lookups return.
	int32 Index = INDEX_NONE;
};

// Common part of the key functions a TSet is given. A derived struct supplies GetSetKey, Matches
// and GetKeyHash, and keys that match must have equal hashes, since a search looks in a single
// bucket.
template <typename InElementType, typename InKeyType, bool bInAllowDuplicateKeys = false>
struct BaseKeyFuncs
{
	typedef InKeyType KeyType;
	typedef typename TCallTraits<InKeyType>::ParamType KeyInitType;
	typedef typename TCallTraits<InElementType>::ParamType ElementInitType;

	enum { bAllowDuplicateKeys = bInAllowDuplicateKeys };
};

// For plain sets, where the whole element serves as its own key.
template <typename ElementType, bool bInAllowDuplicateKeys>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	typedef typename TCallTraits<ElementType>::ParamType KeyInitType;
	typedef typename TCallTraits<ElementType>::ParamType ElementInitType;

	static FORCEINLINE KeyInitType GetSetKey(ElementInitType Element) { return Element; }
	static FORCEINLINE bool Matches(KeyInitType A, KeyInitType B) { return A == B; }
	template <typename ComparableKey>
	static FORCEINLINE bool Matches(KeyInitType A, const ComparableKey& B) { return A == B; }
	static FORCEINLINE uint32 GetKeyHash(KeyInitType Key) { return GetTypeHash(Key); }
	template <typename ComparableKey>
	static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key) { return GetTypeHash(Key); }
};

// An element with its link in its hash bucket's chain.
template <typename InElementType>
class TSetElement
{
public:
	typedef InElementType ElementType;

	// The tag keeps this forwarding constructor from being chosen over the copy constructor when a
	// non-const TSetElement is copied.
	template <typename... ArgsType>
	explicit TSetElement(EInPlace, ArgsType&&... Args)
		: Value(Forward<ArgsType>(Args)...)
	{
	}

	TSetElement(const TSetElement&) = default;
	TSetElement& operator=(const TSetElement&) = default;

	// Leaves out the links, which depend on the set's history and not on the element.
	friend bool operator==(const TSetElement& A, const TSetElement& B) { return A.Value == B.Value; }

	ElementType Value;
	// Slot of the next element in the same bucket, or INDEX_NONE at the end of the chain. Mutable
	// because LinkElement writes the links through a const reference.
	mutable int32 HashNextIndex = INDEX_NONE;
	// Bucket the element is chained in, stored so that removal by id can find the chain without
	// hashing the key again.
	mutable int32 HashIndex = 0;
};

template <typename InElementType, typename KeyFuncs, typename Allocator>
class TSet
{
	template <typename, typename, typename> friend class TSet;

public:
	typedef InElementType ElementType;
	typedef typename KeyFuncs::KeyInitType KeyInitType;
	typedef typename KeyFuncs::ElementInitType ElementInitType;
	typedef TSetElement<InElementType> SetElementType;

	TSet() = default;
	// Chains are made of slot numbers and not addresses, so a memberwise copy works as long as the
	// sparse array keeps each element at its slot.
	TSet(const TSet& Other) = default;
	TSet& operator=(const TSet& Other) = default;

	TSet(TSet&& Other)
		: Elements(MoveTemp(Other.Elements))
		, Hash(MoveTemp(Other.Hash))
		, HashSize(Other.HashSize)
	{
		// With a size of zero, lookups in the moved-from set return before they index its bucket
		// array.
		Other.HashSize = 0;
	}

	TSet& operator=(TSet&& Other)
	{
		// Without this test, moving a set onto itself would end by clearing its own HashSize.
		if (this != &Other)
		{
			Elements = MoveTemp(Other.Elements);
			Hash = MoveTemp(Other.Hash);
			HashSize = Other.HashSize;
			Other.HashSize = 0;
		}
		return *this;
	}

	TSet(std::initializer_list<ElementType> InitList)
	{
		Append(InitList);
	}

	template <typename OtherAllocator>
	explicit TSet(const TArray<ElementType, OtherAllocator>& InArray)
	{
		Append(InArray);
	}

	TSet& operator=(std::initializer_list<ElementType> InitList)
	{
		Reset();
		Append(InitList);
		return *this;
	}

	// Size

	int32 Num() const { return Elements.Num(); }
	bool IsEmpty() const { return Elements.Num() == 0; }
	int32 GetMaxIndex() const { return Elements.GetMaxIndex(); }
	bool IsValidId(FSetElementId Id) const { return Elements.IsAllocated(Id.AsInteger()); }
	SIZE_T GetAllocatedSize() const { return Elements.GetAllocatedSize() + Hash.GetAllocatedSize(); }

	// Discards the buckets as well as the elements, then prepares for the expected count. Reset is
	// the counterpart that keeps the buckets.
	void Empty(int32 ExpectedNumElements = 0)
	{
		Elements.Empty(ExpectedNumElements);
		Hash.Empty();
		HashSize = 0;
		if (ExpectedNumElements > 0)
		{
			ResizeHash(DesiredHashSize(ExpectedNumElements));
		}
	}

	// HashSize stays as it was, so refilling to a similar size needs no new buckets. They must be
	// cleared, or chains would start at slots that are no longer occupied.
	void Reset()
	{
		Elements.Reset();
		for (int32& Bucket : Hash)
		{
			Bucket = INDEX_NONE;
		}
	}

	// Number is a total, not an amount to add, and a total no larger than the current count does
	// nothing. Reserve(100) asks for 64 buckets.
	void Reserve(int32 Number)
	{
		if (Number > Elements.Num())
		{
			Elements.Reserve(Number);
			const int32 NewHashSize = DesiredHashSize(Number);
			// Reserving never shrinks the hash.
			if (NewHashSize > HashSize)
			{
				ResizeHash(NewHashSize);
			}
		}
	}

	void Shrink()
	{
		Elements.Shrink();
		ConditionalRehash(true);
	}

	void Compact()
	{
		// Compacting changes slot numbers, which the buckets and links refer to, so the hash is
		// rebuilt whenever the storage reports a change.
		if (Elements.Compact())
		{
			Rehash();
		}
	}

	void CompactStable()
	{
		if (Elements.CompactStable())
		{
			Rehash();
		}
	}

	// Adding

	FSetElementId Add(const ElementType& InElement, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(InElement, bIsAlreadyInSetPtr);
	}

	FSetElementId Add(ElementType&& InElement, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(MoveTempIfPossible(InElement), bIsAlreadyInSetPtr);
	}

	// Without duplicate keys, an element equal to an existing one replaces it in place: the set keeps
	// the existing slot, and so its iteration position.
	template <typename ArgsType>
	FSetElementId Emplace(ArgsType&& Args, bool* bIsAlreadyInSetPtr = nullptr)
	{
		// The element is constructed in its slot before the duplicate test, since its key can be
		// read only once it exists. FinishEmplace gives the slot back if an equal element is
		// found.
		const FSparseArrayAllocationInfo Allocation = Elements.AddUninitialized();
		SetElementType& Element = *new (Allocation.Pointer) SetElementType(InPlace, Forward<ArgsType>(Args));
		const uint32 KeyHash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Element.Value));
		return FinishEmplace(Allocation.Index, KeyHash, bIsAlreadyInSetPtr);
	}

	template <typename OtherAllocator>
	void Append(const TArray<ElementType, OtherAllocator>& InElements)
	{
		// Reserving for the sum sizes the buckets in advance, so the additions below cause no
		// rehash. Duplicates make it an overestimate.
		Reserve(Elements.Num() + InElements.Num());
		for (const ElementType& Element : InElements)
		{
			Add(Element);
		}
	}

	void Append(std::initializer_list<ElementType> InitList)
	{
		Reserve(Elements.Num() + int32(InitList.size()));
		for (const ElementType& Element : InitList)
		{
			Add(Element);
		}
	}

	template <typename OtherKeyFuncs, typename OtherAllocator>
	void Append(const TSet<ElementType, OtherKeyFuncs, OtherAllocator>& OtherSet)
	{
		Reserve(Elements.Num() + OtherSet.Num());
		for (const ElementType& Element : OtherSet)
		{
			Add(Element);
		}
	}

	// Finding

	FSetElementId FindId(KeyInitType Key) const
	{
		return FindIdByHash(KeyFuncs::GetKeyHash(Key), Key);
	}

	// Lets a caller reuse a computed hash or search by another type. KeyHash must equal what
	// KeyFuncs gives for the key, as a different hash leads to the wrong bucket and a false miss.
	template <typename ComparableKey>
	FSetElementId FindIdByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		if (HashSize == 0)
		{
			return FSetElementId();
		}
		// The bucket count is a power of two, so the mask acts as a remainder: with 16 buckets,
		// hash 37 & 15 selects bucket 5. Different keys can share a bucket, hence the comparison
		// on each step.
		for (int32 Index = Hash[int32(KeyHash & uint32(HashSize - 1))]; Index != INDEX_NONE; Index = Elements[Index].HashNextIndex)
		{
			if (KeyFuncs::Matches(KeyFuncs::GetSetKey(Elements[Index].Value), Key))
			{
				return FSetElementId::FromInteger(Index);
			}
		}
		return FSetElementId();
	}

	// Calls Visitor(FSetElementId) for every element whose key matches, walking only the key's hash
	// chain (newest first until a rehash); for sets that allow duplicate keys. The visitor must not
	// change the set.
	template <typename VisitorType>
	void ForEachIdWithKey(KeyInitType Key, VisitorType&& Visitor) const
	{
		if (HashSize == 0)
		{
			return;
		}
		for (int32 Index = Hash[int32(KeyFuncs::GetKeyHash(Key) & uint32(HashSize - 1))]; Index != INDEX_NONE; Index = Elements[Index].HashNextIndex)
		{
			if (KeyFuncs::Matches(KeyFuncs::GetSetKey(Elements[Index].Value), Key))
			{
				Visitor(FSetElementId::FromInteger(Index));
			}
		}
	}

	ElementType* Find(KeyInitType Key)
	{
		const FSetElementId Id = FindId(Key);
		return Id.IsValidId() ? &Elements[Id.AsInteger()].Value : nullptr;
	}

	const ElementType* Find(KeyInitType Key) const
	{
		return const_cast<TSet*>(this)->Find(Key);
	}

	template <typename ComparableKey>
	ElementType* FindByHash(uint32 KeyHash, const ComparableKey& Key)
	{
		const FSetElementId Id = FindIdByHash(KeyHash, Key);
		return Id.IsValidId() ? &Elements[Id.AsInteger()].Value : nullptr;
	}

	// Returns null if no element matches, like the mutable overload it calls.
	template <typename ComparableKey>
	const ElementType* FindByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		return const_cast<TSet*>(this)->FindByHash(KeyHash, Key);
	}

	bool Contains(KeyInitType Key) const
	{
		return FindId(Key).IsValidId();
	}

	template <typename ComparableKey>
	bool ContainsByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		return FindIdByHash(KeyHash, Key).IsValidId();
	}

	// The id must name an occupied slot. Changes through the reference must not alter the key's
	// hash, because the element would stay chained in its old bucket.
	ElementType& operator[](FSetElementId Id)
	{
		return Elements[Id.AsInteger()].Value;
	}

	const ElementType& operator[](FSetElementId Id) const
	{
		return Elements[Id.AsInteger()].Value;
	}

	ElementType& Get(FSetElementId Id) { return (*this)[Id]; }
	const ElementType& Get(FSetElementId Id) const { return (*this)[Id]; }

	// Removing

	void Remove(FSetElementId Id)
	{
		checkf(IsValidId(Id), "Removing an element that is not in the set");
		const int32 Index = Id.AsInteger();
		const SetElementType& Element = Elements[Index];
		// Link points at the integer that leads to the current element, either the bucket or the
		// previous element's HashNextIndex, so unlinking works alike at the head and further on.
		// For a chain 7, 2, removing slot 2 writes INDEX_NONE into element 7's link.
		int32* Link = &Hash[Element.HashIndex];
		while (*Link != Index)
		{
			// Reaching the end means the element is not in the chain its HashIndex names, so the
			// links are inconsistent.
			check(*Link != INDEX_NONE);
			Link = &Elements[*Link].HashNextIndex;
		}
		*Link = Element.HashNextIndex;
		// Comes after the unlinking, which still reads the element's link.
		Elements.RemoveAt(Index);
	}

	// Returns how many elements were removed: at most one with unique keys, otherwise each match
	// on the chain.
	int32 Remove(KeyInitType Key)
	{
		if (HashSize == 0)
		{
			return 0;
		}
		int32 NumRemoved = 0;
		const uint32 KeyHash = KeyFuncs::GetKeyHash(Key);
		int32* Link = &Hash[int32(KeyHash & uint32(HashSize - 1))];
		while (*Link != INDEX_NONE)
		{
			const int32 Index = *Link;
			SetElementType& Element = Elements[Index];
			if (KeyFuncs::Matches(KeyFuncs::GetSetKey(Element.Value), Key))
			{
				*Link = Element.HashNextIndex;
				// Link is not advanced after a removal, since the integer it points at already
				// names the next element. Advancing would skip one and would read from the freed
				// slot.
				Elements.RemoveAt(Index);
				++NumRemoved;
				// With unique keys there can be no second match, so the rest of the chain need not
				// be walked.
				if (!KeyFuncs::bAllowDuplicateKeys)
				{
					break;
				}
			}
			else
			{
				Link = &Element.HashNextIndex;
			}
		}
		return NumRemoved;
	}

	// Set algebra

	TSet Intersect(const TSet& OtherSet) const
	{
		TSet Result;
		for (const ElementType& Element : *this)
		{
			// The result takes its elements and their order from this set; OtherSet is only asked
			// whether it has the key.
			if (OtherSet.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	TSet Union(const TSet& OtherSet) const
	{
		TSet Result(*this);
		// Where both sets have an equal element, OtherSet's copy replaces this set's in the
		// result, at the same position.
		Result.Append(OtherSet);
		return Result;
	}

	TSet Difference(const TSet& OtherSet) const
	{
		TSet Result;
		for (const ElementType& Element : *this)
		{
			if (!OtherSet.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	// Compares by key alone and is true for an empty OtherSet. Each test is a hash lookup, so the
	// cost follows the size of OtherSet.
	bool Includes(const TSet& OtherSet) const
	{
		for (const ElementType& Element : OtherSet)
		{
			if (!Contains(KeyFuncs::GetSetKey(Element)))
			{
				return false;
			}
		}
		return true;
	}

	// Copies the elements in slot order.
	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		Result.Reserve(Num());
		for (const ElementType& Element : *this)
		{
			Result.Add(Element);
		}
		return Result;
	}

	// Ordering: sorts the elements into a compact run, then rebuilds the hash.

	template <typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		Elements.Sort([&Predicate](const SetElementType& A, const SetElementType& B) { return Predicate(A.Value, B.Value); });
		// Each element carries its links along when it is moved, so after sorting they refer to
		// old slots and have to be rebuilt.
		Rehash();
	}

	template <typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		// Equivalent elements keep the order they had in their slots.
		Elements.StableSort([&Predicate](const SetElementType& A, const SetElementType& B) { return Predicate(A.Value, B.Value); });
		Rehash();
	}

	// Order-independent: the same elements, whatever their slots.
	friend bool operator==(const TSet& A, const TSet& B)
	{
		// With unique elements, equal counts make a one-way inclusion enough: {1, 2} includes {1},
		// but the counts rule it out.
		return A.Num() == B.Num() && A.Includes(B);
	}

	friend bool operator!=(const TSet& A, const TSet& B)
	{
		return !(A == B);
	}

	// Iteration

	template <bool bConst>
	class TBaseIterator
	{
		typedef std::conditional_t<bConst, const TSet, TSet> SetType;
		typedef std::conditional_t<bConst, typename TSparseArray<SetElementType>::TConstIterator, typename TSparseArray<SetElementType>::TIterator> ElementItType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;

	public:
		explicit TBaseIterator(SetType& InSet, int32 StartIndex = 0)
			: Set(&InSet)
			, ElementIt(InSet.Elements, StartIndex)
		{
		}

		TBaseIterator& operator++() { ++ElementIt; return *this; }
		explicit operator bool() const { return bool(ElementIt); }
		bool operator!() const { return !bool(ElementIt); }
		ItElementType& operator*() const { return ElementIt->Value; }
		ItElementType* operator->() const { return &ElementIt->Value; }
		FSetElementId GetId() const { return FSetElementId::FromInteger(ElementIt.GetIndex()); }

		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.ElementIt == B.ElementIt; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return A.ElementIt != B.ElementIt; }

	protected:
		// Kept so that RemoveCurrent can go through the set.
		SetType* Set;
		ElementItType ElementIt;
	};

	class TIterator : public TBaseIterator<false>
	{
	public:
		explicit TIterator(TSet& InSet, int32 StartIndex = 0)
			: TBaseIterator<false>(InSet, StartIndex)
		{
		}

		// Removes the element the iterator stands on; the next increment visits the one after it.
		void RemoveCurrent()
		{
			// Removal goes through the set and not the sparse array alone, so the element is also
			// taken off its hash chain. The iterator must be incremented before its next use.
			this->Set->Remove(this->GetId());
		}
	};

	typedef TBaseIterator<true> TConstIterator;

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	TIterator begin() { return TIterator(*this); }
	// Stands just past the highest slot, where an iterator arrives after the last element.
	TIterator end() { return TIterator(*this, Elements.GetMaxIndex()); }
	TConstIterator begin() const { return TConstIterator(*this); }
	TConstIterator end() const { return TConstIterator(*this, Elements.GetMaxIndex()); }

protected:
	// Completes an addition whose element is already constructed in slot NewIndex.
	FSetElementId FinishEmplace(int32 NewIndex, uint32 KeyHash, bool* bIsAlreadyInSetPtr)
	{
		bool bIsAlreadyInSet = false;
		// With no buckets, nothing has been linked yet and there can be no duplicate to look for.
		if (!KeyFuncs::bAllowDuplicateKeys && HashSize > 0)
		{
			// The new element is not linked yet, so the search cannot find it and any match is an
			// older one.
			const FSetElementId ExistingId = FindIdByHash(KeyHash, KeyFuncs::GetSetKey(Elements[NewIndex].Value));
			if (ExistingId.IsValidId())
			{
				bIsAlreadyInSet = true;
				SetElementType& Existing = Elements[ExistingId.AsInteger()];
				DestructItem(&Existing.Value);
				// The new value takes over the old one's place as raw bytes, with no constructor
				// call, so element types must tolerate being relocated this way and not hold
				// pointers into themselves. Only Value is overwritten; the links stay correct
				// because equal keys share a bucket.
				std::memcpy(static_cast<void*>(&Existing.Value), static_cast<const void*>(&Elements[NewIndex].Value), sizeof(ElementType));
				// Frees the slot without running a destructor, because the value now lives in the
				// other slot and would otherwise be destroyed twice.
				Elements.RemoveAtUninitialized(NewIndex);
				if (bIsAlreadyInSetPtr)
				{
					*bIsAlreadyInSetPtr = true;
				}
				return ExistingId;
			}
		}
		if (bIsAlreadyInSetPtr)
		{
			*bIsAlreadyInSetPtr = bIsAlreadyInSet;
		}
		// A rehash links the new element along with the rest. Linking it again would make it its
		// own successor and turn the chain into an endless loop.
		if (!ConditionalRehash())
		{
			LinkElement(NewIndex, KeyHash);
		}
		return FSetElementId::FromInteger(NewIndex);
	}

	// Gives zero or a power of two, which the masking of hashes relies on. One to three elements
	// share a single bucket, as so short a chain is quick to walk.
	static int32 DesiredHashSize(int32 NumHashedElements)
	{
		if (NumHashedElements < 4)
		{
			return NumHashedElements > 0 ? 1 : 0;
		}
		int32 Size = 1;
		// Ten elements want 13 buckets and get 16; a hundred want 58 and get 64.
		const int32 Wanted = NumHashedElements / 2 + 8;
		while (Size < Wanted)
		{
			Size <<= 1;
		}
		return Size;
	}

	// Grows the hash when the elements outnumber it (or shrinks it when asked); returns whether
	// every element was relinked.
	bool ConditionalRehash(bool bAllowShrink = false)
	{
		// During an addition the count already includes the new element, so the first one raises
		// the size from 0 to 1 and every later link has a bucket to go to.
		const int32 Desired = DesiredHashSize(Elements.Num());
		if (Desired > HashSize || (bAllowShrink && Desired < HashSize))
		{
			ResizeHash(Desired);
			return true;
		}
		return false;
	}

	void ResizeHash(int32 NewHashSize)
	{
		HashSize = NewHashSize;
		// The buckets hold no meaningful values until Rehash fills them. HashSize is set first
		// because Rehash masks with it.
		Hash.SetNumUninitialized(NewHashSize);
		Rehash();
	}

	void Rehash()
	{
		for (int32& Bucket : Hash)
		{
			Bucket = INDEX_NONE;
		}
		if (HashSize == 0)
		{
			return;
		}
		// Slots are linked in ascending order and each goes to the head of its chain, so chains
		// run from the highest slot to the lowest afterwards, whatever the order of insertion was.
		for (int32 Index = 0; Index < Elements.GetMaxIndex(); ++Index)
		{
			if (Elements.IsAllocated(Index))
			{
				LinkElement(Index, KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Elements[Index].Value)));
			}
		}
	}

	// Puts the element at the head of its bucket's chain, which is why lookups meet newer elements
	// first. HashSize must not be zero, and the element must not be linked already.
	void LinkElement(int32 Index, uint32 KeyHash)
	{
		const SetElementType& Element = Elements[Index];
		Element.HashIndex = int32(KeyHash & uint32(HashSize - 1));
		Element.HashNextIndex = Hash[Element.HashIndex];
		Hash[Element.HashIndex] = Index;
	}

	TSparseArray<SetElementType> Elements;
	// One entry per bucket: the slot of the chain's first element, or INDEX_NONE for an empty
	// bucket.
	TArray<int32> Hash;
	// Number of buckets, zero or a power of two. Zero means that no element is linked, and lookups
	// test for it before masking.
	int32 HashSize = 0;
};

// TMap and TMultiMap: hashed key/value maps over TSet, iterating as TSet does (slot order:
// insertion order with freed slots reused). Adding a key that is already present replaces its value
// in place, keeping the pair's iteration position.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/Tuple.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"

#include <initializer_list>

// Stores each pair as one TSet element and hashes and compares its Key alone, leaving chaining and
// slot reuse to the set. A lookup finds the pair's slot and returns a pointer to the Value inside
// it. Additions go through EmplacePair, where the duplicate flag of the key functions decides
// whether an equal key is replaced or gains another pair. TMapBase holds what both maps share;
// TMap and TMultiMap add the operations that depend on keys being unique or repeated. Returned
// pointers and references lead into the set's storage, so they should not be held across later
// changes.
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapKeyFuncs : BaseKeyFuncs<TPair<KeyType, ValueType>, KeyType, bInAllowDuplicateKeys>
{
	typedef typename TCallTraits<KeyType>::ParamType KeyInitType;
	typedef const TPair<KeyType, ValueType>& ElementInitType;

	static FORCEINLINE KeyInitType GetSetKey(ElementInitType Element) { return Element.Key; }
	static FORCEINLINE bool Matches(KeyInitType A, KeyInitType B) { return A == B; }
	// Allows a lookup by hash to compare against a type other than the key. GetTypeHash of that
	// type must agree with the key's for equal values, or the search walks the wrong bucket.
	template <typename ComparableKey>
	static FORCEINLINE bool Matches(KeyInitType A, const ComparableKey& B) { return A == B; }
	static FORCEINLINE uint32 GetKeyHash(KeyInitType Key) { return GetTypeHash(Key); }
	template <typename ComparableKey>
	static FORCEINLINE uint32 GetKeyHash(const ComparableKey& Key) { return GetTypeHash(Key); }
};

// Adds nothing to its base; it is the name the default arguments of TMap and TMultiMap refer to.
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapHashableKeyFuncs : TDefaultMapKeyFuncs<KeyType, ValueType, bInAllowDuplicateKeys>
{
};

// The shared body of TMap and TMultiMap.
template <typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMapBase
{
public:
	typedef InKeyType KeyType;
	typedef InValueType ValueType;
	typedef TPair<KeyType, ValueType> ElementType;
	typedef typename TCallTraits<KeyType>::ParamType KeyInitType;
	typedef typename TCallTraits<KeyType>::ConstPointerType KeyConstPointerType;
	typedef typename TCallTraits<ValueType>::ParamType ValueInitType;
	typedef TSet<ElementType, KeyFuncs, SetAllocator> ElementSetType;

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }
	void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
	void Reset() { Pairs.Reset(); }
	void Shrink() { Pairs.Shrink(); }
	void Compact() { Pairs.Compact(); }
	void CompactStable() { Pairs.CompactStable(); }
	void Reserve(int32 Number) { Pairs.Reserve(Number); }
	SIZE_T GetAllocatedSize() const { return Pairs.GetAllocatedSize(); }

	// Returns null for a missing key. With repeated keys it gives the first match on the hash
	// chain, which is the newest pair until a rehash.
	ValueType* Find(KeyConstPointerType Key)
	{
		ElementType* Pair = Pairs.Find(Key);
		return Pair ? &Pair->Value : nullptr;
	}

	// Shares the mutable lookup, which changes nothing, and makes the result const again on
	// return.
	const ValueType* Find(KeyConstPointerType Key) const
	{
		return const_cast<TMapBase*>(this)->Find(Key);
	}

	// The key must be present, since the pointer is dereferenced right after the check; use Find
	// where absence is possible.
	ValueType& FindChecked(KeyConstPointerType Key)
	{
		ValueType* Value = Find(Key);
		checkf(Value != nullptr, "The key is not in the map");
		return *Value;
	}

	const ValueType& FindChecked(KeyConstPointerType Key) const
	{
		return const_cast<TMapBase*>(this)->FindChecked(Key);
	}

	// Returns a copy, so changing the result leaves the map alone. A missing key yields
	// ValueType(), which cannot be told from a stored value equal to it.
	ValueType FindRef(KeyConstPointerType Key) const
	{
		const ValueType* Value = Find(Key);
		return Value ? *Value : ValueType();
	}

	bool Contains(KeyConstPointerType Key) const
	{
		return Pairs.Contains(Key);
	}

	// Values are not hashed, so this scans the pairs in slot order and costs time in proportion to
	// the map's size. If several pairs hold the value, the first in iteration order wins.
	const KeyType* FindKey(ValueInitType Value) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}

	// Writes one entry per pair, so a key held three times in a TMultiMap appears three times;
	// GetKeys gives distinct keys. Earlier contents of the array are discarded.
	template <typename ArrayAllocator>
	int32 GenerateKeyArray(TArray<KeyType, ArrayAllocator>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Key);
		}
		return OutArray.Num();
	}

	template <typename ArrayAllocator>
	int32 GenerateValueArray(TArray<ValueType, ArrayAllocator>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Value);
		}
		return OutArray.Num();
	}

	// Each distinct key once, in iteration order.
	template <typename ArrayAllocator>
	int32 GetKeys(TArray<KeyType, ArrayAllocator>& OutKeys) const
	{
		OutKeys.Reset();
		TSet<KeyType> VisitedKeys;
		for (const ElementType& Pair : Pairs)
		{
			bool bAlreadySeen = false;
			// The set reports through the flag whether the key was there before this call, so one
			// hash operation both tests and records it. Keys 5, 7, 5 produce 5, 7.
			VisitedKeys.Add(Pair.Key, &bAlreadySeen);
			if (!bAlreadySeen)
			{
				OutKeys.Add(Pair.Key);
			}
		}
		return OutKeys.Num();
	}

	// No separate record of visited keys is needed here, because the output set itself drops
	// repeats.
	int32 GetKeys(TSet<KeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}

	// Reorders the slots and rebuilds the hash, so element ids and pointers taken earlier no
	// longer match their pairs. The order is not maintained afterwards: a later addition takes
	// whichever slot is free.
	template <typename PredicateType>
	void KeySort(const PredicateType& Predicate)
	{
		Pairs.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); });
	}

	// Pairs whose keys compare as equivalent keep their relative order, which matters for repeated
	// keys or a predicate that looks at part of the key.
	template <typename PredicateType>
	void KeyStableSort(const PredicateType& Predicate)
	{
		Pairs.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); });
	}

	template <typename PredicateType>
	void ValueSort(const PredicateType& Predicate)
	{
		Pairs.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); });
	}

	template <typename PredicateType>
	void ValueStableSort(const PredicateType& Predicate)
	{
		Pairs.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); });
	}

	// Order-independent: the same keys with equal values.
	bool OrderIndependentCompareEqual(const TMapBase& Other) const
	{
		// With unique keys, equal counts make a one-way check enough: if each pair here has its
		// match in Other, Other has no room for an extra key. Without this test, {1:A} would equal
		// {1:A, 2:B}.
		if (Num() != Other.Num())
		{
			return false;
		}
		for (const ElementType& Pair : Pairs)
		{
			const ValueType* OtherValue = Other.Find(Pair.Key);
			if (!OtherValue || !(*OtherValue == Pair.Value))
			{
				return false;
			}
		}
		return true;
	}

	// Wraps the set's iterator and adds access by Key and Value. The flag selects the const or
	// mutable set iterator and the matching constness of what it returns.
	template <bool bConst>
	class TBaseIterator
	{
		typedef std::conditional_t<bConst, typename ElementSetType::TConstIterator, typename ElementSetType::TIterator> PairItType;
		typedef std::conditional_t<bConst, const ElementType, ElementType> ItElementType;
		typedef std::conditional_t<bConst, const ValueType, ValueType> ItValueType;

	public:
		explicit TBaseIterator(const PairItType& InPairIt)
			: PairIt(InPairIt)
		{
		}

		TBaseIterator& operator++() { ++PairIt; return *this; }
		explicit operator bool() const { return bool(PairIt); }
		bool operator!() const { return !bool(PairIt); }
		// The key stays const even in the mutable iterator, because a pair is chained under its
		// key's hash and a changed key could no longer be found. Code that reaches the pair
		// through operator* must keep to the same rule.
		const KeyType& Key() const { return PairIt->Key; }
		ItValueType& Value() const { return PairIt->Value; }
		ItElementType& operator*() const { return *PairIt; }
		ItElementType* operator->() const { return &*PairIt; }
		FSetElementId GetId() const { return PairIt.GetId(); }

		friend bool operator==(const TBaseIterator& A, const TBaseIterator& B) { return A.PairIt == B.PairIt; }
		friend bool operator!=(const TBaseIterator& A, const TBaseIterator& B) { return A.PairIt != B.PairIt; }

	protected:
		PairItType PairIt;
	};

	class TIterator : public TBaseIterator<false>
	{
	public:
		explicit TIterator(TMapBase& InMap)
			: TBaseIterator<false>(InMap.Pairs.CreateIterator())
		{
		}

		TIterator(const typename ElementSetType::TIterator& InPairIt)
			: TBaseIterator<false>(InPairIt)
		{
		}

		// Removes the current pair; the next increment visits the one after it.
		void RemoveCurrent()
		{
			// The iterator still stands on the freed slot afterwards, so it must be incremented
			// before it is dereferenced again.
			this->PairIt.RemoveCurrent();
		}
	};

	class TConstIterator : public TBaseIterator<true>
	{
	public:
		explicit TConstIterator(const TMapBase& InMap)
			: TBaseIterator<true>(InMap.Pairs.CreateConstIterator())
		{
		}

		TConstIterator(const typename ElementSetType::TConstIterator& InPairIt)
			: TBaseIterator<true>(InPairIt)
		{
		}
	};

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	// Range-based loops receive the set's iterators and therefore whole pairs; Key() and Value()
	// exist only on the iterators from CreateIterator and CreateConstIterator.
	typename ElementSetType::TIterator begin() { return Pairs.begin(); }
	typename ElementSetType::TIterator end() { return Pairs.end(); }
	typename ElementSetType::TConstIterator begin() const { return Pairs.begin(); }
	typename ElementSetType::TConstIterator end() const { return Pairs.end(); }

protected:
	// Protected, so that a map is created only as a TMap or TMultiMap, each of which asserts the
	// duplicate flag it needs.
	TMapBase() = default;
	TMapBase(const TMapBase&) = default;
	TMapBase& operator=(const TMapBase&) = default;
	TMapBase(TMapBase&&) = default;
	TMapBase& operator=(TMapBase&&) = default;

	// Single entry point for additions to both maps. It builds a whole pair first, because the set
	// needs the key in place to hash it, and then moves that pair in.
	template <typename KeyArg, typename ValueArg>
	ValueType& EmplacePair(KeyArg&& Key, ValueArg&& Value)
	{
		// The id may name an older slot when an equal key was replaced, so the value is fetched
		// through it rather than assumed to be in a new slot.
		const FSetElementId Id = Pairs.Emplace(ElementType(Forward<KeyArg>(Key), Forward<ValueArg>(Value)));
		return Pairs[Id].Value;
	}

	ElementSetType Pairs;
};

template <typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMap : public TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>
{
	typedef TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs> Super;

public:
	typedef typename Super::KeyType KeyType;
	typedef typename Super::ValueType ValueType;
	typedef typename Super::ElementType ElementType;
	typedef typename Super::KeyConstPointerType KeyConstPointerType;

	// The set consults this flag when adding and when removing by key, so the wrong key functions
	// would quietly turn the map into one with repeated keys.
	static_assert(!KeyFuncs::bAllowDuplicateKeys, "TMap cannot hold duplicate keys; use TMultiMap");

	TMap() = default;
	TMap(const TMap&) = default;
	TMap& operator=(const TMap&) = default;
	TMap(TMap&&) = default;
	TMap& operator=(TMap&&) = default;

	// A key listed twice keeps its first position and its last value: {1:A}, {2:B}, {1:C} iterates
	// as 1:C, 2:B. The reserved size is thus an upper bound.
	TMap(std::initializer_list<ElementType> InitList)
	{
		this->Reserve(int32(InitList.size()));
		for (const ElementType& Element : InitList)
		{
			Add(Element.Key, Element.Value);
		}
	}

	ValueType& Add(const KeyType& Key, const ValueType& Value) { return this->EmplacePair(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return this->EmplacePair(Key, MoveTempIfPossible(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return this->EmplacePair(MoveTempIfPossible(Key), Value); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return this->EmplacePair(MoveTempIfPossible(Key), MoveTempIfPossible(Value)); }
	// Adding a key without a value also replaces: if the key exists, its current value is
	// overwritten with ValueType(). FindOrAdd leaves an existing value as it is.
	ValueType& Add(const KeyType& Key) { return this->EmplacePair(Key, ValueType()); }
	ValueType& Add(KeyType&& Key) { return this->EmplacePair(MoveTempIfPossible(Key), ValueType()); }
	ValueType& Add(const TPair<KeyType, ValueType>& Pair) { return this->EmplacePair(Pair.Key, Pair.Value); }

	template <typename KeyArg>
	ValueType& Emplace(KeyArg&& Key)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), ValueType());
	}

	template <typename KeyArg, typename ValueArg>
	ValueType& Emplace(KeyArg&& Key, ValueArg&& Value)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), Forward<ValueArg>(Value));
	}

	// An existing value is returned untouched. A missing key is hashed twice, once by Find and
	// once by Add.
	ValueType& FindOrAdd(const KeyType& Key)
	{
		if (ValueType* Found = this->Find(Key))
		{
			return *Found;
		}
		return Add(Key);
	}

	ValueType& FindOrAdd(KeyType&& Key)
	{
		if (ValueType* Found = this->Find(Key))
		{
			return *Found;
		}
		return Add(MoveTempIfPossible(Key));
	}

	// Value is used only if the key is missing; otherwise it is neither stored nor moved from,
	// though the caller has already evaluated it.
	template <typename ValueArg>
	ValueType& FindOrAdd(const KeyType& Key, ValueArg&& Value)
	{
		if (ValueType* Found = this->Find(Key))
		{
			return *Found;
		}
		return Emplace(Key, Forward<ValueArg>(Value));
	}

	// Returns 0 or 1, as keys are unique.
	int32 Remove(KeyConstPointerType Key)
	{
		return this->Pairs.Remove(Key);
	}

	// Leaves OutRemovedValue unchanged when it returns false.
	bool RemoveAndCopyValue(KeyConstPointerType Key, ValueType& OutRemovedValue)
	{
		const FSetElementId Id = this->Pairs.FindId(Key);
		if (!Id.IsValidId())
		{
			return false;
		}
		// The value has to be moved out before the removal, which destroys the pair. Removing by
		// id then avoids hashing the key a second time.
		OutRemovedValue = MoveTempIfPossible(this->Pairs[Id].Value);
		this->Pairs.Remove(Id);
		return true;
	}

	// The key must be present. The value is moved into a local because its slot is gone by the
	// time the function returns.
	ValueType FindAndRemoveChecked(KeyConstPointerType Key)
	{
		const FSetElementId Id = this->Pairs.FindId(Key);
		checkf(Id.IsValidId(), "The key is not in the map");
		ValueType Result = MoveTempIfPossible(this->Pairs[Id].Value);
		this->Pairs.Remove(Id);
		return Result;
	}

	// For keys in both maps, the value from OtherMap wins while the pair keeps its position here.
	// Reserving for the sum avoids repeated growth, though shared keys may leave some of it
	// unused.
	void Append(const TMap& OtherMap)
	{
		this->Reserve(this->Num() + OtherMap.Num());
		for (const ElementType& Pair : OtherMap)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	void Append(TMap&& OtherMap)
	{
		this->Reserve(this->Num() + OtherMap.Num());
		for (ElementType& Pair : OtherMap)
		{
			Add(MoveTempIfPossible(Pair.Key), MoveTempIfPossible(Pair.Value));
		}
		// The moved-from keys may no longer match the buckets they are chained in, so the source
		// is emptied at once. Reset does this without hashing the keys.
		OtherMap.Reset();
	}

	// Unlike operator[] of std::map, this does not insert a missing key; the key must already be
	// present.
	ValueType& operator[](KeyConstPointerType Key) { return this->FindChecked(Key); }
	const ValueType& operator[](KeyConstPointerType Key) const { return this->FindChecked(Key); }

	friend bool operator==(const TMap& A, const TMap& B) { return A.OrderIndependentCompareEqual(B); }
	friend bool operator!=(const TMap& A, const TMap& B) { return !A.OrderIndependentCompareEqual(B); }
};

template <typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMultiMap : public TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>
{
	typedef TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs> Super;

public:
	typedef typename Super::KeyType KeyType;
	typedef typename Super::ValueType ValueType;
	typedef typename Super::ElementType ElementType;
	typedef typename Super::KeyConstPointerType KeyConstPointerType;
	typedef typename Super::ValueInitType ValueInitType;

	static_assert(KeyFuncs::bAllowDuplicateKeys, "TMultiMap needs key functions that allow duplicate keys");

	TMultiMap() = default;

	// Appends a further pair even if the same key and value are already stored; AddUnique avoids
	// that.
	ValueType& Add(const KeyType& Key, const ValueType& Value) { return this->EmplacePair(Key, Value); }
	ValueType& Add(const KeyType& Key, ValueType&& Value) { return this->EmplacePair(Key, MoveTempIfPossible(Value)); }
	ValueType& Add(KeyType&& Key, const ValueType& Value) { return this->EmplacePair(MoveTempIfPossible(Key), Value); }
	ValueType& Add(KeyType&& Key, ValueType&& Value) { return this->EmplacePair(MoveTempIfPossible(Key), MoveTempIfPossible(Value)); }

	template <typename KeyArg, typename ValueArg>
	ValueType& Emplace(KeyArg&& Key, ValueArg&& Value)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), Forward<ValueArg>(Value));
	}

	// Looks at key and value together, so one key may still hold several different values. The
	// existing pair is returned if there is one.
	ValueType& AddUnique(const KeyType& Key, const ValueType& Value)
	{
		if (ValueType* Found = FindPair(Key, Value))
		{
			return *Found;
		}
		return Add(Key, Value);
	}

	// The values of a key: newest first, or in the order they were added when bMaintainOrder is set.
	template <typename ArrayAllocator>
	void MultiFind(KeyConstPointerType Key, TArray<ValueType, ArrayAllocator>& OutValues, bool bMaintainOrder = false) const
	{
		// Results are appended, so the caller's earlier entries must be left out of the reversal
		// below.
		const int32 FirstNew = OutValues.Num();
		this->Pairs.ForEachIdWithKey(Key, [this, &OutValues](FSetElementId Id) { OutValues.Add(this->Pairs[Id].Value); });
		if (bMaintainOrder)
		{
			// The chain runs from newest to oldest, so reversing the new entries restores the
			// order of addition. With one earlier entry and found values 30, 20, 10 at indices 1
			// to 3, swapping 1 and 3 gives 10, 20, 30.
			for (int32 Low = FirstNew, High = OutValues.Num() - 1; Low < High; ++Low, --High)
			{
				OutValues.Swap(Low, High);
			}
		}
	}

	// Works like MultiFind without copying the values. The pointers lead into the map's storage
	// and must not outlive a change to it.
	template <typename ArrayAllocator>
	void MultiFindPointer(KeyConstPointerType Key, TArray<const ValueType*, ArrayAllocator>& OutValues, bool bMaintainOrder = false) const
	{
		const int32 FirstNew = OutValues.Num();
		this->Pairs.ForEachIdWithKey(Key, [this, &OutValues](FSetElementId Id) { OutValues.Add(&this->Pairs[Id].Value); });
		if (bMaintainOrder)
		{
			for (int32 Low = FirstNew, High = OutValues.Num() - 1; Low < High; ++Low, --High)
			{
				OutValues.Swap(Low, High);
			}
		}
	}

	ValueType* FindPair(KeyConstPointerType Key, ValueInitType Value)
	{
		const FSetElementId Id = FindPairId(Key, Value);
		return Id.IsValidId() ? &this->Pairs[Id].Value : nullptr;
	}

	const ValueType* FindPair(KeyConstPointerType Key, ValueInitType Value) const
	{
		return const_cast<TMultiMap*>(this)->FindPair(Key, Value);
	}

	// Counts by walking the key's hash chain, so the cost grows with the length of that chain.
	int32 Num(KeyConstPointerType Key) const
	{
		int32 Count = 0;
		this->Pairs.ForEachIdWithKey(Key, [&Count](FSetElementId) { ++Count; });
		return Count;
	}

	// Declared again because Num(Key) would otherwise hide the base class's version.
	int32 Num() const { return Super::Num(); }

	int32 Remove(KeyConstPointerType Key)
	{
		return this->Pairs.Remove(Key);
	}

	int32 Remove(KeyConstPointerType Key, ValueInitType Value)
	{
		int32 NumRemoved = 0;
		// The search restarts after each removal, because the set must not be changed while
		// ForEachIdWithKey is walking a chain.
		for (FSetElementId Id = FindPairId(Key, Value); Id.IsValidId(); Id = FindPairId(Key, Value))
		{
			this->Pairs.Remove(Id);
			++NumRemoved;
		}
		return NumRemoved;
	}

	// Removes one pair with this key and value: the first on the key's chain, as the engine does.
	int32 RemoveSingle(KeyConstPointerType Key, ValueInitType Value)
	{
		const FSetElementId Id = FindPairId(Key, Value);
		if (!Id.IsValidId())
		{
			return 0;
		}
		this->Pairs.Remove(Id);
		return 1;
	}

private:
	// Returns an invalid id if no pair has both the key and the value.
	FSetElementId FindPairId(KeyConstPointerType Key, ValueInitType Value) const
	{
		FSetElementId Found;
		this->Pairs.ForEachIdWithKey(Key, [this, &Value, &Found](FSetElementId Id)
		{
			// The visitor has no way to stop the walk, so later matches are passed over to keep
			// the first one on the chain.
			if (!Found.IsValidId() && this->Pairs[Id].Value == Value)
			{
				Found = Id;
			}
		});
		return Found;
	}
};

/*
 * Checks hash sets and maps from the outside: a test fills a container, removes or replaces
 * entries, then compares lookups, counts and iteration order with values worked out by hand. Two
 * helpers copy the iteration order into a std::vector so that a whole sequence is compared at
 * once. The expected orders rest on one slot rule: a removal leaves a hole, and the next addition
 * fills the latest hole before the container grows at its end. FCounted::NumLive is global, so it
 * is read against a starting value.
 */
#include "Containers/Map.h"
#include "Containers/Set.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace TavrinCoreTest;

namespace SetMapTestKeys
{
	// Every key lands in the same bucket, so lookups and removals must walk the chains correctly.
	struct FCollidingKey
	{
		int32 Id = 0;

		// Since the hash is constant, this comparison alone separates two keys in a lookup.
		friend bool operator==(const FCollidingKey& A, const FCollidingKey& B) { return A.Id == B.Id; }
		friend uint32 GetTypeHash(const FCollidingKey&) { return 42u; }
	};

	enum class EColour : uint8
	{
		Red,
		Green,
		Blue
	};
}

namespace
{
	template <typename SetType>
	std::vector<typename SetType::ElementType> SetOrder(const SetType& Set)
	{
		std::vector<typename SetType::ElementType> Order;
		for (const auto& Element : Set)
		{
			Order.push_back(Element);
		}
		return Order;
	}

	template <typename K, typename V>
	std::vector<K> KeyOrder(const TMap<K, V>& Map)
	{
		std::vector<K> Order;
		for (const auto& Pair : Map)
		{
			Order.push_back(Pair.Key);
		}
		return Order;
	}
}

TEST(SetOrder, IterationFollowsSlotsWithTheLastFreedSlotReusedFirst)
{
	struct FCase
	{
		const char* Name;
		// Runs on a fresh, empty set, so no case inherits free slots from the one before it.
		std::function<void(TSet<char>&)> Operations;
		std::vector<char> Expected;
	};
	// In the third case a leaves slot 0 and then c leaves slot 2. The holes are refilled in
	// reverse, x in slot 2 and y in slot 0, and z opens slot 3, which iterates as y, b, x, z.
	const std::vector<FCase> Cases = {
		{"insertion order", [](TSet<char>& S) { S.Add('a'); S.Add('b'); S.Add('c'); }, {'a', 'b', 'c'}},
		{"a freed slot is refilled", [](TSet<char>& S) { S.Add('a'); S.Add('b'); S.Add('c'); S.Remove('b'); S.Add('d'); }, {'a', 'd', 'c'}},
		{"the most recently freed first", [](TSet<char>& S) { S.Add('a'); S.Add('b'); S.Add('c'); S.Remove('a'); S.Remove('c'); S.Add('x'); S.Add('y'); S.Add('z'); }, {'y', 'b', 'x', 'z'}},
		{"adding a present element keeps its slot", [](TSet<char>& S) { S.Add('a'); S.Add('b'); S.Add('a'); S.Add('c'); }, {'a', 'b', 'c'}},
		{"compaction closes the holes in order", [](TSet<char>& S) { S.Add('a'); S.Add('b'); S.Add('c'); S.Add('d'); S.Remove('b'); S.CompactStable(); S.Add('e'); }, {'a', 'c', 'd', 'e'}},
	};
	for (const FCase& Case : Cases)
	{
		TSet<char> Set;
		Case.Operations(Set);
		EXPECT_EQ(SetOrder(Set), Case.Expected) << Case.Name;
		// Iterating does not prove that the hash still leads to an element, so each one is looked
		// up as well.
		for (char Element : Case.Expected)
		{
			EXPECT_TRUE(Set.Contains(Element)) << Case.Name << ": " << Element;
		}
		EXPECT_EQ(Set.Num(), int32(Case.Expected.size())) << Case.Name;
	}
}

TEST(MapOrder, AddingAnExistingKeyReplacesTheValueInPlace)
{
	TMap<int32, const char*> Map;
	Map.Add(1, "one");
	Map.Add(2, "two");
	Map.Add(3, "three");
	// Key 2 frees the middle slot and key 4 takes it. Adding key 1 again finds the existing entry,
	// so it stays first and the count stays 3.
	Map.Remove(2);
	Map.Add(4, "four");
	Map.Add(1, "uno");
	EXPECT_EQ(KeyOrder(Map), (std::vector<int32>{1, 4, 3}));
	EXPECT_STREQ(Map[1], "uno");
	EXPECT_EQ(Map.Num(), 3);
}

TEST(SetHashing, ManyElementsSurviveRehashesAndRemovals)
{
	TSet<int32> Set;
	for (int32 Value = 0; Value < 10000; ++Value)
	{
		Set.Add(Value * 7);
	}
	for (int32 Value = 1; Value < 10000; Value += 2)
	{
		EXPECT_EQ(Set.Remove(Value * 7), 1);
	}
	// 3 is not a multiple of 7, so it was never added and nothing is removed.
	EXPECT_EQ(Set.Remove(3), 0);
	ASSERT_EQ(Set.Num(), 5000);
	for (int32 Value = 0; Value < 10000; ++Value)
	{
		EXPECT_EQ(Set.Contains(Value * 7), Value % 2 == 0) << Value;
	}
	// Nothing was added after the removals, so the holes stay open and the survivors keep their
	// insertion order: 0, 14, 28 and so on.
	int32 Expected = 0;
	for (int32 Element : Set)
	{
		EXPECT_EQ(Element, Expected * 7);
		Expected += 2;
	}
	// Both calls may rebuild storage, so one surviving key and one removed key are looked up again
	// afterwards. Order is no longer checked from here on.
	Set.Shrink();
	Set.Compact();
	EXPECT_TRUE(Set.Contains(9998 * 7));
	EXPECT_FALSE(Set.Contains(9999 * 7));
}

TEST(SetHashing, CollidingKeysAreFoundAndRemovedAlongTheChain)
{
	using SetMapTestKeys::FCollidingKey;
	TMap<FCollidingKey, int32> Map;
	for (int32 Id = 0; Id < 50; ++Id)
	{
		Map.Add(FCollidingKey{Id}, Id * 10);
	}
	// Takes the first and last keys added, two neighbours from the middle, then key 1, which has
	// become the oldest one left. This unlinks entries at both ends of the shared chain and next
	// to a link that has just been repaired.
	for (const int32 Id : {0, 49, 25, 26, 1})
	{
		EXPECT_EQ(Map.Remove(FCollidingKey{Id}), 1) << Id;
	}
	EXPECT_EQ(Map.Num(), 45);
	for (int32 Id = 0; Id < 50; ++Id)
	{
		const int32* Value = Map.Find(FCollidingKey{Id});
		const bool bRemoved = Id == 0 || Id == 49 || Id == 25 || Id == 26 || Id == 1;
		ASSERT_EQ(Value == nullptr, bRemoved) << Id;
		if (Value)
		{
			EXPECT_EQ(*Value, Id * 10);
		}
	}
	// Key 25 held 250 before it was removed, so reading -1 shows that the new entry is found and
	// no stale one.
	Map.Add(FCollidingKey{25}, -1);
	EXPECT_EQ(Map.FindRef(FCollidingKey{25}), -1);
}

TEST(SetHashing, EnumsAndPointersHashThroughTheirOverloads)
{
	using SetMapTestKeys::EColour;
	TMap<EColour, int32> ByColour{{EColour::Red, 1}, {EColour::Blue, 3}};
	EXPECT_EQ(ByColour.FindRef(EColour::Blue), 3);
	EXPECT_FALSE(ByColour.Contains(EColour::Green));

	// The three integers are all 0, so hashing or comparing what the pointers point at would
	// wrongly find &Values[1]. The address has to be the key.
	int32 Values[3] = {};
	TSet<int32*> Pointers{&Values[0], &Values[2]};
	EXPECT_TRUE(Pointers.Contains(&Values[2]));
	EXPECT_FALSE(Pointers.Contains(&Values[1]));
}

TEST(SetIteration, RemoveCurrentUnlinksFromTheHash)
{
	TSet<int32> Set;
	for (int32 Value = 0; Value < 100; ++Value)
	{
		Set.Add(Value);
	}
	int32 Visited = 0;
	// Removing the current element must leave the iterator able to advance. A skipped or repeated
	// element would make Visited differ from 100.
	for (auto It = Set.CreateIterator(); It; ++It)
	{
		++Visited;
		if (*It % 3 != 0)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(Visited, 100);
	// 0, 3, 6 up to 99 are 34 multiples of 3.
	EXPECT_EQ(Set.Num(), 34);
	for (int32 Value = 0; Value < 100; ++Value)
	{
		EXPECT_EQ(Set.Contains(Value), Value % 3 == 0) << Value;
	}
	// Puts back 1, 4, 7 up to 97, which is 33 values, so the count becomes 34 + 33 = 67. These
	// additions reuse slots that were freed during iteration.
	for (int32 Value = 1; Value < 100; Value += 3)
	{
		Set.Add(Value);
	}
	EXPECT_EQ(Set.Num(), 67);
	EXPECT_TRUE(Set.Contains(97));

	TMap<int32, int32> Map{{1, 10}, {2, 20}, {3, 30}};
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		if (It.Value() == 20)
		{
			It.RemoveCurrent();
		}
		else
		{
			// Writes through the iterator into the stored value: 30 + 3 gives the 33 read back
			// below.
			It.Value() += It.Key();
		}
	}
	EXPECT_EQ(KeyOrder(Map), (std::vector<int32>{1, 3}));
	EXPECT_EQ(Map.FindRef(3), 33);
	EXPECT_FALSE(Map.Contains(2));
}

TEST(MapApi, LookupAndRemovalFamily)
{
	TMap<int32, int32> Map{{1, 100}, {2, 200}, {3, 300}};

	ASSERT_NE(Map.Find(2), nullptr);
	EXPECT_EQ(*Map.Find(2), 200);
	EXPECT_EQ(Map.Find(9), nullptr);
	EXPECT_EQ(Map.FindRef(9), 0);
	EXPECT_EQ(Map.FindChecked(3), 300);
	ASSERT_NE(Map.FindKey(300), nullptr);
	EXPECT_EQ(*Map.FindKey(300), 3);
	EXPECT_EQ(Map.FindKey(301), nullptr);

	// Key 4 is missing, so FindOrAdd creates it with value 0 and the returned reference is raised
	// to 5. Key 2 exists, so 200 becomes 205.
	Map.FindOrAdd(4) += 5;
	Map.FindOrAdd(2) += 5;
	EXPECT_EQ(Map.FindOrAdd(7, 70), 70);
	// The key exists by now, so the offered 71 is ignored and the stored 70 comes back.
	EXPECT_EQ(Map.FindOrAdd(7, 71), 70);
	EXPECT_EQ(Map.FindRef(4), 5);
	EXPECT_EQ(Map.FindRef(2), 205);
	EXPECT_EQ(Map.Emplace(8, 80), 80);

	int32 Removed = 0;
	EXPECT_TRUE(Map.RemoveAndCopyValue(1, Removed));
	EXPECT_EQ(Removed, 100);
	EXPECT_FALSE(Map.RemoveAndCopyValue(1, Removed));
	EXPECT_EQ(Map.FindAndRemoveChecked(8), 80);
	EXPECT_EQ(Map.Remove(2), 1);
	EXPECT_EQ(Map.Remove(2), 0);

	TArray<int32> Keys;
	TArray<int32> Values;
	EXPECT_EQ(Map.GenerateKeyArray(Keys), 3);
	EXPECT_EQ(Map.GenerateValueArray(Values), 3);
	// Keys 3, 4 and 7 are left. This second fill has to replace the first, because the loop below
	// runs to Keys.Num() and indexes Values, which holds three entries.
	EXPECT_EQ(Map.GetKeys(Keys), 3);
	for (int32 Index = 0; Index < Keys.Num(); ++Index)
	{
		EXPECT_EQ(Map.FindRef(Keys[Index]), Values[Index]);
	}
	// The failing lookup runs in a child process, so the abort does not end the test run.
	EXPECT_DEATH(Map[99], "not in the map");
}

TEST(MapOrdering, KeySortAndValueSortKeepLookupsWorking)
{
	TMap<int32, int32> Map;
	for (int32 Key = 0; Key < 40; ++Key)
	{
		// 17 and 40 share no factor, so the 40 values are a permutation of 0 to 39. Without
		// duplicates the strict EXPECT_GT below can hold.
		Map.Add(Key, (Key * 17) % 40);
	}
	Map.Remove(5);
	Map.KeySort(TGreater<>());
	std::vector<int32> Order = KeyOrder(Map);
	// Read backwards, a descending order must be ascending.
	EXPECT_TRUE(std::is_sorted(Order.rbegin(), Order.rend()));
	EXPECT_EQ(Order.front(), 39);

	Map.ValueSort(TLess<>());
	// Starts below the smallest value, 0, so the first comparison passes.
	int32 Previous = -1;
	for (const auto& Pair : Map)
	{
		EXPECT_GT(Pair.Value, Previous);
		Previous = Pair.Value;
		EXPECT_EQ(Map.FindRef(Pair.Key), Pair.Value);
	}
	EXPECT_FALSE(Map.Contains(5));
	// Key 5 left a hole before the sorts. The new key landing at the back shows that sorting
	// closed it, since an open hole would have been filled first.
	Map.Add(100, 1);
	EXPECT_EQ(KeyOrder(Map).back(), 100);
}

TEST(SetAlgebra, UnionIntersectDifferenceIncludes)
{
	const TSet<int32> A{1, 2, 3, 4};
	const TSet<int32> B{3, 4, 5};
	// The elements of A come first in their own order, then those of B that A lacks.
	EXPECT_EQ(SetOrder(A.Union(B)), (std::vector<int32>{1, 2, 3, 4, 5}));
	EXPECT_EQ(SetOrder(A.Intersect(B)), (std::vector<int32>{3, 4}));
	EXPECT_EQ(SetOrder(A.Difference(B)), (std::vector<int32>{1, 2}));
	EXPECT_TRUE(A.Includes(TSet<int32>{2, 4}));
	EXPECT_FALSE(A.Includes(B));
	EXPECT_TRUE(A == (TSet<int32>{4, 3, 2, 1}));
	EXPECT_TRUE(A != B);

	TSet<int32> Set;
	// Starts as true so that the first Add has to write false for the check to pass.
	bool bAlreadyInSet = true;
	const FSetElementId First = Set.Add(8, &bAlreadyInSet);
	EXPECT_FALSE(bAlreadyInSet);
	const FSetElementId Second = Set.Add(8, &bAlreadyInSet);
	EXPECT_TRUE(bAlreadyInSet);
	EXPECT_EQ(First, Second);
	EXPECT_EQ(Set[First], 8);
	EXPECT_EQ(Set.Array().Num(), 1);
	EXPECT_EQ(*Set.Find(8), 8);
	EXPECT_EQ(Set.Find(9), nullptr);
}

TEST(MapLifetime, ValuesAreDestroyedExactlyOnce)
{
	const int32 LiveBefore = FCounted::NumLive;
	{
		TMap<int32, FCounted> Map;
		for (int32 Key = 0; Key < 100; ++Key)
		{
			Map.Add(Key, FCounted(Key));
		}
		for (int32 Key = 0; Key < 100; Key += 2)
		{
			// Replaces 50 values in place. If the old ones were not destroyed, the live count
			// below would be 50 too high.
			Map.Add(Key, FCounted(-Key));
		}
		for (int32 Key = 0; Key < 100; Key += 3)
		{
			Map.Remove(Key);
		}
		// Of the 100 keys, the 34 multiples of 3 are gone, so 66 values should be alive, and twice
		// that once the map is copied.
		EXPECT_EQ(FCounted::NumLive - LiveBefore, Map.Num());
		TMap<int32, FCounted> Copy = Map;
		EXPECT_EQ(FCounted::NumLive - LiveBefore, 2 * Map.Num());
		EXPECT_TRUE(Copy == Map);
		// Changes the copy alone. Were the storage shared, the two maps would still compare equal.
		Copy.FindChecked(1).Value = 5000;
		EXPECT_FALSE(Copy == Map);
		Copy.Empty();
		TSet<FCounted> Set;
		Set.Add(FCounted(1));
		Set.Add(FCounted(1));
		EXPECT_EQ(FCounted::NumLive - LiveBefore, Map.Num() + 1);
	}
	EXPECT_EQ(FCounted::NumLive, LiveBefore);
}

TEST(MapRelocation, MapsAndSetsLiveInGrowingArrays)
{
	TArray<TMap<int32, TArray<int32>>> Maps;
	TArray<TSet<int32>> Sets;
	for (int32 Index = 0; Index < 200; ++Index)
	{
		// The reference is good for this iteration only, because the next growth of Maps moves its
		// elements.
		TMap<int32, TArray<int32>>& Map = Maps.AddDefaulted_GetRef();
		for (int32 Key = 0; Key < Index % 9; ++Key)
		{
			Map.Add(Key, TArray<int32>{Index, Key});
		}
		Sets.Add(TSet<int32>{Index, Index + 1});
	}
	Maps.RemoveAt(3);
	Sets.RemoveAt(3);
	for (int32 Index = 0; Index < Maps.Num(); ++Index)
	{
		// Removing position 3 shifted the later entries down by one, so position 3 now holds what
		// was built for index 4: four keys and the set {4, 5}.
		const int32 Original = Index < 3 ? Index : Index + 1;
		ASSERT_EQ(Maps[Index].Num(), Original % 9);
		for (int32 Key = 0; Key < Original % 9; ++Key)
		{
			ASSERT_NE(Maps[Index].Find(Key), nullptr);
			EXPECT_EQ(*Maps[Index].Find(Key), (TArray<int32>{Original, Key}));
		}
		EXPECT_TRUE(Sets[Index].Contains(Original + 1));
	}
}

TEST(MultiMap, DuplicateKeysKeepEveryValue)
{
	TMultiMap<int32, int32> Map;
	Map.Add(1, 10);
	Map.Add(2, 20);
	Map.Add(1, 11);
	Map.Add(1, 12);
	// The pair (1, 11) is already there, so nothing is added and the count stays 4.
	Map.AddUnique(1, 11);
	EXPECT_EQ(Map.Num(), 4);
	EXPECT_EQ(Map.Num(1), 3);

	TArray<int32> InOrder;
	Map.MultiFind(1, InOrder, true);
	EXPECT_EQ(InOrder, (TArray<int32>{10, 11, 12}));
	TArray<int32> Newest;
	Map.MultiFind(1, Newest);
	EXPECT_EQ(Newest, (TArray<int32>{12, 11, 10}));

	// One hundred further keys force the hash to grow, which relinks the three entries of key 1.
	for (int32 Other = 100; Other < 200; ++Other)
	{
		Map.Add(Other, Other);
	}
	TArray<int32> AfterRehash;
	Map.MultiFind(1, AfterRehash, true);
	EXPECT_EQ(AfterRehash, (TArray<int32>{10, 11, 12})) << "growing the hash must not lose or reorder duplicates";
	for (int32 Other = 100; Other < 200; ++Other)
	{
		Map.Remove(Other);
	}

	// Removes one matching pair, whereas Remove(1) below takes both pairs still held under that
	// key.
	EXPECT_EQ(Map.Remove(1, 11), 1);
	EXPECT_EQ(Map.Num(1), 2);
	EXPECT_NE(Map.FindPair(1, 12), nullptr);
	EXPECT_EQ(Map.Remove(1), 2);
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(2), 20);
}

TEST(SetCopy, ACopyReusesFreedSlotsLikeTheOriginal)
{
	TSet<int32> Original{1, 2, 3, 4, 5};
	Original.Remove(2);
	Original.Remove(4);
	// The copy has to carry the free slots over in the same order. Slot 3 was freed last, so 6
	// goes there and 7 goes to slot 1, in both sets.
	TSet<int32> Copy = Original;
	Original.Add(6);
	Copy.Add(6);
	Original.Add(7);
	Copy.Add(7);
	EXPECT_EQ(SetOrder(Copy), SetOrder(Original));
	EXPECT_EQ(SetOrder(Copy), (std::vector<int32>{1, 7, 3, 6, 5}));

	TSet<int32> Moved = MoveTemp(Copy);
	// After the move the source must be empty and still usable, which the Add below confirms.
	EXPECT_EQ(Copy.Num(), 0);
	EXPECT_FALSE(Copy.Contains(1));
	Copy.Add(9);
	EXPECT_TRUE(Copy.Contains(9));
	EXPECT_TRUE(Moved.Contains(7));
}

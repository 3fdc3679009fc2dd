/*
 * Checks the Algo functions in three ways: queries and transforms against results worked out by
 * hand, binary searches against the standard library's bounds, and a stable sort against the
 * insertion order stored in its elements. The inputs are fixed or come from a fixed seed, so a
 * failure repeats on the next run. The tests share no state.
 */
#include "Algo/Accumulate.h"
#include "Algo/AllOf.h"
#include "Algo/BinarySearch.h"
#include "Algo/Count.h"
#include "Algo/Find.h"
#include "Algo/IndexOf.h"
#include "Algo/MinElement.h"
#include "Algo/Reverse.h"
#include "Algo/Sort.h"
#include "Algo/Transform.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Templates/Tuple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(Algo, QueriesOverArraysSetsAndCArrays)
{
	const TArray<int32> Array{4, 8, 15, 16, 23, 42, 8};
	const TSet<int32> Set{4, 8, 15};
	const int32 CArray[] = {3, 1, 2};

	// Find returns a pointer into the container, not a copy, which is why addresses are compared
	// and a miss is null.
	EXPECT_EQ(Algo::Find(Array, 15), &Array[2]);
	EXPECT_EQ(Algo::Find(Array, 5), nullptr);
	EXPECT_EQ(*Algo::FindByPredicate(Array, [](int32 V) { return V > 20; }), 23);
	// FindBy compares the projected value: 4 and 8 give 0, and 15 is the first to give 1.
	EXPECT_EQ(*Algo::FindBy(Array, 1, [](int32 V) { return V % 2; }), 15);
	EXPECT_NE(Algo::Find(Set, 8), nullptr);
	EXPECT_EQ(Algo::IndexOf(Array, 8), 1);
	EXPECT_EQ(Algo::IndexOf(CArray, 2), 2);
	EXPECT_EQ(Algo::IndexOfByPredicate(Array, [](int32 V) { return V > 100; }), INDEX_NONE);
	EXPECT_EQ(Algo::Count(Array, 8), 2u);
	EXPECT_EQ(Algo::CountIf(Set, [](int32 V) { return V % 2 == 0; }), 2u);
	EXPECT_TRUE(Algo::AllOf(Array, [](int32 V) { return V > 0; }));
	EXPECT_FALSE(Algo::AllOf(Array, [](int32 V) { return V > 4; }));
	EXPECT_TRUE(Algo::AnyOf(Set, [](int32 V) { return V == 15; }));
	EXPECT_TRUE(Algo::NoneOf(CArray, [](int32 V) { return V > 3; }));
	EXPECT_TRUE(Algo::AllOf(TArray<int32>()));
	EXPECT_EQ(Algo::Accumulate(Array, 0), 116);
	// The factors V % 3 + 1 are 2, 3, 1, 2, 3, 1, 3 in array order, starting from 1.
	EXPECT_EQ(Algo::Accumulate(Array, 1, [](int32 Product, int32 V) { return Product * (V % 3 + 1); }), 2 * 3 * 1 * 2 * 3 * 1 * 3);
	EXPECT_EQ(Algo::TransformAccumulate(Set, [](int32 V) { return V * 2; }, 0), 54);
	EXPECT_EQ(*Algo::MinElement(Array), 4);
	EXPECT_EQ(Algo::MaxElement(Array), &Array[5]);
	// The projection negates, so 42 has the smallest key, -42, and the element itself is returned
	// rather than the key.
	EXPECT_EQ(*Algo::MinElementBy(Array, [](int32 V) { return -V; }), 42);
	EXPECT_EQ(Algo::MaxElement(TArray<int32>()), nullptr);

	TArray<int32> Doubled;
	Algo::Transform(Array, Doubled, [](int32 V) { return V * 2; });
	EXPECT_EQ(Doubled, (TArray<int32>{8, 16, 30, 32, 46, 84, 16}));
	TArray<int32> Odd;
	Algo::CopyIf(Array, Odd, [](int32 V) { return V % 2 == 1; });
	EXPECT_EQ(Odd, (TArray<int32>{15, 23}));
	TArray<int32> Reversed = Array;
	Algo::Reverse(Reversed);
	EXPECT_EQ(Reversed, (TArray<int32>{8, 42, 23, 16, 15, 8, 4}));
}

TEST(Algo, BinarySearchAgreesWithTheStandardBounds)
{
	std::mt19937 Random(5);
	TArray<int32> Sorted;
	for (int32 Index = 0; Index < 300; ++Index)
	{
		Sorted.Add(int32(Random() % 100));
	}
	Algo::Sort(Sorted);
	const std::vector<int32> Reference(Sorted.GetData(), Sorted.GetData() + Sorted.Num());
	// -1 and 100 lie outside the drawn range 0 to 99, which covers a search before the first
	// element and one past the last.
	for (int32 Value = -1; Value <= 100; ++Value)
	{
		const int32 Lower = int32(std::lower_bound(Reference.begin(), Reference.end(), Value) - Reference.begin());
		const int32 Upper = int32(std::upper_bound(Reference.begin(), Reference.end(), Value) - Reference.begin());
		EXPECT_EQ(Algo::LowerBound(Sorted, Value), Lower) << Value;
		EXPECT_EQ(Algo::UpperBound(Sorted, Value), Upper) << Value;
		// Equal bounds mean the value is absent; otherwise the first of the equal run is expected,
		// not just some match.
		EXPECT_EQ(Algo::BinarySearch(Sorted, Value), Lower < Upper ? Lower : INDEX_NONE) << Value;
	}
}

TEST(Algo, StableSortByKeepsTiesInOrder)
{
	TArray<TPair<int32, int32>> Pairs;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		// 37 % 5 is 2, so the keys cycle through 0, 2, 4, 1, 3 and each occurs 20 times, while
		// Value records the insertion order.
		Pairs.Add(TPair<int32, int32>((Index * 37) % 5, Index));
	}
	Algo::StableSortBy(Pairs, [](const TPair<int32, int32>& Pair) { return Pair.Key; });
	for (int32 Index = 1; Index < Pairs.Num(); ++Index)
	{
		ASSERT_LE(Pairs[Index - 1].Key, Pairs[Index].Key);
		if (Pairs[Index - 1].Key == Pairs[Index].Key)
		{
			EXPECT_LT(Pairs[Index - 1].Value, Pairs[Index].Value);
		}
	}
}

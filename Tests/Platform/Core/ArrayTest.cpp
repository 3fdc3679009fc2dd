/*
 * Exercises TArray and its views: relocation, element lifetime, removal, search, sorting,
 * iteration, capacity, inline storage and heap use. Results are checked against hand-worked lists
 * or against std::vector and the standard algorithms run on the same data. FReplicatedItem pairs a
 * value with a key, which shows whether moved elements keep their state, and FCounted keeps a live
 * count, which shows missed or doubled destruction. Random inputs use fixed seeds, so failures
 * repeat.
 */
#include "Containers/Array.h"
#include "Containers/ArrayView.h"
#include "Algo/Sort.h"
#include "Templates/Function.h"

#include "ContainerTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace TavrinCoreTest;

namespace
{
	// Copies the elements so that gtest can compare them with a std::vector. The allocator is a
	// parameter so that arrays with inline storage are accepted too, and an empty array gives an
	// empty range.
	template <typename T, typename Allocator>
	std::vector<T> ToVector(const TArray<T, Allocator>& Array)
	{
		return std::vector<T>(Array.GetData(), Array.GetData() + Array.Num());
	}
}

TEST(ArrayRelocation, GrowthAndShiftsKeepStateThatCopiesWouldReset)
{
	TArray<FReplicatedItem> Items;
	for (int32 Index = 0; Index < 200; ++Index)
	{
		Items.Emplace(Index, 1000 + Index);
	}
	Items.RemoveAt(0);
	// The array now starts at value 1, so this takes out the values 51 to 60.
	Items.RemoveAt(50, 10);
	Items.Insert(FReplicatedItem(-1, -1), 0);
	Items.EmplaceAt(1, -2, 7);
	// Index 5 holds value 4 by now; the last element, 199, takes its place and must bring its key
	// 1199 along.
	Items.RemoveAtSwap(5);
	Items.Shrink();

	ASSERT_EQ(Items.Num(), 200 - 1 - 10 + 2 - 1);
	EXPECT_EQ(Items[1].ReplicationKey, 7);
	// Starts at 2 because the two elements put in front break the 1000 + Value rule: -2, for one,
	// has key 7.
	for (int32 Index = 2; Index < Items.Num(); ++Index)
	{
		EXPECT_EQ(Items[Index].ReplicationKey, 1000 + Items[Index].Value) << "element " << Index << " lost its key";
	}
}

TEST(ArrayRelocation, SortingSwapsBytesAndKeepsState)
{
	TArray<FReplicatedItem> Items;
	std::mt19937 Random(7);
	for (int32 Index = 0; Index < 300; ++Index)
	{
		const int32 Value = int32(Random() % 1000);
		// The key is always Value + 5, so a sort that moved a value without its key would break
		// the relation checked below.
		Items.Emplace(Value, Value + 5);
	}
	Items.Sort();
	// Sorting the other way right after the first sort forces elements to move again, this time
	// through the stable sort.
	Items.StableSort([](const FReplicatedItem& A, const FReplicatedItem& B) { return A.Value > B.Value; });
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		EXPECT_EQ(Items[Index].ReplicationKey, Items[Index].Value + 5);
		if (Index > 0)
		{
			EXPECT_GE(Items[Index - 1].Value, Items[Index].Value);
		}
	}
}

TEST(ArrayRelocation, NestedArraysAndFunctionsSurviveGrowth)
{
	TArray<TArray<int32>> Nested;
	TArray<TFunction<int32()>> Functions;
	for (int32 Index = 0; Index < 500; ++Index)
	{
		// The reference into Nested holds until the next add may reallocate, so Inner is filled
		// and copied within the same pass.
		TArray<int32>& Inner = Nested.AddDefaulted_GetRef();
		for (int32 Element = 0; Element <= Index % 7; ++Element)
		{
			Inner.Add(Index * 10 + Element);
		}
		// The lambda captures its own copy of the array, so each stored function owns heap memory
		// that has to survive growth of Functions.
		TArray<int32> Captured = Inner;
		Functions.Add([Captured, Index]() { return Captured.Num() + Index; });
	}
	Nested.RemoveAt(10, 5);
	Functions.RemoveAt(10, 5);

	TArray<TArray<int32>> Copy = Nested;
	// Writing through the copy shows that copying an outer array copies the inner arrays too.
	Copy[0][0] = -1;
	EXPECT_EQ(Nested[0][0], 0);

	ASSERT_EQ(Nested.Num(), 495);
	for (int32 Index = 0; Index < Nested.Num(); ++Index)
	{
		// Indices from 10 on have moved down by five. Index 10 was 15, so it holds 15 % 7 + 1 = 2
		// elements, ends in 151, and its function returns 17.
		const int32 Original = Index < 10 ? Index : Index + 5;
		ASSERT_EQ(Nested[Index].Num(), Original % 7 + 1);
		EXPECT_EQ(Nested[Index].Last(), Original * 10 + Original % 7);
		EXPECT_EQ(Functions[Index](), Original % 7 + 1 + Original);
	}
}

TEST(ArrayLifetime, EveryOperationConstructsAndDestroysEachElementOnce)
{
	// The counter is shared by all FCounted objects, so later counts are taken relative to this
	// value.
	const int32 LiveBefore = FCounted::NumLive;
	{
		TArray<FCounted> Array;
		// The steps run in order on the same Array and build on each other's result. Each is a
		// lambda so that its temporaries and the local Other are destroyed before the count is
		// compared. "Emplace self" passes a reference into the array that is growing, which must
		// still be readable when the new element is built.
		const std::vector<std::pair<const char*, std::function<void()>>> Steps = {
			{"Add", [&] { for (int32 I = 0; I < 40; ++I) { Array.Add(FCounted(I)); } }},
			{"Insert", [&] { Array.Insert(FCounted(-1), 3); }},
			{"Emplace self", [&] { Array.Emplace(Array[0]); }},
			{"RemoveAt range", [&] { Array.RemoveAt(5, 10); }},
			{"RemoveAtSwap", [&] { Array.RemoveAtSwap(1, 2); }},
			{"Remove value", [&] { Array.Remove(FCounted(20)); }},
			{"RemoveAll", [&] { Array.RemoveAll([](const FCounted& C) { return C.Value % 3 == 0; }); }},
			{"SetNum grow", [&] { Array.SetNum(60); }},
			{"SetNum shrink", [&] { Array.SetNum(10); }},
			{"Pop", [&] { Array.Pop(); }},
			{"Copy assign", [&] { TArray<FCounted> Other; Other.AddDefaulted(7); Array = Other; }},
			{"Move assign", [&] { TArray<FCounted> Other; Other.AddDefaulted(9); Array = MoveTemp(Other); }},
			{"Append", [&] { TArray<FCounted> Other; Other.AddDefaulted(4); Array.Append(Other); Array += Other; }},
			{"Reset", [&] { Array.Reset(); }},
			{"Init", [&] { Array.Init(FCounted(3), 12); }},
			{"Empty", [&] { Array.Empty(); }},
		};
		for (const auto& Step : Steps)
		{
			Step.second();
			EXPECT_EQ(FCounted::NumLive - LiveBefore, Array.Num()) << "after " << Step.first;
		}
	}
	// Checked after the scope ends, when Array and the stored steps are gone.
	EXPECT_EQ(FCounted::NumLive, LiveBefore);
}

TEST(ArrayRemoval, RemovalOperationsMatchTheirContracts)
{
	struct FCase
	{
		const char* Name;
		std::function<int32(TArray<int32>&)> Operation;
		std::vector<int32> Expected;
		// The number of elements removed for the Remove family, the popped value for Pop, and 0
		// where the operation returns nothing.
		int32 ExpectedResult;
	};
	// Two cases are easy to get wrong. RemoveAtSwap(4, 3) takes out 4, 3, 2 with a single element
	// behind them, so just that 1 moves into index 4. RemoveSwap(1) fills index 0 with the last
	// element, which is itself a 1, so the filled slot has to be examined again before moving on.
	const std::vector<FCase> Cases = {
		{"Remove takes every equal element, keeping order", [](TArray<int32>& A) { return A.Remove(2); }, {1, 3, 4, 3, 1}, 3},
		{"RemoveSingle takes the first", [](TArray<int32>& A) { return A.RemoveSingle(3); }, {1, 2, 2, 4, 3, 2, 1}, 1},
		{"RemoveSingle of a missing value", [](TArray<int32>& A) { return A.RemoveSingle(9); }, {1, 2, 3, 2, 4, 3, 2, 1}, 0},
		{"RemoveAt keeps the order of the tail", [](TArray<int32>& A) { A.RemoveAt(1, 3); return 0; }, {1, 4, 3, 2, 1}, 0},
		{"RemoveAtSwap fills from the end", [](TArray<int32>& A) { A.RemoveAtSwap(0); return 0; }, {1, 2, 3, 2, 4, 3, 2}, 0},
		{"RemoveAtSwap of a run longer than the tail", [](TArray<int32>& A) { A.RemoveAtSwap(4, 3); return 0; }, {1, 2, 3, 2, 1}, 0},
		{"RemoveAll with a predicate", [](TArray<int32>& A) { return A.RemoveAll([](int32 V) { return V > 2; }); }, {1, 2, 2, 2, 1}, 3},
		{"RemoveSwap removes every equal element", [](TArray<int32>& A) { return A.RemoveSwap(1); }, {2, 2, 3, 2, 4, 3}, 2},
		{"Pop returns the last", [](TArray<int32>& A) { return A.Pop(); }, {1, 2, 3, 2, 4, 3, 2}, 1},
	};
	for (const FCase& Case : Cases)
	{
		// A new array for each case, since the operations modify it.
		TArray<int32> Array{1, 2, 3, 2, 4, 3, 2, 1};
		const int32 Result = Case.Operation(Array);
		EXPECT_EQ(ToVector(Array), Case.Expected) << Case.Name;
		EXPECT_EQ(Result, Case.ExpectedResult) << Case.Name;
	}
}

TEST(ArraySearch, FindFamilyReportsFirstAndLastMatches)
{
	const TArray<int32> Array{5, 7, 9, 7, 11};
	EXPECT_EQ(Array.Find(7), 1);
	EXPECT_EQ(Array.FindLast(7), 3);
	EXPECT_EQ(Array.Find(8), INDEX_NONE);
	// -5 is neither a valid index nor INDEX_NONE, so both outcomes below prove that Find wrote to
	// it.
	int32 FoundIndex = -5;
	EXPECT_TRUE(Array.Find(9, FoundIndex));
	EXPECT_EQ(FoundIndex, 2);
	EXPECT_FALSE(Array.Find(4, FoundIndex));
	EXPECT_EQ(FoundIndex, INDEX_NONE);
	EXPECT_EQ(Array.IndexOfByKey(11), 4);
	EXPECT_EQ(Array.IndexOfByPredicate([](int32 V) { return V > 8; }), 2);
	EXPECT_EQ(Array.FindLastByPredicate([](int32 V) { return V < 8; }), 3);
	ASSERT_NE(Array.FindByPredicate([](int32 V) { return V > 10; }), nullptr);
	EXPECT_EQ(*Array.FindByPredicate([](int32 V) { return V > 10; }), 11);
	EXPECT_EQ(Array.FindByKey(3), nullptr);
	EXPECT_EQ(Array.FindByKey(9), &Array[2]);
	EXPECT_TRUE(Array.Contains(5));
	EXPECT_FALSE(Array.ContainsByPredicate([](int32 V) { return V % 2 == 0; }));
	// Filtering returns a new array and leaves the const source as it was.
	EXPECT_EQ(ToVector(Array.FilterByPredicate([](int32 V) { return V != 7; })), (std::vector<int32>{5, 9, 11}));
}

TEST(ArraySort, SortsMatchTheStandardLibraryOnRandomInput)
{
	std::mt19937 Random(42);
	// Covers empty, one and two elements, the sizes on both sides of 16, and larger runs.
	for (const int32 Count : {0, 1, 2, 15, 16, 17, 100, 1000, 5000})
	{
		TArray<int32> Array;
		std::vector<int32> Reference;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Fifty possible values force many duplicates in the larger arrays. Equal integers
			// can't be told apart, so the unstable Sort may still be compared element by element.
			const int32 Value = int32(Random() % 50);
			Array.Add(Value);
			Reference.push_back(Value);
		}
		TArray<int32> Descending = Array;
		Array.Sort();
		std::sort(Reference.begin(), Reference.end());
		EXPECT_EQ(ToVector(Array), Reference) << Count;

		Descending.Sort(TGreater<>());
		// Reversing the ascending reference gives the descending one, which again works because
		// equal integers are interchangeable.
		std::reverse(Reference.begin(), Reference.end());
		EXPECT_EQ(ToVector(Descending), Reference) << Count;
	}
}

TEST(ArraySort, PatternedInputsThatDefeatNaivePivotsStillSort)
{
	struct FPattern
	{
		const char* Name;
		std::function<int32(int32, int32)> Generate;
	};
	// With a count of 3000 the organ pipe climbs from 0 to 1499, continues with 1500 and falls to
	// 1, so nearly all its values come in pairs; the sawtooth repeats 0 to 16.
	const std::vector<FPattern> Patterns = {
		{"ascending", [](int32 Index, int32) { return Index; }},
		{"descending", [](int32 Index, int32 Count) { return Count - Index; }},
		{"all equal", [](int32, int32) { return 7; }},
		{"organ pipe", [](int32 Index, int32 Count) { return Index < Count / 2 ? Index : Count - Index; }},
		{"sawtooth", [](int32 Index, int32) { return Index % 17; }},
	};
	for (const FPattern& Pattern : Patterns)
	{
		TArray<int32> Array;
		for (int32 Index = 0; Index < 3000; ++Index)
		{
			Array.Add(Pattern.Generate(Index, 3000));
		}
		std::vector<int32> Reference = ToVector(Array);
		std::sort(Reference.begin(), Reference.end());
		// Copied before Array is sorted, so that StableSort gets the raw pattern too.
		TArray<int32> Stable = Array;
		Array.Sort();
		Stable.StableSort();
		EXPECT_EQ(ToVector(Array), Reference) << Pattern.Name;
		EXPECT_EQ(ToVector(Stable), Reference) << Pattern.Name;
	}
}

TEST(ArraySort, StableSortKeepsTheOrderOfEqualKeys)
{
	std::mt19937 Random(3);
	TArray<std::pair<int32, int32>> Pairs;
	for (int32 Index = 0; Index < 2000; ++Index)
	{
		// The index as second member makes pairs with equal keys distinguishable; ten keys over
		// 2000 pairs ensure long runs of ties.
		Pairs.Add({int32(Random() % 10), Index});
	}
	// The reference must be copied before Pairs is sorted, or std::stable_sort would start from an
	// order already settled.
	std::vector<std::pair<int32, int32>> Reference = ToVector(Pairs);
	auto ByKey = [](const std::pair<int32, int32>& A, const std::pair<int32, int32>& B) { return A.first < B.first; };
	Pairs.StableSort(ByKey);
	std::stable_sort(Reference.begin(), Reference.end(), ByKey);
	EXPECT_EQ(ToVector(Pairs), Reference);
}

TEST(ArraySort, ArraySortComparesPointeesWhileAlgoSortComparesPointers)
{
	int32 Values[4] = {30, 10, 40, 20};
	TArray<int32*> Pointers{&Values[0], &Values[1], &Values[2], &Values[3]};
	// TArray::Sort dereferences pointer elements, so the order becomes the addresses of 10, 20,
	// 30, 40, that is Values[1], [3], [0], [2].
	Pointers.Sort();
	EXPECT_EQ((std::vector<int32>{*Pointers[0], *Pointers[1], *Pointers[2], *Pointers[3]}), (std::vector<int32>{10, 20, 30, 40}));

	// Algo::Sort compares the addresses themselves, which rise with the index inside one C array,
	// so the original order returns.
	Algo::Sort(Pointers);
	EXPECT_EQ(ToVector(Pointers), (std::vector<int32*>{&Values[0], &Values[1], &Values[2], &Values[3]}));

	Algo::SortBy(Pointers, [](const int32* Pointer) { return -*Pointer; });
	EXPECT_EQ(*Pointers[0], 40);
}

TEST(ArrayIteration, RemoveCurrentVisitsEveryRemainingElement)
{
	TArray<int32> Array{1, 2, 2, 3, 4, 6, 7};
	TArray<int32> Visited;
	for (auto It = Array.CreateIterator(); It; ++It)
	{
		Visited.Add(*It);
		if (*It % 2 == 0)
		{
			// Removal slides the next element into the current slot, and the iterator steps back
			// so that ++It lands on it. Without that, the second 2 and the 6 would be skipped.
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(ToVector(Visited), (std::vector<int32>{1, 2, 2, 3, 4, 6, 7}));
	EXPECT_EQ(ToVector(Array), (std::vector<int32>{1, 3, 7}));

	// The range-for iterators also serve the standard algorithms.
	EXPECT_EQ(std::find(Array.begin(), Array.end(), 3) - Array.begin(), 1);
	EXPECT_EQ(std::count_if(AsConst(Array).begin(), AsConst(Array).end(), [](int32 V) { return V > 2; }), 2);

	int32 Sum = 0;
	for (auto It = AsConst(Array).CreateConstIterator(); It; ++It)
	{
		Sum += *It * (It.GetIndex() + 1);
	}
	// Each value is weighted by its index plus one: 1 * 1, 3 * 2 and 7 * 3.
	EXPECT_EQ(Sum, 1 + 6 + 21);
}

TEST(ArrayDeathTest, MisuseStopsTheProgram)
{
	TArray<int32> Array{1, 2, 3};
	// EXPECT_DEATH runs its statement in a child process, so Array still holds three elements for
	// the next checks.
	EXPECT_DEATH(Array[3] = 0, "out of bounds");
	// Index 2 is valid by itself; the count of 2 is what runs past the end.
	EXPECT_DEATH(Array.RemoveAt(2, 2), "RemoveAt");
	EXPECT_DEATH(for (int32 Value : Array) { Array.Add(Value); }, "changed during ranged-for");
}

TEST(ArrayCapacity, SlackFollowsReserveEmptyAndShrink)
{
	TArray<int32> Array;
	EXPECT_EQ(Array.Max(), 0);
	EXPECT_EQ(Array.GetAllocatedSize(), 0u);
	Array.Reserve(100);
	// Reserve may round up, so this is a lower bound, whereas Empty(10) and Shrink below must give
	// exact capacities.
	EXPECT_GE(Array.Max(), 100);
	// Kept so that an unchanged address can prove that the hundred adds did not reallocate.
	int32* const Reserved = Array.GetData();
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Array.Add(Index);
	}
	EXPECT_EQ(Array.GetData(), Reserved) << "adding within the reserve reallocated";
	Array.Empty(10);
	EXPECT_EQ(Array.Num(), 0);
	EXPECT_EQ(Array.Max(), 10);
	Array.Add(1);
	Array.Shrink();
	EXPECT_EQ(Array.Max(), 1);
	EXPECT_EQ(Array.GetAllocatedSize(), sizeof(int32));
	Array.Reset();
	// Reset drops the elements but keeps the allocation, unlike Empty.
	EXPECT_EQ(Array.Max(), 1);
}

TEST(ArrayInitialisation, ZeroedDefaultedAndUninitialisedAdds)
{
	struct FDefaulted
	{
		int32 Value = 17;
	};
	TArray<FDefaulted> Defaulted;
	Defaulted.AddDefaulted(3);
	// Growing through SetNum must run the default member initialiser too, giving 17 rather than 0.
	Defaulted.SetNum(5);
	for (const FDefaulted& Item : Defaulted)
	{
		EXPECT_EQ(Item.Value, 17);
	}

	TArray<int64> Zeroed;
	// The new elements have no defined value, so the loop writes them before anything reads them.
	Zeroed.AddUninitialized(4);
	for (int64& Value : Zeroed)
	{
		Value = -1;
	}
	// Cuts off two of the four -1 values. Their memory may still hold -1, so the growth that
	// follows has to clear it, not just raise the count.
	Zeroed.SetNum(2);
	Zeroed.SetNumZeroed(6);
	Zeroed.AddZeroed(2);
	EXPECT_EQ(ToVector(Zeroed), (std::vector<int64>{-1, -1, 0, 0, 0, 0, 0, 0}));
	// A value already present returns its first index, here 2; a new one is appended and returns
	// 8.
	EXPECT_EQ(Zeroed.AddUnique(0), 2);
	EXPECT_EQ(Zeroed.AddUnique(5), 8);
}

TEST(ArrayInlineAllocator, FirstElementsStayInsideTheArrayThenMoveToTheHeap)
{
	TArray<FReplicatedItem, TInlineAllocator<4>> Array;
	EXPECT_EQ(Array.Max(), 4);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Array.Emplace(Index, Index + 100);
	}
	// Byte pointers let the element address be tested against the bounds of the array object
	// itself.
	const unsigned char* Begin = reinterpret_cast<const unsigned char*>(&Array);
	const unsigned char* Data = reinterpret_cast<const unsigned char*>(Array.GetData());
	EXPECT_TRUE(Data >= Begin && Data < Begin + sizeof(Array)) << "the first elements are not inline";
	EXPECT_EQ(Array.GetAllocatedSize(), 0u);

	Array.Emplace(4, 104);
	Data = reinterpret_cast<const unsigned char*>(Array.GetData());
	EXPECT_FALSE(Data >= Begin && Data < Begin + sizeof(Array)) << "the fifth element is still inline";

	// The five elements are on the heap at this point, so this move covers the heap case.
	TArray<FReplicatedItem, TInlineAllocator<4>> Moved(MoveTemp(Array));
	EXPECT_EQ(Array.Num(), 0);
	Moved.RemoveAt(0, 2);
	// Three elements remain, few enough for the four inline slots, before the second move. The
	// survivors are 2, 3 and 4 with the keys 102 to 104.
	Moved.Shrink();
	TArray<FReplicatedItem, TInlineAllocator<4>> MovedAgain(MoveTemp(Moved));
	ASSERT_EQ(MovedAgain.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(MovedAgain[Index].Value, Index + 2);
		EXPECT_EQ(MovedAgain[Index].ReplicationKey, Index + 102);
	}
}

TEST(ArrayValue, CopyMoveCompareAndByteBuffers)
{
	const uint8 Bytes[] = {0xde, 0xad, 0xbe, 0xef};
	TArray<uint8> Buffer(Bytes, 4);
	Buffer.Append(Bytes, 2);
	ASSERT_EQ(Buffer.Num(), 6);
	EXPECT_EQ(std::memcmp(Buffer.GetData(), Bytes, 4), 0);
	EXPECT_EQ(Buffer.Last(), 0xad);
	// The argument counts back from the end. The buffer is de ad be ef de ad, so one before the
	// last is 0xde.
	EXPECT_EQ(Buffer.Last(1), 0xde);

	TArray<uint8> Copy = Buffer;
	EXPECT_TRUE(Copy == Buffer);
	Copy[0] = 0;
	EXPECT_TRUE(Copy != Buffer);

	TArray<uint8> Moved = MoveTemp(Copy);
	// The move must leave the source empty and without capacity, which shows that its storage was
	// taken rather than copied.
	EXPECT_TRUE(Copy.IsEmpty());
	EXPECT_EQ(Copy.Max(), 0);
	EXPECT_EQ(Moved.Num(), 6);

	TArray<int32> Short{1, 2};
	TArray<int32> Long{1, 2, 3};
	EXPECT_FALSE(Short == Long);
	Short.Insert({7, 8}, 1);
	EXPECT_EQ(ToVector(Short), (std::vector<int32>{1, 7, 8, 2}));
	// Swapping the ends of 1, 7, 8, 2 puts the 1 last, where Top reads it.
	Short.Swap(0, 3);
	EXPECT_EQ(Short.Top(), 1);
}

TEST(ArrayHeap, PushAndPopYieldTheSmallestFirst)
{
	std::mt19937 Random(11);
	TArray<int32> Heap;
	std::vector<int32> Reference;
	for (int32 Index = 0; Index < 200; ++Index)
	{
		const int32 Value = int32(Random() % 1000);
		Heap.HeapPush(Value);
		Reference.push_back(Value);
	}
	std::sort(Reference.begin(), Reference.end());
	std::vector<int32> Popped;
	while (!Heap.IsEmpty())
	{
		// The number already popped is the index of the next smallest value in the sorted
		// reference, so HeapTop is checked before each pop. Duplicates do no harm, as equal values
		// are interchangeable.
		EXPECT_EQ(Heap.HeapTop(), Reference[Popped.size()]);
		int32 Value = 0;
		Heap.HeapPop(Value);
		Popped.push_back(Value);
	}
	EXPECT_EQ(Popped, Reference);
}

TEST(ArrayView, ViewsSliceAndSortTheUnderlyingStorage)
{
	TArray<int32> Array{5, 4, 3, 2, 1};
	TArrayView<int32> View(Array);
	// The slice is a temporary view of indices 1 to 3 and does not own them, so sorting it turns
	// 4, 3, 2 into 2, 3, 4 inside Array and leaves both ends alone.
	Algo::Sort(View.Slice(1, 3));
	EXPECT_EQ(ToVector(Array), (std::vector<int32>{5, 2, 3, 4, 1}));
	TConstArrayView<int32> ConstView = Array;
	EXPECT_EQ(ConstView.Num(), 5);
	EXPECT_EQ(ConstView.Find(4), 3);
	EXPECT_EQ(ConstView.Right(2)[0], 4);
	// Asking for more than there is clamps to the five elements instead of failing.
	EXPECT_EQ(ConstView.Left(9).Num(), 5);
}

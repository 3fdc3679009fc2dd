// The union of boxes that the building keeps as its bounds: taking a box away keeps the union
// exactly while another box still reaches each face it reached, and asks for a walk otherwise.
#include "CoreMinimal.h"
#include "Data/TavrinBoxUnion.h"

#include <gtest/gtest.h>

namespace
{
	FBox Box(float MinX, float MinY, float MinZ, float MaxX, float MaxY, float MaxZ)
	{
		return FBox(FVector(MinX, MinY, MinZ), FVector(MaxX, MaxY, MaxZ));
	}

	FBox UnionOf(const TArray<FBox>& Boxes)
	{
		FBox Union(ForceInit);
		for (const FBox& One : Boxes)
		{
			Union += One;
		}
		return Union;
	}
}

TEST(TavrinBoxUnion, RemovingABoxKeepsTheUnionWhileAnotherReachesEveryFaceItReached)
{
	const FBox Inner = Box(1, 1, 1, 2, 2, 2);
	const FBox Left = Box(0, 1, 1, 2, 2, 2);
	const FBox LeftTwin = Box(0, 0.5f, 1, 1, 2, 2);
	const FBox Right = Box(1, 0, 0, 3, 3, 3);
	const struct
	{
		const char* Name;
		TArray<FBox> Added;
		FBox Removed;
		bool bKept;
	} Cases[] = {
		{ "inside every face", { Left, Inner, Right }, Inner, true },
		{ "the only box at a face", { Left, Inner, Right }, Left, false },
		{ "one of two at a face", { Left, LeftTwin, Right }, Left, true },
		{ "the same box twice", { Right, Right, Inner }, Right, true },
		{ "the last box", { Inner }, Inner, false },
		{ "an invalid box", { Inner }, FBox(ForceInit), true },
	};
	for (const auto& Case : Cases)
	{
		FTavrinBoxUnion Union;
		for (const FBox& One : Case.Added)
		{
			Union.Add(One);
		}
		Union.Add(FBox(ForceInit));
		ASSERT_TRUE(Union.Get().Min.Equals(UnionOf(Case.Added).Min, 0.0f)) << Case.Name;
		ASSERT_TRUE(Union.Get().Max.Equals(UnionOf(Case.Added).Max, 0.0f)) << Case.Name;
		EXPECT_EQ(Union.Remove(Case.Removed), Case.bKept) << Case.Name;
		if (!Case.bKept)
		{
			continue;
		}
		TArray<FBox> Left = Case.Added;
		Left.RemoveSingle(Case.Removed);
		EXPECT_TRUE(Union.Get().Min.Equals(UnionOf(Left).Min, 0.0f)) << Case.Name;
		EXPECT_TRUE(Union.Get().Max.Equals(UnionOf(Left).Max, 0.0f)) << Case.Name;
	}
}

TEST(TavrinBoxUnion, CountsFollowAStreamOfAdditionsAndRemovals)
{
	// Boxes on a small grid, many sharing faces; after each removal that is kept, the union must
	// be that of the boxes left; after one that is not, it is made again from them.
	TArray<FBox> Boxes;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		const float X = float(Index % 5);
		const float Y = float((Index / 5) % 4);
		Boxes.Add(Box(X, Y, 0, X + 1 + (Index % 3), Y + 1, 1 + float(Index % 2)));
	}
	FTavrinBoxUnion Union;
	for (const FBox& One : Boxes)
	{
		Union.Add(One);
	}
	int32 Walks = 0;
	for (int32 Step = 0; Boxes.Num() > 1; ++Step)
	{
		const int32 Index = (Step * 7) % Boxes.Num();
		const FBox Gone = Boxes[Index];
		Boxes.RemoveAt(Index);
		if (!Union.Remove(Gone))
		{
			++Walks;
			Union.Reset();
			for (const FBox& One : Boxes)
			{
				Union.Add(One);
			}
		}
		ASSERT_TRUE(Union.Get().Min.Equals(UnionOf(Boxes).Min, 0.0f)) << Step;
		ASSERT_TRUE(Union.Get().Max.Equals(UnionOf(Boxes).Max, 0.0f)) << Step;
	}
	EXPECT_GT(Walks, 0);
	EXPECT_LT(Walks, 20) << "most removals keep the union";
}

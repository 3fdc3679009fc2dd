// How a builder lets go of its predicted placements in a standalone world that plays frame by frame:
// by age (an answered prediction sooner than an unanswered one), or, once answered, when a piece of
// its definition stands within 5 units of its spot. Each removal takes its preview with it, from the
// world and from the list that keeps previews alive, and leaves the other entries in order.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/WeakObjectPtr.h"
#include "Data/TavrinBuilding.h"
#include "PredictionTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// A power of two, so that ages add up exactly.
	constexpr float Frame = 0.5f;

	class TavrinBuilderPredictionReconcile : public ::testing::Test
	{
	protected:
		FWorld World;
		APredictionTestPawn* Pawn = nullptr;
		UPredictionTestBuilder* Builder = nullptr;
		ATavrinBuilding* Building = nullptr;
		UTavrinPieceDefinition* Wall = SimpleDefinition(TEXT("PD_PredictedWall"));
		UTavrinPieceDefinition* Other = SimpleDefinition(TEXT("PD_OtherWall"));

		void SetUp() override
		{
			APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APredictionTestPawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			Controller->Possess(Pawn);
			Builder = Pawn->Builder;
			ASSERT_TRUE(Builder->IsLocalBuilder());
			Building = World.SpawnBuilding(FVector(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
		}

		TArray<int32> Ids() const
		{
			TArray<int32> Out;
			for (const FTavrinLocalPrediction& Entry : Builder->ReadPredictions())
			{
				Out.Add(Entry.RequestId);
			}
			return Out;
		}

		// The preview list holds exactly the live entries' previews, in their order.
		void ExpectPreviewsMatchEntries() const
		{
			TArray<UStaticMeshComponent*> Expected;
			for (const FTavrinLocalPrediction& Entry : Builder->ReadPredictions())
			{
				ASSERT_NE(Entry.Preview, nullptr);
				EXPECT_FALSE(Entry.Preview->IsBeingDestroyed());
				Expected.Add(Entry.Preview);
			}
			EXPECT_EQ(Builder->ReadPreviewList(), Expected);
		}
	};
}

TEST_F(TavrinBuilderPredictionReconcile, EachEntryGoesWhenItsPieceIsSeenOrItsTimeRunsOut)
{
	enum class EStanding
	{
		Nothing,
		Same,
		OtherDefinition,
	};
	const struct
	{
		const char* Name;
		bool bConfirmed;
		EStanding Standing;
		float Offset; // of the standing piece from the predicted spot, along X
		int32 GoneAfterFrames;
	} Cases[] = {
		{ "unanswered, nothing there: more than 8 s", false, EStanding::Nothing, 0.0f, 17 },
		{ "unanswered, its piece right there: still 8 s", false, EStanding::Same, 0.0f, 17 },
		{ "answered, nothing there: more than 4 s", true, EStanding::Nothing, 0.0f, 9 },
		{ "answered, its piece 3 units off: next frame", true, EStanding::Same, 3.0f, 1 },
		{ "answered, its piece exactly 5 units off: next frame", true, EStanding::Same, 5.0f, 1 },
		{ "answered, its piece 6 units off: 4 s", true, EStanding::Same, 6.0f, 9 },
		{ "answered, another definition right there: 4 s", true, EStanding::OtherDefinition, 0.0f, 9 },
	};
	const int32 Count = UE_ARRAY_COUNT(Cases);
	TArray<TWeakObjectPtr<UStaticMeshComponent>> Previews;
	const float Start = World.Get()->GetTimeSeconds();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Spots far apart, so that no case sees another's piece.
		const FVector Spot(0.0f, 1000.0f * Index, 100.0f);
		const FTransform At(FRotator(0.0f, 90.0f, 0.0f), Spot);
		Builder->SeedPrediction(Index + 1, Wall, At, Start, Cases[Index].bConfirmed);
		Previews.Add(Builder->ReadPredictions().Last().Preview);
		if (Cases[Index].Standing != EStanding::Nothing)
		{
			UTavrinPieceDefinition* Standing = Cases[Index].Standing == EStanding::Same ? Wall : Other;
			ASSERT_GT(Building->AddPiece(Standing, 0, FTransform(At.GetRotation(), Spot + FVector(Cases[Index].Offset, 0.0f, 0.0f)), TArray<float>(), true, -1.0f, 0), 0);
		}
	}

	for (int32 Frames = 1; Frames <= 18; ++Frames)
	{
		World.Tick(Frame);
		SCOPED_TRACE(testing::Message() << "after frame " << Frames);
		TArray<int32> Expected;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const bool bGone = Frames >= Cases[Index].GoneAfterFrames;
			if (!bGone)
			{
				Expected.Add(Index + 1);
			}
			EXPECT_EQ(!Previews[Index].IsValid() || Previews[Index]->IsBeingDestroyed(), bGone) << Cases[Index].Name;
		}
		EXPECT_EQ(Ids(), Expected);
		ExpectPreviewsMatchEntries();
	}
	EXPECT_EQ(Builder->ReadPredictions().Num(), 0);
	EXPECT_EQ(Builder->ReadPreviewList().Num(), 0);
}

TEST_F(TavrinBuilderPredictionReconcile, AnsweredEntriesAreMatchedInEveryRegisteredBuildingAndLateComersToo)
{
	// One entry's piece stands in a second building, and arrives only after a few frames.
	const FVector Spot(2000.0f, 0.0f, 50.0f);
	Builder->SeedPrediction(7, Wall, FTransform(Spot), World.Get()->GetTimeSeconds(), true);
	Builder->SeedPrediction(8, Wall, FTransform(Spot + FVector(0.0f, 800.0f, 0.0f)), World.Get()->GetTimeSeconds(), true);
	World.Tick(Frame, 3);
	EXPECT_EQ(Ids(), TArray<int32>({ 7, 8 }));

	ATavrinBuilding* Second = World.SpawnBuilding(FVector(1500.0f, 0.0f, 0.0f), 30.0f);
	ASSERT_NE(Second, nullptr);
	ASSERT_GT(Second->AddPiece(Wall, 0, FTransform(Spot + FVector(0.0f, 0.0f, 2.0f)), TArray<float>(), true, -1.0f, 0), 0);
	World.Tick(Frame);
	EXPECT_EQ(Ids(), TArray<int32>({ 8 }));
	ExpectPreviewsMatchEntries();
}

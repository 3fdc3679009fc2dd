// What the building keeps per piece between changes (contact hulls, locations, bounds, the id
// look-up of the stability graph) must give the answers a fresh computation gives: after the
// building has moved, and whatever ids its pieces carry.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "TavrinBuildingTestUtils.h"
#include "TavrinBuildingTwinCheck.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	class TavrinBuildingDerivedCache : public FOneBuildingTest
	{
	};
}

TEST_F(TavrinBuildingDerivedCache, ContactsAfterTheBuildingMovedUseItsNewPlace)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	const int32 First = Add(Building, Block, Building->GetActorLocation());
	Building->FlushPendingWork();

	const FVector Moved(1000.0f, 2000.0f, 0.0f);
	Building->SetActorLocationAndRotation(Moved, FRotator(0.0f, 90.0f, 0.0f));
	ASSERT_TRUE(Building->GetPieceTransform(First).GetTranslation().Equals(Moved, 0.01f));

	// Five units from the first block where it stands now; far from where it stood.
	const int32 Touching = Add(Building, Block, Moved + FVector(305.0f, 0.0f, 0.0f), 90.0f);
	// Five units from where the first block stood before the move.
	const int32 Stale = Add(Building, Block, FVector(305.0f, 0.0f, 0.0f), 90.0f);
	ASSERT_NE(Touching, 0);
	ASSERT_NE(Stale, 0);
	EXPECT_EQ(Building->GetNeighbors()[Touching], (TArray<int32>{ First }));
	EXPECT_EQ(Building->GetNeighbors()[First], (TArray<int32>{ Touching }));
	EXPECT_EQ(Building->GetNeighbors()[Stale].Num(), 0);
}

TEST_F(TavrinBuildingDerivedCache, StabilityIsTheSameForCompactAndSparseIds)
{
	ASSERT_EQ(UTavrinSettings::Get()->StabilityMode, ETavrinStabilityMode::Weight);
	// Narrower than the floors, so that only the floor right above it touches it.
	FTierSetup Tier;
	Tier.Mesh = Mesh(TEXT("SM_Block"));
	UTavrinPieceDefinition* Foundation = Definition(TEXT("PD_CacheGround"), { Tier }, FVector(100.0f, 100.0f, 50.0f));
	Foundation->bIsFoundation = true;
	UTavrinPieceDefinition* Floor = SimpleDefinition(TEXT("PD_CacheFloor"));
	const struct
	{
		const TCHAR* Name;
		int32 FirstId;
		int32 Step;
	} Cases[] = {
		{ TEXT("compact"), 1, 1 },
		{ TEXT("sparse"), 1000000, 250000 },
	};
	float Y = 0.0f;
	for (const auto& Case : Cases)
	{
		ATavrinBuilding* Built = World.SpawnBuilding(FVector(0.0f, Y += 5000.0f, 0.0f));
		ASSERT_NE(Built, nullptr);
		const FVector Origin = Built->GetActorLocation();
		const int32 Ground = Add(Built, Foundation, Origin, 0.0f, Case.FirstId);
		const int32 Above = Add(Built, Floor, Origin + FVector(0, 0, 100), 0.0f, Case.FirstId + Case.Step);
		const int32 Beside = Add(Built, Floor, Origin + FVector(300, 0, 100), 0.0f, Case.FirstId + 2 * Case.Step);
		const int32 Alone = Add(Built, Floor, Origin + FVector(0, 0, 2000), 0.0f, Case.FirstId + 3 * Case.Step);
		ASSERT_EQ(Ground, Case.FirstId) << Case.Name;
		ASSERT_EQ(Alone, Case.FirstId + 3 * Case.Step) << Case.Name;
		Built->FlushPendingWork();
		EXPECT_FLOAT_EQ(Built->GetPieceStability(Ground), 1.0f) << Case.Name;
		EXPECT_NEAR(Built->GetPieceStability(Above), 0.9f, 1e-5f) << Case.Name;
		EXPECT_NEAR(Built->GetPieceStability(Beside), 0.585f, 1e-5f) << Case.Name;
		EXPECT_FLOAT_EQ(Built->GetPieceStability(Alone), 0.0f) << Case.Name;

		// A removal renumbers the records behind it; the graph must follow.
		Built->RemovePiece(Alone, ETavrinPieceEventType::Demolished);
		Built->RemovePiece(Ground, ETavrinPieceEventType::Demolished);
		Built->FlushPendingWork();
		EXPECT_FLOAT_EQ(Built->GetPieceStability(Above), 0.0f) << Case.Name;
		EXPECT_TRUE(Built->IsCollapsing(Above)) << Case.Name;
		EXPECT_TRUE(Built->IsCollapsing(Beside)) << Case.Name;
	}
}

TEST_F(TavrinBuildingDerivedCache, BoundsAfterTheBuildingMovedAreThoseOfItsNewPlace)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	const FVector Start = Building->GetActorLocation();
	Add(Building, Block, Start);
	const int32 Middle = Add(Building, Block, Start + FVector(400.0f, 0.0f, 0.0f));
	Add(Building, Block, Start + FVector(800.0f, 0.0f, 0.0f));
	Building->FlushPendingWork();

	const FVector Moved(1000.0f, 2000.0f, 0.0f);
	Building->SetActorLocationAndRotation(Moved, FRotator(0.0f, 90.0f, 0.0f));
	// Additions after the move, above and below, then the removal of a piece that reaches none of
	// the faces of the bounds as they were kept: they must be made again at the new place.
	Add(Building, Block, FVector(3000.0f, 5000.0f, 300.0f));
	Add(Building, Block, FVector(3000.0f, 5000.0f, -300.0f));
	Building->FlushPendingWork();
	ASSERT_TRUE(Building->RemovePiece(Middle, ETavrinPieceEventType::Demolished));
	Building->FlushPendingWork();
	const FBox Expected = TavrinTwinCheck::FullBounds(Building);
	ASSERT_TRUE(Building->GetCachedBounds().IsValid);
	EXPECT_TRUE(Building->GetCachedBounds().Min.Equals(Expected.Min, 0.0f)) << *Building->GetCachedBounds().ToString();
	EXPECT_TRUE(Building->GetCachedBounds().Max.Equals(Expected.Max, 0.0f)) << *Building->GetCachedBounds().ToString();
}

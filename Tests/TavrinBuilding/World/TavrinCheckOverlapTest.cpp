// Whether a placement is blocked: by placed pieces (decided by hulls shrunk by the tolerance, so
// touching passes), by this client's predicted pieces, and by world geometry that blocks pawns.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// The tests steer CheckOverlap through the project settings, which live on a class default
	// shared by the whole process. SetUp therefore remembers the two values it touches and
	// TearDown puts them back.
	class TavrinCheckOverlap : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		UTavrinPieceDefinition* Cube = nullptr;
		UTavrinSettings* Settings = nullptr;
		float SavedTolerance = 0.0f;
		bool bSavedWorldCheck = false;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			FTierSetup Tier;
			Tier.Mesh = Mesh(TEXT("SM_Cube"));
			// The extents are half sizes, so the cube is 100 units wide and two of them touch when
			// their centres are 100 apart. Most offsets below are chosen around that figure.
			Cube = Definition(TEXT("PD_Cube"), { Tier }, FVector(50.0f, 50.0f, 50.0f));
			Settings = GetMutableDefault<UTavrinSettings>();
			SavedTolerance = Settings->OverlapTolerance;
			bSavedWorldCheck = Settings->bCheckWorldOverlap;
			// Off unless a test turns it on, so the other results come from placed and predicted
			// pieces alone.
			Settings->bCheckWorldOverlap = false;
		}

		void TearDown() override
		{
			// Googletest also runs this after a failed assertion in the test body, so changed
			// settings don't reach the next test.
			Settings->OverlapTolerance = SavedTolerance;
			Settings->bCheckWorldOverlap = bSavedWorldCheck;
		}

		FTavrinPlacement At(const FVector& Location, float Yaw = 0.0f) const
		{
			FTavrinPlacement Placement;
			Placement.Piece = Cube;
			Placement.Transform = FTransform(FRotator(0.0f, Yaw, 0.0f), Location);
			return Placement;
		}

		// With the defaults there are no predicted pieces and no ignored components, which leaves
		// the placed pieces and, if configured, the world.
		bool Blocked(const FTavrinPlacement& Placement, const FTavrinPlacementContext& Context = FTavrinPlacementContext(), const TArray<UPrimitiveComponent*>& Ignore = TArray<UPrimitiveComponent*>()) const
		{
			return Subsystem->CheckOverlap(Placement, Context, Ignore);
		}

		// Without an owner the box becomes the root of a new plain actor; with one it is an extra
		// component on that actor. The fixed name is unique only within its actor, so an owner can
		// be given one such box.
		UBoxComponent* SpawnWorldBox(const FVector& Location, AActor* Owner = nullptr)
		{
			AActor* Actor = Owner ? Owner : World.Get()->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("WorldBox")));
			Box->SetBoxExtent(FVector(50.0f, 50.0f, 50.0f));
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			if (!Owner)
			{
				// An owner keeps its own root, since replacing it would change what the actor's
				// position depends on.
				Actor->SetRootComponent(Box);
			}
			Box->RegisterComponent();
			// Set as a world position, so the owner's own place and rotation don't shift the box.
			Box->SetWorldLocation(Location);
			return Box;
		}
	};
}

TEST_F(TavrinCheckOverlap, PlacedPiecesBlockOnlyBeyondTheTolerance)
{
	ATavrinBuilding* Building = World.SpawnBuilding();
	ASSERT_GT(Add(Building, Cube, FVector(0.0f, 0.0f, 0.0f)), 0);
	World.Tick();

	// The tolerance is taken off both hulls, so it counts twice. At offset 90 the cubes are 10
	// deep in each other: a tolerance of 4 takes off 8 and leaves 2, which blocks, while 5 takes
	// off all 10 and passes. At tolerance 40 each cube still measures 20 across, so two in the
	// same place overlap.
	const struct
	{
		float Offset;
		float Tolerance;
		bool bBlocked;
	} Cases[] = {
		{ 100.0f, 0.0f, false },  // faces touch exactly
		{ 100.0f, 5.0f, false },
		{ 99.995f, 0.0f, false }, // an overlap of 0.01 or less still separates
		{ 95.0f, 0.0f, true },
		{ 95.0f, 2.0f, true },    // 5 deep, 4 taken off
		{ 95.0f, 2.5f, false },   // 5 deep, 5 taken off
		{ 90.0f, 4.0f, true },
		{ 90.0f, 5.0f, false },
		{ 0.0f, 40.0f, true },    // shrinking never removes a piece standing in the same place
		{ 200.0f, 0.0f, false },
	};
	for (const auto& Case : Cases)
	{
		// The placed cube stays as it is between cases, so the tolerance must be read at each
		// check and not stored with the piece.
		Settings->OverlapTolerance = Case.Tolerance;
		EXPECT_EQ(Blocked(At(FVector(Case.Offset, 0.0f, 0.0f))), Case.bBlocked) << "offset " << Case.Offset << " tolerance " << Case.Tolerance;
	}
}

TEST_F(TavrinCheckOverlap, PiecesAreTestedWhereTheyStandInTheWorld)
{
	Settings->OverlapTolerance = 0.0f;
	// A turned building: its cube's corner reaches about 70.7 units along the world's X axis.
	ATavrinBuilding* Building = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f), 45.0f);
	ASSERT_GT(Add(Building, Cube, FVector(1000.0f, 0.0f, 0.0f), 45.0f), 0);
	World.Tick();
	// The new cube's near face is at 1115 - 50 = 1065, short of the corner at about 1070.7. An
	// unturned cube would end at 1050 and let it pass. At 1125 the face is at 1075, clear of the
	// corner.
	EXPECT_TRUE(Blocked(At(FVector(1115.0f, 0.0f, 0.0f)))) << "the corner reaches into the new cube";
	EXPECT_FALSE(Blocked(At(FVector(1125.0f, 0.0f, 0.0f))));
	EXPECT_FALSE(Blocked(At(FVector(1000.0f, 0.0f, 100.0f)))) << "resting on top";
}

TEST_F(TavrinCheckOverlap, APieceWhoseBoxLiesFarFromItsOriginBlocksWhereTheBoxIs)
{
	Settings->OverlapTolerance = 0.0f;
	// A thin beam 400 units out from its origin: its far corners lie almost exactly at its
	// bounding radius, and a scaled building carries them twice as far.
	FTierSetup Tier;
	Tier.Mesh = Mesh(TEXT("SM_Beam"));
	UTavrinPieceDefinition* Beam = Definition(TEXT("PD_Beam"), { Tier }, FVector(50.0f, 2.0f, 2.0f));
	Beam->Boxes[0].Center = FVector(400.0f, 0.0f, 0.0f);
	// At scale 1 the beam covers 350 to 450 along X. A cube at 495 starts at 445 and overlaps by
	// 5; at 500 it starts at 450 and touches. At scale 2 the beam covers 700 to 900, so the same
	// two results move to 945 and 950.
	const struct
	{
		float Scale;
		float Offset;
		bool bBlocked;
	} Cases[] = {
		{ 1.0f, 495.0f, true },
		{ 1.0f, 500.0f, false }, // the cube's face touches the beam's end
		{ 2.0f, 945.0f, true },
		{ 2.0f, 950.0f, false },
	};
	float BuildingX = 20000.0f;
	for (const auto& Case : Cases)
	{
		// Each case builds on ground of its own, 5000 units on, because beams from earlier cases
		// stay in the world and reach at most 900 units from their building.
		BuildingX += 5000.0f;
		ATavrinBuilding* Building = World.SpawnBuilding(FVector(BuildingX, 0.0f, 0.0f));
		Building->SetActorScale3D(FVector(Case.Scale));
		ASSERT_GT(Add(Building, Beam, FVector(BuildingX, 0.0f, 0.0f)), 0);
		World.Tick();
		EXPECT_EQ(Blocked(At(FVector(BuildingX + Case.Offset, 0.0f, 0.0f))), Case.bBlocked) << "scale " << Case.Scale << " offset " << Case.Offset;
	}
}

TEST_F(TavrinCheckOverlap, APredictedPieceBlocksOnlyWhereItIsPredicted)
{
	Settings->OverlapTolerance = 0.0f;
	FTavrinPlacementContext Client;
	FTavrinPredictedPiece& Predicted = Client.Predicted.AddDefaulted_GetRef();
	// Filled in completely before the next entry is added: growing the array may move its contents
	// and leave this reference pointing at old memory.
	Predicted.Piece = Cube;
	Predicted.Transform = FTransform(FVector(0.0f, 0.0f, 500.0f));
	FTavrinPredictedPiece& Empty = Client.Predicted.AddDefaulted_GetRef();
	Empty.Transform = FTransform(FVector(3000.0f, 0.0f, 0.0f));

	const FTavrinPlacementContext Server;
	EXPECT_TRUE(Blocked(At(FVector(50.0f, 0.0f, 500.0f)), Client));
	// The same spot with an empty context, so the block above can only come from the prediction
	// and not from something placed in the world.
	EXPECT_FALSE(Blocked(At(FVector(50.0f, 0.0f, 500.0f)), Server));
	EXPECT_FALSE(Blocked(At(FVector(100.0f, 0.0f, 500.0f)), Client)) << "touching a predicted piece passes";
	EXPECT_FALSE(Blocked(At(FVector(3000.0f, 0.0f, 0.0f)), Client)) << "an entry without definition holds nothing";
}

TEST_F(TavrinCheckOverlap, WorldGeometryBlocksOnlyWhenItBlocksPawns)
{
	Settings->OverlapTolerance = 2.0f;
	const FVector Spot(5000.0f, 0.0f, 0.0f);
	UBoxComponent* Box = SpawnWorldBox(Spot);

	EXPECT_FALSE(Blocked(At(Spot))) << "the world is not asked unless configured";
	Settings->bCheckWorldOverlap = true;
	EXPECT_TRUE(Blocked(At(Spot)));
	EXPECT_FALSE(Blocked(At(Spot + FVector(400.0f, 0.0f, 0.0f)))) << "nothing there";
	EXPECT_FALSE(Blocked(At(Spot), FTavrinPlacementContext(), { Box })) << "what the placement stands on never blocks";

	Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Overlap);
	EXPECT_FALSE(Blocked(At(Spot))) << "merely overlapping pawns";
	Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
	EXPECT_FALSE(Blocked(At(Spot))) << "ignoring pawns";
	// Set back to blocking and checked once more, so the pass that follows is due to the disabled
	// collision and not to the response left by the step before.
	Box->SetCollisionResponseToChannel(ECC_Pawn, ECR_Block);
	EXPECT_TRUE(Blocked(At(Spot)));
	Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Blocked(At(Spot))) << "collision disabled";
}

TEST_F(TavrinCheckOverlap, BuildingsAreLeftToTheHullTest)
{
	Settings->OverlapTolerance = 0.0f;
	Settings->bCheckWorldOverlap = true;
	// A blocking component carried by a building with no pieces where the new piece goes.
	ATavrinBuilding* Building = World.SpawnBuilding(FVector(8000.0f, 0.0f, 0.0f));
	// The building's only piece stands 600 units from its origin, so a cube at the origin meets
	// the added box and no hull.
	ASSERT_GT(Add(Building, Cube, FVector(8600.0f, 0.0f, 0.0f)), 0);
	World.Tick();
	SpawnWorldBox(FVector(8000.0f, 0.0f, 0.0f), Building);
	EXPECT_FALSE(Blocked(At(FVector(8000.0f, 0.0f, 0.0f))));
	EXPECT_TRUE(Blocked(At(FVector(8600.0f, 0.0f, 0.0f)))) << "its pieces still block through their hulls";

	// A cupboard's own collision, and a blocking component it gains later, are the piece's
	// business too.
	ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(9000.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Ward, nullptr);
	Subsystem->RegisterWard(Ward);
	SpawnWorldBox(FVector(9000.0f, 0.0f, 0.0f), Ward);
	EXPECT_FALSE(Blocked(At(FVector(9000.0f, 0.0f, 0.0f))));
	// The counterpart to the ward: an equal box on a plain actor does block, so the pass above is
	// due to the box's owner and not to the way the box was set up.
	SpawnWorldBox(FVector(9300.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Blocked(At(FVector(9300.0f, 0.0f, 0.0f)))) << "other actors still block";
}

TEST_F(TavrinCheckOverlap, APlacementWithoutPieceIsNeverBlocked)
{
	Settings->bCheckWorldOverlap = true;
	// The box stands at the origin, where an untouched transform puts the placement, so a check
	// that went on to the world without a piece would find something.
	SpawnWorldBox(FVector(0.0f, 0.0f, 0.0f));
	FTavrinPlacement Nothing;
	EXPECT_FALSE(Blocked(Nothing));
}

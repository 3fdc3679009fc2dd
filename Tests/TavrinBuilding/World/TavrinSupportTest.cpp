// The support and stability estimate of a new piece: contact through hulls grown by 3 units, the
// support factor by height (below, beside, above), the three stability modes over the stored
// values of the buildings' last flush, and the verdict the evaluation draws from it.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "TavrinEvaluationTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinEvaluationTest;

namespace
{
	class TavrinSupport : public ::testing::Test
	{
	protected:
		TavrinBuildingTest::FWorld World;
		FSettingsScope Settings;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		ATavrinBuilding* Building = nullptr;
		// Top face at Z 50 when standing at the origin.
		UTavrinPieceDefinition* Foundation = nullptr;
		// 300 wide, 300 high: resting on a foundation at the origin its centre is at Z 200.
		UTavrinPieceDefinition* Wall = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Building = World.SpawnBuilding();
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Builder"), -1);
			Foundation = Piece(TEXT("PD_SupportFoundation"), FVector(150.0f, 150.0f, 50.0f), 0.9f, 0.65f);
			Wall = Piece(TEXT("PD_SupportWall"), FVector(150.0f, 10.0f, 150.0f), 0.9f, 0.65f);
		}

		float Estimate(const FTavrinPlacement& Placement, bool& bSupported) const
		{
			return Subsystem->ComputeStability(Placement, bSupported);
		}

		ETavrinResult Evaluate(FTavrinPlacement& Placement) const
		{
			FTavrinPlacementContext Context;
			Context.Builder.PlayerId = TEXT("Builder");
			return Subsystem->EvaluatePlacement(Placement, Context, TArray<UPrimitiveComponent*>());
		}
	};
}

TEST_F(TavrinSupport, GapsUnderSixUnitsCloseThroughTheGrownHulls)
{
	ASSERT_GT(Place(Building, Foundation, FVector(0.0f, 0.0f, 0.0f), true), 0);
	const struct
	{
		float Gap;
		bool bSupported;
	} Cases[] = {
		{ 0.0f, true },
		{ 5.0f, true },
		{ 5.9f, true },
		{ 6.0f, false },
		{ 40.0f, false },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Wall, FVector(0.0f, 0.0f, 200.0f + Case.Gap), Building);
		bool bSupported = !Case.bSupported;
		const float Stability = Estimate(Placement, bSupported);
		EXPECT_EQ(bSupported, Case.bSupported) << "gap " << Case.Gap;
		EXPECT_FLOAT_EQ(Stability, Case.bSupported ? 0.9f : 0.0f) << "gap " << Case.Gap;
		EXPECT_EQ(Evaluate(Placement), Case.bSupported ? ETavrinResult::Ok : ETavrinResult::NeedsSupport) << "gap " << Case.Gap;
	}
}

TEST_F(TavrinSupport, ANeighbourWhoseBoxLiesFarFromItsOriginTouchesThroughItsGrownHull)
{
	// A thin beam 400 units out from its origin: the contact is at its far end, beyond its
	// bounding radius by the growth of its hull.
	UTavrinPieceDefinition* Beam = Piece(TEXT("PD_SupportBeam"), FVector(50.0f, 2.0f, 2.0f));
	Beam->Boxes[0].Center = FVector(400.0f, 0.0f, 0.0f);
	UTavrinPieceDefinition* Cube = Piece(TEXT("PD_SupportCube"), FVector(50.0f, 50.0f, 50.0f));
	ASSERT_GT(Place(Building, Beam, FVector(0.0f, 0.0f, 0.0f), true), 0);
	const struct
	{
		float Gap;
		bool bSupported;
	} Cases[] = {
		{ 5.0f, true },
		{ 5.9f, true },
		{ 6.0f, false },
	};
	for (const auto& Case : Cases)
	{
		bool bSupported = !Case.bSupported;
		Estimate(At(Cube, FVector(500.0f + Case.Gap, 0.0f, 0.0f), Building), bSupported);
		EXPECT_EQ(bSupported, Case.bSupported) << "gap " << Case.Gap;
	}
}

TEST_F(TavrinSupport, EachModeWeighsTheStoredValuesOfTheLastFlush)
{
	ASSERT_GT(Place(Building, Foundation, FVector(0.0f, 0.0f, 0.0f), true), 0);
	const int32 WallId = Place(Building, Wall, FVector(0.0f, 0.0f, 200.0f), false);
	ASSERT_GT(WallId, 0);
	ASSERT_FLOAT_EQ(Building->GetPieceStability(WallId), 0.9f) << "flushed in Weight mode";

	// A second wall on the foundation, and one that touches only the first wall, beside it: its
	// bottom at Z 90 stays clear of the foundation's top, its centre 40 above the wall's.
	const FTavrinPlacement OnFoundation = At(Wall, FVector(0.0f, 100.0f, 200.0f), Building);
	const FTavrinPlacement Beside = At(Wall, FVector(300.0f, 0.0f, 240.0f), Building);
	// The mode changes without a flush, so every row reads the values stored in Weight mode.
	const struct
	{
		ETavrinStabilityMode Mode;
		float OnFoundation;
		float Beside;
	} Cases[] = {
		{ ETavrinStabilityMode::Weight, 0.9f, 0.585f },
		{ ETavrinStabilityMode::Connected, 1.0f, 0.9f },
		{ ETavrinStabilityMode::Off, 1.0f, 0.9f },
	};
	for (const auto& Case : Cases)
	{
		Settings->StabilityMode = Case.Mode;
		bool bSupported = false;
		EXPECT_NEAR(Estimate(OnFoundation, bSupported), Case.OnFoundation, 1e-6f) << int32(Case.Mode);
		EXPECT_TRUE(bSupported);
		bSupported = false;
		EXPECT_NEAR(Estimate(Beside, bSupported), Case.Beside, 1e-6f) << int32(Case.Mode);
		EXPECT_TRUE(bSupported);
	}
}

TEST_F(TavrinSupport, CentresFiftyApartInHeightStandSideBySide)
{
	// A tall pillar whose tier carries 0.8 from below and 0.4 from beside; the cube touches its
	// side at every height below.
	UTavrinPieceDefinition* Pillar = Piece(TEXT("PD_SupportPillar"), FVector(50.0f, 50.0f, 200.0f), 0.8f, 0.4f);
	UTavrinPieceDefinition* Cube = Piece(TEXT("PD_SupportCube"), FVector(50.0f, 50.0f, 50.0f));
	ASSERT_GT(Place(Building, Pillar, FVector(0.0f, 0.0f, 0.0f), true), 0);
	const struct
	{
		float Height;
		float Stability;
		ETavrinResult Result;
	} Cases[] = {
		{ 120.0f, 0.8f, ETavrinResult::Ok },
		{ 50.01f, 0.8f, ETavrinResult::Ok },
		{ 50.0f, 0.4f, ETavrinResult::Ok },
		{ 0.0f, 0.4f, ETavrinResult::Ok },
		{ -50.0f, 0.4f, ETavrinResult::Ok },
		{ -50.01f, 0.0f, ETavrinResult::NeedsSupport },
		{ -120.0f, 0.0f, ETavrinResult::NeedsSupport },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Cube, FVector(100.0f, 0.0f, Case.Height), Building);
		bool bSupported = false;
		EXPECT_FLOAT_EQ(Estimate(Placement, bSupported), Case.Stability) << "height " << Case.Height;
		EXPECT_TRUE(bSupported) << "height " << Case.Height;
		EXPECT_EQ(Evaluate(Placement), Case.Result) << "height " << Case.Height;
		EXPECT_FLOAT_EQ(Placement.Stability, Case.Stability) << "height " << Case.Height;
	}
}

TEST_F(TavrinSupport, ANeighbourThatIgnoresStabilityTouchesButCarriesNothing)
{
	UTavrinPieceDefinition* Inert = Piece(TEXT("PD_SupportInert"), FVector(150.0f, 150.0f, 50.0f));
	Inert->bUsesStability = false;
	ASSERT_GT(Place(Building, Inert, FVector(0.0f, 0.0f, 0.0f), true), 0);
	// A foundation beside the inert one, clear of it: the wall across their seam rests on both.
	ASSERT_GT(Place(Building, Foundation, FVector(310.0f, 0.0f, 0.0f), true), 0);

	const struct
	{
		const char* Name;
		ETavrinStabilityMode Mode;
		float X;
		float Stability;
		ETavrinResult Result;
	} Cases[] = {
		{ "on the inert piece alone, Weight", ETavrinStabilityMode::Weight, -50.0f, 0.0f, ETavrinResult::NeedsSupport },
		{ "on the inert piece alone, Connected", ETavrinStabilityMode::Connected, -50.0f, 0.0f, ETavrinResult::NeedsSupport },
		{ "on the inert piece alone, Off", ETavrinStabilityMode::Off, -50.0f, 1.0f, ETavrinResult::Ok },
		{ "across the seam, Weight", ETavrinStabilityMode::Weight, 155.0f, 0.9f, ETavrinResult::Ok },
		{ "across the seam, Connected", ETavrinStabilityMode::Connected, 155.0f, 1.0f, ETavrinResult::Ok },
	};
	for (const auto& Case : Cases)
	{
		Settings->StabilityMode = Case.Mode;
		FTavrinPlacement Placement = At(Wall, FVector(Case.X, 0.0f, 200.0f), Building);
		bool bSupported = false;
		EXPECT_FLOAT_EQ(Estimate(Placement, bSupported), Case.Stability) << Case.Name;
		EXPECT_TRUE(bSupported) << Case.Name;
		EXPECT_EQ(Evaluate(Placement), Case.Result) << Case.Name;
	}
}

TEST_F(TavrinSupport, ANewPieceThatIgnoresStabilityTakesItsBestNeighbourAndIsNeverUnstable)
{
	// A weak foundation leaves the wall on it at 0.15. Flushed with no minimum, so that the wall
	// stays; the minimum the evaluation tests is set after.
	UTavrinPieceDefinition* Weak = Piece(TEXT("PD_SupportWeak"), FVector(150.0f, 150.0f, 50.0f), 0.15f, 0.15f);
	UTavrinPieceDefinition* Weakling = Piece(TEXT("PD_SupportWeakWall"), FVector(150.0f, 10.0f, 150.0f), 0.15f, 0.15f);
	Settings->MinStability = 0.0f;
	ASSERT_GT(Place(Building, Weak, FVector(0.0f, 0.0f, 0.0f), true), 0);
	const int32 WallId = Place(Building, Weakling, FVector(0.0f, 0.0f, 200.0f), false);
	ASSERT_FLOAT_EQ(Building->GetPieceStability(WallId), 0.15f);
	Settings->MinStability = 0.2f;

	UTavrinPieceDefinition* Inert = Piece(TEXT("PD_SupportInertWall"), FVector(150.0f, 10.0f, 150.0f));
	Inert->bUsesStability = false;
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		FVector Location;
		float Stability;
		ETavrinResult Result;
	} Cases[] = {
		{ "ignoring stability, beside the wall", Inert, FVector(300.0f, 0.0f, 240.0f), 0.15f, ETavrinResult::Ok },
		{ "ignoring stability, on wall and foundation", Inert, FVector(0.0f, 20.0f, 200.0f), 1.0f, ETavrinResult::Ok },
		{ "using stability, beside the wall", Wall, FVector(300.0f, 0.0f, 240.0f), 0.0225f, ETavrinResult::Unstable },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Case.Piece, Case.Location, Building);
		EXPECT_EQ(Evaluate(Placement), Case.Result) << Case.Name;
		EXPECT_FLOAT_EQ(Placement.Stability, Case.Stability) << Case.Name;
	}
}

TEST_F(TavrinSupport, InModeOffContactWithNeighboursAtZeroIsEnough)
{
	// A wall left hanging in the air holds 0 after a flush in Weight mode with no minimum.
	Settings->MinStability = 0.0f;
	const int32 Hanging = Place(Building, Wall, FVector(0.0f, 0.0f, 1000.0f), false);
	ASSERT_TRUE(Building->HasPiece(Hanging));
	ASSERT_FLOAT_EQ(Building->GetPieceStability(Hanging), 0.0f);
	Settings->MinStability = 0.2f;

	const struct
	{
		ETavrinStabilityMode Mode;
		ETavrinResult Result;
	} Cases[] = {
		{ ETavrinStabilityMode::Off, ETavrinResult::Ok },
		{ ETavrinStabilityMode::Connected, ETavrinResult::NeedsSupport },
		{ ETavrinStabilityMode::Weight, ETavrinResult::NeedsSupport },
	};
	for (const auto& Case : Cases)
	{
		Settings->StabilityMode = Case.Mode;
		FTavrinPlacement Placement = At(Wall, FVector(300.0f, 0.0f, 1000.0f), Building);
		EXPECT_EQ(Evaluate(Placement), Case.Result) << int32(Case.Mode);
		EXPECT_FLOAT_EQ(Placement.Stability, 0.0f) << int32(Case.Mode);
	}
}

TEST_F(TavrinSupport, PiecesOnlyAboveNeverCarryTheNewPiece)
{
	// A grounded block in the air, holding 1: the cube goes under it, touching its bottom face.
	UTavrinPieceDefinition* Cube = Piece(TEXT("PD_SupportAboveCube"), FVector(50.0f, 50.0f, 50.0f));
	ASSERT_GT(Place(Building, Cube, FVector(0.0f, 0.0f, 300.0f), true), 0);
	for (const ETavrinStabilityMode Mode : { ETavrinStabilityMode::Weight, ETavrinStabilityMode::Connected })
	{
		Settings->StabilityMode = Mode;
		FTavrinPlacement Placement = At(Cube, FVector(0.0f, 0.0f, 200.0f), Building);
		bool bSupported = false;
		EXPECT_FLOAT_EQ(Estimate(Placement, bSupported), 0.0f) << int32(Mode);
		EXPECT_TRUE(bSupported) << "it touches, but carries nothing";
		EXPECT_EQ(Evaluate(Placement), ETavrinResult::NeedsSupport) << int32(Mode);
	}
}

TEST_F(TavrinSupport, SupportComesFromAnyBuildingWhereItStands)
{
	// Another building, turned and moved; its foundation carries a wall of this building.
	ATavrinBuilding* Other = World.SpawnBuilding(FVector(5000.0f, 2000.0f, 100.0f), 30.0f);
	ASSERT_NE(Other, nullptr);
	ASSERT_GT(Place(Other, Foundation, FVector(5000.0f, 2000.0f, 100.0f), true, 30.0f), 0);

	const struct
	{
		const char* Name;
		ATavrinBuilding* Building;
		FVector Location;
		bool bSupported;
	} Cases[] = {
		{ "named with this building", Building, FVector(5000.0f, 2000.0f, 300.0f), true },
		{ "starting a building", nullptr, FVector(5000.0f, 2000.0f, 300.0f), true },
		{ "on the turned corner", Building, FVector(5000.0f, 2000.0f, 300.0f) + FRotator(0.0f, 30.0f, 0.0f).RotateVector(FVector(290.0f, 0.0f, 0.0f)), true },
		{ "past the turned corner", Building, FVector(5000.0f, 2000.0f, 300.0f) + FRotator(0.0f, 30.0f, 0.0f).RotateVector(FVector(310.0f, 0.0f, 0.0f)), false },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Wall, Case.Location, Case.Building, 30.0f);
		bool bSupported = !Case.bSupported;
		EXPECT_FLOAT_EQ(Estimate(Placement, bSupported), Case.bSupported ? 0.9f : 0.0f) << Case.Name;
		EXPECT_EQ(bSupported, Case.bSupported) << Case.Name;
	}
}

TEST_F(TavrinSupport, GroundedPiecesFoundationsAndAlwaysSupportedPiecesSkipTheTestAndHoldOne)
{
	// All in the air, far from any piece: only skipping the test lets them pass.
	UTavrinPieceDefinition* Footing = Piece(TEXT("PD_SupportFooting"), FVector(150.0f, 150.0f, 50.0f));
	Footing->bIsFoundation = true;
	UTavrinPieceDefinition* Prop = Piece(TEXT("PD_SupportProp"), FVector(20.0f, 20.0f, 20.0f));
	Prop->bAlwaysSupported = true;
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		bool bGrounded;
		ETavrinResult Result;
		float Stability;
	} Cases[] = {
		{ "a grounded wall", Wall, true, ETavrinResult::Ok, 1.0f },
		{ "a foundation", Footing, false, ETavrinResult::Ok, 1.0f },
		{ "an always supported prop", Prop, false, ETavrinResult::Ok, 1.0f },
		{ "a wall", Wall, false, ETavrinResult::NeedsSupport, 0.0f },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacement Placement = At(Case.Piece, FVector(0.0f, 0.0f, 3000.0f), Building);
		Placement.bGrounded = Case.bGrounded;
		Placement.Stability = 0.5f;
		EXPECT_EQ(Evaluate(Placement), Case.Result) << Case.Name;
		EXPECT_FLOAT_EQ(Placement.Stability, Case.Stability) << Case.Name;
	}
}

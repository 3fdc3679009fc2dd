// Ground placement and foundation fitting against real world collision: foundations raised to
// their clearance and height offset with stilts down to the ground under each footprint point,
// buried and missed ground, grid snapping to the nearest building's frame, slopes, and the traces
// that look through buildings and tool cupboards.
#include "CoreMinimal.h"
#include "CollisionQueryParams.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinGroundTestUtils.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace TavrinBuildingTest;
using namespace TavrinGroundTest;

namespace
{
	// Puts box components into a real world as ground and checks where the building subsystem
	// places pieces on them. Tests either call the steps directly, SampleGround for the heights
	// under a footprint, FitToGround for a foundation's height and stilts, SnapToBuildingGrid for
	// the cell, or go through PlaceOnGround, which combines them from a query and an aim hit. The
	// expected figures are worked out by hand from the default foundation's limits, so the first
	// test pins those limits. Fixture helpers hand in stale stilt lengths on purpose, so that
	// results which are not overwritten show up.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	// Rotations are compared by how far their axes part (about the angle between them, in
	// radians), which single precision resolves far better than the angle from the quaternions.
	constexpr float AngleTolerance = 1e-4f;

	// For a small angle the distance between two unit axes is about that angle, and the largest of
	// the three is taken because an axis near the turning axis hardly moves. A quaternion and its
	// negative have the same axes, so they count as equal.
	float TurnBetween(const FQuat& A, const FQuat& B)
	{
		return FMath::Max3((A.GetAxisX() - B.GetAxisX()).Size(), (A.GetAxisY() - B.GetAxisY()).Size(), (A.GetAxisZ() - B.GetAxisZ()).Size());
	}

	FQuat Yawed(float Yaw)
	{
		return FRotator(0.0f, Yaw, 0.0f).Quaternion();
	}

	class TavrinGroundPlacement : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		// The default content's square foundation: every ground limit at its default.
		UTavrinPieceDefinition* Foundation = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Foundation = Shaped(TEXT("PD_GroundFoundation"), ETavrinShape::SquareFoundation);
		}

		// Top is the middle of the box's upper face and not its centre, so a test can name the
		// ground height directly. A positive pitch makes the ground rise towards +X.
		UBoxComponent* Ground(const FVector& Top, const FVector& HalfExtent = FVector(5000.0f, 5000.0f, 50.0f), float Pitch = 0.0f)
		{
			return SpawnGround(World.Get(), Top, HalfExtent, Pitch);
		}

		// The aim hit of a look along the ray; asserts that the world is there.
		FHitResult Aim(const FVector& From, const FVector& To) const
		{
			FHitResult Hit;
			// A fatal assertion cannot be used in a function that returns a value, so a miss is
			// only recorded and the empty hit goes back to the test. Nothing is ignored here:
			// buildings and cupboards stop this trace.
			EXPECT_TRUE(World.Get()->LineTraceSingleByChannel(Hit, From, To, ECC_Visibility)) << "nothing under the aim";
			return Hit;
		}

		FHitResult AimDown(float X, float Y) const
		{
			return Aim(FVector(X, Y, 5000.0f), FVector(X, Y, -5000.0f));
		}

		static FTavrinPlacementQuery Query(UTavrinPieceDefinition* Piece, float ViewYaw = 0.0f, bool bGridSnap = false, int32 RotationIndex = 0)
		{
			FTavrinPlacementQuery Made;
			Made.Piece = Piece;
			// The view looks 30 degrees down, as a builder's would; only its yaw should affect the
			// placement.
			Made.ViewDirection = FRotator(-30.0f, ViewYaw, 0.0f).Vector();
			Made.bGridSnap = bGridSnap;
			Made.RotationIndex = RotationIndex;
			return Made;
		}

		FTavrinPlacement Place(const FTavrinPlacementQuery& InQuery, const FHitResult& Hit, TArray<UPrimitiveComponent*>* Ignore = nullptr) const
		{
			TArray<UPrimitiveComponent*> Own;
			FTavrinPlacement Placement;
			Placement.Piece = InQuery.Piece;
			// Six leftover lengths, a number no test expects, so a placement that fails to clear
			// or replace them is noticed.
			Placement.Stilts = { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f };
			// PlaceOnGround takes its ignore list by reference, so a local one stands in when the
			// test does not care about it.
			Subsystem->PlaceOnGround(InQuery, Hit, Placement, Ignore ? *Ignore : Own);
			return Placement;
		}

		ETavrinResult Fit(const UTavrinPieceDefinition* Piece, FTransform& Transform, float HeightOffset, bool bValidate, TArray<float>& Stilts, TArray<UPrimitiveComponent*>* Ignore = nullptr) const
		{
			Stilts = { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f };
			// Here a missing ignore list is passed on as null, which covers fitting without one.
			return Subsystem->FitToGround(Piece, Transform, HeightOffset, bValidate, Stilts, Ignore);
		}
	};
}

// The figures below follow from the default limits; a changed default shows here first.
TEST_F(TavrinGroundPlacement, TheDefaultFoundationHasTheLimitsTheFiguresAssume)
{
	EXPECT_EQ(Foundation->GroundClearance, 20.0f);
	// The base of a foundation lies this far below its origin: at Z 270 it is at 190.
	EXPECT_EQ(Foundation->FoundationDepth, 80.0f);
	EXPECT_EQ(Foundation->MaxStiltHeight, 400.0f);
	EXPECT_EQ(Foundation->MaxHeightOffset, 250.0f);
	// Five samples but four stilts, so the lists are not of the same length and must not be
	// assumed to be.
	EXPECT_EQ(Foundation->Footprint.Num(), 5);
	EXPECT_EQ(Foundation->StiltPoints.Num(), 4);
	EXPECT_TRUE(Foundation->bIsFoundation);
}

TEST_F(TavrinGroundPlacement, AFoundationSitsAtItsClearancePlusTheOffsetUpToTheMaximum)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	const struct
	{
		float Offset;
		float Z;
		// A stilt runs from the base to the ground and 12 further in. At Z 270 the base is at 190,
		// giving 202; at Z 20 the base is 60 under the ground and the stilt has no length.
		float Stilt;
	} Cases[] = {
		{ -50.0f, 20.0f, 0.0f }, // a negative offset never lowers it into the ground
		{ 0.0f, 20.0f, 0.0f },
		{ 69.0f, 89.0f, 21.0f }, // its base 9 above the ground: 9 + 12
		{ 250.0f, 270.0f, 202.0f },
		{ 1000.0f, 270.0f, 202.0f }, // the offset stops at MaxHeightOffset
		{ NaN, 20.0f, 0.0f },
		{ Inf, 270.0f, 202.0f },
		{ -Inf, 20.0f, 0.0f },
	};
	for (const auto& Case : Cases)
	{
		const FQuat Turn = Yawed(30.0f);
		// The starting height of 999 must not matter, while X, Y and the turn have to come through
		// the fitting unchanged.
		FTransform Transform(Turn, FVector(1234.0f, -567.0f, 999.0f));
		TArray<float> Stilts;
		// Without validation the fitting chooses the height: highest sample, plus the clearance of
		// 20, plus the offset held between 0 and 250. A NaN offset ends up as 0, and the
		// infinities at the two ends of the range.
		EXPECT_EQ(Fit(Foundation, Transform, Case.Offset, false, Stilts), ETavrinResult::Ok) << "offset " << Case.Offset;
		EXPECT_NEAR(Transform.GetLocation().Z, Case.Z, 1e-3f) << "offset " << Case.Offset;
		EXPECT_EQ(Transform.GetLocation().X, 1234.0f);
		EXPECT_EQ(Transform.GetLocation().Y, -567.0f);
		EXPECT_LT(TurnBetween(Transform.GetRotation(), Turn), AngleTolerance);
		ASSERT_EQ(Stilts.Num(), 4) << "one per stilt point, the old lengths gone";
		for (const float Stilt : Stilts)
		{
			EXPECT_NEAR(Stilt, Case.Stilt, 1e-3f) << "offset " << Case.Offset;
		}
	}
}

TEST_F(TavrinGroundPlacement, StiltsReachFromTheBaseToTheGroundAndAreCappedWhereTheyTravel)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	TArray<float> Heights;
	ASSERT_TRUE(Subsystem->SampleGround(Foundation, FTransform(FVector(0.0f, 0.0f, 100.0f)), Heights));
	// The cases lie within half a unit of the limits and are compared to 1e-4, so even a small
	// error in the ground height would spoil them.
	ASSERT_EQ(Heights[0], 0.0f) << "the gaps below need the ground exactly at 0";

	const struct
	{
		// The distance from the foundation's base down to the ground. A gap of 1 still needs no
		// stilt, while 1.5 gives 1.5 + 12 = 13.5.
		float Gap;
		// The limit is held against the full length before it is cut to 510 for storing. A gap of
		// 388 gives exactly 400 and passes, and 388.5 gives 400.5 and is too high.
		float MaxStiltHeight;
		float Stilt;
		ETavrinResult Result;
	} Cases[] = {
		{ 0.5f, 400.0f, 0.0f, ETavrinResult::Ok },
		{ 1.0f, 400.0f, 0.0f, ETavrinResult::Ok },
		{ 1.5f, 400.0f, 13.5f, ETavrinResult::Ok },
		{ 388.0f, 400.0f, 400.0f, ETavrinResult::Ok },
		{ 388.5f, 400.0f, 400.5f, ETavrinResult::TooHigh },
		{ 498.0f, 400.0f, 510.0f, ETavrinResult::TooHigh },
		{ 600.0f, 400.0f, 510.0f, ETavrinResult::TooHigh }, // 612 long, stored as 510
		{ 600.0f, 1000.0f, 510.0f, ETavrinResult::Ok },     // stored as 510 but allowed
	};
	for (const auto& Case : Cases)
	{
		// Set anew for each case, because the cases share the one definition.
		Foundation->MaxStiltHeight = Case.MaxStiltHeight;
		// Adding the depth puts the base, not the origin, at the wanted gap above the ground.
		const float Z = Foundation->FoundationDepth + Case.Gap;
		FTransform Transform(FVector(0.0f, 0.0f, Z));
		TArray<float> Stilts;
		EXPECT_EQ(Fit(Foundation, Transform, 0.0f, true, Stilts), Case.Result) << "gap " << Case.Gap;
		EXPECT_EQ(Transform.GetLocation().Z, Z) << "a validated foundation stays where it is";
		// A foundation that is too high still gets its stilt lengths, unlike one that is buried or
		// has missed the ground.
		ASSERT_EQ(Stilts.Num(), 4);
		for (const float Stilt : Stilts)
		{
			EXPECT_NEAR(Stilt, Case.Stilt, 1e-4f) << "gap " << Case.Gap;
		}
	}
}

TEST_F(TavrinGroundPlacement, AValidatedFoundationIsBuriedBelowAQuarterOfItsClearanceAboveTheHighestSample)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	// A rock under the first footprint corner only.
	Ground(FVector(150.0f, 150.0f, 40.0f), FVector(50.0f, 50.0f, 20.0f));
	// The rock's top at 40 is the highest sample, and a quarter of the clearance is 5, so 45 is
	// the lowest height that passes. Over the flat ground alone the limit would be 5, so at Z 10
	// only the rock makes the difference.
	const struct
	{
		float Z;
		ETavrinResult Result;
	} Cases[] = {
		{ 45.0f, ETavrinResult::Ok },
		{ 44.99f, ETavrinResult::Buried },
		{ 10.0f, ETavrinResult::Buried }, // clear of the ground everywhere but at the rock
		{ -100.0f, ETavrinResult::Buried },
	};
	for (const auto& Case : Cases)
	{
		FTransform Transform(FVector(0.0f, 0.0f, Case.Z));
		TArray<float> Stilts;
		EXPECT_EQ(Fit(Foundation, Transform, 0.0f, true, Stilts), Case.Result) << "Z " << Case.Z;
		// Validation judges the height it is given and must not move the foundation, even when it
		// refuses it.
		EXPECT_EQ(Transform.GetLocation().Z, Case.Z);
		// At Z 45 the base is below the ground, yet the four entries are there; only a refusal as
		// buried leaves the list empty.
		EXPECT_EQ(Stilts.Num(), Case.Result == ETavrinResult::Ok ? 4 : 0);
	}
}

TEST_F(TavrinGroundPlacement, EachStiltReachesTheGroundUnderItsOwnFootprintPoint)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	// Reaches from 100 to 200 in X and Y, so only the corner at (145, 145) stands on it.
	Ground(FVector(150.0f, 150.0f, 40.0f), FVector(50.0f, 50.0f, 20.0f));

	// Two footprint points, three stilts: the third has no sample of its own and reaches the top.
	UTavrinPieceDefinition* Short = Custom(TEXT("PD_GroundShortFootprint"), true);
	Short->Footprint = { FVector(150.0f, 150.0f, 0.0f), FVector(-150.0f, -150.0f, 0.0f) };
	Short->StiltPoints = { FVector(150.0f, 150.0f, -80.0f), FVector(-150.0f, -150.0f, -80.0f), FVector(0.0f, 0.0f, -80.0f) };
	UTavrinPieceDefinition* NoFootprint = Custom(TEXT("PD_GroundNoFootprint"), true);
	// Without a footprint the ground is sampled once, at the piece's origin.
	NoFootprint->StiltPoints = { FVector(0.0f, 0.0f, -80.0f) };
	UTavrinPieceDefinition* NoStilts = Custom(TEXT("PD_GroundNoStilts"), true);
	// With a footprint but no stilt points, the height is still fitted and the list of stilts
	// stays empty.
	NoStilts->Footprint = Foundation->Footprint;

	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		FVector Location;
		float Z;
		TArray<float> Stilts;
	} Cases[] = {
		// Raised 250 above the rock: base 230, 190 above the rock and 230 above the ground.
		{ "square foundation", Foundation, FVector(0.0f, 0.0f, 0.0f), 310.0f, { 202.0f, 242.0f, 242.0f, 242.0f } },
		{ "fewer footprint points than stilts", Short, FVector(0.0f, 0.0f, 0.0f), 310.0f, { 202.0f, 242.0f, 202.0f } },
		{ "sampled at its origin on the rock", NoFootprint, FVector(150.0f, 150.0f, 0.0f), 310.0f, { 202.0f } },
		{ "sampled at its origin beside it", NoFootprint, FVector(-150.0f, -150.0f, 0.0f), 270.0f, { 202.0f } },
		{ "no stilt points", NoStilts, FVector(0.0f, 0.0f, 0.0f), 310.0f, {} },
	};
	for (const auto& Case : Cases)
	{
		FTransform Transform(Case.Location);
		TArray<float> Stilts;
		// An offset of 250 raises every base far enough to need stilts, so a stilt matched to the
		// wrong sample shows as 202 in place of 242 or the other way round.
		EXPECT_EQ(Fit(Case.Piece, Transform, 250.0f, false, Stilts), ETavrinResult::Ok) << Case.Name;
		EXPECT_NEAR(Transform.GetLocation().Z, Case.Z, 1e-3f) << Case.Name;
		// Fatal, because the loop below indexes both lists by the same count.
		ASSERT_EQ(Stilts.Num(), Case.Stilts.Num()) << Case.Name;
		for (int32 Index = 0; Index < Stilts.Num(); ++Index)
		{
			EXPECT_NEAR(Stilts[Index], Case.Stilts[Index], 1e-3f) << Case.Name << " stilt " << Index;
		}
	}
}

TEST_F(TavrinGroundPlacement, OneMissedSampleLeavesTheFoundationWhereItWas)
{
	// Ground everywhere except beyond X 1000 and Y 1000 at once.
	UBoxComponent* West = Ground(FVector(-4000.0f, 0.0f, 0.0f), FVector(5000.0f, 10000.0f, 50.0f));
	// The two slabs overlap in an L shape: one ends at X 1000, the other at Y 1000. The corners at
	// (805, 1095) and (1095, 805) each stand on only one of them, so both components have to be
	// found.
	UBoxComponent* South = Ground(FVector(0.0f, -4000.0f, 0.0f), FVector(10000.0f, 5000.0f, 50.0f));
	// Only the first corner, at (1095, 1095), is over nothing.
	const FTransform Over(FVector(950.0f, 950.0f, 777.0f));

	// Starts with two old heights, which must be replaced and not added to.
	TArray<float> Heights = { 1.0f, 2.0f };
	TArray<UPrimitiveComponent*> Ignore;
	EXPECT_FALSE(Subsystem->SampleGround(Foundation, Over, Heights, &Ignore));
	ASSERT_EQ(Heights.Num(), 5) << "every point is sampled, the old heights gone";
	// A miss is marked with the lowest float, which cannot raise the highest sample, and sampling
	// goes on to the remaining points.
	EXPECT_EQ(Heights[0], TNumericLimits<float>::Lowest());
	for (int32 Index = 1; Index < 5; ++Index)
	{
		EXPECT_NEAR(Heights[Index], 0.0f, 1e-4f) << Index;
	}
	// Several points hit the same slab, so the list has to be kept free of duplicates.
	EXPECT_EQ(Ignore.Num(), 2) << "each ground component listed once";
	EXPECT_TRUE(Ignore.Contains(West));
	EXPECT_TRUE(Ignore.Contains(South));

	// A missing sample is refused whether the height is being chosen or only checked. The
	// transform and the stilts must not be left half fitted.
	for (const bool bValidate : { false, true })
	{
		FTransform Transform = Over;
		TArray<float> Stilts;
		EXPECT_EQ(Fit(Foundation, Transform, 100.0f, bValidate, Stilts), ETavrinResult::NotOnGround);
		EXPECT_EQ(Transform.GetLocation().Z, 777.0f);
		EXPECT_TRUE(Stilts.IsEmpty());
	}
}

TEST_F(TavrinGroundPlacement, TheGroundIsLookedForFromAboveTheHighestRaiseToBelowTheLongestStilt)
{
	// From 250 + 600 above the foundation to 400 + 80 + 900 below it.
	const struct
	{
		// Traces run from 850 above the piece to 1380 below it. The tops lie one unit inside the
		// upper end and one unit to either side of the lower end.
		float GroundTop;
		bool bFound;
	} Cases[] = {
		{ 849.0f, true },
		{ -1379.0f, true },
		{ -1381.0f, false },
	};
	float X = 0.0f;
	for (const auto& Case : Cases)
	{
		// The slabs are 1000 wide and stand 2000 apart, so a case cannot find the ground of the
		// one before it.
		X += 2000.0f;
		Ground(FVector(X, 0.0f, Case.GroundTop), FVector(500.0f, 500.0f, 5.0f));
		TArray<float> Heights;
		EXPECT_EQ(Subsystem->SampleGround(Foundation, FTransform(FVector(X, 0.0f, 0.0f)), Heights), Case.bFound) << "ground at " << Case.GroundTop;
		// The list has an entry for every footprint point even when the ground was missed, so a
		// caller must go by the result or the marker value and not by the count.
		ASSERT_EQ(Heights.Num(), 5);
		EXPECT_NEAR(Heights[4], Case.bFound ? Case.GroundTop : TNumericLimits<float>::Lowest(), 1e-3f);
	}

	TArray<float> Heights = { 1.0f };
	// Without a piece there is no footprint to sample: the call fails and empties the list.
	EXPECT_FALSE(Subsystem->SampleGround(nullptr, FTransform::Identity, Heights));
	EXPECT_TRUE(Heights.IsEmpty());
}

TEST_F(TavrinGroundPlacement, GroundTracesLookThroughBuildingsAndToolCupboardsOnly)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	// A roof slab 100 above the ground, drawn by a building's instances.
	UTavrinPieceDefinition* Roof = Custom(TEXT("PD_GroundRoof"), false);
	Roof->Tiers[0].Mesh = CollidingMesh(TEXT("SM_GroundRoof"), { TPair<FVector, FVector>(FVector(0.0f, 0.0f, 100.0f), FVector(400.0f, 400.0f, 10.0f)) });
	ATavrinBuilding* Building = World.SpawnBuilding();
	ASSERT_GT(Add(Building, Roof, FVector(0.0f, 0.0f, 0.0f)), 0);
	// Lets the building bring its instances up to date. The aim check in the loop would fail if
	// the roof had no collision by then.
	World.Tick();
	// A loose tool cupboard whose mesh hangs 100 above the ground.
	ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(3000.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Ward, nullptr);
	Ward->Mesh->SetStaticMesh(CollidingMesh(TEXT("SM_GroundWard"), { TPair<FVector, FVector>(FVector(0.0f, 0.0f, 100.0f), FVector(400.0f, 400.0f, 10.0f)) }));
	// Any other actor in the way still counts as ground.
	Ground(FVector(-3000.0f, 0.0f, 110.0f), FVector(400.0f, 400.0f, 10.0f));

	FCollisionQueryParams Params;
	Subsystem->IgnoreAllBuildings(Params);
	EXPECT_TRUE(Params.IsActorIgnored(Building));
	EXPECT_TRUE(Params.IsActorIgnored(Ward));
	// Exactly the building and the loose cupboard: the ground slabs are actors too and must not be
	// ignored.
	EXPECT_EQ(Params.GetIgnoredActors().Num(), 2);

	const struct
	{
		const char* Name;
		float X;
		float Ground;
	} Cases[] = {
		{ "under the building's roof", 0.0f, 0.0f },
		{ "under the cupboard", 3000.0f, 0.0f },
		{ "under a world slab", -3000.0f, 110.0f },
	};
	UTavrinPieceDefinition* Prop = Custom(TEXT("PD_GroundProp"), false);
	for (const auto& Case : Cases)
	{
		// The plain aim trace ignores nothing and must strike the slab, whose top is at 110.
		// Otherwise finding the ground beneath would prove nothing.
		EXPECT_GT(AimDown(Case.X, 0.0f).ImpactPoint.Z, 100.0f) << Case.Name << ": something really is in the way";

		TArray<float> Heights;
		EXPECT_TRUE(Subsystem->SampleGround(Foundation, FTransform(FVector(Case.X, 0.0f, 0.0f)), Heights)) << Case.Name;
		for (const float Height : Heights)
		{
			EXPECT_NEAR(Height, Case.Ground, 1e-3f) << Case.Name;
		}

		// A grid-snapped prop aimed at the ground looks for the ground again at its cell.
		FHitResult Hit;
		// The hit is made by hand at height 0, under the slabs, and 10 off the cell corner, so
		// snapping moves the prop and the ground is traced again there. The world slab at 110 is
		// within the 150 searched above the aim, so the prop ends on top of it.
		Hit.ImpactPoint = FVector(Case.X + 10.0f, 10.0f, 0.0f);
		Hit.ImpactNormal = FVector(0.0f, 0.0f, 1.0f);
		const FTavrinPlacement Placement = Place(Query(Prop, 0.0f, true), Hit);
		EXPECT_EQ(Placement.Result, ETavrinResult::Ok) << Case.Name;
		EXPECT_NEAR(Placement.Transform.GetLocation().Z, Case.Ground, 1e-3f) << Case.Name;
	}
}

TEST_F(TavrinGroundPlacement, GroundIsWhatBlocksTheConfiguredTraceChannel)
{
	// Low ground that only the visibility channel sees, a higher slab that only the first game
	// channel sees.
	UBoxComponent* Low = Ground(FVector(0.0f, 0.0f, 0.0f));
	// Each slab answers to only one of the two channels, so the height found tells which channel
	// was traced.
	Low->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Ignore);
	UBoxComponent* High = Ground(FVector(0.0f, 0.0f, 50.0f), FVector(1000.0f, 1000.0f, 10.0f));
	High->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
	High->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Block);

	UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
	const ECollisionChannel Saved = Settings->TraceChannel;
	UTavrinPieceDefinition* Prop = Custom(TEXT("PD_GroundChannelProp"), false);
	FHitResult Hit;
	// Lies between the two slabs, so that both are within reach of the search around the aim
	// height.
	Hit.ImpactPoint = FVector(10.0f, 10.0f, 20.0f);
	Hit.ImpactNormal = FVector(0.0f, 0.0f, 1.0f);
	for (const ECollisionChannel Channel : { ECC_Visibility, ECC_GameTraceChannel1 })
	{
		Settings->TraceChannel = Channel;
		const float Expected = Channel == ECC_Visibility ? 0.0f : 50.0f;
		TArray<float> Heights;
		EXPECT_TRUE(Subsystem->SampleGround(Foundation, FTransform::Identity, Heights));
		EXPECT_NEAR(Heights[0], Expected, 1e-3f) << "channel " << int32(Channel);
		EXPECT_NEAR(Place(Query(Prop, 0.0f, true), Hit).Transform.GetLocation().Z, Expected, 1e-3f) << "channel " << int32(Channel);
	}
	// The settings object is shared by the whole process, so the channel has to be put back for
	// later tests. The loop uses only non-fatal checks, so a failed one still gets here.
	Settings->TraceChannel = Saved;
}

TEST_F(TavrinGroundPlacement, SnappingToAGridTurnsInQuarterTurnsAndRoundsCellsHalfUp)
{
	const FTransform Building(Yawed(30.0f), FVector(1000.0f, 2000.0f, 50.0f));
	const struct
	{
		const char* Name;
		FTransform Frame;
		float Cell;
		// The position in the frame's own axes. Cells are found by adding half a cell and rounding
		// down: -160 in cells of 300 goes to -300, while -150 lies exactly on the half and goes up
		// to 0.
		FVector2D Local;
		// The yaw relative to the frame goes to the nearest quarter turn, so 44 gives 0, 46 gives
		// 90 and 170 gives 180.
		float LocalYaw;
		FVector2D Snapped;
		float SnappedYaw;
	} Cases[] = {
		{ "44 degrees", Building, 300.0f, FVector2D(0.0f, 0.0f), 44.0f, FVector2D(0.0f, 0.0f), 0.0f },
		{ "46 degrees", Building, 300.0f, FVector2D(0.0f, 0.0f), 46.0f, FVector2D(0.0f, 0.0f), 90.0f },
		{ "-46 degrees", Building, 300.0f, FVector2D(0.0f, 0.0f), -46.0f, FVector2D(0.0f, 0.0f), -90.0f },
		{ "100 degrees", Building, 300.0f, FVector2D(0.0f, 0.0f), 100.0f, FVector2D(0.0f, 0.0f), 90.0f },
		{ "170 degrees", Building, 300.0f, FVector2D(0.0f, 0.0f), 170.0f, FVector2D(0.0f, 0.0f), 180.0f },
		{ "in the building's cells", Building, 300.0f, FVector2D(310.0f, -160.0f), 10.0f, FVector2D(300.0f, -300.0f), 0.0f },
		{ "-150 rounds up", FTransform::Identity, 300.0f, FVector2D(-150.0f, 0.0f), 0.0f, FVector2D(0.0f, 0.0f), 0.0f },
		{ "-150.01 rounds down", FTransform::Identity, 300.0f, FVector2D(-150.01f, 0.0f), 0.0f, FVector2D(-300.0f, 0.0f), 0.0f },
		{ "149.99 and 150", FTransform::Identity, 300.0f, FVector2D(149.99f, 150.0f), 0.0f, FVector2D(0.0f, 300.0f), 0.0f },
		{ "a quarter cell", FTransform::Identity, 75.0f, FVector2D(37.5f, -37.51f), 0.0f, FVector2D(75.0f, -75.0f), 0.0f },
	};
	for (const auto& Case : Cases)
	{
		const FVector In = Case.Frame.TransformPosition(FVector(Case.Local.X, Case.Local.Y, 0.0f));
		// The height differs from the frame's 50 and the scale is not 1, so the result shows that
		// the height is taken from the input while the scale is reset.
		const FTransform Transform(Case.Frame.GetRotation() * Yawed(Case.LocalYaw), FVector(In.X, In.Y, 123.5f), FVector(2.0f, 2.0f, 2.0f));
		const FTransform Result = UTavrinBuildingSubsystem::SnapToBuildingGrid(Transform, Case.Frame, Case.Cell);
		const FVector Expected = Case.Frame.TransformPosition(FVector(Case.Snapped.X, Case.Snapped.Y, 0.0f));
		EXPECT_NEAR(Result.GetLocation().X, Expected.X, 1e-3f) << Case.Name;
		EXPECT_NEAR(Result.GetLocation().Y, Expected.Y, 1e-3f) << Case.Name;
		EXPECT_EQ(Result.GetLocation().Z, 123.5f) << Case.Name << ": the height is the input's";
		EXPECT_LT(TurnBetween(Result.GetRotation(), Case.Frame.GetRotation() * Yawed(Case.SnappedYaw)), AngleTolerance) << Case.Name;
		EXPECT_TRUE(Result.GetScale3D().Equals(FVector::OneVector)) << Case.Name;
	}

	// A cell of 1 or less leaves the transform as it came, scale and all.
	const FTransform Loose(Yawed(44.0f), FVector(-150.01f, 77.0f, 5.0f), FVector(2.0f, 2.0f, 2.0f));
	for (const float Cell : { 1.0f, 0.5f, 0.0f, -300.0f })
	{
		const FTransform Result = UTavrinBuildingSubsystem::SnapToBuildingGrid(Loose, Building, Cell);
		// A tolerance of zero: the transform must come back exactly, not go through the frame and
		// pick up rounding errors.
		EXPECT_TRUE(Result.Equals(Loose, 0.0f)) << "cell " << Cell;
	}
}

TEST_F(TavrinGroundPlacement, AGridSnappedFoundationTakesTheGridOfTheNearestBuildingWithin4000)
{
	// Wide enough that the foundation still has ground under it after a grid far away has shifted
	// it.
	Ground(FVector(0.0f, 0.0f, 0.0f), FVector(20000.0f, 20000.0f, 50.0f));
	struct FSpot
	{
		FVector Location;
		float Yaw;
	};
	const struct
	{
		const char* Name;
		TArray<FSpot> Buildings;
		int32 Frame; // index of the building whose grid is used, -1 for the world's
		// The expected cell in the chosen frame. In the second case the aim is (-3999, 0) from the
		// building, or about (-3463, 2000) in axes turned by 30 degrees, which rounds to (-3600,
		// 2100).
		FVector2D Cell;
	} Cases[] = {
		{ "no building: the world grid", {}, -1, FVector2D(0.0f, -300.0f) },
		{ "3999 away", { { FVector(4139.0f, -160.0f, 0.0f), 30.0f } }, 0, FVector2D(-3600.0f, 2100.0f) },
		{ "4000 away is too far", { { FVector(4140.0f, -160.0f, 0.0f), 30.0f } }, -1, FVector2D(0.0f, -300.0f) },
		{ "height does not count", { { FVector(2000.0f, 0.0f, 9000.0f), 0.0f } }, 0, FVector2D(-1800.0f, -300.0f) },
		{ "the nearest", { { FVector(3000.0f, 0.0f, 0.0f), 30.0f }, { FVector(1000.0f, 0.0f, 0.0f), 10.0f } }, 1, FVector2D(-900.0f, 0.0f) },
		{ "the first of two as near", { { FVector(1140.0f, -160.0f, 0.0f), 0.0f }, { FVector(-860.0f, -160.0f, 0.0f), 10.0f } }, 0, FVector2D(-900.0f, 0.0f) },
	};
	// Aimed at (140, -160), looking 44 degrees round: unsnapped, that is nearer no turn than a quarter.
	const FHitResult Hit = AimDown(140.0f, -160.0f);
	for (const auto& Case : Cases)
	{
		TArray<ATavrinBuilding*> Spawned;
		for (const FSpot& Spot : Case.Buildings)
		{
			Spawned.Add(World.SpawnBuilding(Spot.Location, Spot.Yaw));
		}
		// With no building in reach the identity frame stands for the world's grid.
		const FTransform Frame = Case.Frame >= 0 ? Spawned[Case.Frame]->GetActorTransform() : FTransform::Identity;

		const FTavrinPlacement Placement = Place(Query(Foundation, 44.0f, true), Hit);
		EXPECT_EQ(Placement.Result, ETavrinResult::Ok) << Case.Name;
		const FVector Expected = Frame.TransformPosition(FVector(Case.Cell.X, Case.Cell.Y, 0.0f));
		EXPECT_NEAR(Placement.Transform.GetLocation().X, Expected.X, 1e-2f) << Case.Name;
		EXPECT_NEAR(Placement.Transform.GetLocation().Y, Expected.Y, 1e-2f) << Case.Name;
		// The height comes from the ground and the clearance alone, even when the frame belongs to
		// a building at Z 9000.
		EXPECT_NEAR(Placement.Transform.GetLocation().Z, 20.0f, 1e-3f) << Case.Name;
		// Relative to frames turned by 0, 10 and 30 degrees, the view's 44 is 44, 34 and 14. These
		// are under 45, so the foundation lines up with its frame unturned.
		EXPECT_LT(TurnBetween(Placement.Transform.GetRotation(), Frame.GetRotation()), AngleTolerance) << Case.Name;

		for (ATavrinBuilding* Building : Spawned)
		{
			// Removed before the next case, where a leftover building could be nearer than the
			// ones under test.
			Building->Destroy();
		}
	}
}

TEST_F(TavrinGroundPlacement, AGridSnappedPieceThatIsNoFoundationSnapsToAQuarterCell)
{
	Ground(FVector(0.0f, 0.0f, 0.0f));
	UTavrinPieceDefinition* Prop = Custom(TEXT("PD_GroundGridProp"), false);
	UTavrinPieceDefinition* GridProp = Custom(TEXT("PD_GroundGridProp240"), false);
	// Gives props a cell of 60: 140 goes to 120 and -160 to -180. With the usual 300 the cell is
	// 75, and the same aim goes to (150, -150).
	GridProp->GridSize = 240.0f;
	UTavrinPieceDefinition* GridFoundation = Custom(TEXT("PD_GroundGridFoundation240"), true);
	GridFoundation->GridSize = 240.0f;
	UTavrinPieceDefinition* TinyProp = Custom(TEXT("PD_GroundGridProp4"), false);
	// A quarter of 4 is exactly 1, the largest cell that still counts as no grid.
	TinyProp->GridSize = 4.0f;
	UTavrinPieceDefinition* TinyFoundation = Custom(TEXT("PD_GroundGridFoundation1"), true);
	TinyFoundation->GridSize = 1.0f;

	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		FVector Expected;
		float Yaw;
	} Cases[] = {
		{ "foundation, cell 300", Foundation, FVector(0.0f, -300.0f, 20.0f), 0.0f },
		{ "prop, a quarter of 300", Prop, FVector(150.0f, -150.0f, 0.0f), 0.0f },
		{ "prop, a quarter of 240", GridProp, FVector(120.0f, -180.0f, 0.0f), 0.0f },
		{ "foundation, cell 240", GridFoundation, FVector(240.0f, -240.0f, 20.0f), 0.0f },
		// A cell of 1 or less keeps the aim point and the view's unsnapped yaw.
		{ "prop, a quarter of 4", TinyProp, FVector(140.0f, -160.0f, 0.0f), 44.0f },
		{ "foundation, cell 1", TinyFoundation, FVector(140.0f, -160.0f, 20.0f), 44.0f },
	};
	const FHitResult Hit = AimDown(140.0f, -160.0f);
	for (const auto& Case : Cases)
	{
		const FTavrinPlacement Placement = Place(Query(Case.Piece, 44.0f, true), Hit);
		EXPECT_EQ(Placement.Result, ETavrinResult::Ok) << Case.Name;
		// Foundations are expected at their clearance of 20, props directly on the ground at 0.
		EXPECT_TRUE(Placement.Transform.GetLocation().Equals(Case.Expected, 1e-2f)) << Case.Name << ": " << *Placement.Transform.GetLocation().ToString();
		EXPECT_LT(TurnBetween(Placement.Transform.GetRotation(), Yawed(Case.Yaw)), AngleTolerance) << Case.Name;
	}
	// The player's extra steps are quarter turns on the grid.
	EXPECT_LT(TurnBetween(Place(Query(Foundation, 44.0f, true, 1), Hit).Transform.GetRotation(), Yawed(90.0f)), AngleTolerance);
}

TEST_F(TavrinGroundPlacement, AGroundPlacementTurnsWithTheViewInRotationSteps)
{
	UBoxComponent* Floor = Ground(FVector(0.0f, 0.0f, 0.0f));
	UTavrinPieceDefinition* Prop = Custom(TEXT("PD_GroundTurnProp"), false);
	const struct
	{
		FVector ViewDirection;
		// The view's yaw is rounded to the nearest multiple of this step, then RotationIndex steps
		// are added: 50 rounds to 45 in steps of 15, and two more make 75. With a step of 0, taken
		// as 1, 50.4 rounds to 50 and three more make 53.
		float RotationStep;
		int32 RotationIndex;
		float Yaw;
	} Cases[] = {
		{ FRotator(0.0f, 50.0f, 0.0f).Vector(), 15.0f, 0, 45.0f },
		{ FRotator(0.0f, 53.0f, 0.0f).Vector(), 15.0f, 0, 60.0f },
		{ FRotator(-60.0f, 50.0f, 0.0f).Vector(), 15.0f, 2, 75.0f }, // looking down changes nothing
		{ FRotator(0.0f, 50.0f, 0.0f).Vector(), 15.0f, -1, 30.0f },
		{ FRotator(0.0f, -50.0f, 0.0f).Vector(), 15.0f, 0, -45.0f },
		{ FRotator(0.0f, 50.4f, 0.0f).Vector(), 0.0f, 3, 53.0f },     // a step below 1 counts as 1
		{ FVector(0.0f, 5.0f, 0.0f), 90.0f, 0, 90.0f },
		{ FVector(0.0f, 0.0f, 0.0f), 15.0f, 1, 15.0f },               // no direction: no view yaw
	};
	const FHitResult Hit = AimDown(120.0f, 80.0f);
	for (const auto& Case : Cases)
	{
		Prop->RotationStep = Case.RotationStep;
		FTavrinPlacementQuery Made = Query(Prop, 0.0f, false, Case.RotationIndex);
		// Replaces the direction made by Query, since some cases need one that is not a unit
		// vector or has no length at all.
		Made.ViewDirection = Case.ViewDirection;
		// The floor is listed beforehand, so adding the hit component without looking first would
		// make two entries.
		TArray<UPrimitiveComponent*> Ignore = { Floor };
		const FTavrinPlacement Placement = Place(Made, Hit, &Ignore);
		EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
		EXPECT_LT(TurnBetween(Placement.Transform.GetRotation(), Yawed(Case.Yaw)), AngleTolerance) << "expected yaw " << Case.Yaw << ", got " << Placement.Transform.Rotator().Yaw;
		// Off the grid, a prop takes the aim point exactly as it is, with no second trace.
		EXPECT_EQ(Placement.Transform.GetLocation(), Hit.ImpactPoint);
		EXPECT_EQ(Placement.Kind, ETavrinPlacementKind::Ground);
		EXPECT_EQ(Placement.Building, nullptr);
		EXPECT_EQ(Placement.AttachedTo, -1);
		EXPECT_TRUE(Placement.bGrounded);
		// A prop has no stilts, so the six stale lengths handed in must be gone.
		EXPECT_TRUE(Placement.Stilts.IsEmpty());
		EXPECT_EQ(Ignore.Num(), 1) << "the hit component is listed once";
	}

	// A foundation is fitted with the query's offset and lists the ground it stands on.
	FTavrinPlacementQuery Raised = Query(Foundation, 0.0f);
	Raised.HeightOffset = 100.0f;
	TArray<UPrimitiveComponent*> Ignore;
	const FTavrinPlacement Fitted = Place(Raised, Hit, &Ignore);
	EXPECT_EQ(Fitted.Result, ETavrinResult::Ok);
	EXPECT_TRUE(Fitted.Transform.GetLocation().Equals(FVector(120.0f, 80.0f, 120.0f), 1e-3f));
	// At Z 120 the base is 40 above the ground, and 12 more makes 52.
	EXPECT_EQ(Fitted.Stilts, TArray<float>({ 52.0f, 52.0f, 52.0f, 52.0f }));
	EXPECT_EQ(Ignore, TArray<UPrimitiveComponent*>({ Floor }));
	EXPECT_TRUE(Fitted.bGrounded);

	// A query without a piece is answered with a result of its own, even though the hit is good.
	EXPECT_EQ(Place(Query(nullptr), Hit).Result, ETavrinResult::NoPiece);
}

TEST_F(TavrinGroundPlacement, APropOnGroundSteeperThanItsMaximumIsTooSteepTiltedOrNot)
{
	UTavrinPieceDefinition* Upright = Custom(TEXT("PD_GroundUpright"), false);
	UTavrinPieceDefinition* Aligned = Custom(TEXT("PD_GroundAligned"), false);
	Aligned->bAlignToSurface = true;
	// The slopes of 34 and 36 degrees are chosen to lie just either side of this limit.
	ASSERT_EQ(Upright->MaxGroundSlope, 35.0f);

	const struct
	{
		float Slope;
		UTavrinPieceDefinition* Piece;
		bool bGridSnap;
		ETavrinResult Result;
		// Says whether the prop's up axis should follow the ground. A prop refused as too steep is
		// still turned to the surface, so the placement shows how it would have stood.
		bool bTilted;
	} Cases[] = {
		{ 36.0f, Upright, false, ETavrinResult::TooSteep, false },
		{ 36.0f, Aligned, false, ETavrinResult::TooSteep, true },
		{ 36.0f, Upright, true, ETavrinResult::TooSteep, false },
		{ 36.0f, Aligned, true, ETavrinResult::TooSteep, true },
		{ 34.0f, Upright, false, ETavrinResult::Ok, false },
		{ 34.0f, Aligned, true, ETavrinResult::Ok, true },
		{ 0.5f, Aligned, false, ETavrinResult::Ok, false }, // too flat to tilt
		{ 36.0f, Foundation, false, ETavrinResult::Ok, false }, // a foundation is never refused for the slope
	};
	float X = 0.0f;
	for (const auto& Case : Cases)
	{
		// Whole cells apart, so that a snapped prop lands on the ramp's corner of the grid.
		X += 7500.0f;
		// A ramp rising towards +X: its top faces (-sin, 0, cos).
		Ground(FVector(X, 0.0f, 0.0f), FVector(1000.0f, 1000.0f, 50.0f), Case.Slope);
		const float Radians = FMath::DegreesToRadians(Case.Slope);
		// Worked out from the angle and not taken from the hit, so the expected tilt does not
		// depend on the trace being checked.
		const FVector Normal(-FMath::Sin(Radians), 0.0f, FMath::Cos(Radians));
		const FHitResult Hit = AimDown(X + 10.0f, 10.0f);

		const FTavrinPlacement Placement = Place(Query(Case.Piece, 30.0f, Case.bGridSnap), Hit);
		const char* const Name = Case.Piece == Aligned ? "aligned" : "upright";
		EXPECT_EQ(Placement.Result, Case.Result) << Case.Slope << " degrees, " << Name;
		const FQuat Rotation = Placement.Transform.GetRotation();
		EXPECT_NEAR(Rotation.Size(), 1.0f, 1e-5f);
		EXPECT_TRUE(Rotation.GetUpVector().Equals(Case.bTilted ? Normal : FVector(0.0f, 0.0f, 1.0f), 1e-4f)) << Case.Slope << " degrees, " << Name;
		// Tilted or not, it faces the view's yaw (on a grid, the grid's) as nearly as the ground lets it.
		const FVector Up = Rotation.GetUpVector();
		// The wanted direction is laid flat into the plane the piece stands on. For an upright
		// piece that changes nothing; for a tilted one it gives the closest direction at right
		// angles to its up axis.
		const FVector Facing = FVector::VectorPlaneProject(Yawed(Case.bGridSnap ? 0.0f : 30.0f).GetForwardVector(), Up).GetSafeNormal();
		EXPECT_TRUE(Rotation.GetForwardVector().Equals(Facing, 1e-4f)) << Case.Slope << " degrees, " << Name;
		// A foundation is left out because its height comes from its highest sample and the
		// clearance, not from the point aimed at.
		if (Case.Piece != Foundation)
		{
			const FVector Location = Placement.Transform.GetLocation();
			// Unsnapped, the prop stands 10 up the slope, about 7.3 high at 36 degrees. Snapped,
			// it goes back to the middle of the ramp at height 0, so its height has to be found
			// again.
			EXPECT_NEAR(Location.Z, (Location.X - X) * FMath::Tan(Radians), 1e-2f) << "on the ramp";
		}
	}
}

TEST_F(TavrinGroundPlacement, AnAlignedPropAimedStraightAtAWallStandsOnItsFace)
{
	// A wall whose face at X 0 looks back at a viewer looking along -X: the face normal is
	// parallel to the prop's forward direction, which leaves the rotation no X hint of its own.
	Ground(FVector(-50.0f, 0.0f, 1000.0f), FVector(50.0f, 500.0f, 500.0f));
	UTavrinPieceDefinition* Aligned = Custom(TEXT("PD_GroundWallProp"), false);
	Aligned->bAlignToSurface = true;
	// A wall is a slope of 90 degrees, which the usual limit of 35 would refuse.
	Aligned->MaxGroundSlope = 91.0f;
	const FHitResult Hit = Aim(FVector(500.0f, 0.0f, 300.0f), FVector(-500.0f, 0.0f, 300.0f));
	ASSERT_TRUE(Hit.ImpactNormal.Equals(FVector(1.0f, 0.0f, 0.0f), 1e-5f));

	// A yaw of 180 faces along -X, straight into the wall. Projected onto the wall's face that
	// direction has no length, so the rotation needs another one to start from.
	const FTavrinPlacement Placement = Place(Query(Aligned, 180.0f), Hit);
	EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
	const FQuat Rotation = Placement.Transform.GetRotation();
	EXPECT_NEAR(Rotation.Size(), 1.0f, 1e-5f);
	EXPECT_TRUE(Rotation.GetUpVector().Equals(FVector(1.0f, 0.0f, 0.0f), 1e-5f));
	// The cross product of forward and right must give up. A degenerate or mirrored set of axes
	// would fail here even if the up axis alone were right.
	EXPECT_TRUE((Rotation.GetForwardVector() ^ Rotation.GetRightVector()).Equals(Rotation.GetUpVector(), 1e-5f)) << "a proper rotation";
}

TEST_F(TavrinGroundPlacement, AGridSnappedPropLooksForGroundFrom150AboveTo300BelowItsCell)
{
	UTavrinPieceDefinition* Prop = Custom(TEXT("PD_GroundWindowProp"), false);
	// Aimed at a ledge 30 in from a cell corner; the cell is a quarter of 300.
	const struct
	{
		const char* Name;
		// Measured against the aim height of 0, the search runs from 150 above to 300 below. The
		// slab at 165 is 10 thick, so its underside at 155 is still above the start of the trace.
		float GroundTop;
		bool bFound;
	} Cases[] = {
		{ "299 below", -299.0f, true },
		{ "301 below", -301.0f, false },
		{ "149 above", 149.0f, true },
		{ "above the window", 165.0f, false },
	};
	float X = 0.0f;
	for (const auto& Case : Cases)
	{
		// A whole number of 75 cells, so X is a cell corner and the aim 30 further on, less than
		// half a cell, snaps back to it.
		X += 1500.0f;
		Ground(FVector(X + 30.0f, 0.0f, 0.0f), FVector(10.0f, 10.0f, 10.0f));
		// Reaches 15 from the corner, while the ledge starts at 20, so the trace at the corner can
		// meet only this slab.
		UBoxComponent* Below = Ground(FVector(X, 0.0f, Case.GroundTop), FVector(15.0f, 15.0f, 5.0f));
		const FHitResult Hit = AimDown(X + 30.0f, 0.0f);
		ASSERT_NEAR(Hit.ImpactPoint.Z, 0.0f, 1e-4f);

		TArray<UPrimitiveComponent*> Ignore;
		const FTavrinPlacement Placement = Place(Query(Prop, 0.0f, true), Hit, &Ignore);
		EXPECT_EQ(Placement.Result, Case.bFound ? ETavrinResult::Ok : ETavrinResult::NotOnGround) << Case.Name;
		// On a miss the prop still moves to its cell but keeps the height of the aim.
		EXPECT_TRUE(Placement.Transform.GetLocation().Equals(FVector(X, 0.0f, Case.bFound ? Case.GroundTop : 0.0f), 1e-3f)) << Case.Name;
		// The ledge that was aimed at is not listed in either case, because the prop no longer
		// stands on it after snapping.
		EXPECT_EQ(Ignore, Case.bFound ? TArray<UPrimitiveComponent*>({ Below }) : TArray<UPrimitiveComponent*>()) << Case.Name;
	}

	// The query's ignored actors are looked through.
	X += 1500.0f;
	Ground(FVector(X + 30.0f, 0.0f, 0.0f), FVector(10.0f, 10.0f, 10.0f));
	UBoxComponent* Near = Ground(FVector(X, 0.0f, -100.0f), FVector(15.0f, 15.0f, 5.0f));
	Ground(FVector(X, 0.0f, -200.0f), FVector(15.0f, 15.0f, 5.0f));
	FTavrinPlacementQuery Through = Query(Prop, 0.0f, true);
	// The nearer slab at -100 would stop the trace; with its owner ignored the search goes on to
	// the one at -200, still within the 300.
	Through.IgnoreActors.Add(Near->GetOwner());
	const FTavrinPlacement Placement = Place(Through, AimDown(X + 30.0f, 0.0f));
	EXPECT_EQ(Placement.Result, ETavrinResult::Ok);
	EXPECT_NEAR(Placement.Transform.GetLocation().Z, -200.0f, 1e-3f);
}

// The placement search for one aim ray: what it answers when the aim finds nothing to stand on,
// which hits count as a piece's top face, how the ghost is turned, and that a query the server would
// refuse is refused before anything is traced.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "PhysicsEngine/BoxElem.h"
#include "Physics/PhysicsTestAccess.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "CodeLockTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace TavrinBuildingTest;

namespace
{
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();

	// A direction of the given yaw, pitched down by Down degrees.
	FVector Heading(float Yaw, float Down = 0.0f)
	{
		return FRotator(-Down, Yaw, 0.0f).Vector();
	}

	float YawOf(const FTavrinPlacement& Placement)
	{
		return FRotator::NormalizeAxis(Placement.Transform.Rotator().Yaw);
	}

	class TavrinPlacementSearch : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		UTavrinSettings* Settings = nullptr;
		ECollisionChannel SavedChannel = ECC_Visibility;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Settings = GetMutableDefault<UTavrinSettings>();
			SavedChannel = Settings->TraceChannel;
		}

		void TearDown() override
		{
			Settings->TraceChannel = SavedChannel;
		}

		// A piece whose tier mesh collides with its one box, so that placed pieces are hit.
		static UTavrinPieceDefinition* Piece(const TCHAR* Name, bool bGround, bool bOnPieces, const FVector& Extent = FVector(150.0f, 150.0f, 50.0f))
		{
			FTierSetup Tier;
			Tier.Mesh = Mesh(*FString::Printf(TEXT("SM_Search%.0fx%.0fx%.0f"), Extent.X, Extent.Y, Extent.Z), TEXT("Search"));
			if (Tier.Mesh->CollisionBoxes.Num() == 0)
			{
				FKBoxElem& Elem = Tier.Mesh->CollisionBoxes.AddDefaulted_GetRef();
				Elem.X = Extent.X * 2.0f;
				Elem.Y = Extent.Y * 2.0f;
				Elem.Z = Extent.Z * 2.0f;
				Tier.Mesh->LocalBounds = FBox(-Extent, Extent);
			}
			UTavrinPieceDefinition* Made = Definition(Name, { Tier }, Extent);
			Made->bCanPlaceOnGround = bGround;
			Made->bCanPlaceOnPieces = bOnPieces;
			Made->bIsFoundation = bGround && !bOnPieces;
			return Made;
		}

		static FTavrinPlacementQuery Query(UTavrinPieceDefinition* Definition, const FVector& From, const FVector& Direction, int32 RotationIndex = 0)
		{
			FTavrinPlacementQuery Made;
			Made.Piece = Definition;
			Made.Tier = 2;
			Made.ViewLocation = From;
			Made.ViewDirection = Direction;
			Made.MaxDistance = 650.0f;
			Made.RotationIndex = RotationIndex;
			return Made;
		}

		FTavrinPlacement Find(const FTavrinPlacementQuery& Made) const
		{
			return Subsystem->FindPlacement(Made, FTavrinPlacementContext());
		}

		// A blocking sphere carried by an actor; its hits resolve to no piece.
		USphereComponent* SpawnSphere(AActor* Owner, const FVector& Center, float Radius) const
		{
			USphereComponent* Sphere = NewObject<USphereComponent>(Owner, FName(TEXT("SearchSphere")));
			Sphere->SetSphereRadius(Radius);
			Sphere->SetCollisionProfileName(FName(TEXT("BlockAll")));
			if (Owner->GetRootComponent())
			{
				Sphere->SetupAttachment(Owner->GetRootComponent());
			}
			else
			{
				Owner->SetRootComponent(Sphere);
			}
			Sphere->RegisterComponent();
			Sphere->SetWorldLocation(Center);
			return Sphere;
		}

		void SpawnGround(const FVector& Center, const FVector& Extent) const
		{
			AActor* Actor = World.Get()->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("SearchGround")));
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Actor->SetRootComponent(Box);
			Box->RegisterComponent();
			Box->SetWorldLocation(Center);
		}
	};

	// The fields every placement that found nothing to stand on has.
	void ExpectNothingPlaced(const FTavrinPlacement& Found, const FString& Label)
	{
		EXPECT_EQ(Found.Kind, ETavrinPlacementKind::None) << *Label;
		EXPECT_EQ(Found.Building, nullptr) << *Label;
		EXPECT_EQ(Found.AttachedTo, -1) << *Label;
		EXPECT_EQ(Found.Stilts.Num(), 0) << *Label;
		EXPECT_EQ(Found.Stability, 1.0f) << *Label;
		EXPECT_FALSE(Found.bGrounded) << *Label;
		EXPECT_EQ(Found.Transform.GetScale3D(), FVector::OneVector) << *Label;
	}
}

TEST_F(TavrinPlacementSearch, NoPieceOrNoWorldAnswersNoPieceFirst)
{
	UTavrinPieceDefinition* Wall = Piece(TEXT("PD_SearchWall"), false, false);
	FTavrinPlacementQuery Nothing = Query(nullptr, FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f));
	Nothing.ViewLocation.X = NaN;
	const FTavrinPlacement Found = Find(Nothing);
	EXPECT_EQ(Found.Result, ETavrinResult::NoPiece) << "no piece is told before a bad number";
	EXPECT_EQ(Found.Piece, nullptr);
	EXPECT_EQ(Found.Tier, 2);

	UTavrinBuildingSubsystem* Loose = NewObject<UTavrinBuildingSubsystem>(GetTransientPackage());
	const FTavrinPlacement Worldless = Loose->FindPlacement(Query(Wall, FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f)), FTavrinPlacementContext());
	EXPECT_EQ(Worldless.Result, ETavrinResult::NoPiece);
	EXPECT_EQ(Worldless.Piece, Wall);
	EXPECT_EQ(Worldless.Tier, 2);
}

TEST_F(TavrinPlacementSearch, ANonFiniteQueryIsRefusedBeforeAnyTrace)
{
	UTavrinPieceDefinition* Foundation = Piece(TEXT("PD_SearchFoundation"), true, false);
	SpawnGround(FVector(0.0f, 0.0f, -50.0f), FVector(2000.0f, 2000.0f, 50.0f));
	const FTavrinPlacementQuery Sound = Query(Foundation, FVector(0.0f, 0.0f, 200.0f), Heading(0.0f, 45.0f));

	const int64 Before = FPhysicsTestAccess::GetLineTraceCount(World.Get());
	EXPECT_NE(Find(Sound).Result, ETavrinResult::InvalidRequest);
	EXPECT_GT(FPhysicsTestAccess::GetLineTraceCount(World.Get()), Before) << "a sound query traces its aim";

	const struct
	{
		const TCHAR* Label;
		void (*Spoil)(FTavrinPlacementQuery&);
	} Cases[] = {
		{ TEXT("view location NaN"), [](FTavrinPlacementQuery& Q) { Q.ViewLocation.Y = NaN; } },
		{ TEXT("view location +Inf"), [](FTavrinPlacementQuery& Q) { Q.ViewLocation.Z = Inf; } },
		{ TEXT("view direction NaN"), [](FTavrinPlacementQuery& Q) { Q.ViewDirection.X = NaN; } },
		{ TEXT("view direction -Inf"), [](FTavrinPlacementQuery& Q) { Q.ViewDirection.Z = -Inf; } },
		{ TEXT("max distance NaN"), [](FTavrinPlacementQuery& Q) { Q.MaxDistance = NaN; } },
		{ TEXT("max distance +Inf"), [](FTavrinPlacementQuery& Q) { Q.MaxDistance = Inf; } },
		{ TEXT("height offset NaN"), [](FTavrinPlacementQuery& Q) { Q.HeightOffset = NaN; } },
		{ TEXT("height offset +Inf"), [](FTavrinPlacementQuery& Q) { Q.HeightOffset = Inf; } },
		{ TEXT("height offset -Inf"), [](FTavrinPlacementQuery& Q) { Q.HeightOffset = -Inf; } },
	};
	for (const auto& Case : Cases)
	{
		FTavrinPlacementQuery Spoilt = Sound;
		Case.Spoil(Spoilt);
		const int64 Traces = FPhysicsTestAccess::GetLineTraceCount(World.Get());
		const FTavrinPlacement Found = Find(Spoilt);
		EXPECT_EQ(Found.Result, ETavrinResult::InvalidRequest) << Case.Label;
		EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(World.Get()), Traces) << Case.Label;
		EXPECT_EQ(Found.Piece, Foundation) << Case.Label;
		EXPECT_EQ(Found.Tier, 2) << Case.Label;
		EXPECT_TRUE(Found.Transform.Equals(FTransform::Identity, 0.0f)) << Case.Label;
		ExpectNothingPlaced(Found, Case.Label);
	}
}

TEST_F(TavrinPlacementSearch, AnAimAtNothingFloatsAtTheTraceEndTurnedUnsnapped)
{
	UTavrinPieceDefinition* Foundation = Piece(TEXT("PD_SearchFoundation"), true, false);
	UTavrinPieceDefinition* Wall = Piece(TEXT("PD_SearchWall"), false, false);
	const FVector From(100.0f, -200.0f, 300.0f);
	const struct
	{
		const TCHAR* Label;
		UTavrinPieceDefinition* Definition;
		FVector Direction;
		int32 RotationIndex;
		float RotationStep;
		ETavrinResult Result;
		FVector Aim;
		float Yaw;
	} Cases[] = {
		{ TEXT("foundation"), Foundation, FVector(1.0f, 0.0f, 0.0f), 0, 15.0f, ETavrinResult::TooFar, From + FVector(650.0f, 0.0f, 0.0f), 0.0f },
		{ TEXT("wall"), Wall, FVector(1.0f, 0.0f, 0.0f), 0, 15.0f, ETavrinResult::NeedsSupport, From + FVector(650.0f, 0.0f, 0.0f), 0.0f },
		{ TEXT("a long direction reaches as far"), Wall, FVector(0.0f, 2.0f, 0.0f), 1, 15.0f, ETavrinResult::NeedsSupport, From + FVector(0.0f, 650.0f, 0.0f), 105.0f },
		{ TEXT("zero direction: yaw 0"), Foundation, FVector::ZeroVector, 3, 15.0f, ETavrinResult::TooFar, From, 45.0f },
		{ TEXT("too short to have a direction"), Wall, FVector(1e-5f, 1e-5f, 0.0f), 1, 20.0f, ETavrinResult::NeedsSupport, From, 20.0f },
		{ TEXT("yaw not snapped"), Foundation, Heading(37.3f), 0, 15.0f, ETavrinResult::TooFar, From + Heading(37.3f) * 650.0f, 37.3f },
		{ TEXT("negative index, odd step"), Wall, Heading(37.3f), -3, 7.5f, ETavrinResult::NeedsSupport, From + Heading(37.3f) * 650.0f, 14.8f },
		{ TEXT("step 0 taken as it is"), Wall, Heading(-100.0f), 4, 0.0f, ETavrinResult::NeedsSupport, From + Heading(-100.0f) * 650.0f, -100.0f },
	};
	for (const auto& Case : Cases)
	{
		Case.Definition->RotationStep = Case.RotationStep;
		const FTavrinPlacement Found = Find(Query(Case.Definition, From, Case.Direction, Case.RotationIndex));
		EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
		EXPECT_EQ(Found.Piece, Case.Definition) << Case.Label;
		EXPECT_EQ(Found.Tier, 2) << Case.Label;
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(Case.Aim, 0.01f)) << Case.Label << " at " << *Found.Transform.GetTranslation().ToString();
		EXPECT_NEAR(YawOf(Found), Case.Yaw, 0.01f) << Case.Label;
		EXPECT_NEAR(Found.Transform.Rotator().Pitch, 0.0f, 0.01f) << Case.Label;
		EXPECT_NEAR(Found.Transform.Rotator().Roll, 0.0f, 0.01f) << Case.Label;
		ExpectNothingPlaced(Found, Case.Label);
	}
}

TEST_F(TavrinPlacementSearch, TheAimTraceUsesTheConfiguredChannelAndPassesIgnoredActors)
{
	UTavrinPieceDefinition* Wall = Piece(TEXT("PD_SearchWall"), false, false);
	AActor* Rock = World.Get()->SpawnActor<AActor>();
	USphereComponent* Sphere = SpawnSphere(Rock, FVector(300.0f, 0.0f, 0.0f), 50.0f);
	Sphere->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);

	FTavrinPlacementQuery Aimed = Query(Wall, FVector::ZeroVector, FVector(1.0f, 0.0f, 0.0f));
	Settings->TraceChannel = ECC_Visibility;
	EXPECT_TRUE(Find(Aimed).Transform.GetTranslation().Equals(FVector(250.0f, 0.0f, 0.0f), 0.01f)) << "stops at the sphere";
	Settings->TraceChannel = ECC_Camera;
	EXPECT_TRUE(Find(Aimed).Transform.GetTranslation().Equals(FVector(650.0f, 0.0f, 0.0f), 0.01f)) << "a channel the sphere ignores";
	Settings->TraceChannel = ECC_Visibility;
	Aimed.IgnoreActors.Add(Rock);
	EXPECT_TRUE(Find(Aimed).Transform.GetTranslation().Equals(FVector(650.0f, 0.0f, 0.0f), 0.01f)) << "an ignored actor";
}

// Which hits on placed pieces count as a top face. Hits that do not go to the fallback of nothing
// placed, even for a piece that may stand on the ground.
TEST_F(TavrinPlacementSearch, OnlyATopFaceOfABuildingOrPieceActorIsASurface)
{
	UTavrinPieceDefinition* Block = Piece(TEXT("PD_SearchBlock"), false, false);
	UTavrinPieceDefinition* Crate = Piece(TEXT("PD_SearchCrate"), true, true, FVector(20.0f, 20.0f, 20.0f));
	UTavrinPieceDefinition* Wall = Piece(TEXT("PD_SearchWall"), false, false);
	ATavrinBuilding* Building = World.SpawnBuilding();
	const int32 BlockId = Add(Building, Block, FVector(0.0f, 0.0f, 0.0f));
	ASSERT_GT(BlockId, 0);
	World.Tick();
	// A sphere of radius 10 on the building, hit from above about 7 units above its centre: a
	// normal whose Z is 0.7, found among the neighbouring floats of that aim.
	const FVector SphereCenter(0.0f, 600.0f, 0.0f);
	SpawnSphere(Building, SphereCenter, 10.0f);
	AUseRecordingPieceActor* Loose = World.Get()->SpawnActor<AUseRecordingPieceActor>();
	SpawnSphere(Loose, FVector(2000.0f, 0.0f, 0.0f), 10.0f);

	FHitResult Probe;
	float EdgeX = FMath::Sqrt(51.0f);
	for (int32 Step = 0; Step < 40; ++Step)
	{
		ASSERT_TRUE(World.Get()->LineTraceSingleByChannel(Probe, FVector(EdgeX, SphereCenter.Y, 500.0f), FVector(EdgeX, SphereCenter.Y, -500.0f), ECC_Visibility));
		if (Probe.ImpactNormal.Z == 0.7f)
		{
			break;
		}
		EdgeX = std::nextafter(EdgeX, Probe.ImpactNormal.Z > 0.7f ? 10.0f : 0.0f); // farther out is flatter
	}
	ASSERT_EQ(Probe.ImpactNormal.Z, 0.7f) << "the fixture's edge case";

	const struct
	{
		const TCHAR* Label;
		UTavrinPieceDefinition* Definition;
		FVector From;
		FVector Direction;
		ETavrinPlacementKind Kind;
		ETavrinResult Result; // checked where the search decides it alone
		ATavrinBuilding* Building;
		int32 AttachedTo;
		FVector At;
	} Cases[] = {
		{ TEXT("top face"), Crate, FVector(20.0f, 30.0f, 500.0f), FVector(0.0f, 0.0f, -1.0f), ETavrinPlacementKind::Surface, ETavrinResult::Ok, Building, BlockId, FVector(20.0f, 30.0f, 50.0f) },
		{ TEXT("wall face, ground piece"), Crate, FVector(-500.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinPlacementKind::None, ETavrinResult::NotOnGround, nullptr, -1, FVector(-150.0f, 0.0f, 0.0f) },
		{ TEXT("wall face, no ground"), Wall, FVector(-500.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), ETavrinPlacementKind::None, ETavrinResult::NeedsSupport, nullptr, -1, FVector(-150.0f, 0.0f, 0.0f) },
		{ TEXT("top face, piece not for pieces"), Wall, FVector(20.0f, 30.0f, 500.0f), FVector(0.0f, 0.0f, -1.0f), ETavrinPlacementKind::None, ETavrinResult::NeedsSupport, nullptr, -1, FVector(20.0f, 30.0f, 50.0f) },
		{ TEXT("normal Z exactly 0.7"), Crate, FVector(EdgeX, SphereCenter.Y, 500.0f), FVector(0.0f, 0.0f, -1.0f), ETavrinPlacementKind::None, ETavrinResult::NotOnGround, nullptr, -1, Probe.ImpactPoint },
		{ TEXT("normal Z above 0.7: no piece"), Crate, FVector(7.0f, SphereCenter.Y, 500.0f), FVector(0.0f, 0.0f, -1.0f), ETavrinPlacementKind::Surface, ETavrinResult::Ok, Building, 0, FVector(7.0f, SphereCenter.Y, FMath::Sqrt(51.0f)) },
		{ TEXT("piece actor without building"), Crate, FVector(2000.0f, 0.0f, 500.0f), FVector(0.0f, 0.0f, -1.0f), ETavrinPlacementKind::Surface, ETavrinResult::NeedsSupport, nullptr, 0, FVector(2000.0f, 0.0f, 10.0f) },
	};
	for (const auto& Case : Cases)
	{
		const FTavrinPlacement Found = Find(Query(Case.Definition, Case.From, Case.Direction));
		EXPECT_EQ(Found.Kind, Case.Kind) << Case.Label;
		if (Case.Result != ETavrinResult::Ok)
		{
			EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
		}
		EXPECT_EQ(Found.Building, Case.Building) << Case.Label;
		EXPECT_EQ(Found.AttachedTo, Case.AttachedTo) << Case.Label;
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(Case.At, 0.01f)) << Case.Label << " at " << *Found.Transform.GetTranslation().ToString();
		EXPECT_EQ(Found.Stilts.Num(), 0) << Case.Label;
		EXPECT_FALSE(Found.bGrounded) << Case.Label;
	}
}

// A surface placement turns with the view in whole steps of at least one degree; the player's
// rotation index adds whole steps on top.
TEST_F(TavrinPlacementSearch, ASurfacePlacementSnapsTheViewYawToTheStep)
{
	UTavrinPieceDefinition* Block = Piece(TEXT("PD_SearchBlock"), false, false);
	UTavrinPieceDefinition* Crate = Piece(TEXT("PD_SearchCrate"), true, true, FVector(20.0f, 20.0f, 20.0f));
	ATavrinBuilding* Building = World.SpawnBuilding();
	ASSERT_GT(Add(Building, Block, FVector(0.0f, 0.0f, 0.0f)), 0);
	World.Tick();

	const FVector Target(10.0f, -20.0f, 50.0f);
	const struct
	{
		float ViewYaw;
		float RotationStep;
		int32 RotationIndex;
		float Yaw;
	} Cases[] = {
		{ 37.3f, 15.0f, 0, 30.0f },
		{ 37.6f, 15.0f, 0, 45.0f }, // 37.5 rounds up
		{ 37.3f, 15.0f, 2, 60.0f },
		{ -100.0f, 15.0f, 0, -105.0f },
		{ -100.0f, 15.0f, -1, -120.0f },
		{ 37.3f, 0.0f, 0, 37.0f },  // a step below 1 degree is 1 degree
		{ 37.3f, 0.5f, 3, 40.0f },
		{ 170.0f, 90.0f, 1, -90.0f }, // 180 + 90
	};
	for (const auto& Case : Cases)
	{
		Crate->RotationStep = Case.RotationStep;
		const FVector Direction = Heading(Case.ViewYaw, 60.0f);
		const FTavrinPlacement Found = Find(Query(Crate, Target - Direction * 300.0f, Direction, Case.RotationIndex));
		ASSERT_EQ(Found.Kind, ETavrinPlacementKind::Surface) << Case.ViewYaw;
		EXPECT_NEAR(FRotator::NormalizeAxis(YawOf(Found) - Case.Yaw), 0.0f, 0.01f) << "view " << Case.ViewYaw << " step " << Case.RotationStep << " index " << Case.RotationIndex;
		EXPECT_NEAR(Found.Transform.Rotator().Pitch, 0.0f, 0.01f);
		EXPECT_NEAR(Found.Transform.Rotator().Roll, 0.0f, 0.01f);
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(Target, 0.01f)) << *Found.Transform.GetTranslation().ToString();
	}
}

// The placement search for one aim ray: which socket candidates it tries and which failure it
// keeps, which hits count as a piece's top face, when it falls back to the ground or to a ghost
// floating at the aim, how the placement is turned, that a query the server would refuse is
// refused before anything is traced, and that searching changes nothing.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/StaticMesh.h"
#include "EngineUtils.h"
#include "Engine/World.h"
#include "PhysicsEngine/BoxElem.h"
#include "Physics/PhysicsTestAccess.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "CodeLockTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "TavrinGroundTestUtils.h"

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
		// The owner of every building the fixture spawns; no reach limit, no cost.
		FTavrinPlacementContext Context;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Settings = GetMutableDefault<UTavrinSettings>();
			SavedChannel = Settings->TraceChannel;
			Context.Builder.PlayerId = TEXT("Builder");
			Context.bCheckCost = false;
		}

		ATavrinBuilding* SpawnOwned(const FVector& Location = FVector::ZeroVector)
		{
			ATavrinBuilding* Building = World.SpawnBuilding(Location);
			Building->SetOwnerInfo(Context.Builder.PlayerId, -1);
			return Building;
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
			return Subsystem->FindPlacement(Made, Context);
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

		// A piece that collides with nothing, with one socket of type "Peg" at each point.
		static UTavrinPieceDefinition* Rack(const TArray<FVector>& Pegs)
		{
			UTavrinPieceDefinition* Made = Definition(TEXT("PD_SearchRack"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
			for (const FVector& Peg : Pegs)
			{
				FTavrinSocket& Socket = Made->Sockets.AddDefaulted_GetRef();
				Socket.Type = FName(TEXT("Peg"));
				Socket.Transform = FTransform(Peg);
			}
			return Made;
		}

		// A small piece that fits pegs in one way only and needs no support, so that a socket
		// candidate's score is 1.5 times the peg's distance from the aim and its evaluation fails
		// only where the test blocks it.
		static UTavrinPieceDefinition* Knob()
		{
			UTavrinPieceDefinition* Made = Piece(TEXT("PD_SearchKnob"), false, true, FVector(2.0f, 2.0f, 2.0f));
			FTavrinPlug& Plug = Made->Plugs.AddDefaulted_GetRef();
			Plug.SocketType = FName(TEXT("Peg"));
			Plug.RotationSteps = 1;
			Made->bAlwaysSupported = true;
			return Made;
		}

		// A predicted piece standing where the search would put Definition, so that placing it
		// there is Blocked.
		void Block(UTavrinPieceDefinition* Definition, const FVector& At)
		{
			FTavrinPredictedPiece& Predicted = Context.Predicted.AddDefaulted_GetRef();
			Predicted.Piece = Definition;
			Predicted.Transform = FTransform(At);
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
	TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, 0.0f));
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
	Crate->Boxes[0].Center.Z = 20.0f;
	Crate->bAlwaysSupported = true;
	UTavrinPieceDefinition* Wall = Piece(TEXT("PD_SearchWall"), false, false);
	ATavrinBuilding* Building = SpawnOwned();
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
		ETavrinResult Result;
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
		EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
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
	ATavrinBuilding* Building = SpawnOwned();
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

// Candidates are tried best first, at most ten, and none that scores more than 120 above the best;
// when all tried fail, the first one's failure is the answer.
TEST_F(TavrinPlacementSearch, SocketCandidatesAreTriedBestFirstWithinTheWindow)
{
	UTavrinPieceDefinition* Piece = Knob();
	AActor* Builder = World.Get()->SpawnActor<AActor>();
	USceneComponent* Feet = NewObject<USceneComponent>(Builder, FName(TEXT("Feet")));
	Builder->SetRootComponent(Feet);
	Feet->RegisterComponent();
	auto Row = [](int32 Count)
	{
		TArray<FVector> Pegs;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Pegs.Add(FVector(100.0f, 7.0f * float(Index), 0.0f));
		}
		return Pegs;
	};
	auto First = [](const TArray<FVector>& Pegs, int32 Count)
	{
		return TArray<FVector>(Pegs.GetData(), Count);
	};
	const TArray<FVector> Ten = Row(10);
	const TArray<FVector> Eleven = Row(11);
	const struct
	{
		const TCHAR* Label;
		TArray<FVector> Pegs;
		TArray<FVector> Blocked;
		float Reach; // from a builder at the aim's start; 0 for none
		ETavrinResult Result;
		FVector At;
	} Cases[] = {
		{ TEXT("exactly best + 120 is tried"), { FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 80.0f, 0.0f) }, { FVector(100.0f, 0.0f, 0.0f) }, 0.0f, ETavrinResult::Ok, FVector(100.0f, 80.0f, 0.0f) },
		{ TEXT("a hair beyond is not"), { FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 80.01f, 0.0f) }, { FVector(100.0f, 0.0f, 0.0f) }, 0.0f, ETavrinResult::Blocked, FVector(100.0f, 0.0f, 0.0f) },
		{ TEXT("the tenth is tried"), Ten, First(Ten, 9), 0.0f, ETavrinResult::Ok, Ten.Last() },
		{ TEXT("the eleventh never"), Eleven, First(Eleven, 10), 0.0f, ETavrinResult::Blocked, FVector(100.0f, 0.0f, 0.0f) },
		{ TEXT("best first whatever the order found"), { FVector(100.0f, 70.0f, 0.0f), FVector(100.0f, 35.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f) }, {}, 0.0f, ETavrinResult::Ok, FVector(100.0f, 0.0f, 0.0f) },
		{ TEXT("the first failure, not a later one"), { FVector(100.0f, 0.0f, 0.0f), FVector(600.0f, 7.0f, 0.0f), FVector(100.0f, 14.0f, 0.0f) }, { FVector(100.0f, 0.0f, 0.0f), FVector(100.0f, 14.0f, 0.0f) }, 100.0f, ETavrinResult::Blocked, FVector(100.0f, 0.0f, 0.0f) },
	};
	float Height = 0.0f;
	for (const auto& Case : Cases)
	{
		// Each case on a building of its own, far above the last one.
		Height += 5000.0f;
		const FVector Up(0.0f, 0.0f, Height);
		ATavrinBuilding* Building = SpawnOwned(Up);
		const int32 RackId = Add(Building, Rack(Case.Pegs), Up);
		ASSERT_GT(RackId, 0);
		World.Tick();
		Context.Predicted.Reset();
		for (const FVector& Peg : Case.Blocked)
		{
			Block(Piece, Up + Peg);
		}
		Builder->SetActorLocation(Up);
		Context.BuilderActor = Case.Reach > 0.0f ? Builder : nullptr;
		Context.MaxDistance = Case.Reach;

		const FTavrinPlacementQuery Aimed = Query(Piece, Up, FVector(1.0f, 0.0f, 0.0f));
		TArray<FTavrinSocketCandidate> Candidates;
		Subsystem->AddSocketCandidates(Aimed, Up, Up + FVector(650.0f, 0.0f, 0.0f), Candidates);
		ASSERT_EQ(Candidates.Num(), Case.Pegs.Num()) << Case.Label;
		if (Case.Pegs.Num() == 2 && Case.Result == ETavrinResult::Ok)
		{
			const float Best = FMath::Min(Candidates[0].Score, Candidates[1].Score);
			ASSERT_EQ(FMath::Max(Candidates[0].Score, Candidates[1].Score), Best + 120.0f) << "the fixture's edge case";
		}

		const FTavrinPlacement Found = Find(Aimed);
		EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
		EXPECT_EQ(Found.Kind, ETavrinPlacementKind::Socket) << Case.Label;
		EXPECT_EQ(Found.Building, Building) << Case.Label;
		EXPECT_EQ(Found.AttachedTo, RackId) << Case.Label;
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(Up + Case.At, 0.001f)) << Case.Label << " at " << *Found.Transform.GetTranslation().ToString();
		Building->Destroy();
	}
}

// When every socket candidate fails, the top face the aim hits, or else the ground it hits, is
// tried; only when that fails too is the first candidate's failure the answer.
TEST_F(TavrinPlacementSearch, FailedSocketsGiveWayToASurfaceOrTheGround)
{
	UTavrinPieceDefinition* Piece = Knob();
	Piece->bCanPlaceOnGround = true;
	UTavrinPieceDefinition* Slab = TavrinPlacementSearch::Piece(TEXT("PD_SearchSlab"), false, false);
	ATavrinBuilding* Building = SpawnOwned();
	const int32 SlabId = Add(Building, Slab, FVector::ZeroVector);
	// Pegs 10 and 20 units beside the aims, which run from above the slab's -X side down to the
	// middle of its top, or over its -X edge to the ground beyond it.
	const FVector Near(-150.0f, 10.0f, 150.0f);
	const FVector Far(-75.0f, 20.0f, 100.0f);
	const int32 RackId = Add(Building, Rack({ Far, Near }), FVector::ZeroVector);
	ASSERT_GT(SlabId, 0);
	ASSERT_GT(RackId, 0);
	World.Tick();
	TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, -50.0f));
	const FVector Top(0.0f, 0.0f, 50.0f);
	const FVector From(-300.0f, 0.0f, 250.0f);
	// Past both pegs (scores about 53 and 80) to the ground 150 units before the slab.
	const FVector Ground(-300.0f, 0.0f, -50.0f);
	const FVector GroundFrom(0.0f, 25.0f, 250.0f);

	const struct
	{
		const TCHAR* Label;
		FVector From;
		FVector Target;
		TArray<FVector> Blocked;
		ETavrinPlacementKind Kind;
		ETavrinResult Result;
		FVector At;
		int32 AttachedTo;
	} Cases[] = {
		{ TEXT("the best socket"), From, Top, {}, ETavrinPlacementKind::Socket, ETavrinResult::Ok, Near, RackId },
		{ TEXT("the next socket"), From, Top, { Near }, ETavrinPlacementKind::Socket, ETavrinResult::Ok, Far, RackId },
		{ TEXT("sockets fail, the surface holds"), From, Top, { Near, Far }, ETavrinPlacementKind::Surface, ETavrinResult::Ok, Top, SlabId },
		{ TEXT("surface fails: the first socket's failure"), From, Top, { Near, Far, Top }, ETavrinPlacementKind::Socket, ETavrinResult::Blocked, Near, RackId },
		{ TEXT("sockets fail, the ground holds"), GroundFrom, Ground, { Near, Far }, ETavrinPlacementKind::Ground, ETavrinResult::Ok, Ground, -1 },
		{ TEXT("ground fails: the first socket's failure"), GroundFrom, Ground, { Near, Far, Ground }, ETavrinPlacementKind::Socket, ETavrinResult::Blocked, Near, RackId },
	};
	for (const auto& Case : Cases)
	{
		Context.Predicted.Reset();
		for (const FVector& At : Case.Blocked)
		{
			Block(Piece, At);
		}
		const FTavrinPlacement Found = Find(Query(Piece, Case.From, Case.Target - Case.From));
		EXPECT_EQ(Found.Kind, Case.Kind) << Case.Label;
		EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
		EXPECT_EQ(Found.AttachedTo, Case.AttachedTo) << Case.Label;
		EXPECT_EQ(Found.Building, Case.AttachedTo < 0 ? nullptr : Building) << Case.Label;
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(Case.At, 0.01f)) << Case.Label << " at " << *Found.Transform.GetTranslation().ToString();
	}
}

// A foundation snapped to a socket is fitted to the ground under it: it keeps the stilts the
// fitting found, and a spot where the ground rises into it is refused as Buried.
TEST_F(TavrinPlacementSearch, ASocketedFoundationIsFittedToTheGround)
{
	UTavrinPieceDefinition* Foundation = TavrinGroundTest::Shaped(TEXT("PD_SearchSquare"), ETavrinShape::SquareFoundation);
	Foundation->Tiers[0].Mesh = TavrinGroundTest::CollidingMesh(TEXT("SM_SearchSquare"), { TPair<FVector, FVector>(Foundation->Boxes[0].Center, Foundation->Boxes[0].Extent) });
	ATavrinBuilding* Building = SpawnOwned();
	ASSERT_GT(Add(Building, Foundation, FVector::ZeroVector, 0.0f, 0, 0, -1.0f, true), 0);
	World.Tick();
	// Looking down just inside the foundation's +X edge: the aim hits the foundation's top, and
	// only the +X edge's socket is near enough to be tried.
	const FTavrinPlacementQuery Aimed = Query(Foundation, FVector(140.0f, 0.0f, 500.0f), FVector(0.0f, 0.0f, -1.0f));

	const struct
	{
		const TCHAR* Label;
		float GroundTop; // under the spot beyond the +X edge
		ETavrinResult Result;
		float Stilt;
	} Cases[] = {
		{ TEXT("lower ground: stilts"), -100.0f, ETavrinResult::Ok, 32.0f }, // bottom -80, gap 20, + 12
		{ TEXT("level ground: none"), -60.0f, ETavrinResult::Ok, 0.0f },
		{ TEXT("ground rising into it"), 10.0f, ETavrinResult::Buried, -1.0f },
	};
	for (const auto& Case : Cases)
	{
		UBoxComponent* Ground = TavrinGroundTest::SpawnGround(World.Get(), FVector(300.0f, 0.0f, Case.GroundTop), FVector(150.0f, 150.0f, 50.0f));
		const FTavrinPlacement Found = Find(Aimed);
		EXPECT_EQ(Found.Kind, ETavrinPlacementKind::Socket) << Case.Label;
		EXPECT_EQ(Found.Result, Case.Result) << Case.Label;
		EXPECT_TRUE(Found.bGrounded) << Case.Label;
		EXPECT_TRUE(Found.Transform.GetTranslation().Equals(FVector(300.0f, 0.0f, 0.0f), 0.01f)) << Case.Label << " at " << *Found.Transform.GetTranslation().ToString();
		if (Case.Stilt >= 0.0f)
		{
			ASSERT_EQ(Found.Stilts.Num(), Foundation->StiltPoints.Num()) << Case.Label;
			for (const float Stilt : Found.Stilts)
			{
				EXPECT_NEAR(Stilt, Case.Stilt, 0.01f) << Case.Label;
			}
		}
		else
		{
			EXPECT_EQ(Found.Stilts.Num(), 0) << Case.Label;
		}
		Ground->GetOwner()->Destroy();
	}
}

// The search reads the world and writes only the placement it returns: no piece, stability,
// building, actor or pending work changes, whatever it tries.
TEST_F(TavrinPlacementSearch, SearchingChangesNothing)
{
	UTavrinPieceDefinition* Piece = Knob();
	UTavrinPieceDefinition* Slab = TavrinPlacementSearch::Piece(TEXT("PD_SearchSlab"), false, false);
	UTavrinPieceDefinition* Leaning = TavrinPlacementSearch::Piece(TEXT("PD_SearchLeaning"), false, true, FVector(20.0f, 20.0f, 20.0f));
	Leaning->Boxes[0].Center.Z = 20.0f;
	ATavrinBuilding* Building = SpawnOwned();
	Add(Building, Slab, FVector::ZeroVector);
	Add(Building, Rack({ FVector(-150.0f, 10.0f, 150.0f), FVector(-75.0f, 20.0f, 100.0f) }), FVector::ZeroVector);
	World.Tick();
	TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, -250.0f));

	auto Snapshot = [this]()
	{
		FString Text;
		int32 Actors = 0;
		for (FActorIterator It(World.Get()); It; ++It)
		{
			++Actors;
		}
		Text += FString::Printf(TEXT("actors %d buildings %d wards %d\n"), Actors, Subsystem->GetAllBuildings().Num(), Subsystem->Wards.Num());
		for (const ATavrinBuilding* Each : Subsystem->GetAllBuildings())
		{
			Text += FString::Printf(TEXT("building %s tick %d\n"), *Each->GetName(), Each->IsActorTickEnabled() ? 1 : 0);
			for (const FTavrinPiece& Item : Each->Pieces.Items)
			{
				Text += FString::Printf(TEXT("%d %s %u %s %u %u %u %.3f %u %u %.3f\n"), Item.Id, Item.Piece ? *Item.Piece->GetName() : TEXT("none"), Item.Tier, *Item.Location.ToString(), Item.Pitch, Item.Yaw, Item.Roll, Item.Health, Item.Stilts, Item.Flags, Item.Stability);
			}
		}
		return Text;
	};
	const FString Before = Snapshot();

	const FVector From(-300.0f, 0.0f, 250.0f);
	const FVector Top(0.0f, 0.0f, 50.0f);
	const FTavrinPlacementQuery Queries[] = {
		Query(Piece, From, Top - From),                      // a socket
		Query(Leaning, From, Top - From),                    // a surface that computes its stability
		Query(Leaning, FVector(400.0f, 0.0f, 100.0f), FVector(0.0f, 0.0f, -1.0f)),	   // the ground beside the slab
		Query(Piece, FVector(0.0f, 0.0f, 5000.0f), FVector(0.0f, 0.0f, 1.0f)), // the sky
	};
	for (int32 Round = 0; Round < 2; ++Round)
	{
		for (const FTavrinPlacementQuery& Each : Queries)
		{
			Find(Each);
		}
		Block(Piece, FVector(-150.0f, 10.0f, 150.0f));
	}
	const FTavrinPlacement Leaned = Find(Queries[1]);
	EXPECT_EQ(Leaned.Kind, ETavrinPlacementKind::Surface);
	EXPECT_LT(Leaned.Stability, 1.0f) << "the placement carries the stability it would have";
	EXPECT_EQ(Snapshot(), Before);
}

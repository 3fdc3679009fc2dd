// A scene for the server placement's tests: flat ground whose top is at Z 0 and a 36-degree slope,
// a player "Alice" of team 2 (a pawn with resources, its controller, the automatic cost adapter),
// her building "Home" with one foundation fitted to the ground, a stranger's building with one
// foundation, and the pieces the tests place, each with the standard shape layout and a mesh that
// collides with the layout's boxes. Every piece event, placed broadcast and piece actor
// notification goes to the journal of ServerPlacementTestTypes.h.
#pragma once

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/Level.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "ServerPlacementTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinServerPlacementTest
{
	const FName Wood(TEXT("Wood"));
	const FName Stone(TEXT("Stone"));

	inline FTavrinItemCost Line(FName ItemId, int32 Count)
	{
		FTavrinItemCost Made;
		Made.ItemId = ItemId;
		Made.Count = Count;
		return Made;
	}

	// A definition of the shape's layout with one tier per cost; every tier's mesh collides with
	// the layout's boxes, or with FallbackExtent around (0, 0, FallbackExtent.Z) when the layout
	// has none (props take their boxes from the mesh).
	inline UTavrinPieceDefinition* ShapedDefinition(const TCHAR* Name, ETavrinShape Shape, const TArray<TArray<FTavrinItemCost>>& TierCosts, const FVector& FallbackExtent = FVector(20.0f, 20.0f, 20.0f))
	{
		static int32 Counter = 0;
		const FString Unique = FString::Printf(TEXT("%s_%d"), Name, ++Counter);
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinServerPlacementTests/PD_%s"), *Unique));
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(Package, FName(*(TEXT("PD_") + Unique)), RF_Public | RF_Standalone);
		Definition->PieceId = FName(*Unique);
		Definition->Shape = Shape;
		Definition->ApplyShape();

		UPackage* MeshPackage = CreatePackage(*FString::Printf(TEXT("/Game/TavrinServerPlacementTests/SM_%s"), *Unique));
		UStaticMesh* Mesh = NewObject<UStaticMesh>(MeshPackage, FName(*(TEXT("SM_") + Unique)), RF_Public | RF_Standalone);
		TArray<FTavrinBox> Boxes = Definition->Boxes;
		if (Boxes.Num() == 0)
		{
			FTavrinBox& Box = Boxes.AddDefaulted_GetRef();
			Box.Center = FVector(0.0f, 0.0f, FallbackExtent.Z);
			Box.Extent = FallbackExtent;
		}
		FBox Bounds(ForceInit);
		for (const FTavrinBox& Box : Boxes)
		{
			FKBoxElem& Elem = Mesh->CollisionBoxes.AddDefaulted_GetRef();
			Elem.Center = Box.Center;
			Elem.Rotation = Box.Rotation;
			Elem.X = Box.Extent.X * 2.0f;
			Elem.Y = Box.Extent.Y * 2.0f;
			Elem.Z = Box.Extent.Z * 2.0f;
			Bounds += Elem.CalcAABB(FTransform::Identity, 1.0f);
		}
		Mesh->LocalBounds = Bounds;

		for (int32 Index = 0; Index < TierCosts.Num(); ++Index)
		{
			FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
			Tier.TierId = FName(*FString::Printf(TEXT("Tier%d"), Index));
			Tier.Mesh = Mesh;
			Tier.Cost = TierCosts[Index];
		}
		return Definition;
	}

	// The world, its ground, the player and her building; made again for every case that needs
	// a world of its own.
	class FScene
	{
	public:
		TavrinBuildingTest::FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;

		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		// Aligns to the ground it stands on; uses no stability.
		UTavrinPieceDefinition* Prop = nullptr;
		// A prop that keeps upright, as a crate would.
		UTavrinPieceDefinition* Crate = nullptr;
		// A prop backed by a piece actor that records who placed it.
		UTavrinPieceDefinition* Recorder = nullptr;

		APawn* Pawn = nullptr;
		APlayerController* Controller = nullptr;
		UTavrinResourceComponent* Resources = nullptr;
		FTavrinPlacementContext Context;
		UPiecePlacedRecorder* Listener = nullptr;

		UBoxComponent* Ground = nullptr;
		UBoxComponent* Slope = nullptr;
		// The slope's top face: its centre and its normal.
		FVector SlopePoint = FVector(0.0f, 0.0f, 0.0f);
		FRotator SlopeRotation = FRotator(0.0f, 0.0f, 0.0f);

		ATavrinBuilding* Home = nullptr;
		int32 HomeFoundation = 0;
		ATavrinBuilding* Strangers = nullptr;
		int32 StrangersFoundation = 0;

		// Heights of the foundations' top faces: the ground plus the foundations' clearance.
		static constexpr float FoundationZ = 20.0f;
		static constexpr float SlopeDegrees = 36.0f;

		FScene()
		{
			FServerPlacementJournal::Get().Reset();
			UWorld* W = World.Get();
			Subsystem = UTavrinBuildingSubsystem::Get(W);

			Foundation = ShapedDefinition(TEXT("Foundation"), ETavrinShape::SquareFoundation, { { Line(Wood, 10) }, { Line(Wood, 20), Line(Stone, 5) }, { Line(Wood, 30), Line(Stone, 10) } });
			Wall = ShapedDefinition(TEXT("Wall"), ETavrinShape::Wall, { { Line(Wood, 5) } });
			Prop = ShapedDefinition(TEXT("Prop"), ETavrinShape::Prop, { { Line(Wood, 2) } });
			Crate = ShapedDefinition(TEXT("Crate"), ETavrinShape::Prop, { { Line(Wood, 3) } });
			Crate->bAlignToSurface = false;
			Recorder = ShapedDefinition(TEXT("Recorder"), ETavrinShape::Prop, { { Line(Wood, 4) } });
			Recorder->ActorClass = ARecordingPieceActor::StaticClass();

			Ground = SpawnBox(FVector(0.0f, 0.0f, -500.0f), FVector(20000.0f, 20000.0f, 500.0f), FRotator(0.0f, 0.0f, 0.0f));
			SlopeRotation = FRotator(SlopeDegrees, 0.0f, 0.0f);
			const FVector SlopeCentre(-2000.0f, -2000.0f, 100.0f);
			Slope = SpawnBox(SlopeCentre, FVector(400.0f, 400.0f, 50.0f), SlopeRotation);
			SlopePoint = SlopeCentre + SlopeRotation.RotateVector(FVector(0.0f, 0.0f, 50.0f));

			Pawn = W->SpawnActor<APawn>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Resources = NewObject<UTavrinResourceComponent>(Pawn);
			Resources->RegisterComponent();
			Resources->AddResource(Wood, 100);
			Resources->AddResource(Stone, 100);
			Controller = W->SpawnActor<APlayerController>();

			Context.Builder.PlayerId = TEXT("Alice");
			Context.Builder.TeamId = 2;
			Context.BuilderActor = Pawn;
			Context.CostAdapter = NewObject<UTavrinCostAdapter_Auto>(Pawn);
			Context.bCheckCost = true;
			Context.MaxDistance = 1000.0f;

			Home = World.SpawnBuilding(FVector(0.0f, 0.0f, FoundationZ));
			Home->SetOwnerInfo(TEXT("Alice"), 2);
			HomeFoundation = TavrinBuildingTest::Add(Home, Foundation, FVector(0.0f, 0.0f, FoundationZ), 0.0f, 0, 0, -1.0f, true);
			Strangers = World.SpawnBuilding(FVector(600.0f, -600.0f, FoundationZ));
			Strangers->SetOwnerInfo(TEXT("Bob"), 7);
			StrangersFoundation = TavrinBuildingTest::Add(Strangers, Foundation, FVector(600.0f, -600.0f, FoundationZ), 0.0f, 0, 0, -1.0f, true);
			// Render instances, their collision, bounds and stability come with the flush.
			World.Tick();

			Listener = NewObject<UPiecePlacedRecorder>();
			Listener->Listen(Subsystem);
		}

		UBoxComponent* SpawnBox(const FVector& Centre, const FVector& Extent, const FRotator& Rotation)
		{
			AActor* Actor = World.Get()->SpawnActor<AActor>();
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("Box")));
			Box->SetBoxExtent(Extent);
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Actor->SetRootComponent(Box);
			Box->RegisterComponent();
			Box->SetWorldLocationAndRotation(Centre, Rotation);
			return Box;
		}

		ETavrinResult Place(const FTavrinPlaceRequest& Request, ATavrinBuilding** OutBuilding = nullptr, int32* OutPieceId = nullptr)
		{
			ATavrinBuilding* Building = nullptr;
			int32 PieceId = 0;
			const ETavrinResult Result = Subsystem->ServerPlace(Request, Context, Controller, Building, PieceId);
			if (OutBuilding)
			{
				*OutBuilding = Building;
			}
			if (OutPieceId)
			{
				*OutPieceId = PieceId;
			}
			return Result;
		}

		// The request a client sends for a placement at Location and Rotation.
		static FTavrinPlaceRequest Request(UTavrinPieceDefinition* Piece, ETavrinPlacementKind Kind, const FVector& Location, const FRotator& Rotation = FRotator(0.0f, 0.0f, 0.0f), ATavrinBuilding* Building = nullptr, int32 AttachedTo = -1)
		{
			FTavrinPlaceRequest Made;
			Made.Piece = Piece;
			Made.Kind = Kind;
			Made.Location = FVector_NetQuantize10(Location);
			Made.Rotation = Rotation;
			Made.Building = Building;
			Made.AttachedTo = AttachedTo;
			return Made;
		}

		// A wall on the +X edge of Home's foundation, where the server's first candidate puts it.
		FTavrinPlaceRequest WallOnHomeEdge(const FVector& Offset = FVector(0.0f, 0.0f, 0.0f), float YawOffset = 0.0f) const
		{
			return Request(Wall, ETavrinPlacementKind::Socket, FVector(150.0f, 0.0f, FoundationZ) + Offset, FRotator(0.0f, YawOffset, 0.0f), Home, HomeFoundation);
		}

		int32 Held(FName ItemId) const
		{
			return Resources->GetResource(ItemId);
		}

		void Flush()
		{
			World.Tick();
		}
	};

	// Everything a refused request must leave as it was.
	struct FWorldState
	{
		int32 Buildings = 0;
		int32 Pieces = 0;
		int32 Actors = 0;
		int32 PendingEvents = 0;
		int32 Wood = 0;
		int32 Stone = 0;
		int32 Placed = 0;
		int32 Notifications = 0;

		static FWorldState Of(const FScene& Scene)
		{
			FWorldState State;
			for (const ATavrinBuilding* Building : Scene.Subsystem->GetAllBuildings())
			{
				++State.Buildings;
				State.Pieces += Building->GetPieceCount();
				State.PendingEvents += Building->GetPendingEventCount();
			}
			for (const AActor* Actor : Scene.World.Get()->GetCurrentLevel()->Actors)
			{
				State.Actors += (Actor && !Actor->IsPendingKill()) ? 1 : 0;
			}
			State.Wood = Scene.Held(TavrinServerPlacementTest::Wood);
			State.Stone = Scene.Held(TavrinServerPlacementTest::Stone);
			State.Placed = FServerPlacementJournal::Get().Placed.Num();
			State.Notifications = FServerPlacementJournal::Get().Notifications.Num();
			return State;
		}

		FString ToString() const
		{
			return FString::Printf(TEXT("buildings=%d pieces=%d actors=%d events=%d wood=%d stone=%d placed=%d notified=%d"), Buildings, Pieces, Actors, PendingEvents, Wood, Stone, Placed, Notifications);
		}
	};
}

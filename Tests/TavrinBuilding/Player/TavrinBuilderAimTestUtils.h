// Set-up shared by the builder's aim and ghost tests: a standalone world whose local player looks
// from a fixed view point, a builder on that player's pawn with a piece set of its own (and its
// own ghost material), one building open to every tool, and pieces whose meshes collide so that
// the aim trace finds them.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Materials/Material.h"
#include "PhysicsEngine/BoxElem.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "AimTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinBuilderAimTest
{
	using namespace TavrinBuildingTest;

	// A mesh whose one collision box has the given half extents; each name is made once.
	inline UStaticMesh* CollidingMesh(const TCHAR* Name, const FVector& Extent = FVector(50.0f, 50.0f, 50.0f))
	{
		UStaticMesh* Made = Mesh(Name, TEXT("Aim"));
		if (Made->CollisionBoxes.Num() == 0)
		{
			FKBoxElem& Box = Made->CollisionBoxes.AddDefaulted_GetRef();
			Box.X = Extent.X * 2.0f;
			Box.Y = Extent.Y * 2.0f;
			Box.Z = Extent.Z * 2.0f;
			Made->LocalBounds = FBox(-Extent, Extent);
			Made->MaterialSlots.AddDefaulted(2);
		}
		return Made;
	}

	// A piece whose tiers draw (and collide with) the given meshes, backed by ActorClass if set.
	inline UTavrinPieceDefinition* PieceWith(const TCHAR* Name, const TArray<UStaticMesh*>& TierMeshes, UClass* ActorClass = nullptr)
	{
		TArray<FTierSetup> Tiers;
		for (UStaticMesh* TierMesh : TierMeshes)
		{
			FTierSetup& Tier = Tiers.AddDefaulted_GetRef();
			Tier.Mesh = TierMesh;
		}
		UTavrinPieceDefinition* Made = Definition(Name, Tiers, FVector(50.0f, 50.0f, 50.0f));
		Made->ActorClass = ActorClass;
		return Made;
	}

	// One standalone world per scene, so that the rows of a table never see each other's actors.
	class FAimScene
	{
	public:
		// The pawn stands where the player looks from, so the trace reaches exactly the reach.
		static constexpr float ViewHeight = 100.0f;

		FWorld World;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		UAimTestBuilder* Builder = nullptr;
		UTavrinPieceSet* Set = nullptr;
		UMaterial* GhostParent = nullptr;
		// Owned by "Owner"; every tool is open to everyone, so the tool checks need no identity.
		ATavrinBuilding* Building = nullptr;

		FAimScene()
		{
			Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			USceneComponent* Root = NewObject<USceneComponent>(Pawn, FName(TEXT("Root")));
			Pawn->SetRootComponent(Root);
			Root->RegisterComponent();
			Controller->Possess(Pawn);

			GhostParent = NewObject<UMaterial>();
			Set = NewObject<UTavrinPieceSet>();
			Set->GhostMaterial = GhostParent;
			Builder = NewObject<UAimTestBuilder>(Pawn, FName(TEXT("Builder")));
			Builder->PieceSet = Set;
			Builder->PlayerIdOverride = TEXT("Visitor");
			Builder->RegisterComponent();

			Building = World.SpawnBuilding();
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			FTavrinPermissions Open;
			Open.Upgrade = ETavrinAccess::Everyone;
			Open.Repair = ETavrinAccess::Everyone;
			Open.Demolish = ETavrinAccess::Everyone;
			Building->SetPermissions(Open);
			Look(FVector(0.0f, 0.0f, ViewHeight), FVector(300.0f, 0.0f, ViewHeight));
		}

		// Views from From towards To, with the pawn standing at From.
		void Look(const FVector& From, const FVector& To)
		{
			Pawn->SetActorLocation(From);
			FPlayerTestAccess::SetViewPointOverride(Controller, From, (To - From).Rotation());
		}

		// Frames enough for new pieces to get their render instances before the builder looks.
		void Frames(int32 Count = 2) { World.Tick(0.05f, Count); }

		// A piece on the building, at the height the player looks at.
		int32 Place(UTavrinPieceDefinition* Definition, const FVector& Location = FVector(300.0f, 0.0f, ViewHeight), int32 Tier = 0, float Health = -1.0f)
		{
			return Add(Building, Definition, Location, 0.0f, 0, Tier, Health);
		}

		// A blocking box on an actor of class T that is not a piece.
		template <class T = AActor>
		T* SpawnBlocker(const FVector& Location = FVector(300.0f, 0.0f, ViewHeight))
		{
			T* Actor = World.Get()->SpawnActor<T>(Location, FRotator::ZeroRotator);
			UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(TEXT("Blocker")));
			Box->SetBoxExtent(FVector(50.0f, 50.0f, 50.0f));
			Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Actor->SetRootComponent(Box);
			Box->RegisterComponent();
			Box->SetWorldLocation(Location);
			return Actor;
		}

		FLinearColor GhostColor() const
		{
			const UMaterialInstanceDynamic* Material = Builder->ReadGhostMaterial();
			return Material ? Material->K2_GetVectorParameterValue(FName(TEXT("Color"))) : FLinearColor(-1.0f, -1.0f, -1.0f, -1.0f);
		}

		UStaticMesh* GhostMesh() const
		{
			const UStaticMeshComponent* Ghost = Builder->ReadGhost();
			return Ghost ? Ghost->GetStaticMesh() : nullptr;
		}

		bool IsGhostShown() const
		{
			FTransform Unused;
			return Builder->GetGhostTransform(Unused);
		}
	};

	inline FString Describe(const FTransform& Transform)
	{
		return FString::Printf(TEXT("%s %s %s"), *Transform.GetLocation().ToString(), *Transform.Rotator().ToString(), *Transform.GetScale3D().ToString());
	}
}

// Small pieces of set-up shared by the building's tests: a game world that plays for the length of
// a test, and piece definitions and meshes made in code inside named packages, so that they can be
// found by path the way assets are.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/StaticMesh.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"

namespace TavrinBuildingTest
{
	// A mesh object at /Game/TavrinBuildingTests[/Folder]/Name.Name, made once and reused.
	inline UStaticMesh* Mesh(const TCHAR* Name, const TCHAR* Folder = nullptr)
	{
		const FString PackageName = Folder ? FString::Printf(TEXT("/Game/TavrinBuildingTests/%s/%s"), Folder, Name) : FString::Printf(TEXT("/Game/TavrinBuildingTests/%s"), Name);
		const FString ObjectPath = PackageName + TEXT(".") + Name;
		if (UStaticMesh* Existing = FindObject<UStaticMesh>(nullptr, *ObjectPath))
		{
			return Existing;
		}
		UPackage* Package = CreatePackage(*PackageName);
		UStaticMesh* Made = NewObject<UStaticMesh>(Package, FName(Name), RF_Public | RF_Standalone);
		return Made;
	}

	struct FTierSetup
	{
		float MaxHealth = 250.0f;
		UStaticMesh* Mesh = nullptr;
		UStaticMesh* StiltMesh = nullptr;
		float DamageMultiplier = 1.0f;
		float VerticalSupport = 0.9f;
		float HorizontalSupport = 0.65f;
		const TCHAR* TierId = TEXT("Wood");
	};

	// A custom definition with one box of the given half extents on its origin; names are made
	// unique so that every test gets its own object.
	inline UTavrinPieceDefinition* Definition(const TCHAR* Name, const TArray<FTierSetup>& Tiers, const FVector& Extent = FVector(150.0f, 150.0f, 50.0f))
	{
		static int32 Counter = 0;
		const FString Unique = FString::Printf(TEXT("%s_%d"), Name, ++Counter);
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinBuildingTests/%s"), *Unique));
		UTavrinPieceDefinition* Made = NewObject<UTavrinPieceDefinition>(Package, FName(*Unique), RF_Public | RF_Standalone);
		Made->PieceId = FName(*Unique);
		Made->Shape = ETavrinShape::Custom;
		Made->bAutoLayout = false;
		FTavrinBox Box;
		Box.Extent = Extent;
		Made->Boxes.Add(Box);
		for (const FTierSetup& Setup : Tiers)
		{
			FTavrinTier& Tier = Made->Tiers.AddDefaulted_GetRef();
			Tier.TierId = FName(Setup.TierId);
			Tier.MaxHealth = Setup.MaxHealth;
			Tier.Mesh = Setup.Mesh;
			Tier.StiltMesh = Setup.StiltMesh;
			Tier.DamageMultiplier = Setup.DamageMultiplier;
			Tier.VerticalSupport = Setup.VerticalSupport;
			Tier.HorizontalSupport = Setup.HorizontalSupport;
		}
		return Made;
	}

	inline UTavrinPieceDefinition* SimpleDefinition(const TCHAR* Name = TEXT("PD_Block"))
	{
		FTierSetup Tier;
		Tier.Mesh = Mesh(TEXT("SM_Block"));
		return Definition(Name, { Tier });
	}

	// A standalone game world that has begun play.
	class FWorld
	{
	public:
		FWorld()
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("TavrinBuildingTestWorld")));
			World->SetGameMode(FURL(TEXT("")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
		}
		~FWorld()
		{
			World->DestroyWorld(true);
		}
		FWorld(const FWorld&) = delete;
		FWorld& operator=(const FWorld&) = delete;

		void Tick(float DeltaSeconds = 0.1f, int32 Frames = 1)
		{
			for (int32 Frame = 0; Frame < Frames; ++Frame)
			{
				World->Tick(LEVELTICK_All, DeltaSeconds);
			}
		}

		ATavrinBuilding* SpawnBuilding(const FVector& Location = FVector(0.0f, 0.0f, 0.0f), float Yaw = 0.0f)
		{
			return World->SpawnActor<ATavrinBuilding>(Location, FRotator(0.0f, Yaw, 0.0f));
		}

		UWorld* Get() const { return World; }

	private:
		UWorld* World = nullptr;
	};

	// A test with one building spawned at the origin of a standalone game world.
	class FOneBuildingTest : public ::testing::Test
	{
	protected:
		FWorld World;
		ATavrinBuilding* Building = nullptr;

		void SetUp() override
		{
			Building = World.SpawnBuilding();
			ASSERT_NE(Building, nullptr);
		}
	};

	inline int32 Add(ATavrinBuilding* Building, UTavrinPieceDefinition* Definition, const FVector& Location, float Yaw = 0.0f, int32 RequestedId = 0, int32 Tier = 0, float Health = -1.0f, bool bGrounded = false)
	{
		return Building->AddPiece(Definition, Tier, FTransform(FRotator(0.0f, Yaw, 0.0f), Location), TArray<float>(), bGrounded, Health, RequestedId);
	}
}

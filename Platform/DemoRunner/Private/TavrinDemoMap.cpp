#include "TavrinDemoMap.h"

#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/HeightField.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Net/NetworkHost.h"
#include "Physics/HeightFieldData.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinPrefab.h"
#include "Data/TavrinPrefabSpawner.h"
#include "Player/TavrinExampleResourcePile.h"
#include "Player/TavrinTestChest.h"

namespace
{
	const TCHAR* const PileMeshPath = TEXT("/Game/Meshes/SM_ResourcePile.SM_ResourcePile");
	const TCHAR* const FortPath = TEXT("/Game/Prefabs/PF_RivalFort.PF_RivalFort");

	// The terrain: a square grid round the flat area, hills rising beyond it gently enough to walk.
	const int32 GridPoints = 161;
	const float GridSpacing = 100.0f;
	const float GridHalfSize = (GridPoints - 1) * GridSpacing / 2.0f;
	const float FlatHalf = 3000.0f;
	const float HillRise = 0.15f;

	// Where a standing character's capsule centre is over ground at Z 0 (half height and the floor gap).
	const float StandingHeight = 95.0f;

	// The chest's box: a chest-sized block on the ground.
	const FVector ChestExtent(50.0f, 35.0f, 30.0f);

	// A pile matched to its spot when it stands this close to one (it never moves).
	const float SpotTolerance = 1.0f;

	UStaticMesh* PileMesh()
	{
		return LoadObject<UStaticMesh>(nullptr, PileMeshPath);
	}

	ATerrainHeightField* SpawnGround(UWorld* World)
	{
		const FVector Corner = TavrinDemoMap::FlatCentre() - FVector(GridHalfSize, GridHalfSize, 0.0f);
		ATerrainHeightField* Ground = World->SpawnActor<ATerrainHeightField>(Corner, FRotator::ZeroRotator);
		if (!Ground)
		{
			return nullptr;
		}
		TArray<float> Heights;
		Heights.Reserve(GridPoints * GridPoints);
		for (int32 Y = 0; Y < GridPoints; ++Y)
		{
			for (int32 X = 0; X < GridPoints; ++X)
			{
				Heights.Add(TavrinDemoMap::GroundHeightAt(Corner.X + X * GridSpacing, Corner.Y + Y * GridSpacing));
			}
		}
		Ground->GetHeightFieldComponent()->SetHeightField(FHeightFieldData(GridPoints, GridPoints, GridSpacing, Heights));
		return Ground;
	}

	// The class keeps no root, so the map's instance gets a box that the aim and the lock's reach find.
	ATavrinTestChest* SpawnChest(UWorld* World)
	{
		const FVector Location = TavrinDemoMap::ChestLocation();
		ATavrinTestChest* Chest = World->SpawnActor<ATavrinTestChest>(Location, FRotator::ZeroRotator);
		if (!Chest)
		{
			return nullptr;
		}
		UBoxComponent* Box = NewObject<UBoxComponent>(Chest, UBoxComponent::StaticClass(), FName(TEXT("ChestBox")));
		Box->SetBoxExtent(ChestExtent);
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
		Chest->SetRootComponent(Box);
		Box->RegisterComponent();
		Box->SetWorldLocation(Location);
		return Chest;
	}

	ATavrinPrefabSpawner* SpawnSpawner(UWorld* World)
	{
		UTavrinPrefab* Fort = LoadObject<UTavrinPrefab>(nullptr, FortPath);
		if (!Fort)
		{
			return nullptr;
		}
		const FTransform Site = TavrinDemoMap::FortSite();
		ATavrinPrefabSpawner* Spawner = World->SpawnActorDeferred<ATavrinPrefabSpawner>(ATavrinPrefabSpawner::StaticClass(), Site);
		if (!Spawner)
		{
			return nullptr;
		}
		Spawner->Prefab = Fort;
		Spawner->OwnerId = TavrinDemoMap::FortOwnerId();
		Spawner->FinishSpawning(Site);
		return Spawner;
	}

	void Dress(ATavrinExampleResourcePile* Pile, const FTavrinDemoPileSpot& Spot, UStaticMesh* Mesh)
	{
		Pile->ItemId = FName(Spot.ItemId);
		Pile->Amount = Spot.Amount;
		Pile->Mesh->SetStaticMesh(Mesh);
	}
}

FVector TavrinDemoMap::FlatCentre()
{
	return FVector(0.0f, 0.0f, 0.0f);
}

float TavrinDemoMap::FlatHalfSize()
{
	return FlatHalf;
}

float TavrinDemoMap::GroundHeightAt(float X, float Y)
{
	const FVector Centre = FlatCentre();
	const float Beyond = FMath::Max(FMath::Abs(X - Centre.X), FMath::Abs(Y - Centre.Y)) - FlatHalf;
	if (Beyond <= 0.0f)
	{
		return Centre.Z;
	}
	// Rolling rather than a plain ramp; the steepest part stays near 12 degrees.
	const float Roll = 0.75f + 0.25f * FMath::Sin(X * 0.001f + Y * 0.0013f);
	return Centre.Z + HillRise * Beyond * Roll;
}

const TArray<FTavrinDemoPileSpot>& TavrinDemoMap::PileSpots()
{
	// One pile ahead (east) of each of the first three players' starts.
	static const TArray<FTavrinDemoPileSpot> Spots = {
		{ TEXT("Wood"), FVector(0.0f, -600.0f, 0.0f), 50 },
		{ TEXT("Stone"), FVector(0.0f, 0.0f, 0.0f), 50 },
		{ TEXT("IronIngot"), FVector(0.0f, 600.0f, 0.0f), 50 },
	};
	return Spots;
}

FVector TavrinDemoMap::ChestLocation()
{
	// Beside the host's start, well within a locking player's reach of it.
	return FVector(-1000.0f, -900.0f, ChestExtent.Z);
}

FTransform TavrinDemoMap::FortSite()
{
	return FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(1800.0f, 1500.0f, 0.0f));
}

FVector TavrinDemoMap::HostBaseSite()
{
	// South-west of the starts, so that the others' walks to their piles never cross it.
	return FVector(-2000.0f, -1800.0f, 0.0f);
}

FVector TavrinDemoMap::HostCupboardSpot()
{
	// South of the base and off its doorway's path; its 1800-unit circle covers the base and the chest.
	return FVector(-1500.0f, -2300.0f, 0.0f);
}

FVector TavrinDemoMap::HutSite()
{
	// More than a cupboard's radius from the host's cupboard, and far from the fort.
	return FVector(1200.0f, -2200.0f, 0.0f);
}

const TCHAR* TavrinDemoMap::FortOwnerId()
{
	return TEXT("Rival");
}

FVector TavrinDemoMap::PlayerStart(int32 Index)
{
	// A row facing the piles, 600 apart, so that no start overlaps another; later players go further west.
	const int32 Row = Index / 3;
	const int32 Column = Index % 3;
	return FVector(-1000.0f - Row * 300.0f, -600.0f + Column * 600.0f, StandingHeight);
}

FTavrinDemoMapActors TavrinDemoMap::LayOut(UWorld* World, bool bServer)
{
	FTavrinDemoMapActors Made;
	if (!World)
	{
		return Made;
	}
	Made.Ground = SpawnGround(World);
	Made.Chest = SpawnChest(World);
	Made.Spawner = SpawnSpawner(World);
	if (!bServer)
	{
		return Made;
	}
	UStaticMesh* Mesh = PileMesh();
	for (const FTavrinDemoPileSpot& Spot : PileSpots())
	{
		ATavrinExampleResourcePile* Pile = World->SpawnActor<ATavrinExampleResourcePile>(Spot.Location, FRotator::ZeroRotator);
		if (Pile)
		{
			Dress(Pile, Spot, Mesh);
			Made.Piles.Add(Pile);
		}
	}
	return Made;
}

TArray<FTavrinDemoMapActors> TavrinDemoMap::LayOutSession(FNetworkHost& Host)
{
	TArray<FTavrinDemoMapActors> Worlds;
	Worlds.Add(LayOut(Host.GetServerWorld(), true));
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		Worlds.Add(LayOut(Host.GetClientWorld(Client), false));
	}
	return Worlds;
}

int32 TavrinDemoMap::DressArrivals(UWorld* ClientWorld)
{
	if (!ClientWorld)
	{
		return 0;
	}
	UStaticMesh* Mesh = nullptr;
	int32 Dressed = 0;
	for (TActorIterator<ATavrinExampleResourcePile> It(ClientWorld); It; ++It)
	{
		ATavrinExampleResourcePile* Pile = *It;
		if (!Pile->Mesh || Pile->Mesh->GetStaticMesh())
		{
			continue;
		}
		for (const FTavrinDemoPileSpot& Spot : PileSpots())
		{
			if (FVector::Dist(Pile->GetActorLocation(), Spot.Location) <= SpotTolerance)
			{
				Mesh = Mesh ? Mesh : PileMesh();
				Dress(Pile, Spot, Mesh);
				++Dressed;
				break;
			}
		}
	}
	return Dressed;
}

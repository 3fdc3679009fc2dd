/*
 * Turns a prefab's save records into live buildings during play, and into instanced preview meshes
 * while a map is edited. BeginPlay clears the preview first and then spawns; SpawnPrefab repeats
 * the CanSpawn test because Blueprints can call it directly. OnConstruction discards the old
 * preview and builds a new one, with PreviewComponents as the list that ties building and clearing
 * together.
 */
#include "Data/TavrinPrefabSpawner.h"

#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"

namespace
{
	/** What the restore would stand a piece at: finite, with a rotation that is one. */
	bool IsUsableTransform(const FTransform& Transform)
	{
		// An all-zero quaternion is finite and passes the NaN test, so its squared length of 0 is
		// checked separately.
		return !Transform.ContainsNaN() && Transform.GetRotation().SizeSquared() > SMALL_NUMBER;
	}
}

ATavrinPrefabSpawner::ATavrinPrefabSpawner()
{
	PrimaryActorTick.bCanEverTick = false;
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));

	Permissions.Build = ETavrinAccess::Nobody;
	Permissions.Upgrade = ETavrinAccess::Nobody;
	Permissions.Repair = ETavrinAccess::Nobody;
	Permissions.Demolish = ETavrinAccess::Nobody;
	Permissions.Use = ETavrinAccess::Everyone;
}

bool ATavrinPrefabSpawner::CanSpawn() const
{
	const UWorld* World = GetWorld();
	return World && World->GetNetMode() != NM_Client && HasAuthority();
}

TArray<ATavrinBuilding*> ATavrinPrefabSpawner::SpawnPrefab()
{
	TArray<ATavrinBuilding*> Spawned;
	UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(this);
	if (!Prefab || !Subsystem || !CanSpawn())
	{
		return Spawned;
	}
	const USceneComponent* Root = GetRootComponent();
	const FTransform Origin = Root ? Root->GetComponentTransform() : FTransform::Identity;
	for (const FTavrinBuildingSaveData& Stored : Prefab->Buildings)
	{
		// The prefab asset may serve several spawners, so the overrides go on a copy and leave its
		// records untouched.
		FTavrinBuildingSaveData Record = Stored;
		Record.OwnerId = OwnerId;
		Record.bExemptFromUpkeep = bExemptFromUpkeep;
		if (bOverridePermissions)
		{
			Record.Permissions = Permissions;
		}
		int32 Count = 0;
		// A record that yields no building is left out, so the result can be shorter than
		// Buildings.
		if (ATavrinBuilding* Building = Subsystem->LoadBuilding(Record, Origin, bFitToGround, Count))
		{
			Spawned.Add(Building);
		}
	}
	return Spawned;
}

void ATavrinPrefabSpawner::BeginPlay()
{
	Super::BeginPlay();
	DestroyPreview();
	if (bSpawnOnBeginPlay && CanSpawn())
	{
		SpawnPrefab();
	}
}

void ATavrinPrefabSpawner::OnConstruction(const FTransform& Transform)
{
	Super::OnConstruction(Transform);
	DestroyPreview();
	const UWorld* World = GetWorld();
	if (Prefab && World && !World->IsGameWorld())
	{
		BuildPreview();
	}
}

void ATavrinPrefabSpawner::DestroyPreview()
{
	for (UInstancedStaticMeshComponent* Component : PreviewComponents)
	{
		if (Component)
		{
			Component->DestroyComponent();
		}
	}
	PreviewComponents.Empty();
}

void ATavrinPrefabSpawner::BuildPreview()
{
	TMap<UStaticMesh*, UInstancedStaticMeshComponent*> ByMesh;
	for (const FTavrinBuildingSaveData& Building : Prefab->Buildings)
	{
		for (const FTavrinPieceSaveData& Piece : Building.Pieces)
		{
			const UTavrinPieceDefinition* Definition = Piece.PieceAsset.IsValid() ? Cast<UTavrinPieceDefinition>(Piece.PieceAsset.TryLoad()) : nullptr;
			if (!Definition)
			{
				continue;
			}
			UStaticMesh* Mesh = Definition->GetTier(Definition->FindTier(Piece.TierId)).Mesh;
			// A record edited by hand may hold anything; the restore skips such a piece too.
			const FTransform Instance = Piece.Transform * Building.Transform;
			// The product is tested too, because two finite transforms can still overflow when
			// combined.
			if (!Mesh || !IsUsableTransform(Piece.Transform) || !IsUsableTransform(Building.Transform) || Instance.ContainsNaN())
			{
				continue;
			}
			// This is a reference into the map, so the assignment below also stores the new
			// component for later pieces with the same mesh.
			UInstancedStaticMeshComponent*& Component = ByMesh.FindOrAdd(Mesh);
			if (!Component)
			{
				Component = NewObject<UInstancedStaticMeshComponent>(this, NAME_None, RF_Transient);
				Component->SetStaticMesh(Mesh);
				Component->SetupAttachment(GetRootComponent());
				Component->SetCollisionEnabled(ECollisionEnabled::NoCollision);
				Component->SetHiddenInGame(true);
				// Attachment is set up before registration, as SetupAttachment requires.
				Component->RegisterComponent();
				PreviewComponents.Add(Component);
			}
			// Instances are relative to the component: a piece at (300, 0, 0) in an unrotated,
			// unscaled building at (0, 500, 0) lands at (300, 500, 0) from the spawner.
			Component->AddInstance(Instance);
		}
	}
}

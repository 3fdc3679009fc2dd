// Places a prefab in a map. In the editor it shows the prefab's pieces where it stands; when play
// begins on the server it restores the prefab's buildings there through the building subsystem,
// with the owner, upkeep exemption and permissions it prescribes. It keeps nothing of what it
// spawned: the buildings are ordinary buildings afterwards, saved and loaded like any other.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Actor.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Components/SceneComponent.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinPrefab.h"
#include "TavrinPrefabSpawner.generated.h"

class ATavrinBuilding;

UCLASS()
class TAVRINBUILDING_API ATavrinPrefabSpawner : public AActor
{
	GENERATED_BODY()

public:
	ATavrinPrefabSpawner();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	UTavrinPrefab* Prefab = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	bool bSpawnOnBeginPlay = true;

	// Lets the restore fit the foundations to the ground under the spawner again.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	bool bFitToGround = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	bool bExemptFromUpkeep = true;

	// Gives the spawned buildings Permissions instead of those stored in the prefab.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	bool bOverridePermissions = true;

	// By default only an admin may change a spawned structure; everyone may use it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	FTavrinPermissions Permissions;

	// Given to every spawned building, also when empty.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	FString OwnerId;

	// Restores the prefab's buildings at the spawner and returns them in record order. Spawns
	// nothing on a network client, where a map's spawner has local authority too.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Prefab")
	TArray<ATavrinBuilding*> SpawnPrefab();

	virtual void BeginPlay() override;

	// Rebuilds the editor preview; in a game world it only removes it.
	virtual void OnConstruction(const FTransform& Transform) override;

protected:
	// One per distinct mesh of the prefab, shared by the instances of all its buildings.
	UPROPERTY(Transient)
	TArray<UInstancedStaticMeshComponent*> PreviewComponents;

private:
	// Server-side authority: a spawner in a client's world has authority over its own copy only.
	bool CanSpawn() const;

	void DestroyPreview();
	void BuildPreview();
};

// A ready-made structure for maps: one or more whole buildings kept as save records, spawned again
// by a prefab spawner. Each building record's transform is relative to the spawner; its pieces'
// transforms are relative to their building, as in a save.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/DataAsset.h"
#include "World/TavrinSaveRecords.h"
#include "TavrinPrefab.generated.h"

UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinPrefab : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Prefab")
	TArray<FTavrinBuildingSaveData> Buildings;

	// The pieces of all building records together.
	UFUNCTION(BlueprintPure, Category = "Prefab")
	int32 GetPieceCount() const;
};

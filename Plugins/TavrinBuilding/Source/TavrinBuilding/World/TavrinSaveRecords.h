// The records a world's buildings are saved in, and prefabs are made of. Save games write them by
// field name, so the names are part of the save format and must not change.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPath.h"
#include "Data/TavrinAccessRecords.h"
#include "TavrinSaveRecords.generated.h"

// One piece of a building.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPieceSaveData
{
	GENERATED_BODY()

	// The piece's id within its building.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	int32 Id = 0;

	// The definition's PieceId: the first means of finding the definition again.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FName PieceId;

	// The definition asset: the second means, for a definition whose id changed or is missing.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FSoftObjectPath PieceAsset;

	// Tiers are found again by id, so that reordering a definition's tiers keeps saved pieces.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FName TierId;

	// In building space, as the building stores it (quantized location and rotation).
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FTransform Transform = FTransform::Identity;

	// 0 or less restores full health.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	float Health = -1.0f;

	// The four stilt lengths in units, or empty when the piece has none.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	TArray<float> Stilts;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	bool bGrounded = false;

	// Written and read by the piece's actor (lock codes, door state, cupboard contents).
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	TMap<FName, FString> ActorState;
};

// One building, also the building of a prefab.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinBuildingSaveData
{
	GENERATED_BODY()

	// World transform; relative to the prefab's origin for prefabs.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FTransform Transform = FTransform::Identity;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FString OwnerId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	int32 OwnerTeam = -1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FTavrinPermissions Permissions;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	int32 NextPieceId = 1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	TArray<FTavrinPieceSaveData> Pieces;

	// The building pays no upkeep and never decays.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	bool bExemptFromUpkeep = false;

	// Upkeep-clock time until which uncovered pieces do not decay. Scripts have no doubles, so
	// only the editor sees it.
	UPROPERTY(EditAnywhere, Category = "Save")
	double DecayGraceUntil = 0.0;
};

// All buildings of one world.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinWorldSaveData
{
	GENERATED_BODY()

	// Written as 1; not checked on load.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	int32 Version = 1;

	// Informational; not checked on load.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	FString MapName;

	// One record per building that had at least one piece.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Save")
	TArray<FTavrinBuildingSaveData> Buildings;

	// The upkeep clock when the world was saved.
	UPROPERTY(EditAnywhere, Category = "Save")
	double UpkeepClock = 0.0;
};

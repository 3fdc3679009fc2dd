// The data asset a game hands to its builders: the pieces they may build, the categories of the
// piece wheel, and overrides of the settings' presentation. A set may include other sets, so that a
// catalogue can be composed of smaller ones. The settings name the default set by soft reference.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/PrimaryAssetId.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinAssetKinds.h"
#include "Data/TavrinDisplayRecords.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinDamageTable.h"
#include "UI/TavrinWheelStyle.h"
#include "TavrinPieceSet.generated.h"

// Every null reference below falls back to the settings' value of the same kind.
UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinPieceSet : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Pieces")
	FText DisplayName;

	// In wheel order.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Pieces")
	TArray<FTavrinCategory> Categories;

	// In wheel order; null entries are skipped.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Pieces")
	TArray<UTavrinPieceDefinition*> Pieces;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	UMaterialInterface* GhostMaterial = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	UTexture2D* WheelRingTexture = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	UTexture2D* CircleTexture = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	UTexture2D* PanelTexture = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* PlaceSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* InvalidSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* UpgradeSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* RepairSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* DemolishSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* CollapseSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* HitSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* BuildModeSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* SelectSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* LockBeepSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* LockAcceptSound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* LockDenySound = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Sounds")
	USoundBase* SwingSound = nullptr;

	// Used when this set is the first one the building subsystem loaded.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Damage")
	UTavrinDamageTable* DamageTable = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	bool bOverrideWheelStyle = false;

	// Read only when bOverrideWheelStyle is set.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Presentation")
	FTavrinWheelStyle WheelStyle;

	// Their pieces and categories follow this set's own; cycles are walked once.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Pieces")
	TArray<UTavrinPieceSet*> Includes;

	virtual FPrimaryAssetId GetPrimaryAssetId() const override;

	// First reachable definition with this id, else null.
	UFUNCTION(BlueprintPure, Category = "Pieces")
	UTavrinPieceDefinition* FindPiece(FName PieceId) const;

	// Every reachable definition once, at its first position of a depth-first walk: own pieces
	// first, then each include's. Built afresh on every call.
	UFUNCTION(BlueprintPure, Category = "Pieces")
	TArray<UTavrinPieceDefinition*> GetAllPieces() const;

	UFUNCTION(BlueprintPure, Category = "Pieces")
	TArray<UTavrinPieceDefinition*> GetPiecesInCategory(FName Category) const;

	// The declared categories that hold a piece (first declaration wins), then one entry for each
	// category that pieces use without a declaration.
	UFUNCTION(BlueprintPure, Category = "Pieces")
	TArray<FTavrinCategory> GetUsedCategories() const;

	// These take a set or null; null means the settings' default set.
	static USoundBase* GetSound(const UTavrinPieceSet* Set, ETavrinSoundKind Kind);
	static UTexture2D* GetTexture(const UTavrinPieceSet* Set, ETavrinTextureKind Kind);
	static const FTavrinWheelStyle& GetWheelStyle(const UTavrinPieceSet* Set);
};

// The data asset that describes one kind of building piece: identity, tiers, the actor class of
// actor-backed pieces, and the geometry placement reads (sockets, plugs, boxes, footprint, stilts,
// flags and ground-fitting limits). Shaped definitions regenerate that geometry from Shape, Size,
// Height and FoundationDepth every time they load, so hand edits to it never survive a load.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/PrimaryAssetId.h"
#include "Templates/SubclassOf.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture2D.h"
#include "Data/TavrinTypes.h"
#include "Data/TavrinPieceRecords.h"
#include "TavrinPieceDefinition.generated.h"

class ATavrinPieceActor;

UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinPieceDefinition : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	// Pieces are found by this id in piece sets and save data.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	FName PieceId;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	FText Description;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	UTexture2D* Icon = nullptr;

	// The piece-set category the piece is listed under on the wheel.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	FName Category = FName(TEXT("Walls"));

	// In upgrade order: an upgrade goes to the next index.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	TArray<FTavrinTier> Tiers;

	// When set, the building spawns one actor of this class for each piece of this definition.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Piece")
	TSubclassOf<ATavrinPieceActor> ActorClass;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	ETavrinShape Shape = ETavrinShape::Custom;

	// Edge length: width of walls, side of floors and foundations.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	float Size = 300.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	float Height = 300.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Shape")
	bool bAutoLayout = true;

	// Points that the plugs of other pieces snap to.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Geometry")
	TArray<FTavrinSocket> Sockets;

	// A piece without plugs is never snapped to sockets.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Geometry")
	TArray<FTavrinPlug> Plugs;

	// Read through GetBoxes, which falls back to the mesh bounds when this is empty.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Geometry")
	TArray<FTavrinBox> Boxes;

	// Ground sample points of foundation fitting; the first ones belong to the stilt points.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Geometry")
	TArray<FVector> Footprint;

	// One stilt reaches down from each point under a raised foundation.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Geometry")
	TArray<FVector> StiltPoints;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bIsFoundation = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bCanPlaceOnGround = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bCanPlaceOnPieces = false;

	// Ground placements tilt with the slope instead of standing upright.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bAlignToSurface = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bUsesStability = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bAlwaysSupported = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	bool bNoUpkeep = false;

	// Degrees of one rotation step of a free placement.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	float RotationStep = 15.0f;

	// Grid step of ground placement; zero or less uses Size.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Placement")
	float GridSize = 0.0f;

	// Degrees.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ground")
	float MaxGroundSlope = 35.0f;

	// How far a foundation reaches below its top face; stilts are measured from there.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ground")
	float FoundationDepth = 80.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ground")
	float GroundClearance = 20.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ground")
	float MaxStiltHeight = 400.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Ground")
	float MaxHeightOffset = 250.0f;

	virtual void PostLoad() override;
	virtual FPrimaryAssetId GetPrimaryAssetId() const override;

	// Regenerates sockets, plugs, boxes, footprint, stilt points and flags from the shape; a
	// Custom shape is left untouched.
	UFUNCTION(BlueprintCallable, Category = "Piece")
	void ApplyShape();

	// Index of the first tier with this id, else -1.
	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 FindTier(FName TierId) const;

	UFUNCTION(BlueprintPure, Category = "Piece")
	FText GetDisplayNameOrId() const;

	UFUNCTION(BlueprintPure, Category = "Piece")
	float GetMaxHealth(int32 Tier) const;

	UFUNCTION(BlueprintPure, Category = "Piece")
	int32 GetTierCount() const;

	UFUNCTION(BlueprintPure, Category = "Piece")
	FTavrinTier K2_GetTier(int32 Index) const;

	// The index is clamped to the tiers; a definition without tiers answers one shared default.
	const FTavrinTier& GetTier(int32 Index) const;

	// Replaces OutBoxes with the collision boxes, or with one box from the tier-0 mesh bounds (or
	// a 100-unit cube on the origin) when the definition has none.
	void GetBoxes(TArray<FTavrinBox>& OutBoxes) const;

	// Radius of a sphere about the origin that holds every box; at least 10.
	float GetBoundingRadius() const;
};

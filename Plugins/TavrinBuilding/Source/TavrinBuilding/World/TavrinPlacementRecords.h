// The records that carry one placement through the system: what the player aims with, who places
// under which limits, the placement found, and the compact request a client sends to the server.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/NetSerialization.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinTypes.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinPredictedPiece.h"
#include "TavrinPlacementRecords.generated.h"

class ATavrinBuilding;
class UTavrinPieceDefinition;

// The input of the placement search.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPlacementQuery
{
	GENERATED_BODY()

	// Null makes the search answer NoPiece.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	UTavrinPieceDefinition* Piece = nullptr;

	// Copied into every placement found; the cost test prices this tier.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	int32 Tier = 0;

	// Start of the aim ray; socket reach is measured from here.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	FVector ViewLocation = FVector(0.0f, 0.0f, 0.0f);

	// Need not be of unit length; its yaw orients ground, surface and fallback placements.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	FVector ViewDirection = FVector(1.0f, 0.0f, 0.0f);

	// Length of the aim ray; sockets much farther than this are not offered.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	float MaxDistance = 650.0f;

	// Steps of extra yaw chosen by the player, and the preferred turn of a plug on a socket.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	int32 RotationIndex = 0;

	// Extra height of a foundation set on the ground; negative counts as 0.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	float HeightOffset = 0.0f;

	// Ground placements snap to the grid of the nearest building.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	bool bGridSnap = false;

	// The aim and prop traces pass through these.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	TArray<AActor*> IgnoreActors;
};

// Who places and under which limits.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPlacementContext
{
	GENERATED_BODY()

	// The subject of the building's access test and of the tool-cupboard rules.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	FTavrinBuilderId Builder;

	// The acting pawn: reach is measured from it and the cost adapter takes items from it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	AActor* BuilderActor = nullptr;

	// Prices the placement; without one no cost is tested.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Instanced, Category = "Placement")
	UTavrinCostAdapter* CostAdapter = nullptr;

	// False skips the affordability test and the payment.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	bool bCheckCost = true;

	// Reach; 0 or less turns the reach test off.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	float MaxDistance = 0.0f;

	// Pieces this client placed and has not yet seen replicated; the overlap test counts them.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Placement")
	TArray<FTavrinPredictedPiece> Predicted;
};

// A found placement. Scripts only read it; native code writes it. The defaults describe no
// placement at all, so a ghost built from a default record is never valid.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPlacement
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	UTavrinPieceDefinition* Piece = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	int32 Tier = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	ETavrinPlacementKind Kind = ETavrinPlacementKind::None;

	// World transform; its scale is always one.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	FTransform Transform = FTransform::Identity;

	// Null means a new building is spawned for the piece.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	ATavrinBuilding* Building = nullptr;

	// The piece whose socket or surface carries the new one; -1 for none, 0 for a surface hit that
	// resolves to no piece.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	int32 AttachedTo = -1;

	// One length per stilt point of a foundation fitted to the ground.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	TArray<float> Stilts;

	// 1 where no stability was computed.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	float Stability = 1.0f;

	// Grounded pieces skip the support test.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	bool bGrounded = false;

	// Ok means the placement may be requested.
	UPROPERTY(BlueprintReadOnly, Category = "Placement")
	ETavrinResult Result = ETavrinResult::NoPiece;
};

// One scored way of putting the new piece on a placed piece's socket; lower scores are better.
struct TAVRINBUILDING_API FTavrinSocketCandidate
{
	float Score = 0.0f;

	FTavrinPlacement Placement;
};

// What a client sends to ask for a placement; the server rebuilds and checks the placement from it.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPlaceRequest
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	UTavrinPieceDefinition* Piece = nullptr;

	// The server clamps it to the definition's tiers.
	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	uint8 Tier = 0;

	// Decides how the server rebuilds the placement.
	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	ETavrinPlacementKind Kind = ETavrinPlacementKind::None;

	// World location, sent in tenths of a unit.
	UPROPERTY()
	FVector_NetQuantize10 Location = FVector_NetQuantize10(0.0f, 0.0f, 0.0f);

	UPROPERTY()
	FRotator Rotation = FRotator(0.0f, 0.0f, 0.0f);

	// Null for a placement that starts a new building.
	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	ATavrinBuilding* Building = nullptr;

	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	int32 AttachedTo = -1;

	// Needed to fit a ground foundation again.
	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	float HeightOffset = 0.0f;

	// Echoed in the answer so that the client can settle its predicted piece.
	UPROPERTY(BlueprintReadWrite, Category = "Placement")
	int32 RequestId = 0;
};

// The value records a piece definition is made of: item costs, tiers, collision boxes, plugs and
// sockets. Data assets and save games bind to these field names, so they are part of the interface.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/StaticMesh.h"
#include "Sound/SoundBase.h"
#include "TavrinPieceRecords.generated.h"

// An amount of one item: the currency of costs, refunds, upkeep, cupboard storage and inventories.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinItemCost
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Cost")
	FName ItemId;

	// One rather than zero, so that a cost line added in the editor asks for something.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Cost")
	int32 Count = 1;
};

// One material grade of a piece definition; pieces store the index of their tier.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinTier
{
	GENERATED_BODY()

	// Save records store this id and look the tier up by it again when loading.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	FName TierId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	UStaticMesh* Mesh = nullptr;

	// Drawn once per stilt under a grounded foundation.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	UStaticMesh* StiltMesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	float MaxHealth = 250.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	float DamageMultiplier = 1.0f;

	// Paid for placing at this tier or upgrading to it; repair costs and refunds are shares of it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	TArray<FTavrinItemCost> Cost;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	float VerticalSupport = 0.9f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	float HorizontalSupport = 0.65f;

	// Null falls back to the piece set's or the settings' place sound.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	USoundBase* PlaceSound = nullptr;

	// Null falls back to the demolish sound.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	USoundBase* DestroySound = nullptr;

	// Empty charges the settings' daily share of Cost instead.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	TArray<FTavrinItemCost> UpkeepPerDay;

	// Negative takes the settings' entry for this tier's index; zero never decays.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	float DecayHours = -1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	USoundBase* HitSound = nullptr;

	// Debris thrown where the piece is hit; none when null.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	UStaticMesh* ChipMesh = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Tier")
	FLinearColor Color = FLinearColor(0.75f, 0.55f, 0.3f, 1.0f);
};

// One collision box in the piece's local space; the default is a 100-unit cube on the origin.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinBox
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Box")
	FVector Center = FVector(0.0f, 0.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Box")
	FVector Extent = FVector(50.0f, 50.0f, 50.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Box")
	FRotator Rotation = FRotator(0.0f, 0.0f, 0.0f);

	// 4 for a rectangular box, 3 for the triangular prism of triangle shapes.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Box")
	int32 Sides = 4;
};

// A connector of a new piece that fits sockets of one type.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinPlug
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Plug")
	FName SocketType;

	// The new piece's transform in the socket's frame, used as it is rather than inverted.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Plug")
	FTransform Offset = FTransform::Identity;

	// Evenly spaced turns about the socket's Z axis that the solver tries.
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Plug")
	int32 RotationSteps = 1;
};

// A connection point that a placed piece offers to the plugs of new pieces.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinSocket
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Socket")
	FName Type;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Socket")
	FTransform Transform = FTransform::Identity;
};

// Records the wheel and the HUD show: the categories of a piece set and the lines of a cost.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/Texture2D.h"
#include "TavrinDisplayRecords.generated.h"

// A category of a piece set, matched against a definition's Category by Id.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinCategory
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Category")
	FName Id;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Category")
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Category")
	UTexture2D* Icon = nullptr;
};

// One line of a cost as shown to a player. It is computed from the cost and the player's
// inventory each time it is shown, so nothing edits it.
USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinCostLine
{
	GENERATED_BODY()

	UPROPERTY(BlueprintReadOnly, Category = "Cost")
	FName ItemId;

	// The item's display name as the cost adapter knows it.
	UPROPERTY(BlueprintReadOnly, Category = "Cost")
	FText Name;

	UPROPERTY(BlueprintReadOnly, Category = "Cost")
	int32 Need = 0;

	UPROPERTY(BlueprintReadOnly, Category = "Cost")
	int32 Have = 0;
};

// Layout and behaviour of the radial piece wheel. The settings hold the project's style; a piece
// set may bring its own. These defaults are also the settings' defaults.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/Texture2D.h"
#include "Data/TavrinTypes.h"
#include "TavrinWheelStyle.generated.h"

USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinWheelStyle
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	ETavrinWheelMode Mode = ETavrinWheelMode::TwoLevel;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	bool bShowHotbar = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	bool bShowTools = true;

	// Hovering a category for HoverSeconds opens it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	bool bHoverOpens = false;

	// Releasing the wheel key picks the hovered item.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	bool bReleaseSelects = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	float HoverSeconds = 0.28f;

	// Slots per page, paging items included.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	int32 MaxSlots = 12;

	// Ring radius in screen units.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	float Radius = 235.0f;

	// Size of the largest slot in screen units.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	float ButtonSize = 104.0f;

	// A short tap of the wheel key leaves the wheel open instead of closing it.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	bool bTapKeepsOpen = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* BackIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* MoreIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* ToolsIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* UpgradeIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* RepairIcon = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wheel")
	UTexture2D* DemolishIcon = nullptr;
};

// The colours every screen of the building HUD is drawn with. Only the settings' theme is read at
// run time; these defaults are also the settings' defaults.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TavrinTheme.generated.h"

USTRUCT(BlueprintType)
struct TAVRINBUILDING_API FTavrinTheme
{
	GENERATED_BODY()

	// Highlights: titles, the tier line, hovered and pressed buttons, the hovered wheel slot.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor Accent = FLinearColor(0.36f, 0.62f, 0.86f, 1.0f);

	// Panel backgrounds and disabled buttons.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor Panel = FLinearColor(0.012f, 0.014f, 0.02f, 0.82f);

	// Button faces, hotbar slots and wheel slots.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor PanelLight = FLinearColor(0.05f, 0.06f, 0.08f, 0.9f);

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor Text = FLinearColor(0.92f, 0.93f, 0.95f, 1.0f);

	// Secondary texts: help lines, details, inactive tool modes.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor TextDim = FLinearColor(0.55f, 0.58f, 0.63f, 1.0f);

	// Success messages and the health bar fill.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor Good = FLinearColor(0.35f, 0.85f, 0.45f, 1.0f);

	// Failure messages and unaffordable items.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Theme")
	FLinearColor Bad = FLinearColor(0.95f, 0.32f, 0.28f, 1.0f);
};

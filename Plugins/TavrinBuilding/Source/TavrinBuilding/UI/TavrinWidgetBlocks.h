// The small vocabulary every screen of the building HUD is built from: themed texts, panels and
// buttons, the engine font they use, and the label of a tool mode. Screens build their trees in
// code once; the theme's colours are copied into brushes and styles at that moment.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Templates/Function.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Data/TavrinTypes.h"
#include "TavrinWidgetBlocks.generated.h"

class UBorder;
class UButton;
class UTextBlock;
class UTexture2D;
class UWidgetTree;

// Lets a button's dynamic click event reach a native callback. Each one lives in its widget's
// Actions array, so it lasts exactly as long as the widget that shows the button.
UCLASS()
class TAVRINBUILDING_API UTavrinButtonAction : public UObject
{
	GENERATED_BODY()

public:
	TFunction<void()> Callback;

	// Runs the callback when one is set.
	UFUNCTION()
	void Click();
};

// The core style's default font, "Bold" or "Regular", at Size.
TAVRINBUILDING_API FSlateFontInfo FontInfo(int32 Size, bool bBold);

// A text block with a soft drop shadow; the caller sets its text and, where wanted, centres it.
TAVRINBUILDING_API UTextBlock* MakeText(UWidgetTree* WidgetTree, int32 Size, const FLinearColor& Colour, bool bBold);

// A border tinted Colour: nine-sliced from Texture when there is one, else a plain rectangle.
TAVRINBUILDING_API UBorder* MakePanel(UWidgetTree* WidgetTree, UTexture2D* Texture, const FLinearColor& Colour, const FMargin& Padding);

// A themed button with a bold centred label whose clicks run Callback. The forwarder that holds
// the callback is appended to Actions, the owner's array that keeps it alive; OutLabel, when given,
// receives the label so that the caller can rewrite it later.
TAVRINBUILDING_API UButton* MakeButton(UWidgetTree* WidgetTree, UObject* Owner, TArray<UTavrinButtonAction*>& Actions, const FText& Label, TFunction<void()> Callback, int32 FontSize, UTexture2D* Texture, UTextBlock** OutLabel = nullptr);

// "PLACE", "UPGRADE", "REPAIR", "DEMOLISH"; empty for any other value.
TAVRINBUILDING_API FText ModeText(ETavrinToolMode Mode);

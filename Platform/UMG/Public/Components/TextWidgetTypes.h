// The base of text widgets: justification, wrapping and margin of the text's lines.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/Widget.h"
#include "Framework/Text/TextLayout.h"
#include "Layout/Margin.h"
#include "TextWidgetTypes.generated.h"

// Holds layout settings only; the text, font and colours belong to the derived text block.
UCLASS(Abstract)
class UMG_API UTextLayoutWidget : public UWidget
{
	GENERATED_BODY()

public:
	// Virtual, so a derived widget can react to the change; here the value is just stored.
	virtual void SetJustification(ETextJustify::Type InJustification) { Justification = InJustification; }

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;

	// Wraps at the width the widget is given, whereas WrapTextAt is a fixed width.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wrapping")
	bool AutoWrapText = false;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Wrapping")
	float WrapTextAt = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FMargin Margin;

	// A factor despite its name: 1.0 is the font's own line height, and 1.5 turns a line of 20
	// into 30.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	float LineHeightPercentage = 1.0f;
};

// A child's place in a vertical box: its size rule, padding and alignment.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelSlot.h"
#include "Components/SlateWrapperTypes.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "VerticalBoxSlot.generated.h"

UCLASS()
class UMG_API UVerticalBoxSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	/** Automatic size, no padding, filling both ways. */
	UVerticalBoxSlot();

	// Decides how much of the box's height the child takes: its own desired height when automatic,
	// or a weighted share of what is left when set to fill.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	FSlateChildSize Size;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	FMargin Padding;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	// Makes a visible difference only where the child is given more height than it wants, as under
	// a fill size.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	// This setter and those below only store the value; the layout runs every frame, so no
	// invalidation follows.
	void SetPadding(FMargin InPadding) { Padding = InPadding; }
	void SetSize(FSlateChildSize InSize) { Size = InSize; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment) { HorizontalAlignment = InHorizontalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment) { VerticalAlignment = InVerticalAlignment; }
};

// The place of a button's content: padding and alignment.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"
#include "ButtonSlot.generated.h"

// A button holds no padding or alignment of its own, unlike a border, so the layout of its content
// is set here alone.
UCLASS()
class UMG_API UButtonSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	/** Padding (4, 2), centred both ways. */
	UButtonSlot();

	// Horizontal, then vertical: 4 at the left and right, 2 at the top and bottom, so content of
	// 100 x 20 takes 108 x 24.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	FMargin Padding = FMargin(4.0f, 2.0f);

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Center;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Center;

	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
};

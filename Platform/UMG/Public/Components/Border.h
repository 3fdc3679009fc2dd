// A content widget drawn as a brush behind its content, with padding around the content.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ContentWidget.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Types/SlateEnums.h"
#include "Border.generated.h"

class UTexture2D;

UCLASS()
class UMG_API UBorder : public UContentWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Fill;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Fill;

	/** Multiplies the colour of the content. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FLinearColor ContentColorAndOpacity = FLinearColor::White;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FMargin Padding = FMargin(4.0f, 2.0f);

	/** The brush drawn behind the content; its tint is multiplied by BrushColor. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateBrush Background;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor BrushColor = FLinearColor::White;

	/** Scales the desired size of the border. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FVector2D DesiredSizeScale = FVector2D(1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	bool bShowEffectWhenDisabled = true;

	void SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity) { ContentColorAndOpacity = InContentColorAndOpacity; }
	void SetPadding(FMargin InPadding);
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment);
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment);
	void SetBrushColor(FLinearColor InBrushColor) { BrushColor = InBrushColor; }
	void SetBrush(const FSlateBrush& InBrush) { Background = InBrush; }
	/** The brush's resource becomes Texture (none clears it); size and drawing stay. */
	void SetBrushFromTexture(UTexture2D* Texture);
	void SetDesiredSizeScale(FVector2D InScale) { DesiredSizeScale = InScale; }

protected:
	virtual UClass* GetSlotClass() const override;
	virtual void OnSlotAdded(UPanelSlot* InSlot) override;
};

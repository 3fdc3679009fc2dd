// A widget that draws a text in one font and colour, over its shadow.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/TextWidgetTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateColor.h"
#include "TextBlock.generated.h"

UCLASS()
class UMG_API UTextBlock : public UTextLayoutWidget
{
	GENERATED_BODY()

public:
	/** White, the default font's "Bold" at 24, shadow offset (1, 1) in transparent black. */
	UTextBlock();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Content")
	FText Text;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateColor ColorAndOpacity;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateFontInfo Font;

	/** Where the shadow is drawn, from the text, in slate units. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FVector2D ShadowOffset = FVector2D(1.0f, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;

	/** The text is at least this wide. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	float MinDesiredWidth = 0.0f;

	virtual void SetText(FText InText) { Text = InText; }
	FText GetText() const { return Text; }
	void SetColorAndOpacity(FSlateColor InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
	void SetOpacity(float InOpacity);
	void SetFont(FSlateFontInfo InFontInfo) { Font = InFontInfo; }
	void SetShadowOffset(FVector2D InShadowOffset) { ShadowOffset = InShadowOffset; }
	void SetShadowColorAndOpacity(FLinearColor InShadowColorAndOpacity) { ShadowColorAndOpacity = InShadowColorAndOpacity; }
	void SetMinDesiredWidth(float InMinDesiredWidth) { MinDesiredWidth = InMinDesiredWidth; }
	void SetAutoWrapText(bool InAutoTextWrap) { AutoWrapText = InAutoTextWrap; }
};

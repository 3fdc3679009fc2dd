// A widget that draws one brush, tinted by its colour.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/Widget.h"
#include "Styling/SlateBrush.h"
#include "Image.generated.h"

class UTexture2D;

UCLASS()
class UMG_API UImage : public UWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FSlateBrush Brush;

	/** Multiplies the brush's tint. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Appearance")
	FLinearColor ColorAndOpacity = FLinearColor::White;

	void SetColorAndOpacity(FLinearColor InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
	void SetOpacity(float InOpacity) { ColorAndOpacity.A = InOpacity; }
	void SetBrush(const FSlateBrush& InBrush) { Brush = InBrush; }
	void SetBrushSize(FVector2D DesiredSize) { Brush.ImageSize = DesiredSize; }
	void SetBrushTintColor(FSlateColor TintColor) { Brush.TintColor = TintColor; }
	void SetBrushResourceObject(UObject* ResourceObject) { Brush.SetResourceObject(ResourceObject); }
	/** The brush's resource becomes Texture (none clears it); with bMatchSize its image size becomes the texture's (0 x 0 for none). */
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
};

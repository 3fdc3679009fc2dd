// How to draw a rectangle of a widget: an image (or none) at a size, its nine-slice margin, a tint.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"
#include "SlateBrush.generated.h"

UENUM(BlueprintType)
namespace ESlateBrushDrawType
{
	enum Type
	{
		/** Nothing is drawn. */
		NoDrawType,
		/** Nine-sliced: corners kept, sides and centre stretched (Margin gives the slices). */
		Box,
		/** Like Box without the centre. */
		Border,
		/** The whole image stretched over the rectangle. */
		Image,
	};
}

UENUM(BlueprintType)
namespace ESlateBrushTileType
{
	enum Type
	{
		NoTile,
		Horizontal,
		Vertical,
		Both,
	};
}

UENUM(BlueprintType)
namespace ESlateBrushMirrorType
{
	enum Type
	{
		NoMirror,
		Horizontal,
		Vertical,
		Both,
	};
}

USTRUCT(BlueprintType)
struct SLATECORE_API FSlateBrush
{
	GENERATED_BODY()

	/** A 32 x 32 white image with no resource, drawn as an image with no margin. */
	FSlateBrush();

	/** Size of the resource in slate units. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FVector2D ImageSize;

	/** The slices of Box and Border drawing, as fractions of the image. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FMargin Margin;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	FSlateColor TintColor;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	TEnumAsByte<ESlateBrushDrawType::Type> DrawAs;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	TEnumAsByte<ESlateBrushTileType::Type> Tiling;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Brush")
	TEnumAsByte<ESlateBrushMirrorType::Type> Mirroring;

	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	const FName GetResourceName() const { return ResourceName; }
	bool HasUObject() const { return ResourceObject != nullptr; }
	const FVector2D& GetImageSize() const { return ImageSize; }
	const FMargin& GetMargin() const { return Margin; }
	ESlateBrushDrawType::Type GetDrawType() const { return DrawAs; }
	/** The tint to draw with, given the foreground colour the widget inherits. */
	FLinearColor GetTint(const FLinearColor& InheritedForeground) const { return TintColor.GetColor(InheritedForeground); }

	bool operator==(const FSlateBrush& Other) const
	{
		return ImageSize == Other.ImageSize && Margin == Other.Margin && TintColor == Other.TintColor && DrawAs == Other.DrawAs
			&& Tiling == Other.Tiling && Mirroring == Other.Mirroring && ResourceObject == Other.ResourceObject
			&& ResourceName == Other.ResourceName;
	}
	bool operator!=(const FSlateBrush& Other) const { return !(*this == Other); }

private:
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Brush")
	UObject* ResourceObject = nullptr;

	UPROPERTY()
	FName ResourceName;
};

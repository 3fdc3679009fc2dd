// A picture the painter draws a viewport into, and the primitives it draws with. Colours are the
// engine's linear colours, turned into sRGB bytes as the engine's FLinearColor::ToFColor(true) does
// and blended source-over on those bytes, as a game's viewport blends its widgets.
#pragma once

#include "CoreMinimal.h"

#include <memory>

class UTexture2D;

/**
 * Where a widget's local rectangle (0, 0) to Size lands in the picture: local point P is drawn at
 * (M00 Px + M01 Py, M10 Px + M11 Py) + Translation. A placement that only scales and moves draws
 * with its edges on whole pixels; one that turns, shears or mirrors draws anti-aliased.
 */
struct HEADLESS_API FPaintPlacement
{
	FVector2D Size = FVector2D::ZeroVector;
	float M00 = 1.f;
	float M01 = 0.f;
	float M10 = 0.f;
	float M11 = 1.f;
	FVector2D Translation = FVector2D::ZeroVector;

	FPaintPlacement() = default;
	/** Local point P drawn at Origin + P * Scale. */
	FPaintPlacement(const FVector2D& Origin, const FVector2D& InSize, const FVector2D& Scale = FVector2D(1.f, 1.f))
		: Size(InSize), M00(Scale.X), M11(Scale.Y), Translation(Origin)
	{
	}

	/**
	 * A child laid out at Position with Size in this placement's local space, drawn at RenderScale
	 * about Pivot (a fraction of its size): the pivot stays where the layout put it.
	 */
	FPaintPlacement Child(const FVector2D& Position, const FVector2D& ChildSize, const FVector2D& RenderScale = FVector2D(1.f, 1.f), const FVector2D& Pivot = FVector2D(0.5f, 0.5f)) const;

	FVector2D TransformPoint(const FVector2D& Local) const
	{
		return FVector2D(M00 * Local.X + M01 * Local.Y, M10 * Local.X + M11 * Local.Y) + Translation;
	}

	/** Only scales (by positive amounts) and moves. */
	bool IsAxisAligned() const { return M01 == 0.f && M10 == 0.f && M00 > 0.f && M11 > 0.f; }

	/** Whether every number is finite: a placement that is not draws nothing. */
	bool IsFinite() const;
};

/** A brush's margins as fractions of its image, as nine-slicing reads them. */
struct FPaintMargin
{
	float Left = 0.f;
	float Top = 0.f;
	float Right = 0.f;
	float Bottom = 0.f;
};

/** How a text block's lines are drawn: one font, its colour, its shadow and the lines' justification. */
struct FPaintTextStyle
{
	enum class EJustify : uint8
	{
		Left,
		Center,
		Right,
	};

	/** "Regular" or "Bold", as the layout measures them (Layout/TextMeasure.h). */
	FName Typeface = FName(TEXT("Regular"));
	/** Points: the glyphs are Size x 96 / 72 pixels to the em. */
	float Size = 24.f;
	FLinearColor Colour = FLinearColor::White;
	/** The shadow is drawn first, this far off the text; none when zero or fully transparent. */
	FVector2D ShadowOffset = FVector2D::ZeroVector;
	FLinearColor ShadowColour = FLinearColor::Transparent;
	EJustify Justify = EJustify::Left;
};

class HEADLESS_API FPaintCanvas
{
public:
	/** A picture of Width x Height pixels (each at least 1) filled with Background. */
	FPaintCanvas(int32 Width, int32 Height, const FColor& Background);
	~FPaintCanvas();
	FPaintCanvas(const FPaintCanvas&) = delete;
	FPaintCanvas& operator=(const FPaintCanvas&) = delete;

	int32 GetWidth() const;
	int32 GetHeight() const;

	/** A plain rectangle: a brush without a picture. */
	void FillRect(const FPaintPlacement& Placement, const FLinearColor& Colour);
	/** The texture stretched over the rectangle, each pixel times Colour; a texture without pixels draws white. */
	void DrawImage(const FPaintPlacement& Placement, const UTexture2D* Texture, const FLinearColor& Colour);
	/**
	 * Nine-sliced: the corners keep Margin x ImageSize (shrunk alike when the rectangle is smaller
	 * than two of them), the edges stretch along, the centre both ways (left out without bCentre, as
	 * a Border brush draws).
	 */
	void DrawBox(const FPaintPlacement& Placement, const UTexture2D* Texture, const FPaintMargin& Margin, const FVector2D& ImageSize, const FLinearColor& Colour, bool bCentre = true);
	/** The lines as the layout lays them out, the shadow under them, each justified within the rectangle's width. */
	void DrawText(const FPaintPlacement& Placement, const FString& Text, const FPaintTextStyle& Style);

	/** The pixel's colour (opaque where the background is); transparent black outside the picture. */
	FColor GetPixel(int32 X, int32 Y) const;
	/** Writes the picture as a PNG file, making its folder; false when it cannot be written. */
	bool SavePng(const FString& File) const;

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
};

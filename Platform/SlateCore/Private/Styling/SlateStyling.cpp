/*
 * Turns a colour rule and an inherited foreground into the colour to draw with, and supplies the
 * defaults for brushes, button styles and fonts. Colours are resolved on each call, so a linked
 * colour shows its owner's latest change.
 */
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"

FLinearColor FSlateColor::GetColor(const FLinearColor& InheritedForeground) const
{
	switch (ColorUseRule)
	{
	case ESlateColorStylingMode::UseColor_Specified:
	case ESlateColorStylingMode::UseColor_Specified_Link:
		return GetSpecifiedColor();
	// An inherited opacity of 0.5 comes out as 0.2; red, green and blue stay as they are.
	case ESlateColorStylingMode::UseColor_Foreground_Subdued:
		// The engine dims the inherited foreground to 40 % of its opacity.
		return InheritedForeground.CopyWithNewOpacity(InheritedForeground.A * 0.4f);
	// A rule outside the known values also falls back to the foreground.
	case ESlateColorStylingMode::UseColor_Foreground:
	default:
		return InheritedForeground;
	}
}

FSlateBrush::FSlateBrush()
	: ImageSize(32.0f, 32.0f)
	, Margin(0.0f)
	, TintColor(FLinearColor::White)
	, DrawAs(ESlateBrushDrawType::Image)
	, Tiling(ESlateBrushTileType::NoTile)
	, Mirroring(ESlateBrushMirrorType::NoMirror)
{
}

const FName FButtonStyle::TypeName(TEXT("FButtonStyle"));

FButtonStyle::FButtonStyle()
{
	Disabled.ImageSize = FVector2D(0.0f, 0.0f);
	Disabled.DrawAs = ESlateBrushDrawType::NoDrawType;
}

const FButtonStyle& FButtonStyle::GetDefault()
{
	// Built on the first call and shared by later ones, so the reference stays valid until the
	// program shuts down.
	static const FButtonStyle Default;
	return Default;
}

const FFontOutlineSettings FFontOutlineSettings::NoOutline;

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(const FName InTypefaceFontName, const int32 InSize, const FFontOutlineSettings& InOutlineSettings)
{
	// The default font is the platform's own family; the typeface picks the face within it.
	return FSlateFontInfo(nullptr, InSize, InTypefaceFontName, InOutlineSettings);
}

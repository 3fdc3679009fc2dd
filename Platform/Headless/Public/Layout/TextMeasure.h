// Text measured with the fonts this platform draws its screens in: DejaVu Sans for the "Regular"
// typeface and DejaVu Sans Bold for "Bold". Any other typeface name gets the regular face, as a font
// without the asked typeface falls back to its first one.
//
// Sizes are points at 96 dpi (a size of 12 is a 16-pixel font). Advances, kerning, ascender and
// descender are the font's design units scaled exactly, without hinting, so that a measurement is the
// same on every machine and the painter draws each glyph where the layout measured it.
#pragma once

#include "CoreMinimal.h"

/** One glyph of a laid-out line: the font's glyph index and the pen position its origin sits at. */
struct FTextGlyphPlacement
{
	uint32 GlyphIndex = 0;
	float PenX = 0.f;
};

/** One line of text: its glyphs from left to right and the advance of the whole line. */
struct FTextLineLayout
{
	TArray<FTextGlyphPlacement> Glyphs;
	float Width = 0.f;
};

struct HEADLESS_API FTextMeasure
{
	/** Size x 96 / 72; a size that is not a finite positive number is 0. */
	static float GetPixelSize(float Size);

	/** The font file that draws a typeface. */
	static FString GetFontFile(FName TypefaceName);

	/** The ascender above the baseline at that size. */
	static float GetAscender(FName TypefaceName, float Size);

	/** Ascender - descender at that size: the height every line takes. */
	static float GetLineHeight(FName TypefaceName, float Size);

	/**
	 * The widest line's advances with kerning, by the number of lines x the line height. Lines end at
	 * "\n", "\r\n" or "\r"; an empty text, or an empty last line, still takes a line.
	 */
	static FVector2D Measure(const FString& Text, FName TypefaceName, float Size);

	/** As Measure, plus the shadow's offset on each axis (a shadow up or left widens the text as much). */
	static FVector2D Measure(const FString& Text, FName TypefaceName, float Size, const FVector2D& ShadowOffset);

	/** Every line with each glyph's pen position, in the units Measure gives. */
	static TArray<FTextLineLayout> LayOutLines(const FString& Text, FName TypefaceName, float Size);
};

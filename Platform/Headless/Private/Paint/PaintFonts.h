// The two faces the widgets' default font has here (DejaVu Sans and DejaVu Sans Bold), for
// placing glyphs: FreeType's unhinted advances and kerning at Size x 96 / 72 pixels, the same
// numbers the layout measures text with.
#pragma once

#include "CoreMinimal.h"

#include <cairo.h>

struct FPaintLineMetrics
{
	float Ascender = 0.f;
	/** Negative: below the baseline. */
	float Descender = 0.f;

	float GetLineHeight() const { return Ascender - Descender; }
};

class FPaintFonts
{
public:
	/** The process's fonts, opened on first use; they stay open until it ends. */
	static FPaintFonts& Get();

	/** False (and one message the first time) when the face's file is missing. */
	bool GetMetrics(bool bBold, int32 Size, FPaintLineMetrics& OutMetrics);
	/** Places the line's glyphs from X = 0 on the baseline Y = 0; returns the line's advance width. */
	float PlaceLine(bool bBold, int32 Size, const TCHAR* Line, int32 Length, TArray<cairo_glyph_t>& OutGlyphs);
	/** The face cairo draws with, null when the file is missing. */
	cairo_font_face_t* GetCairoFace(bool bBold);

	/** Glyphs are this many pixels high at a font size in points. */
	static double PixelSize(int32 Size) { return Size * 96.0 / 72.0; }

private:
	FPaintFonts();

	struct FFace;
	FFace* Faces[2] = {nullptr, nullptr};
	FFace* Open(bool bBold);
};

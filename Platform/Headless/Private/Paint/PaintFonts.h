// The faces cairo draws text with: the font files the layout measures with (Layout/TextMeasure.h),
// opened once more for cairo, which sizes its own faces as it draws.
#pragma once

#include "CoreMinimal.h"

#include <cairo.h>

class FPaintFonts
{
public:
	/** The cairo face of a typeface; null (said once per file) when its font file cannot be opened. */
	static cairo_font_face_t* GetCairoFace(FName TypefaceName);
};

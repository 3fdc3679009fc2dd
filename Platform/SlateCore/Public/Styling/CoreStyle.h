// The core style: the engine's default font.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

class SLATECORE_API FCoreStyle
{
public:
	/** The default font in the typeface given ("Regular", "Bold", ...) at InSize. */
	static FSlateFontInfo GetDefaultFontStyle(const FName InTypefaceFontName, const int32 InSize,
		const FFontOutlineSettings& InOutlineSettings = FFontOutlineSettings());
};

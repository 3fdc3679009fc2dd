#include "PaintFonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace
{
	const char* const FaceFiles[2] = {
		"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
		"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
	};
}

struct FPaintFonts::FFace
{
	/** Sized per request, for advances, kerning and metrics. */
	FT_Face Measure = nullptr;
	/** Owned by cairo's face, which sizes it as it draws. */
	FT_Face Draw = nullptr;
	cairo_font_face_t* CairoFace = nullptr;
	int32 MeasuredSize = -1;
	bool bTried = false;
};

FPaintFonts& FPaintFonts::Get()
{
	// Kept for the whole process: cairo's caches hold on to the faces until it ends.
	static FPaintFonts* Fonts = new FPaintFonts();
	return *Fonts;
}

FPaintFonts::FPaintFonts()
{
	Faces[0] = new FFace();
	Faces[1] = new FFace();
}

FPaintFonts::FFace* FPaintFonts::Open(bool bBold)
{
	FFace& Face = *Faces[bBold ? 1 : 0];
	if (!Face.bTried)
	{
		Face.bTried = true;
		static FT_Library Library = nullptr;
		if (!Library && FT_Init_FreeType(&Library) != 0)
		{
			Library = nullptr;
		}
		const char* File = FaceFiles[bBold ? 1 : 0];
		if (!Library || FT_New_Face(Library, File, 0, &Face.Measure) != 0 || FT_New_Face(Library, File, 0, &Face.Draw) != 0)
		{
			std::fprintf(stderr, "%s: the font cannot be opened; texts in it are not drawn (Scripts/setup.sh installs it)\n", File);
			Face.Measure = nullptr;
			return nullptr;
		}
		Face.CairoFace = cairo_ft_font_face_create_for_ft_face(Face.Draw, FT_LOAD_NO_HINTING);
	}
	return Face.Measure ? &Face : nullptr;
}

bool FPaintFonts::GetMetrics(bool bBold, int32 Size, FPaintLineMetrics& OutMetrics)
{
	FFace* Face = Open(bBold);
	if (!Face || Size <= 0)
	{
		return false;
	}
	if (Face->MeasuredSize != Size)
	{
		// Size points at 96 dots per inch: Size x 96 / 72 pixels to the em.
		FT_Set_Char_Size(Face->Measure, 0, static_cast<FT_F26Dot6>(Size) * 64, 96, 96);
		Face->MeasuredSize = Size;
	}
	const FT_Fixed Scale = Face->Measure->size->metrics.y_scale;
	OutMetrics.Ascender = static_cast<float>(FT_MulFix(Face->Measure->ascender, Scale) / 64.0);
	OutMetrics.Descender = static_cast<float>(FT_MulFix(Face->Measure->descender, Scale) / 64.0);
	return true;
}

float FPaintFonts::PlaceLine(bool bBold, int32 Size, const TCHAR* Line, int32 Length, TArray<cairo_glyph_t>& OutGlyphs)
{
	OutGlyphs.Reset();
	FPaintLineMetrics Metrics;
	if (!GetMetrics(bBold, Size, Metrics))
	{
		return 0.f;
	}
	FT_Face Face = Faces[bBold ? 1 : 0]->Measure;
	double X = 0.0;
	FT_UInt Previous = 0;
	for (int32 Index = 0; Index < Length;)
	{
		const uint32 CodePoint = UE::String::Private::DecodeUtf8(Line, Length, Index);
		const FT_UInt Glyph = FT_Get_Char_Index(Face, CodePoint);
		if (Previous != 0 && Glyph != 0 && FT_HAS_KERNING(Face))
		{
			FT_Vector Kerning;
			if (FT_Get_Kerning(Face, Previous, Glyph, FT_KERNING_UNFITTED, &Kerning) == 0)
			{
				X += Kerning.x / 64.0;
			}
		}
		OutGlyphs.Add(cairo_glyph_t{Glyph, X, 0.0});
		if (FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
		{
			X += Face->glyph->linearHoriAdvance / 65536.0;
		}
		Previous = Glyph;
	}
	return static_cast<float>(X);
}

cairo_font_face_t* FPaintFonts::GetCairoFace(bool bBold)
{
	FFace* Face = Open(bBold);
	return Face ? Face->CairoFace : nullptr;
}

#include "PaintFonts.h"
#include "Layout/TextMeasure.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <string>

cairo_font_face_t* FPaintFonts::GetCairoFace(FName TypefaceName)
{
	// Kept for the whole process: cairo's caches hold on to the faces until it ends.
	static FT_Library Library = nullptr;
	static bool bLibraryTried = false;
	static std::map<std::string, cairo_font_face_t*>* Faces = new std::map<std::string, cairo_font_face_t*>();

	const std::string File(*FTextMeasure::GetFontFile(TypefaceName));
	const auto Found = Faces->find(File);
	if (Found != Faces->end())
	{
		return Found->second;
	}
	if (!bLibraryTried)
	{
		bLibraryTried = true;
		if (FT_Init_FreeType(&Library) != 0)
		{
			Library = nullptr;
		}
	}
	FT_Face Face = nullptr;
	cairo_font_face_t* CairoFace = nullptr;
	if (Library && FT_New_Face(Library, File.c_str(), 0, &Face) == 0)
	{
		// Unhinted, as the layout measured it, so each glyph lands on its measured pen position.
		CairoFace = cairo_ft_font_face_create_for_ft_face(Face, FT_LOAD_NO_HINTING);
	}
	else
	{
		std::fprintf(stderr, "%s: the font cannot be opened; texts in it are not drawn (Scripts/setup.sh installs it)\n", File.c_str());
	}
	Faces->emplace(File, CairoFace);
	return CairoFace;
}

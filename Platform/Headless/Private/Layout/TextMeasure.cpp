/*
 * Measures text and places its glyphs from the font files' own metrics, using FreeType. A
 * measuring call takes the one shared library, locks its mutex, picks the bold or regular face and
 * splits the text into lines; each line is decoded to code points and its advances and kerning are
 * added up. The sums stay in whole design units and become pixels only at the end, so rounding
 * does not build up along a line. The faces and their glyph caches are shared, so the lock must be
 * held for as long as a face is in use.
 */
#include "Layout/TextMeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace
{
	/** One opened font file, with the advances of the characters measured so far in design units. */
	struct FFontFace
	{
		// Null until GetFace opens the file, which is also how GetFace knows that it still has to.
		FT_Face Face = nullptr;
		double UnitsPerEm = 1.0;
		struct FGlyph
		{
			FT_UInt Index = 0;
			FT_Fixed Advance = 0;
		};
		// References to elements of an unordered_map survive later insertions, so FindGlyph can
		// hand out references into it.
		std::unordered_map<uint32, FGlyph> Glyphs;

		const FGlyph& FindGlyph(uint32 CodePoint)
		{
			auto Found = Glyphs.find(CodePoint);
			if (Found != Glyphs.end())
			{
				return Found->second;
			}
			FGlyph Glyph;
			// A character the font lacks is drawn as its missing-glyph box, index 0, with that box's advance.
			Glyph.Index = FT_Get_Char_Index(Face, CodePoint);
			// Unscaled advances do not depend on the text size, so one cached entry serves every
			// size. If the call fails, a zero advance is cached and the character takes no width.
			if (FT_Get_Advance(Face, Glyph.Index, FT_LOAD_NO_SCALE, &Glyph.Advance) != 0)
			{
				Glyph.Advance = 0;
			}
			return Glyphs.emplace(CodePoint, Glyph).first->second;
		}
	};

	/** The FreeType library and the two faces, opened on first use and closed at exit. */
	class FFontLibrary
	{
	public:
		static FFontLibrary& Get()
		{
			static FFontLibrary Library;
			return Library;
		}

		// Locked by the callers, not by GetFace, because they go on using the face after it
		// returns. The mutex is not recursive: a function that holds it must not call another that
		// locks it.
		std::mutex Mutex;

		FFontFace& GetFace(bool bBold)
		{
			FFontFace& Face = bBold ? Bold : Regular;
			if (!Face.Face)
			{
				const char* File = bBold ? TAVRIN_FONT_BOLD_FILE : TAVRIN_FONT_REGULAR_FILE;
				const FT_Error Error = FT_New_Face(Library, File, 0, &Face.Face);
				// The units per em are checked too because the scales are divided by them.
				checkf(Error == 0 && Face.Face && Face.Face->units_per_EM > 0, TEXT("Cannot open the font %s (FreeType error %d): run Scripts/setup.sh"), File, int(Error));
				Face.UnitsPerEm = double(Face.Face->units_per_EM);
			}
			return Face;
		}

	private:
		FFontLibrary()
		{
			const FT_Error Error = FT_Init_FreeType(&Library);
			checkf(Error == 0, TEXT("FreeType did not start (error %d)"), int(Error));
		}

		~FFontLibrary()
		{
			// The faces go before the library, since FT_Done_FreeType destroys the faces that are
			// still open and closing them afterwards would touch freed memory.
			for (FFontFace* Face : {&Regular, &Bold})
			{
				if (Face->Face)
				{
					FT_Done_Face(Face->Face);
				}
			}
			FT_Done_FreeType(Library);
		}

		FT_Library Library = nullptr;
		FFontFace Regular;
		FFontFace Bold;
	};

	// Any other name, an empty one included, means the regular face.
	bool IsBold(FName TypefaceName)
	{
		return TypefaceName == FName(TEXT("Bold"));
	}

	/**
	 * The next code point of UTF-8 text (the storage of this platform's strings). A byte that does not
	 * start a well-formed sequence stands for the replacement character and is skipped alone.
	 */
	uint32 DecodeNext(const TCHAR* Text, int32 Length, int32& Index)
	{
		// Read as unsigned, because a signed character of 0x80 or above would be negative and pass
		// the single-byte test.
		const uint8 Lead = uint8(Text[Index]);
		int32 Count = 0;
		uint32 CodePoint = 0;
		// The smallest code point that needs a sequence of this length. It rejects overlong forms:
		// C0 80 decodes to 0, which is below 0x80.
		uint32 Minimum = 0;
		if (Lead < 0x80)
		{
			++Index;
			return Lead;
		}
		else if ((Lead & 0xE0) == 0xC0)
		{
			Count = 1;
			CodePoint = Lead & 0x1F;
			Minimum = 0x80;
		}
		else if ((Lead & 0xF0) == 0xE0)
		{
			Count = 2;
			CodePoint = Lead & 0x0F;
			Minimum = 0x800;
		}
		else if ((Lead & 0xF8) == 0xF0)
		{
			Count = 3;
			CodePoint = Lead & 0x07;
			Minimum = 0x10000;
		}
		else
		{
			++Index;
			return 0xFFFD;
		}
		// The last byte of the sequence is at Index + Count and must lie before Length, which
		// LayOutLineUnits sets to the line's end. A lead byte at 4 with two bytes to follow needs
		// a Length of at least 7.
		if (Index + Count >= Length)
		{
			++Index;
			return 0xFFFD;
		}
		for (int32 Offset = 1; Offset <= Count; ++Offset)
		{
			const uint8 Next = uint8(Text[Index + Offset]);
			if ((Next & 0xC0) != 0x80)
			{
				++Index;
				return 0xFFFD;
			}
			// Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
			CodePoint = (CodePoint << 6) | (Next & 0x3F);
		}
		// Surrogate halves and values past the end of Unicode are refused along with overlong
		// forms.
		if (CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
		{
			++Index;
			return 0xFFFD;
		}
		Index += Count + 1;
		return CodePoint;
	}

	/** Calls Visit(LineStart, LineEnd) for every line, "\r\n" being one break. */
	template <typename VisitType>
	void ForEachLine(const FString& Text, VisitType&& Visit)
	{
		const TCHAR* Chars = *Text;
		const int32 Length = Text.Len();
		int32 Start = 0;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			if (Chars[Index] == '\n' || Chars[Index] == '\r')
			{
				Visit(Start, Index);
				// For "a\r\nb" the visits are (0, 1) and (3, 4); without this skip an empty line
				// would appear between them.
				if (Chars[Index] == '\r' && Index + 1 < Length && Chars[Index + 1] == '\n')
				{
					++Index;
				}
				Start = Index + 1;
			}
		}
		// The last line is visited even when empty, so empty text counts as one line and text
		// ending in a break has an empty line after it.
		Visit(Start, Length);
	}

	/** Lays out one line in design units; Placements may be null when only the width is wanted. */
	int64 LayOutLineUnits(FFontFace& Face, const FString& Text, int32 Start, int32 End, TArray<FTextGlyphPlacement>* Placements, double Scale)
	{
		const TCHAR* Chars = *Text;
		const bool bKerning = FT_HAS_KERNING(Face.Face);
		int64 Pen = 0;
		FT_UInt Previous = 0;
		bool bHasPrevious = false;
		for (int32 Index = Start; Index < End;)
		{
			const uint32 CodePoint = DecodeNext(Chars, End, Index);
			const FFontFace::FGlyph& Glyph = Face.FindGlyph(CodePoint);
			// Kerning is added before the glyph is placed, so it moves this glyph and not just the
			// ones after it. The flag marks the line's first glyph because index 0 is a real
			// value, the missing-glyph box.
			if (bKerning && bHasPrevious)
			{
				FT_Vector Kerning;
				if (FT_Get_Kerning(Face.Face, Previous, Glyph.Index, FT_KERNING_UNSCALED, &Kerning) == 0)
				{
					Pen += Kerning.x;
				}
			}
			if (Placements)
			{
				FTextGlyphPlacement& Placement = Placements->AddDefaulted_GetRef();
				Placement.GlyphIndex = Glyph.Index;
				Placement.PenX = float(double(Pen) * Scale);
			}
			Pen += Glyph.Advance;
			Previous = Glyph.Index;
			bHasPrevious = true;
		}
		return Pen;
	}
}

float FTextMeasure::GetPixelSize(float Size)
{
	if (!std::isfinite(Size) || Size <= 0.f)
	{
		return 0.f;
	}
	// Converts points at 72 to the inch into pixels at 96 to the inch: size 12 becomes 16.
	return Size * 96.f / 72.f;
}

FString FTextMeasure::GetFontFile(FName TypefaceName)
{
	return FString(IsBold(TypefaceName) ? TAVRIN_FONT_BOLD_FILE : TAVRIN_FONT_REGULAR_FILE);
}

float FTextMeasure::GetAscender(FName TypefaceName, float Size)
{
	FFontLibrary& Library = FFontLibrary::Get();
	std::lock_guard<std::mutex> Lock(Library.Mutex);
	FFontFace& Face = Library.GetFace(IsBold(TypefaceName));
	return float(double(Face.Face->ascender) * GetPixelSize(Size) / Face.UnitsPerEm);
}

float FTextMeasure::GetLineHeight(FName TypefaceName, float Size)
{
	FFontLibrary& Library = FFontLibrary::Get();
	std::lock_guard<std::mutex> Lock(Library.Mutex);
	FFontFace& Face = Library.GetFace(IsBold(TypefaceName));
	// The descender is negative below the baseline, so subtracting it adds its depth: 1900 and
	// -500 make 2400 units, which at 16 pixels and 2048 units per em is 18.75.
	return float(double(Face.Face->ascender - Face.Face->descender) * GetPixelSize(Size) / Face.UnitsPerEm);
}

FVector2D FTextMeasure::Measure(const FString& Text, FName TypefaceName, float Size)
{
	FFontLibrary& Library = FFontLibrary::Get();
	std::lock_guard<std::mutex> Lock(Library.Mutex);
	FFontFace& Face = Library.GetFace(IsBold(TypefaceName));
	const double Scale = GetPixelSize(Size) / Face.UnitsPerEm;
	int64 Widest = 0;
	int32 Lines = 0;
	ForEachLine(Text, [&](int32 Start, int32 End)
	{
		Widest = FMath::Max(Widest, LayOutLineUnits(Face, Text, Start, End, nullptr, Scale));
		++Lines;
	});
	// As wide as the widest line and as high as the number of lines, so empty text still has the
	// height of one.
	return FVector2D(float(double(Widest) * Scale), float(double(Face.Face->ascender - Face.Face->descender) * Scale * Lines));
}

FVector2D FTextMeasure::Measure(const FString& Text, FName TypefaceName, float Size, const FVector2D& ShadowOffset)
{
	// This overload takes no lock itself, because the call does.
	const FVector2D Unshadowed = Measure(Text, TypefaceName, Size);
	return FVector2D(Unshadowed.X + FMath::Abs(ShadowOffset.X), Unshadowed.Y + FMath::Abs(ShadowOffset.Y));
}

// Gives one entry per line in text order, with pen positions that start again from the left on
// each line.
TArray<FTextLineLayout> FTextMeasure::LayOutLines(const FString& Text, FName TypefaceName, float Size)
{
	FFontLibrary& Library = FFontLibrary::Get();
	std::lock_guard<std::mutex> Lock(Library.Mutex);
	FFontFace& Face = Library.GetFace(IsBold(TypefaceName));
	const double Scale = GetPixelSize(Size) / Face.UnitsPerEm;
	TArray<FTextLineLayout> Lines;
	ForEachLine(Text, [&](int32 Start, int32 End)
	{
		FTextLineLayout& Line = Lines.AddDefaulted_GetRef();
		Line.Width = float(double(LayOutLineUnits(Face, Text, Start, End, &Line.Glyphs, Scale)) * Scale);
	});
	return Lines;
}

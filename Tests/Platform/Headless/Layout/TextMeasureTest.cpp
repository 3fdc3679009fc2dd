// Text measurement against the fonts' own design data: DejaVu Sans and DejaVu Sans Bold have 2048
// units per em, an ascender of 1901 and a descender of -483; the advances and kerning pairs below are
// those fonts' values in design units.
#include "Layout/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
	constexpr double UnitsPerEm = 2048.0;
	constexpr double LineUnits = 1901.0 + 483.0;

	double Pixels(double Size)
	{
		return Size * 96.0 / 72.0;
	}

	float FromUnits(double Units, double Size)
	{
		return float(Units * Pixels(Size) / UnitsPerEm);
	}

	const FName Regular(TEXT("Regular"));
	const FName Bold(TEXT("Bold"));
}

TEST(TextMeasureTest, PixelSizeIsPointsAtNinetySixDotsPerInch)
{
	struct FCase
	{
		float Size;
		float Pixels;
	};
	const FCase Cases[] = {
		{12.f, 16.f},
		{9.f, 12.f},
		{10.f, 40.f / 3.f},
		{0.f, 0.f},
		{-5.f, 0.f},
		{std::numeric_limits<float>::quiet_NaN(), 0.f},
		{std::numeric_limits<float>::infinity(), 0.f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FLOAT_EQ(FTextMeasure::GetPixelSize(Case.Size), Case.Pixels) << Case.Size;
	}
}

TEST(TextMeasureTest, WidestLineWithKerningByLinesTimesAscenderLessDescender)
{
	struct FCase
	{
		const char* Text;
		FName Typeface;
		float Size;
		double WidthUnits;
		int32 Lines;
	};
	const FCase Cases[] = {
		{"A", Regular, 24.f, 1401, 1},
		// A and V kern together by -131 units in the regular face, -139 in the bold one.
		{"AV", Regular, 24.f, 1401 + 1401 - 131, 1},
		{"AV", Bold, 24.f, 1585 + 1585 - 139, 1},
		{"WA", Regular, 10.f, 2025 + 1401 - 112, 1},
		{"To", Regular, 12.f, 1251 + 1253 - 348, 1},
		// Kerning is between neighbours of one line: a break between A and V takes it away.
		{"A\nV", Regular, 24.f, 1401, 2},
		{"A\nAV\nV", Regular, 24.f, 1401 + 1401 - 131, 3},
		{"AV\r\nA", Regular, 24.f, 1401 + 1401 - 131, 2},
		{"A\r\rA", Regular, 24.f, 1401, 3},
		{"A\n", Regular, 24.f, 1401, 2},
		{"", Regular, 12.f, 0, 1},
		{"\n", Bold, 12.f, 0, 2},
		// UTF-8 text: the full block and e acute.
		{"\xE2\x96\x88", Regular, 12.f, 1575, 1},
		{"\xC3\xA9", Bold, 12.f, 1389, 1},
		// Any typeface other than Bold is drawn with the regular face; names compare without case.
		{"A", FName(TEXT("Italic")), 24.f, 1401, 1},
		{"A", FName(TEXT("bold")), 24.f, 1585, 1},
	};
	for (const FCase& Case : Cases)
	{
		const FVector2D Size = FTextMeasure::Measure(FString(Case.Text), Case.Typeface, Case.Size);
		EXPECT_FLOAT_EQ(Size.X, FromUnits(Case.WidthUnits, Case.Size)) << '"' << Case.Text << "\" " << Case.Size;
		EXPECT_FLOAT_EQ(Size.Y, FromUnits(LineUnits * Case.Lines, Case.Size)) << '"' << Case.Text << "\" " << Case.Size;
	}
}

TEST(TextMeasureTest, MalformedUtf8MeasuresAsReplacementCharacters)
{
	// U+FFFD advances 2100 units in the regular face; each byte that starts no well-formed sequence
	// becomes one, and the bytes after it are read afresh.
	const double Replacement = 2100;
	struct FCase
	{
		const char* Text;
		int32 Glyphs;
		double WidthUnits;
	};
	const FCase Cases[] = {
		{"\xFF", 1, Replacement},
		{"\xE2\x96", 2, 2 * Replacement},
		{"\xC0\x80", 2, 2 * Replacement},
		{"\xED\xA0\x80", 3, 3 * Replacement},
		{"\xE2" "A", 2, Replacement + 1401},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<FTextLineLayout> Lines = FTextMeasure::LayOutLines(FString(Case.Text), Regular, 24.f);
		ASSERT_EQ(Lines.Num(), 1);
		EXPECT_EQ(Lines[0].Glyphs.Num(), Case.Glyphs) << Case.Text;
		EXPECT_FLOAT_EQ(FTextMeasure::Measure(FString(Case.Text), Regular, 24.f).X, FromUnits(Case.WidthUnits, 24.f)) << Case.Text;
	}
}

TEST(TextMeasureTest, ShadowOffsetAddsItsLengthOnEachAxis)
{
	const FVector2D Plain = FTextMeasure::Measure(TEXT("AV\nA"), Regular, 12.f);
	struct FCase
	{
		FVector2D Offset;
		FVector2D Added;
	};
	const FCase Cases[] = {
		{FVector2D(1.f, 1.f), FVector2D(1.f, 1.f)},
		{FVector2D(-2.f, 3.f), FVector2D(2.f, 3.f)},
		{FVector2D(0.f, 0.f), FVector2D(0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		const FVector2D Shadowed = FTextMeasure::Measure(TEXT("AV\nA"), Regular, 12.f, Case.Offset);
		EXPECT_FLOAT_EQ(Shadowed.X, Plain.X + Case.Added.X);
		EXPECT_FLOAT_EQ(Shadowed.Y, Plain.Y + Case.Added.Y);
	}
}

TEST(TextMeasureTest, SizeWithoutPixelsMeasuresNothing)
{
	for (float Size : {0.f, -12.f, std::numeric_limits<float>::quiet_NaN()})
	{
		const FVector2D Measured = FTextMeasure::Measure(TEXT("AV\nA"), Bold, Size);
		EXPECT_EQ(Measured.X, 0.f);
		EXPECT_EQ(Measured.Y, 0.f);
	}
}

TEST(TextMeasureTest, LinesPlaceEachGlyphAfterThePreviousAdvanceAndKerning)
{
	const TArray<FTextLineLayout> Lines = FTextMeasure::LayOutLines(TEXT("AVA\n\nT"), Regular, 24.f);
	ASSERT_EQ(Lines.Num(), 3);
	ASSERT_EQ(Lines[0].Glyphs.Num(), 3);
	EXPECT_FLOAT_EQ(Lines[0].Glyphs[0].PenX, 0.f);
	EXPECT_FLOAT_EQ(Lines[0].Glyphs[1].PenX, FromUnits(1401 - 131, 24.0));
	EXPECT_FLOAT_EQ(Lines[0].Glyphs[2].PenX, FromUnits(1401 - 131 + 1401 - 131, 24.0));
	EXPECT_EQ(Lines[0].Glyphs[0].GlyphIndex, Lines[0].Glyphs[2].GlyphIndex);
	EXPECT_NE(Lines[0].Glyphs[0].GlyphIndex, Lines[0].Glyphs[1].GlyphIndex);
	EXPECT_NE(Lines[0].Glyphs[0].GlyphIndex, 0u);
	EXPECT_FLOAT_EQ(Lines[0].Width, FromUnits(3 * 1401 - 2 * 131, 24.0));
	EXPECT_EQ(Lines[1].Glyphs.Num(), 0);
	EXPECT_EQ(Lines[1].Width, 0.f);
	ASSERT_EQ(Lines[2].Glyphs.Num(), 1);
	EXPECT_FLOAT_EQ(Lines[2].Width, FromUnits(1251, 24.0));
}

TEST(TextMeasureTest, AscenderLineHeightAndFontFilesPerTypeface)
{
	EXPECT_FLOAT_EQ(FTextMeasure::GetAscender(Regular, 12.f), FromUnits(1901, 12.0));
	EXPECT_FLOAT_EQ(FTextMeasure::GetLineHeight(Bold, 9.f), FromUnits(LineUnits, 9.0));
	EXPECT_TRUE(FTextMeasure::GetFontFile(Regular).EndsWith(TEXT("/DejaVuSans.ttf")));
	EXPECT_TRUE(FTextMeasure::GetFontFile(Bold).EndsWith(TEXT("/DejaVuSans-Bold.ttf")));
	EXPECT_TRUE(FTextMeasure::GetFontFile(FName(TEXT("Light"))).EndsWith(TEXT("/DejaVuSans.ttf")));
}

// Text on a picture: the full-block glyph fills its cell, so probes can find its edges and its shadow's.
#include "PaintTestSupport.h"
#include "Layout/TextMeasure.h"

using namespace PaintTests;

namespace
{
	const FColor Grey(40, 40, 40, 255);
	const TCHAR* const Block = TEXT("\u2588");

	/** The first and last pixel of the longest run along a row or column whose pixels equal Colour. */
	struct FRun
	{
		int32 First = -1;
		int32 Last = -1;
		int32 Length() const { return First < 0 ? 0 : Last - First + 1; }
		int32 Middle() const { return (First + Last) / 2; }
	};

	FRun FindRun(const FPaintCanvas& Canvas, bool bRow, int32 Fixed, const FColor& Colour)
	{
		FRun Best;
		FRun Current;
		const int32 Count = bRow ? Canvas.GetWidth() : Canvas.GetHeight();
		for (int32 At = 0; At <= Count; ++At)
		{
			const bool bMatch = At < Count && (bRow ? Canvas.GetPixel(At, Fixed) : Canvas.GetPixel(Fixed, At)) == Colour;
			if (bMatch)
			{
				Current.First = Current.First < 0 ? At : Current.First;
				Current.Last = At;
			}
			else
			{
				if (Current.Length() > Best.Length())
				{
					Best = Current;
				}
				Current = FRun();
			}
		}
		return Best;
	}

	FPaintTextStyle WhiteWithShadow(float Size = 24.f)
	{
		FPaintTextStyle Style;
		Style.Size = Size;
		Style.Colour = FLinearColor::White;
		Style.ShadowOffset = FVector2D(3.f, 3.f);
		Style.ShadowColour = FLinearColor::Black;
		return Style;
	}

	/** The block's fully covered pixels: its rows and columns through the middle of the cell. */
	void FindBlock(const FPaintCanvas& Canvas, int32 RowHint, int32 ColumnHint, FRun& OutColumns, FRun& OutRows)
	{
		OutColumns = FindRun(Canvas, true, RowHint, FColor::White);
		OutRows = FindRun(Canvas, false, OutColumns.Length() > 0 ? OutColumns.Middle() : ColumnHint, FColor::White);
	}
}

TEST(FPaintTextTest, AFullBlockGlyphIsDrawnOverItsShadow)
{
	FPaintCanvas Canvas(120, 80, Grey);
	Canvas.DrawText(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(100.f, 60.f)), Block, WhiteWithShadow());
	FRun Columns;
	FRun Rows;
	FindBlock(Canvas, 30, 20, Columns, Rows);
	// 24 points are 32 pixels to the em: the block is a good part of one wide and more than one high.
	ASSERT_GE(Columns.Length(), 14);
	ASSERT_LE(Columns.Length(), 32);
	ASSERT_GE(Rows.Length(), 30);
	EXPECT_LE(Rows.Length(), 40);
	EXPECT_NEAR(Columns.First, 10, 1) << "the glyph starts at the block's left";
	// The block fills its advance: the glyph is as wide as the layout measures the text.
	EXPECT_NEAR(Columns.Length(), FTextMeasure::Measure(Block, FName(TEXT("Regular")), 24.f).X, 1.f);

	const int32 Row = Rows.Middle();
	const int32 Column = Columns.Middle();
	// The shadow shows three pixels right of and below the glyph (the first of them shares the
	// glyph's anti-aliased edge), nowhere left of or above it.
	for (int32 Step = 2; Step <= 3; ++Step)
	{
		EXPECT_TRUE(PixelNear(Canvas, Columns.Last + Step, Row, FColor::Black, 2)) << "right, " << Step;
		EXPECT_TRUE(PixelNear(Canvas, Column, Rows.Last + Step, FColor::Black, 2)) << "below, " << Step;
	}
	EXPECT_TRUE(PixelNear(Canvas, Columns.Last + 5, Row, Grey, 0));
	EXPECT_TRUE(PixelNear(Canvas, Column, Rows.Last + 5, Grey, 0));
	EXPECT_TRUE(PixelNear(Canvas, Columns.First - 2, Row, Grey, 0));
	EXPECT_TRUE(PixelNear(Canvas, Column, Rows.First - 2, Grey, 0));

	// A translucent text lets its own shadow through where they overlap: the text is drawn last.
	FPaintTextStyle Faint = WhiteWithShadow();
	Faint.Colour = FLinearColor(1.f, 1.f, 1.f, 0.5f);
	FPaintCanvas Translucent(120, 80, Grey);
	Translucent.DrawText(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(100.f, 60.f)), Block, Faint);
	const FColor OverShadow = Over(Faint.Colour, FColor::Black);
	EXPECT_TRUE(PixelNear(Translucent, Column, Row, OverShadow, 2)) << "over the shadow";
	EXPECT_TRUE(PixelNear(Translucent, Columns.First + 1, Rows.First + 1, Over(Faint.Colour, Grey), 2)) << "the glyph's corner, off the shadow";
}

TEST(FPaintTextTest, LinesStackByTheFontsLineHeightAndJustifyWithinTheBlock)
{
	// DejaVu Sans: ascender 1901 and descender -483 of 2048 units; at 32 pixels to the em a line is 37.25 high.
	FPaintCanvas Lines(80, 120, Grey);
	Lines.DrawText(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(60.f, 100.f)), FString(Block) + TEXT("\n") + Block, WhiteWithShadow());
	FRun Columns = FindRun(Lines, true, 30, FColor::White);
	ASSERT_GT(Columns.Length(), 0);
	// Both blocks in one column; the shadow of the first lies between them, so find each white run.
	const FRun First = FindRun(Lines, false, Columns.Middle(), FColor::White);
	FRun Second;
	{
		FPaintCanvas Below(80, 120, Grey);
		Below.DrawText(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(60.f, 100.f)), FString(TEXT("\n")) + Block, WhiteWithShadow());
		Second = FindRun(Below, false, Columns.Middle(), FColor::White);
	}
	ASSERT_GT(First.Length(), 0);
	ASSERT_GT(Second.Length(), 0);
	EXPECT_NEAR(Second.First - First.First, 37.25, 1.0);
	EXPECT_TRUE(PixelNear(Lines, Columns.Middle(), Second.Middle(), FColor::White, 0)) << "the second line is drawn too";

	struct FCase
	{
		const char* Name;
		FPaintTextStyle::EJustify Justify;
		float Where;
	};
	const FCase Cases[] = {
		{"left", FPaintTextStyle::EJustify::Left, 0.f},
		{"centre", FPaintTextStyle::EJustify::Center, 0.5f},
		{"right", FPaintTextStyle::EJustify::Right, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FPaintTextStyle Style = WhiteWithShadow();
		Style.Justify = Case.Justify;
		FPaintCanvas Canvas(220, 80, Grey);
		Canvas.DrawText(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(200.f, 60.f)), Block, Style);
		const FRun Run = FindRun(Canvas, true, 30, FColor::White);
		ASSERT_GT(Run.Length(), 0);
		// The glyph and its shadow together fill the width they justify within.
		const float Span = Run.Length() + 3.f;
		EXPECT_NEAR(Run.First, 10.f + Case.Where * (200.f - Span), 1.5f);
	}
}

TEST(FPaintTextTest, ARenderScaleScalesTheGlyphsAboutThePivot)
{
	const FPaintPlacement Root(FVector2D::ZeroVector, FVector2D(200.f, 200.f));
	FPaintCanvas Plain(200, 200, Grey);
	Plain.DrawText(Root.Child(FVector2D(60.f, 60.f), FVector2D(40.f, 40.f)), Block, WhiteWithShadow());
	FRun PlainColumns;
	FRun PlainRows;
	FindBlock(Plain, 80, 75, PlainColumns, PlainRows);
	ASSERT_GT(PlainColumns.Length(), 0);

	FPaintCanvas Scaled(200, 200, Grey);
	Scaled.DrawText(Root.Child(FVector2D(60.f, 60.f), FVector2D(40.f, 40.f), FVector2D(2.f, 2.f)), Block, WhiteWithShadow());
	FRun Columns;
	FRun Rows;
	FindBlock(Scaled, 80, 75, Columns, Rows);
	EXPECT_NEAR(Columns.Length(), 2 * PlainColumns.Length(), 2);
	EXPECT_NEAR(Rows.Length(), 2 * PlainRows.Length(), 2);
	// About the pivot at (80, 80): every point twice as far from it.
	EXPECT_NEAR(Columns.First, 80 - 2 * (80 - PlainColumns.First), 2);
	EXPECT_NEAR(Rows.First, 80 - 2 * (80 - PlainRows.First), 2);
	// The shadow's offset scales too: six pixels past the glyph.
	EXPECT_TRUE(PixelNear(Scaled, Columns.Last + 5, Rows.Middle(), FColor::Black, 2));
	EXPECT_TRUE(PixelNear(Scaled, Columns.Last + 8, Rows.Middle(), Grey, 0));
}

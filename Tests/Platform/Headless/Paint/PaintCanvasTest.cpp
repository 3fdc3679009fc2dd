// The painter's primitives on small pictures, probed pixel by pixel.
#include "PaintTestSupport.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureTestAccess.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

using namespace PaintTests;

namespace
{
	// Each canvas in these tests starts out in this opaque colour, so a probe that finds it with
	// tolerance 0 shows that nothing was drawn there. The alpha has to stay 255, because Over
	// gives its expected colours that alpha.
	const FColor Grey(40, 40, 40, 255);

	/** A texture made in code with the given pixels. */
	UTexture2D* MakeTexture(int32 Width, int32 Height, TArray<FColor> Pixels)
	{
		UTexture2D* Texture = NewObject<UTexture2D>(GetTransientPackage());
		// A failed upload is recorded but the texture is still returned: gtest's ASSERT macros
		// need a function that returns void.
		EXPECT_TRUE(FTextureTestAccess::SetPixels(*Texture, Width, Height, MoveTemp(Pixels)));
		return Texture;
	}
}

TEST(FPaintCanvasTest, ColoursBecomeSRGBBytesBlendedOverTheBackground)
{
	struct FCase
	{
		const char* Name;
		FLinearColor Colour;
	};
	const FCase Cases[] = {
		{"opaque", FLinearColor(0.2f, 0.5f, 1.f, 1.f)},
		{"a translucent panel", FLinearColor(0.0405f, 0.0437f, 0.0561f, 0.82f)},
		{"dark and faint", FLinearColor(0.001f, 0.9f, 0.3f, 0.25f)},
		{"out of range, clamped", FLinearColor(2.f, -1.f, 0.5f, 1.5f)},
		{"fully transparent", FLinearColor(1.f, 0.f, 0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FPaintCanvas Canvas(16, 16, Grey);
		// The rectangle covers 4 up to but not including 12 on both axes, so (4, 4) and (11, 11)
		// are its first and last pixels, and 3 and 12 lie just outside.
		Canvas.FillRect(FPaintPlacement(FVector2D(4.f, 4.f), FVector2D(8.f, 8.f)), Case.Colour);
		// Over converts the colour to sRGB bytes before it blends, so the blend is expected
		// between bytes, not linear values. The default tolerance of 1 leaves room for rounding;
		// at alpha 0 the result is the background itself.
		EXPECT_TRUE(PixelNear(Canvas, 4, 4, Over(Case.Colour, Grey)));
		EXPECT_TRUE(PixelNear(Canvas, 11, 11, Over(Case.Colour, Grey)));
		EXPECT_TRUE(PixelNear(Canvas, 3, 4, Grey, 0)) << "outside";
		EXPECT_TRUE(PixelNear(Canvas, 12, 11, Grey, 0)) << "outside";
	}
	// The sRGB curve, not a plain scale: linear 0.5 is byte 188 (0.7354 of 255.999, floored).
	FPaintCanvas Canvas(4, 4, Grey);
	Canvas.FillRect(FPaintPlacement(FVector2D::ZeroVector, FVector2D(4.f, 4.f)), FLinearColor(0.5f, 0.5f, 0.5f, 1.f));
	EXPECT_TRUE(PixelNear(Canvas, 1, 1, FColor(188, 188, 188, 255), 0));
}

TEST(FPaintCanvasTest, PlacementsSnapToPixelsScaleAboutTheirPivotAndSkipWhatIsNotFiniteOrFlat)
{
	struct FCase
	{
		const char* Name;
		FPaintPlacement Placement;
		// First and last covered pixel, both inclusive. One pair serves both axes because the
		// placements are square and lie on the diagonal.
		int32 First;
		int32 Last;
	};
	const FPaintPlacement Root(FVector2D(2.f, 2.f), FVector2D(60.f, 60.f));
	const float Nan = std::numeric_limits<float>::quiet_NaN();
	// Root adds 2 to a child's position, so 18 becomes 20. Scaled by two about its centre at 25,
	// the 10-pixel box spans 15 to 35, whose last pixel is 34. At half scale it spans 22.5 to
	// 27.5, which rounds to 23 and 28 and so covers 23 to 27.
	const FCase Cases[] = {
		{"as laid out", Root.Child(FVector2D(18.f, 18.f), FVector2D(10.f, 10.f)), 20, 29},
		{"twice about the centre", Root.Child(FVector2D(18.f, 18.f), FVector2D(10.f, 10.f), FVector2D(2.f, 2.f)), 15, 34},
		{"twice about the top left", Root.Child(FVector2D(18.f, 18.f), FVector2D(10.f, 10.f), FVector2D(2.f, 2.f), FVector2D(0.f, 0.f)), 20, 39},
		{"half about the centre", Root.Child(FVector2D(18.f, 18.f), FVector2D(10.f, 10.f), FVector2D(0.5f, 0.5f)), 23, 27},
		{"inside a scaled parent", Root.Child(FVector2D(8.f, 8.f), FVector2D(20.f, 20.f), FVector2D(2.f, 2.f), FVector2D(0.f, 0.f)).Child(FVector2D(5.f, 5.f), FVector2D(5.f, 5.f)), 20, 29},
		{"half pixels round up", FPaintPlacement(FVector2D(19.5f, 19.5f), FVector2D(10.f, 10.f)), 20, 29},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FPaintCanvas Canvas(64, 64, Grey);
		Canvas.FillRect(Case.Placement, FLinearColor::White);
		for (const int32 At : {Case.First, Case.Last})
		{
			EXPECT_TRUE(PixelNear(Canvas, At, At, FColor::White, 0));
		}
		// The neighbours must be untouched to the exact byte: an edge that was blended instead of
		// snapped would fail here.
		for (const int32 At : {Case.First - 1, Case.Last + 1})
		{
			EXPECT_TRUE(PixelNear(Canvas, At, At, Grey, 0));
		}
	}

	// A quarter turn: local (x, y) lands at (30 - y, 20 + x), so 20 x 10 stands 10 wide and 20 high.
	{
		FPaintPlacement Turned;
		Turned.Size = FVector2D(20.f, 10.f);
		// M00 and M01 weigh local x and y for the canvas x, M10 and M11 for the canvas y. With the
		// translation, the box covers columns 20 to 29 and rows 20 to 39.
		Turned.M00 = 0.f;
		Turned.M01 = -1.f;
		Turned.M10 = 1.f;
		Turned.M11 = 0.f;
		Turned.Translation = FVector2D(30.f, 20.f);
		FPaintCanvas Canvas(64, 64, Grey);
		Canvas.FillRect(Turned, FLinearColor::White);
		EXPECT_TRUE(PixelNear(Canvas, 20, 20, FColor::White, 0));
		EXPECT_TRUE(PixelNear(Canvas, 29, 39, FColor::White, 0));
		EXPECT_TRUE(PixelNear(Canvas, 19, 30, Grey, 0));
		EXPECT_TRUE(PixelNear(Canvas, 30, 30, Grey, 0));
		EXPECT_TRUE(PixelNear(Canvas, 25, 40, Grey, 0));
	}

	// A horizontal scale of 0 leaves a finite placement without any width, which must be skipped
	// like the non-finite ones below.
	FPaintPlacement Flat(FVector2D(0.f, 0.f), FVector2D(10.f, 10.f), FVector2D(0.f, 1.f));
	const FPaintPlacement NotFinite[] = {
		Flat,
		FPaintPlacement(FVector2D(Nan, 0.f), FVector2D(10.f, 10.f)),
		FPaintPlacement(FVector2D(0.f, 0.f), FVector2D(std::numeric_limits<float>::infinity(), 10.f)),
		Root.Child(FVector2D(0.f, 0.f), FVector2D(10.f, 10.f), FVector2D(Nan, 1.f)),
	};
	UTexture2D* White = MakeTexture(1, 1, {FColor::White});
	// All four primitives paint the same canvas in turn, so a mark left by any one of them on the
	// diagonal fails the case.
	for (const FPaintPlacement& Placement : NotFinite)
	{
		FPaintCanvas Canvas(16, 16, Grey);
		Canvas.FillRect(Placement, FLinearColor::White);
		Canvas.DrawImage(Placement, White, FLinearColor::White);
		Canvas.DrawBox(Placement, White, FPaintMargin{0.25f, 0.25f, 0.25f, 0.25f}, FVector2D(4.f, 4.f), FLinearColor::White);
		Canvas.DrawText(Placement, TEXT("\u2588"), FPaintTextStyle());
		for (int32 At = 0; At < 16; ++At)
		{
			EXPECT_TRUE(PixelNear(Canvas, At, At, Grey, 0));
		}
	}
}

TEST(FPaintCanvasTest, BoxBrushesKeepTheirCornersAndStretchEdgesAndCentre)
{
	// 8 x 8: two-pixel corners red, edges green, the centre blue; a margin of 0.25 is those corners.
	TArray<FColor> Pixels;
	for (int32 Y = 0; Y < 8; ++Y)
	{
		for (int32 X = 0; X < 8; ++X)
		{
			// A margin of 0.25 of 8 texels is 2, so texels 0, 1, 6 and 7 belong to the border on
			// each axis. Where both flags hold, the texel is a corner.
			const bool bEdgeX = X < 2 || X >= 6;
			const bool bEdgeY = Y < 2 || Y >= 6;
			Pixels.Add(bEdgeX && bEdgeY ? FColor(255, 0, 0, 255) : (bEdgeX || bEdgeY) ? FColor(0, 255, 0, 255) : FColor(0, 0, 255, 255));
		}
	}
	UTexture2D* Texture = MakeTexture(8, 8, MoveTemp(Pixels));
	const FPaintMargin Margin{0.25f, 0.25f, 0.25f, 0.25f};
	// The image size makes the corners 16 x 0.25 = 4 pixels on the picture, whatever the box's size.
	const FVector2D ImageSize(16.f, 16.f);
	const FColor Red(255, 0, 0, 255);
	const FColor Green(0, 255, 0, 255);
	const FColor Blue(0, 0, 255, 255);

	FPaintCanvas Canvas(64, 64, Grey);
	// The box covers columns 10 to 49 and rows 10 to 39. With 4-pixel corners the centre runs over
	// columns 14 to 45 and rows 14 to 35. Corners sized from the 8-texel texture would be only 2
	// pixels, and the probe at (13, 13) would miss them.
	Canvas.DrawBox(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(40.f, 30.f)), Texture, Margin, ImageSize, FLinearColor::White);
	struct FProbe
	{
		const char* Name;
		int32 X;
		int32 Y;
		FColor Expected;
	};
	const FProbe Probes[] = {
		{"top left corner", 10, 10, Red},
		{"corner's inner pixel", 13, 13, Red},
		{"bottom right corner", 49, 39, Red},
		{"top edge, stretched along", 30, 11, Green},
		{"left edge", 11, 25, Green},
		{"right edge", 48, 25, Green},
		{"first centre pixel", 14, 14, Blue},
		{"centre", 30, 25, Blue},
		{"last centre pixel", 45, 35, Blue},
		{"outside", 9, 10, Grey},
		{"outside below", 30, 40, Grey},
	};
	for (const FProbe& Probe : Probes)
	{
		// With tolerance 0, colours may not bleed across the seams: (13, 13) is pure red and (14,
		// 14) pure blue although they touch diagonally.
		EXPECT_TRUE(PixelNear(Canvas, Probe.X, Probe.Y, Probe.Expected, 0)) << Probe.Name;
	}

	// A box smaller than its two corners shrinks both alike: 6 pixels give 3 and 3, and no centre.
	FPaintCanvas Small(16, 16, Grey);
	// The box covers columns 2 to 7: the left corners take 2 to 4 and the right ones 5 to 7, so
	// red runs unbroken across row 3. Row 8 lies between the top and bottom corners.
	Small.DrawBox(FPaintPlacement(FVector2D(2.f, 2.f), FVector2D(6.f, 12.f)), Texture, Margin, ImageSize, FLinearColor::White);
	EXPECT_TRUE(PixelNear(Small, 4, 3, Red, 0));
	EXPECT_TRUE(PixelNear(Small, 5, 3, Red, 0));
	EXPECT_TRUE(PixelNear(Small, 4, 8, Green, 0)) << "the left edge between the corners";
	EXPECT_TRUE(PixelNear(Small, 8, 8, Grey, 0));

	// A render scale scales the corners with the box.
	FPaintCanvas Scaled(64, 64, Grey);
	// The constructor scales from the given position, not about the centre as Child does by
	// default. The box starts at 10 and its corners are 4 x 2 = 8 pixels, so 17 is the last corner
	// pixel and 18 the first of the centre.
	Scaled.DrawBox(FPaintPlacement(FVector2D(10.f, 10.f), FVector2D(20.f, 20.f), FVector2D(2.f, 2.f)), Texture, Margin, ImageSize, FLinearColor::White);
	EXPECT_TRUE(PixelNear(Scaled, 17, 17, Red, 0));
	EXPECT_TRUE(PixelNear(Scaled, 18, 18, Blue, 0));
}

TEST(FPaintCanvasTest, ImagesStretchAndMultiplyTheirPixelsByTheColourInLinearSpace)
{
	// 2 x 1: a half-transparent white on the left, opaque sRGB 128 grey on the right.
	UTexture2D* Texture = MakeTexture(2, 1, {FColor(255, 255, 255, 128), FColor(128, 128, 128, 255)});
	const FLinearColor Tint(0.5f, 1.f, 1.f, 0.5f);
	FPaintCanvas Canvas(48, 16, Grey);
	Canvas.DrawImage(FPaintPlacement(FVector2D(4.f, 4.f), FVector2D(40.f, 8.f)), Texture, Tint);

	// The FColor is decoded from sRGB to linear before the product, and the tint's alpha
	// multiplies the texel's: 128/255 x 0.5 is about 0.25. Multiplying the bytes directly would
	// give another red.
	const FLinearColor Left = FLinearColor(FColor(255, 255, 255, 128)) * Tint;
	const FLinearColor Right = FLinearColor(FColor(128, 128, 128, 255)) * Tint;
	// Each texel is stretched over 20 pixels, with centres near 14 and 34. The probes at 5 and 42
	// lie beyond those centres, where filtering has no second texel to mix in.
	EXPECT_TRUE(PixelNear(Canvas, 5, 8, Over(Left, Grey)));
	EXPECT_TRUE(PixelNear(Canvas, 42, 8, Over(Right, Grey)));
	EXPECT_TRUE(PixelNear(Canvas, 3, 8, Grey, 0));
	EXPECT_TRUE(PixelNear(Canvas, 44, 8, Grey, 0));
	// Filtering blends the two pixels across the middle.
	const FColor Middle = Canvas.GetPixel(24, 8);
	// The red expected is about 77 on the left and 66 on the right. The strict bounds on both
	// sides reject a hard switch from one texel to the other.
	EXPECT_GT(Middle.R, FMath::Min(Over(Left, Grey).R, Over(Right, Grey).R));
	EXPECT_LT(Middle.R, FMath::Max(Over(Left, Grey).R, Over(Right, Grey).R));
}

TEST(FPaintCanvasTest, ABrushWithoutPixelsDrawsAsWhiteTimesItsColour)
{
	// This texture has a size but is never given pixels, which is a different case from the null
	// texture in the last kind.
	UTexture2D* NoPicture = NewObject<UTexture2D>(GetTransientPackage());
	NoPicture->SizeX = 64;
	NoPicture->SizeY = 64;
	const FLinearColor Colour(0.9f, 0.2f, 0.1f, 0.6f);
	const FPaintPlacement Placement(FVector2D(2.f, 2.f), FVector2D(12.f, 12.f));
	for (int32 Kind = 0; Kind < 4; ++Kind)
	{
		SCOPED_TRACE(Kind);
		FPaintCanvas Canvas(16, 16, Grey);
		switch (Kind)
		{
		case 0: Canvas.FillRect(Placement, Colour); break;
		case 1: Canvas.DrawImage(Placement, NoPicture, Colour); break;
		// Corners of 64 x 0.25 = 16 pixels do not fit a 12-pixel box, so this kind also goes
		// through the shrinking of corners.
		case 2: Canvas.DrawBox(Placement, NoPicture, FPaintMargin{0.25f, 0.25f, 0.25f, 0.25f}, FVector2D(64.f, 64.f), Colour); break;
		default: Canvas.DrawImage(Placement, nullptr, Colour); break;
		}
		// The placement covers 2 to 13, so these are its first, an inner and its last pixel. Every
		// kind must match the plain fill of kind 0.
		for (const int32 At : {2, 8, 13})
		{
			EXPECT_TRUE(PixelNear(Canvas, At, At, Over(Colour, Grey)));
		}
		EXPECT_TRUE(PixelNear(Canvas, 14, 14, Grey, 0));
	}
}

// Render transforms move what is drawn and hit, never the layout; geometry or transforms that are
// not finite are neither drawn nor hit.
#include "LayoutTestTrees.h"
#include "Layout/WidgetLayout.h"
#include "Layout/WidgetRenderTransform.h"

#include <limits>

using FLayoutRenderTransformTest = FLayoutTreeTest;

namespace
{
	// A comparison with NaN is false, so a plain range check can let it through or keep it out,
	// depending on how it is written. Both values serve as points and as layout input below.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Infinity = std::numeric_limits<float>::infinity();
}

// The same points are tested three times against one tree: with no transform, with the image
// scaled, then with its parent scaled too.
TEST_F(FLayoutRenderTransformTest, ScaleAboutThePivotMovesHitsButNotTheLayout)
{
	// A 100 x 100 image at (100, 100) in a border at (50, 50).
	UCanvasPanel* Canvas = Make<UCanvasPanel>();
	UBorder* Border = Make<UBorder>();
	Border->SetPadding(FMargin(50.f));
	UImage* Image = MakeImage(100.f, 100.f);
	Border->SetContent(Image);
	Place(Canvas, Border, FAnchors(0.f), FVector2D::ZeroVector, FMargin(50.f, 50.f, 0.f, 0.f), true);
	FWidgetLayout::LayOutWidget(Canvas, FVector2D::ZeroVector, FVector2D(1920.f, 1080.f));
	// Asserted rather than expected, because the expected hits below hold for this geometry alone.
	ASSERT_TRUE(GeometryIs(Image, FVector2D(100.f, 100.f), FVector2D(100.f, 100.f)));

	struct FCase
	{
		// In the space of the root's layout, like the geometry. The first and third points show
		// that the left and top edges belong to the widget and the right edge, at 200, does not.
		FVector2D Point;
		bool bPlain;
		bool bScaled;
		bool bScaledInShrunkParent;
	};
	// Scaled 2 about its centre the image covers (50, 50) to (250, 250); inside a border scaled 0.5
	// about its top left (50, 50), that becomes (50, 50) to (150, 150).
	const FCase Cases[] = {
		{FVector2D(100.f, 100.f), true, true, true},
		{FVector2D(199.9f, 150.f), true, true, false},
		{FVector2D(200.f, 150.f), false, true, false},
		{FVector2D(60.f, 60.f), false, true, true},
		{FVector2D(249.f, 249.f), false, true, false},
		{FVector2D(40.f, 60.f), false, false, false},
		{FVector2D(149.f, 149.f), true, true, true},
		{FVector2D(NaN, 100.f), false, false, false},
		{FVector2D(Infinity, Infinity), false, false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FWidgetRenderTransform::HitTest(Image, Case.Point), Case.bPlain) << Case.Point.X << ", " << Case.Point.Y;
	}
	Image->SetRenderScale(FVector2D(2.f, 2.f));
	// Laid out again with the scale set, to show that the pass leaves it out of both the geometry
	// and the desired sizes.
	FWidgetLayout::LayOutWidget(Canvas, FVector2D::ZeroVector, FVector2D(1920.f, 1080.f));
	EXPECT_TRUE(GeometryIs(Image, FVector2D(100.f, 100.f), FVector2D(100.f, 100.f)));
	// The unscaled 100 plus a padding of 50 on each side.
	EXPECT_TRUE(DesiredIs(Border, FVector2D(200.f, 200.f)));
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FWidgetRenderTransform::HitTest(Image, Case.Point), Case.bScaled) << Case.Point.X << ", " << Case.Point.Y;
	}
	// Here the pivot is a fraction of the widget's size, so (0, 0) is the border's top left. No
	// layout follows: hit tests take up the new transform by themselves.
	Border->SetRenderTransformPivot(FVector2D(0.f, 0.f));
	Border->SetRenderScale(FVector2D(0.5f, 0.5f));
	for (const FCase& Case : Cases)
	{
		// A hit has to undo the parent's transform as well as the image's. (60, 60) goes back to
		// (70, 70) through the border and to (110, 110) through the image, which is inside;
		// (199.9, 150) ends up at about (249.9, 200), which is outside.
		EXPECT_EQ(FWidgetRenderTransform::HitTest(Image, Case.Point), Case.bScaledInShrunkParent) << Case.Point.X << ", " << Case.Point.Y;
	}
	const FWidgetRenderTransform Drawn = FWidgetRenderTransform::Accumulated(Image);
	// Takes a layout point to where it is drawn, the widget's own transform first: 200 becomes 150
	// + 50 * 2 = 250 in the image, then 50 + 200 * 0.5 = 150 in the border.
	const FVector2D BottomRight = Drawn.TransformPoint(FVector2D(200.f, 200.f));
	EXPECT_FLOAT_EQ(BottomRight.X, 150.f);
	EXPECT_FLOAT_EQ(BottomRight.Y, 150.f);
}

TEST_F(FLayoutRenderTransformTest, TranslationTurnAndShearMapPointsAboutThePivot)
{
	struct FCase
	{
		FWidgetTransform Transform;
		// A point in the same space as Point, not a fraction of a size.
		FVector2D Pivot;
		FVector2D Point;
		// The third case fixes the order: (3, 0) is scaled to (6, 0), turned to (0, 6) and moved
		// to (1, 6). Turning before scaling would give (1, 3).
		FVector2D Expected;
	};
	const FCase Cases[] = {
		{FWidgetTransform(FVector2D(5.f, -3.f), FVector2D(1.f, 1.f), FVector2D::ZeroVector, 0.f), FVector2D(10.f, 10.f), FVector2D(1.f, 2.f), FVector2D(6.f, -1.f)},
		// A quarter turn clockwise on the screen (y down): right of the pivot goes below it.
		{FWidgetTransform(FVector2D::ZeroVector, FVector2D(1.f, 1.f), FVector2D::ZeroVector, 90.f), FVector2D(10.f, 10.f), FVector2D(20.f, 10.f), FVector2D(10.f, 20.f)},
		// Scale first, then the turn, then the translation.
		{FWidgetTransform(FVector2D(1.f, 0.f), FVector2D(2.f, 1.f), FVector2D::ZeroVector, 90.f), FVector2D(0.f, 0.f), FVector2D(3.f, 0.f), FVector2D(1.f, 6.f)},
		// A 45 degree horizontal shear slides each point right by its height below the pivot.
		{FWidgetTransform(FVector2D::ZeroVector, FVector2D(1.f, 1.f), FVector2D(45.f, 0.f), 0.f), FVector2D(0.f, 10.f), FVector2D(0.f, 14.f), FVector2D(4.f, 14.f)},
	};
	for (const FCase& Case : Cases)
	{
		const FWidgetRenderTransform Transform = FWidgetRenderTransform::FromWidgetTransform(Case.Transform, Case.Pivot);
		const FVector2D Mapped = Transform.TransformPoint(Case.Point);
		// A tolerance, since the sine and cosine of a quarter turn are not exact in floating
		// point.
		EXPECT_NEAR(Mapped.X, Case.Expected.X, 1e-4f);
		EXPECT_NEAR(Mapped.Y, Case.Expected.Y, 1e-4f);
		FWidgetRenderTransform Inverse;
		// Stops here if there is no inverse, so that Inverse is not used without a result.
		ASSERT_TRUE(Transform.Inverse(Inverse));
		const FVector2D Back = Inverse.TransformPoint(Mapped);
		EXPECT_NEAR(Back.X, Case.Point.X, 1e-4f);
		EXPECT_NEAR(Back.Y, Case.Point.Y, 1e-4f);
	}
}

// The widgets lie over one another near the canvas's origin, so that a miss comes from the bad
// value and not from the place. Plain is the control that the same point does hit.
TEST_F(FLayoutRenderTransformTest, NonFiniteOrFlattenedWidgetsAreNeitherDrawnNorHit)
{
	UCanvasPanel* Canvas = Make<UCanvasPanel>();
	UImage* Plain = MakeImage(10.f, 10.f);
	UImage* NaNOffset = MakeImage(10.f, 10.f);
	// The infinite width reaches the geometry through the desired size, since the slot is
	// auto-sized.
	UImage* InfiniteSize = MakeImage(Infinity, 10.f);
	UImage* NaNScale = MakeImage(10.f, 10.f);
	UImage* ZeroScale = MakeImage(10.f, 10.f);
	UBorder* NaNParent = Make<UBorder>();
	UImage* UnderNaNParent = MakeImage(10.f, 10.f);
	NaNParent->SetContent(UnderNaNParent);
	Place(Canvas, Plain, FAnchors(0.f), FVector2D::ZeroVector, FMargin(0.f), true);
	Place(Canvas, NaNOffset, FAnchors(0.f), FVector2D::ZeroVector, FMargin(NaN, 0.f, 0.f, 0.f), true);
	Place(Canvas, InfiniteSize, FAnchors(0.f), FVector2D::ZeroVector, FMargin(0.f), true);
	Place(Canvas, NaNScale, FAnchors(0.f), FVector2D::ZeroVector, FMargin(0.f), true);
	Place(Canvas, ZeroScale, FAnchors(0.f), FVector2D::ZeroVector, FMargin(0.f), true);
	Place(Canvas, NaNParent, FAnchors(0.f), FVector2D::ZeroVector, FMargin(0.f), true);
	NaNScale->SetRenderScale(FVector2D(NaN, 1.f));
	ZeroScale->SetRenderScale(FVector2D(0.f, 1.f));
	// Set on the parent alone: the child's own geometry and transform are finite, so the test on
	// the child shows that its parents count too.
	NaNParent->SetRenderTransformAngle(NaN);
	FWidgetLayout::LayOutWidget(Canvas, FVector2D::ZeroVector, FVector2D(100.f, 100.f));

	const FVector2D Point(5.f, 5.f);
	EXPECT_TRUE(FWidgetRenderTransform::IsDrawable(Plain));
	EXPECT_TRUE(FWidgetRenderTransform::HitTest(Plain, Point));
	const UWidget* NotFinite[] = {NaNOffset, InfiniteSize, NaNScale, UnderNaNParent, NaNParent};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_FALSE(FWidgetRenderTransform::IsDrawable(NotFinite[Index])) << Index;
		EXPECT_FALSE(FWidgetRenderTransform::HitTest(NotFinite[Index], Point)) << Index;
	}
	// Flattened to no width it is drawn (as nothing) but cannot be hit.
	EXPECT_TRUE(FWidgetRenderTransform::IsDrawable(ZeroScale));
	// Scaled about its centre, the image shrinks to the line x = 5, which Point lies on, yet it is
	// not hit.
	EXPECT_FALSE(FWidgetRenderTransform::HitTest(ZeroScale, Point));
	EXPECT_FALSE(FWidgetRenderTransform::IsDrawable(nullptr));
	EXPECT_FALSE(FWidgetRenderTransform::HitTest(nullptr, Point));
}

// The defaults and arithmetic of the types every widget is described with, where a screen's
// look depends on them.
#include "Fonts/SlateFontInfo.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"
#include "Layout/Margin.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateStructs.h"
#include "Widgets/Layout/Anchors.h"

#include <gtest/gtest.h>

namespace
{
	// Compares side by side, so a failure names the side that is wrong; the float comparison
	// allows for rounding in the last digits.
	void ExpectMargin(const FMargin& Margin, float Left, float Top, float Right, float Bottom)
	{
		EXPECT_FLOAT_EQ(Margin.Left, Left);
		EXPECT_FLOAT_EQ(Margin.Top, Top);
		EXPECT_FLOAT_EQ(Margin.Right, Right);
		EXPECT_FLOAT_EQ(Margin.Bottom, Bottom);
	}
}

TEST(SlateTypes, MarginsAreGivenLeftTopRightBottom)
{
	ExpectMargin(FMargin(), 0, 0, 0, 0);
	ExpectMargin(FMargin(4.0f), 4, 4, 4, 4);
	// Two values are horizontal and vertical: the first goes to left and right, the second to top
	// and bottom. A vector is read the same way, X first.
	ExpectMargin(FMargin(4.0f, 2.0f), 4, 2, 4, 2);
	ExpectMargin(FMargin(8.0f, 6.0f, 8.0f, 4.0f), 8, 6, 8, 4);
	ExpectMargin(FMargin(FVector2D(3.0f, 5.0f)), 3, 5, 3, 5);
	ExpectMargin(FMargin(1.0f, 2.0f, 3.0f, 4.0f) + FMargin(1.0f), 2, 3, 4, 5);
	ExpectMargin(FMargin(1.0f, 2.0f, 3.0f, 4.0f) * 64.0f, 64, 128, 192, 256);
	// The space a margin takes is the sum of opposite sides: 14 + 14 = 28 wide and 8 + 8 = 16
	// high.
	EXPECT_EQ(FMargin(14.0f, 8.0f, 14.0f, 8.0f).GetDesiredSize(), FVector2D(28.0f, 16.0f));
	EXPECT_NE(FMargin(1.0f), FMargin(1.0f, 1.0f, 1.0f, 2.0f));
}

// Checks a new brush first, then the ways a colour can be resolved: unset, inherited, specified,
// and shared with an owner.
TEST(SlateTypes, ABrushStartsAsAWhiteImageOfThirtyTwoUnitsAndAColourEitherSpecifiedOrInherited)
{
	const FSlateBrush Brush;
	EXPECT_EQ(Brush.ImageSize, FVector2D(32.0f, 32.0f));
	EXPECT_EQ(Brush.Margin, FMargin(0.0f));
	EXPECT_EQ(Brush.DrawAs, ESlateBrushDrawType::Image);
	EXPECT_EQ(Brush.GetResourceObject(), nullptr);
	EXPECT_TRUE(Brush.TintColor.IsColorSpecified());
	EXPECT_EQ(Brush.TintColor.GetSpecifiedColor(), FLinearColor::White);

	// A colour nobody set is a given magenta; the foreground rule draws with what the widget
	// inherits; a given colour with itself.
	const FLinearColor Inherited(0.2f, 0.4f, 0.6f, 0.5f);
	EXPECT_TRUE(FSlateColor().IsColorSpecified());
	EXPECT_EQ(FSlateColor().GetColor(Inherited), FLinearColor(1.0f, 0.0f, 1.0f, 1.0f));
	EXPECT_FALSE(FSlateColor::UseForeground().IsColorSpecified());
	EXPECT_EQ(FSlateColor::UseForeground().GetColor(Inherited), Inherited);
	EXPECT_EQ(FSlateColor(FLinearColor::Red).GetColor(Inherited), FLinearColor::Red);
	EXPECT_NE(FSlateColor(FLinearColor::Red), FSlateColor(FLinearColor::Blue));

	// A linked colour follows its owner until it is replaced by a specified one.
	TSharedRef<FLinearColor> Shared = MakeShared<FLinearColor>(FLinearColor::Green);
	// The colour keeps the shared reference and not a copy of the value, so the yellow written
	// through Shared next is seen without touching Linked.
	FSlateColor Linked(Shared);
	*Shared = FLinearColor::Yellow;
	EXPECT_EQ(Linked.GetSpecifiedColor(), FLinearColor::Yellow);
	// Assigning replaces the link as well as the value, so the red written to Shared afterwards
	// does not arrive.
	Linked = FSlateColor(FLinearColor::Blue);
	*Shared = FLinearColor::Red;
	EXPECT_EQ(Linked.GetSpecifiedColor(), FLinearColor::Blue);
	EXPECT_EQ(Linked.GetColorUseRule(), ESlateColorStylingMode::UseColor_Specified);
}

TEST(SlateTypes, ButtonStylesAndTheDefaultFont)
{
	const FButtonStyle Style;
	EXPECT_EQ(Style.NormalPadding, FMargin(0.0f));
	EXPECT_EQ(Style.PressedPadding, FMargin(0.0f));
	EXPECT_EQ(Style.Normal, FSlateBrush());
	// The disabled brush is the exception among the defaults: it draws nothing and has no size,
	// where the normal brush equals a plain new one.
	EXPECT_EQ(Style.Disabled.DrawAs, ESlateBrushDrawType::NoDrawType);
	EXPECT_EQ(Style.Disabled.ImageSize, FVector2D(0.0f, 0.0f));
	FSlateBrush Tinted;
	Tinted.TintColor = FSlateColor(FLinearColor::Red);
	// The setters can be chained. They work on a copy because Style is const, and that leaves
	// Style to compare the untouched hovered brush with.
	const FButtonStyle Set = FButtonStyle(Style).SetNormal(Tinted).SetNormalPadding(FMargin(8.0f, 5.0f, 8.0f, 5.0f));
	EXPECT_EQ(Set.Normal, Tinted);
	EXPECT_EQ(Set.NormalPadding, FMargin(8.0f, 5.0f, 8.0f, 5.0f));
	EXPECT_EQ(Set.Hovered, Style.Hovered);

	const FSlateFontInfo Bold = FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 14);
	EXPECT_EQ(Bold.TypefaceFontName, FName(TEXT("Bold")));
	EXPECT_EQ(Bold.Size, 14);
	EXPECT_EQ(Bold.OutlineSettings, FFontOutlineSettings());
	EXPECT_EQ(Bold.OutlineSettings.OutlineSize, 0);
	// Same size but another typeface name, so the name has to count in the comparison.
	EXPECT_NE(Bold, FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 14));
	EXPECT_EQ(Bold, FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 14));
}

TEST(SlateTypes, GeometryPlacesLocalPointsOnTheScreen)
{
	// A 100 x 40 child 10, 20 into a parent at (200, 100), at scale 2.
	const FGeometry Geometry(FVector2D(10.0f, 20.0f), FVector2D(200.0f, 100.0f), FVector2D(100.0f, 40.0f), 2.0f);
	// The local offset is scaled and added to the parent's position: 200 + 10 x 2 = 220 and 100 +
	// 20 x 2 = 140.
	EXPECT_EQ(Geometry.GetAbsolutePosition(), FVector2D(220.0f, 140.0f));
	EXPECT_EQ(Geometry.GetAbsoluteSize(), FVector2D(200.0f, 80.0f));
	EXPECT_EQ(Geometry.GetLocalSize(), FVector2D(100.0f, 40.0f));
	// A local point goes through the same scale from the widget's corner: 220 + 50 x 2 = 320 and
	// 140 + 20 x 2 = 180. The next line goes back the other way.
	EXPECT_EQ(Geometry.LocalToAbsolute(FVector2D(50.0f, 20.0f)), FVector2D(320.0f, 180.0f));
	EXPECT_EQ(Geometry.AbsoluteToLocal(FVector2D(320.0f, 180.0f)), FVector2D(50.0f, 20.0f));
	// Coordinates here are fractions of the size, so (1, 1) is the bottom right corner: 220 + 200
	// = 420 and 140 + 80 = 220.
	EXPECT_EQ(Geometry.GetAbsolutePositionAtCoordinates(FVector2D(1.0f, 1.0f)), FVector2D(420.0f, 220.0f));
	// The left and top edges belong to the widget, the right and bottom ones do not: x = 419 is
	// inside and 420 is outside. Neighbours that touch therefore never both claim a point.
	EXPECT_TRUE(Geometry.IsUnderLocation(FVector2D(220.0f, 140.0f)));
	EXPECT_TRUE(Geometry.IsUnderLocation(FVector2D(419.0f, 219.0f)));
	EXPECT_FALSE(Geometry.IsUnderLocation(FVector2D(420.0f, 180.0f)));
	EXPECT_FALSE(Geometry.IsUnderLocation(FVector2D(219.0f, 180.0f)));
	// A default geometry has no size, so it does not contain even its own corner.
	EXPECT_FALSE(FGeometry().IsUnderLocation(FVector2D(0.0f, 0.0f)));
}

TEST(SlateTypes, AnchorsOptionalSizesRepliesAndKeyEvents)
{
	// An axis is stretched when its minimum and maximum differ. One or two values give a single
	// point, so neither axis stretches; four values can stretch one axis alone, as 0 to 1 across
	// with 0.5 to 0.5 down does below.
	EXPECT_FALSE(FAnchors(0.5f).IsStretchedHorizontal());
	EXPECT_FALSE(FAnchors(0.5f, 1.0f).IsStretchedVertical());
	const FAnchors Screen(0.0f, 0.0f, 1.0f, 1.0f);
	EXPECT_TRUE(Screen.IsStretchedHorizontal());
	EXPECT_TRUE(Screen.IsStretchedVertical());
	EXPECT_TRUE(FAnchors(0.0f, 0.5f, 1.0f, 0.5f).IsStretchedHorizontal());
	EXPECT_FALSE(FAnchors(0.0f, 0.5f, 1.0f, 0.5f).IsStretchedVertical());

	EXPECT_FALSE(FOptionalSize().IsSet());
	// Zero is a size like any other: being set is kept apart from the value.
	EXPECT_TRUE(FOptionalSize(0.0f).IsSet());
	EXPECT_FLOAT_EQ(FOptionalSize(180.0f).Get(), 180.0f);

	EXPECT_TRUE(FReply::Handled().IsEventHandled());
	EXPECT_FALSE(FReply::Unhandled().IsEventHandled());

	// The fourth argument marks the event as a repeat, sent while the key is held down.
	const FKeyEvent Repeat(EKeys::E, FModifierKeysState(), 0, true, 0, 0);
	EXPECT_TRUE(Repeat.IsRepeat());
	EXPECT_EQ(Repeat.GetKey(), EKeys::E);
	// Only the first modifier flag is given, which is enough for shift to count as down and must
	// not make alt do so.
	const FKeyEvent Shifted(EKeys::Enter, FModifierKeysState(true, false, false, false, false, false, false, false, false), 0, false, 13, 13);
	EXPECT_FALSE(Shifted.IsRepeat());
	EXPECT_TRUE(Shifted.IsShiftDown());
	EXPECT_FALSE(Shifted.IsAltDown());
	EXPECT_EQ(Shifted.GetCharacter(), 13u);
}

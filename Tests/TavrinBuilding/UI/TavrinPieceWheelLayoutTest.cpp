// The piece wheel's tree and ring layout: the elements it is built from, slot sizes for each item
// count and style, where the slots sit on the ring, the ring, the disc and the hint below them, and
// when the tick lays the ring out again.
#include "CoreMinimal.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "TavrinPieceWheelTestUtils.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace TavrinPieceWheelTest;

namespace
{
	class TavrinPieceWheelLayout : public FWheelWidgetTest
	{
	};

	// Degrees clockwise from straight up, for a position with y growing downwards.
	float ClockwiseDegrees(const FVector2D& Position)
	{
		const double Degrees = std::atan2(double(Position.X), double(-Position.Y)) * 180.0 / PI;
		return float(Degrees < -1e-3 ? Degrees + 360.0 : Degrees);
	}
}

TEST_F(TavrinPieceWheelLayout, TheTreeHoldsEachElementInDrawingOrder)
{
	const FWheelView Wheel = View();
	ASSERT_NE(Wheel.Root, nullptr);
	EXPECT_EQ(Wheel.Root->GetFName(), FName(TEXT("WheelRoot")));
	ASSERT_EQ(Wheel.Root->GetChildrenCount(), FWheelView::FirstSlot + UTavrinPieceWheelWidget::MaxWheelSlots + 1);

	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	UTexture2D* Circle = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Circle);
	UTexture2D* RingTexture = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::WheelRing);
	const struct
	{
		UImage* Image;
		UTexture2D* Texture;
		FLinearColor Colour;
	} Images[] = {
		{ Wheel.Ring(), RingTexture, Theme.Panel },
		{ Wheel.Disc(), Circle, Theme.Panel },
		{ Wheel.Dot(), Circle, FLinearColor(1.0f, 1.0f, 1.0f, 0.9f) },
	};
	for (const auto& Case : Images)
	{
		ASSERT_NE(Case.Image, nullptr);
		EXPECT_EQ(Case.Image->Brush.GetResourceObject(), Case.Texture);
		ExpectColour(Case.Image->ColorAndOpacity, Case.Colour, TEXT("image"));
		EXPECT_EQ(CanvasSlot(Case.Image)->GetAlignment(), FVector2D(0.5f, 0.5f));
		EXPECT_FALSE(CanvasSlot(Case.Image)->GetAutoSize());
	}
	EXPECT_EQ(CanvasSlot(Wheel.Dot())->GetSize(), FVector2D(12.0f, 12.0f));

	// The centre's texts keep the engine's transparent shadow.
	const struct
	{
		UTextBlock* Text;
		int32 Size;
		const TCHAR* Typeface;
		FLinearColor Colour;
		FVector2D Alignment;
		FVector2D Position;
	} Texts[] = {
		{ Wheel.Crumb(), 12, TEXT("Bold"), Theme.Accent, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -38.0f) },
		{ Wheel.Title(), 21, TEXT("Bold"), Theme.Text, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -4.0f) },
		{ Wheel.Info(), 13, TEXT("Regular"), Theme.TextDim, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 2.0f) },
		{ Wheel.Hint(), 15, TEXT("Regular"), Theme.Text, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 400.0f) },
	};
	for (const auto& Case : Texts)
	{
		ASSERT_NE(Case.Text, nullptr);
		SCOPED_TRACE(Case.Size);
		EXPECT_EQ(Case.Text->Font.Size, Case.Size);
		EXPECT_EQ(Case.Text->Font.TypefaceFontName, FName(Case.Typeface));
		ExpectColour(Case.Text->ColorAndOpacity.GetSpecifiedColor(), Case.Colour, TEXT("text"));
		EXPECT_EQ(Case.Text->ShadowColorAndOpacity.A, 0.0f);
		EXPECT_EQ(Case.Text->Justification, ETextJustify::Center);
		EXPECT_EQ(CanvasSlot(Case.Text)->GetAlignment(), Case.Alignment);
		EXPECT_EQ(CanvasSlot(Case.Text)->GetPosition(), Case.Position);
		EXPECT_TRUE(CanvasSlot(Case.Text)->GetAutoSize());
	}

	for (int32 Index = 0; Index < FWheelView::FirstSlot + UTavrinPieceWheelWidget::MaxWheelSlots + 1; ++Index)
	{
		const FAnchors Anchors = CanvasSlot(Wheel.Child(Index))->GetAnchors();
		EXPECT_EQ(Anchors.Minimum, FVector2D(0.5f, 0.5f)) << Index;
		EXPECT_EQ(Anchors.Maximum, FVector2D(0.5f, 0.5f)) << Index;
	}

	// Every slot: a size box growing about its centre, an untinted circular face, an icon that
	// fills it and a caption at its bottom centre.
	for (int32 Slot = 0; Slot < UTavrinPieceWheelWidget::MaxWheelSlots; ++Slot)
	{
		SCOPED_TRACE(Slot);
		ASSERT_NE(Wheel.SlotBox(Slot), nullptr);
		EXPECT_TRUE(CanvasSlot(Wheel.SlotBox(Slot))->GetAutoSize());
		EXPECT_EQ(CanvasSlot(Wheel.SlotBox(Slot))->GetAlignment(), FVector2D(0.5f, 0.5f));
		EXPECT_EQ(Wheel.SlotBox(Slot)->RenderTransformPivot, FVector2D(0.5f, 0.5f));
		ASSERT_NE(Wheel.Face(Slot), nullptr);
		const FSlateBrush& Face = Wheel.Face(Slot)->Background;
		EXPECT_EQ(Face.GetResourceObject(), Circle);
		EXPECT_EQ(Face.ImageSize, FVector2D(104.0f, 104.0f));
		EXPECT_EQ(Face.DrawAs, ESlateBrushDrawType::Image);
		ExpectColour(Face.TintColor.GetSpecifiedColor(), FLinearColor::White, TEXT("face tint"));
		ASSERT_NE(Wheel.Icon(Slot), nullptr);
		const UOverlaySlot* IconSlot = Cast<UOverlaySlot>(Wheel.Icon(Slot)->Slot);
		ASSERT_NE(IconSlot, nullptr);
		EXPECT_EQ(IconSlot->HorizontalAlignment, HAlign_Fill);
		EXPECT_EQ(IconSlot->VerticalAlignment, VAlign_Fill);
		UTextBlock* Caption = Wheel.Caption(Slot);
		ASSERT_NE(Caption, nullptr);
		const UOverlaySlot* CaptionSlot = Cast<UOverlaySlot>(Caption->Slot);
		EXPECT_EQ(CaptionSlot->HorizontalAlignment, HAlign_Center);
		EXPECT_EQ(CaptionSlot->VerticalAlignment, VAlign_Bottom);
		EXPECT_EQ(Caption->Font.TypefaceFontName, FName(TEXT("Bold")));
		EXPECT_EQ(Caption->Font.Size, 10);
		ExpectColour(Caption->ColorAndOpacity.GetSpecifiedColor(), Theme.Text, TEXT("caption"));
		EXPECT_EQ(Caption->ShadowOffset, FVector2D(1.0f, 1.0f));
		ExpectColour(Caption->ShadowColorAndOpacity, FLinearColor(0.0f, 0.0f, 0.0f, 0.85f), TEXT("caption shadow"));
		EXPECT_EQ(Caption->Justification, ETextJustify::Center);
	}
}

// 92 percent of the ring's length shared among the slots, never above ButtonSize and never below 32.
TEST_F(TavrinPieceWheelLayout, SlotSizesRingDiscAndHintFollowTheCountAndStyle)
{
	const struct
	{
		float Radius;
		float ButtonSize;
		int32 Count;
		float SlotSize;
		float Ring;
		float Disc;
		float HintY;
	} Cases[] = {
		{ 235.0f, 104.0f, 1, 104.0f, 636.4f, 355.6f, 326.2f },
		{ 235.0f, 104.0f, 8, 104.0f, 636.4f, 355.6f, 326.2f },
		{ 235.0f, 104.0f, 12, 104.0f, 636.4f, 355.6f, 326.2f },
		{ 235.0f, 104.0f, 16, 84.9015f, 605.8425f, 376.6083f, 310.9212f },
		// The disc keeps a 120 floor; the slot floor holds even above a smaller ButtonSize.
		{ 50.0f, 104.0f, 16, 32.0f, 151.2f, 120.0f, 83.6f },
		{ 50.0f, 20.0f, 16, 32.0f, 151.2f, 120.0f, 83.6f },
		{ 235.0f, 20.0f, 12, 20.0f, 502.0f, 448.0f, 259.0f },
		{ 235.0f, 104.0f, 0, 104.0f, 636.4f, 355.6f, 326.2f },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("radius %g, button %g, %d items"), Case.Radius, Case.ButtonSize, Case.Count));
		FTavrinWheelStyle WheelStyle;
		WheelStyle.Radius = Case.Radius;
		WheelStyle.ButtonSize = Case.ButtonSize;
		Widget->LayoutSlots(Case.Count, WheelStyle);

		const FWheelView Wheel = View();
		EXPECT_EQ(Wheel.ShownSlots(), Case.Count);
		for (int32 Slot = 0; Slot < UTavrinPieceWheelWidget::MaxWheelSlots; ++Slot)
		{
			if (Slot >= Case.Count)
			{
				EXPECT_EQ(Wheel.SlotBox(Slot)->GetVisibility(), ESlateVisibility::Collapsed) << Slot;
				continue;
			}
			EXPECT_EQ(Wheel.SlotBox(Slot)->GetVisibility(), ESlateVisibility::HitTestInvisible) << Slot;
			EXPECT_NEAR(Wheel.SlotBox(Slot)->WidthOverride, Case.SlotSize, 1e-3f) << Slot;
			EXPECT_NEAR(Wheel.SlotBox(Slot)->HeightOverride, Case.SlotSize, 1e-3f) << Slot;
			const FMargin Padding = Wheel.Face(Slot)->Padding;
			EXPECT_NEAR(Padding.Left, 0.16f * Case.SlotSize, 1e-3f) << Slot;
			EXPECT_EQ(Padding.Left, Padding.Top) << Slot;
			EXPECT_EQ(Padding.Left, Padding.Right) << Slot;
			EXPECT_EQ(Padding.Left, Padding.Bottom) << Slot;
			// On the ring, clockwise from straight above the centre at equal steps.
			const FVector2D Position = Wheel.SlotPosition(Slot);
			EXPECT_NEAR(Position.Size(), Case.Radius, 1e-3f) << Slot;
			EXPECT_NEAR(ClockwiseDegrees(Position), 360.0f * float(Slot) / float(Case.Count), 1e-3f) << Slot;
		}
		EXPECT_NEAR(CanvasSlot(Wheel.Ring())->GetSize().X, Case.Ring, 1e-3f);
		EXPECT_NEAR(CanvasSlot(Wheel.Ring())->GetSize().Y, Case.Ring, 1e-3f);
		EXPECT_NEAR(CanvasSlot(Wheel.Disc())->GetSize().X, Case.Disc, 1e-3f);
		EXPECT_NEAR(CanvasSlot(Wheel.Disc())->GetSize().Y, Case.Disc, 1e-3f);
		EXPECT_EQ(CanvasSlot(Wheel.Hint())->GetPosition().X, 0.0f);
		EXPECT_NEAR(CanvasSlot(Wheel.Hint())->GetPosition().Y, Case.HintY, 1e-3f);
	}

	// The quarter points of twelve, to the unit.
	FTavrinWheelStyle Default;
	Widget->LayoutSlots(12, Default);
	const FWheelView Wheel = View();
	const FVector2D Quarters[] = { FVector2D(0.0f, -235.0f), FVector2D(235.0f, 0.0f), FVector2D(0.0f, 235.0f), FVector2D(-235.0f, 0.0f) };
	for (int32 Quarter = 0; Quarter < 4; ++Quarter)
	{
		EXPECT_NEAR(Wheel.SlotPosition(3 * Quarter).X, Quarters[Quarter].X, 1e-3f) << Quarter;
		EXPECT_NEAR(Wheel.SlotPosition(3 * Quarter).Y, Quarters[Quarter].Y, 1e-3f) << Quarter;
	}
}

// The ring is laid out by the tick only while the wheel is open, and again only when the number of
// items changes; the style in force is the builder's piece set's.
TEST_F(TavrinPieceWheelLayout, TheTickLaysOutWhenTheItemCountChanges)
{
	FTavrinWheelStyle Small = Style(16);
	Small.Radius = 50.0f;
	UseWheelSet({ 2, 1, 1 }, Small);

	// Closed: nothing is laid out yet.
	TickWidget();
	EXPECT_EQ(CanvasSlot(View().Hint())->GetPosition(), FVector2D(0.0f, 400.0f));

	// Three categories and the tools.
	Builder->OpenWheel();
	TickWidget();
	EXPECT_EQ(View().ShownSlots(), 4);
	EXPECT_NEAR(View().SlotSize(0), 72.2566f, 1e-3f);
	EXPECT_NEAR(View().SlotPosition(1).X, 50.0f, 1e-3f);

	// A style edit alone does not move the ring while the count stays.
	EditStyle().Radius = 200.0f;
	TickWidget();
	EXPECT_NEAR(View().SlotPosition(1).X, 50.0f, 1e-3f);

	// Into C0: two pieces and Back.
	Builder->WheelConfirm();
	ASSERT_EQ(Builder->GetWheelLevel(), 1);
	TickWidget();
	EXPECT_EQ(View().ShownSlots(), 3);
	EXPECT_NEAR(View().SlotSize(0), 104.0f, 1e-3f);
	EXPECT_NEAR(View().SlotPosition(0).Y, -200.0f, 1e-3f);
}

TEST_F(TavrinPieceWheelLayout, WithoutABuilderTheTickDrawsNothing)
{
	UTavrinPieceWheelWidget* Lone = CreateWidget<UTavrinPieceWheelWidget>(Controller);
	ASSERT_NE(Lone, nullptr);
	Builder->OpenWheel();
	TickWheelWidget(Lone);
	const FWheelView LoneView(Lone);
	EXPECT_EQ(CanvasSlot(LoneView.Hint())->GetPosition(), FVector2D(0.0f, 400.0f));
	EXPECT_TRUE(LoneView.Crumb()->GetText().IsEmpty());

	// A builder that has gone leaves the wheel as it last drew it.
	UseWheelSet({ 1, 1 });
	Builder->OpenWheel();
	TickWidget();
	const FWheelView Wheel = View();
	EXPECT_EQ(Wheel.Text(Wheel.Title()), TEXT("Category 0"));
	MouseToSlot(Builder, 1);
	Pawn->Destroy();
	TickWidget();
	EXPECT_EQ(Wheel.Text(Wheel.Title()), TEXT("Category 0"));
	EXPECT_EQ(Wheel.FaceColour(0), UTavrinSettings::Get()->Theme.Accent);
}

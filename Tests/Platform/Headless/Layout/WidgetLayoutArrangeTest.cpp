// Where the layout pass puts widgets: canvas anchors, offsets, alignment and auto-size; box slots
// sharing what is left by weight; alignment within a slot; grid cells; hidden and collapsed children.
#include "LayoutTestTrees.h"
#include "Layout/WidgetLayout.h"

#include <limits>

using FLayoutArrangeTest = FLayoutTreeTest;

// One canvas holds a child per case, because each child's place comes from its own slot and the
// canvas size alone, so the cases do not disturb one another. The second layout reuses the same
// tree to show that anchors are fractions of the canvas, worked out afresh on each pass.
TEST_F(FLayoutArrangeTest, CanvasChildrenByAnchorsOffsetsAlignmentAndAutoSize)
{
	struct FCase
	{
		const char* Name;
		FAnchors Anchors;
		// The fraction of the child's own size that it is moved back by from its anchor point. For
		// the bottom right case that is 1920 - 24 - 1 * 30 = 1866 across and 1080 - 24 - 1 * 20 =
		// 1036 down.
		FVector2D Alignment;
		// Read per axis. Where the two anchors meet, left or top is a distance from the anchor and
		// right or bottom is the size; where they differ, both are insets. The bottom strip mixes
		// the two: across, 1920 - 100 - 50 = 1770 wide; down, 1080 - 60 - 0.5 * 40 = 1000 with a
		// height of 40.
		FMargin Offsets;
		// Takes the desired 30 x 20 in place of the offsets' size, on unstretched axes. The inner
		// anchors case shows both: 0.25 to 0.75 of 1920 gives 960 across, while the height is the
		// desired 20.
		bool bAutoSize;
		FVector2D Position;
		FVector2D Size;
	};
	// Every child desires 30 x 20.
	const FCase Cases[] = {
		{"centred point, slot size", FAnchors(0.5f, 0.5f, 0.5f, 0.5f), FVector2D(0.5f, 0.5f), FMargin(0.f, 0.f, 7.f, 7.f), false, FVector2D(956.5f, 536.5f), FVector2D(7.f, 7.f)},
		{"bottom right, auto-size", FAnchors(1.f, 1.f, 1.f, 1.f), FVector2D(1.f, 1.f), FMargin(-24.f, -24.f, 0.f, 0.f), true, FVector2D(1866.f, 1036.f), FVector2D(30.f, 20.f)},
		{"top centre, auto-size", FAnchors(0.5f, 0.f, 0.5f, 0.f), FVector2D(0.5f, 0.f), FMargin(0.f, 24.f, 0.f, 0.f), true, FVector2D(945.f, 24.f), FVector2D(30.f, 20.f)},
		{"top left, no alignment", FAnchors(0.f, 0.f, 0.f, 0.f), FVector2D(0.f, 0.f), FMargin(24.f, 24.f, 100.f, 50.f), false, FVector2D(24.f, 24.f), FVector2D(100.f, 50.f)},
		// Stretched axes lie between their anchors less the offsets; alignment and auto-size do not move them.
		{"stretched both ways", FAnchors(0.f, 0.f, 1.f, 1.f), FVector2D(0.5f, 0.5f), FMargin(10.f, 20.f, 30.f, 40.f), true, FVector2D(10.f, 20.f), FVector2D(1880.f, 1020.f)},
		{"stretched across the bottom", FAnchors(0.f, 1.f, 1.f, 1.f), FVector2D(0.f, 0.5f), FMargin(100.f, -60.f, 50.f, 40.f), false, FVector2D(100.f, 1000.f), FVector2D(1770.f, 40.f)},
		{"stretched between inner anchors", FAnchors(0.25f, 0.5f, 0.75f, 0.5f), FVector2D(1.f, 1.f), FMargin(0.f, 0.f, 0.f, 0.f), true, FVector2D(480.f, 520.f), FVector2D(960.f, 20.f)},
	};
	UCanvasPanel* Canvas = Make<UCanvasPanel>();
	TArray<UImage*> Images;
	for (const FCase& Case : Cases)
	{
		UImage* Image = MakeImage(30.f, 20.f);
		Place(Canvas, Image, Case.Anchors, Case.Alignment, Case.Offsets, Case.bAutoSize);
		Images.Add(Image);
	}
	FWidgetLayout::LayOutWidget(Canvas, FVector2D::ZeroVector, FWidgetLayout::GetDefaultViewportSize());
	EXPECT_TRUE(GeometryIs(Canvas, FVector2D::ZeroVector, FVector2D(1920.f, 1080.f)));
	for (int32 Index = 0; Index < Images.Num(); ++Index)
	{
		// Images were added in the order of Cases, so one index serves both. The name tells which
		// case failed.
		EXPECT_TRUE(GeometryIs(Images[Index], Cases[Index].Position, Cases[Index].Size)) << Cases[Index].Name;
	}

	// A canvas placed elsewhere moves its children with it.
	FWidgetLayout::LayOutWidget(Canvas, FVector2D(100.f, 50.f), FVector2D(200.f, 100.f));
	// The centre is now (100 + 100, 50 + 50), less half of 7 on each axis.
	EXPECT_TRUE(GeometryIs(Images[0], FVector2D(196.5f, 96.5f), FVector2D(7.f, 7.f)));
	// The insets stay fixed while the canvas shrinks: 200 - 10 - 30 = 160 wide and 100 - 20 - 40 =
	// 40 high, starting at (100 + 10, 50 + 20).
	EXPECT_TRUE(GeometryIs(Images[4], FVector2D(110.f, 70.f), FVector2D(160.f, 40.f)));
}

// The order of Children matters, since a slot starts where the one before it ends. The slots
// without a share come last, so they pile up at the box's right edge, where a share given to one
// of them by mistake would also narrow the slots before it.
TEST_F(FLayoutArrangeTest, FillSlotsShareWhatAutomaticSlotsAndPaddingsLeaveByWeight)
{
	struct FChild
	{
		ESlateSizeRule::Type Rule;
		float Weight;
		FMargin Padding;
		EHorizontalAlignment HAlign;
		EVerticalAlignment VAlign;
		ESlateVisibility Visibility;
	};
	// Children desire 100 x 20 each; the box is 400 x 100 at (50, 60).
	const FChild Children[] = {
		{ESlateSizeRule::Automatic, 1.f, FMargin(10.f, 0.f, 10.f, 0.f), HAlign_Fill, VAlign_Fill, ESlateVisibility::Visible},
		{ESlateSizeRule::Fill, 1.f, FMargin(), HAlign_Fill, VAlign_Fill, ESlateVisibility::Visible},
		{ESlateSizeRule::Fill, 3.f, FMargin(), HAlign_Left, VAlign_Center, ESlateVisibility::Visible},
		// A collapsed slot, and weights that are no number or not above 0, take no share.
		{ESlateSizeRule::Fill, 5.f, FMargin(), HAlign_Fill, VAlign_Fill, ESlateVisibility::Collapsed},
		{ESlateSizeRule::Fill, 0.f, FMargin(), HAlign_Fill, VAlign_Fill, ESlateVisibility::Visible},
		{ESlateSizeRule::Fill, -2.f, FMargin(), HAlign_Fill, VAlign_Fill, ESlateVisibility::Visible},
		{ESlateSizeRule::Fill, std::numeric_limits<float>::quiet_NaN(), FMargin(), HAlign_Fill, VAlign_Fill, ESlateVisibility::Visible},
	};
	UHorizontalBox* Box = Make<UHorizontalBox>();
	TArray<UImage*> Images;
	for (const FChild& Child : Children)
	{
		UImage* Image = MakeImage(100.f, 20.f);
		Image->SetVisibility(Child.Visibility);
		UHorizontalBoxSlot* Slot = Box->AddChildToHorizontalBox(Image);
		FSlateChildSize Size(Child.Rule);
		// Set apart from the constructor, which takes the rule alone.
		Size.Value = Child.Weight;
		Slot->SetSize(Size);
		Slot->SetPadding(Child.Padding);
		Slot->SetHorizontalAlignment(Child.HAlign);
		Slot->SetVerticalAlignment(Child.VAlign);
		Images.Add(Image);
	}
	FWidgetLayout::LayOutWidget(Box, FVector2D(50.f, 60.f), FVector2D(400.f, 100.f));
	// 400 - 120 = 280 shared 1 : 3.
	EXPECT_TRUE(GeometryIs(Images[0], FVector2D(60.f, 60.f), FVector2D(100.f, 100.f)));
	// The first slot takes 100 plus paddings of 10 and 10, so this one starts at 50 + 120 = 170
	// and gets 280 / 4 = 70, less than the 100 it desires.
	EXPECT_TRUE(GeometryIs(Images[1], FVector2D(170.f, 60.f), FVector2D(70.f, 100.f)));
	// Its slot is 210 wide, from 240 to 450, but left alignment keeps the child at its desired
	// 100. Down the box it is centred: 60 + (100 - 20) / 2 = 100.
	EXPECT_TRUE(GeometryIs(Images[2], FVector2D(240.f, 100.f), FVector2D(100.f, 20.f)));
	// A slot without a share is still arranged: no width, at 50 + 400 = 450, and the full height
	// from its fill alignment.
	EXPECT_TRUE(GeometryIs(Images[4], FVector2D(450.f, 60.f), FVector2D(0.f, 100.f)));
	EXPECT_TRUE(GeometryIs(Images[6], FVector2D(450.f, 60.f), FVector2D(0.f, 100.f)));
	// Collapsed before its first layout, so it still has the zero geometry it was made with.
	EXPECT_TRUE(GeometryIs(Images[3], FVector2D::ZeroVector, FVector2D::ZeroVector));

	// Too little room: automatic slots keep their size and fill slots get none.
	FWidgetLayout::LayOutWidget(Box, FVector2D::ZeroVector, FVector2D(90.f, 10.f));
	// The slot needs 120 of the 90 there are, so what is left is held at 0 rather than going
	// negative. The next child then starts at 120, past the box's end.
	EXPECT_TRUE(GeometryIs(Images[0], FVector2D(10.f, 0.f), FVector2D(100.f, 10.f)));
	EXPECT_TRUE(GeometryIs(Images[1], FVector2D(120.f, 0.f), FVector2D(0.f, 10.f)));

	// A vertical box does the same down its height.
	UVerticalBox* Column = Make<UVerticalBox>();
	UImage* Top = MakeImage(40.f, 30.f);
	UImage* Rest = MakeImage(40.f, 30.f);
	UVerticalBoxSlot* TopSlot = Column->AddChildToVerticalBox(Top);
	TopSlot->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
	TopSlot->SetPadding(FMargin(0.f, 5.f, 0.f, 5.f));
	TopSlot->SetHorizontalAlignment(HAlign_Right);
	UVerticalBoxSlot* RestSlot = Column->AddChildToVerticalBox(Rest);
	RestSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	RestSlot->SetVerticalAlignment(VAlign_Bottom);
	RestSlot->SetHorizontalAlignment(HAlign_Center);
	FWidgetLayout::LayOutWidget(Column, FVector2D::ZeroVector, FVector2D(100.f, 200.f));
	// Right alignment gives 100 - 40 = 60. The top padding of 5 moves it down, and its slot takes
	// 5 + 30 + 5 = 40 of the height.
	EXPECT_TRUE(GeometryIs(Top, FVector2D(60.f, 5.f), FVector2D(40.f, 30.f)));
	// The fill slot runs from 40 to 200, so bottom alignment gives 200 - 30 = 170 and centring
	// gives (100 - 40) / 2 = 30.
	EXPECT_TRUE(GeometryIs(Rest, FVector2D(30.f, 170.f), FVector2D(40.f, 30.f)));
}

// The children of an overlay share the same room instead of dividing it, so all the cases can sit
// in one overlay with the same padding.
TEST_F(FLayoutArrangeTest, AlignmentPlacesTheChildInItsSlotLessThePadding)
{
	struct FCase
	{
		EHorizontalAlignment HAlign;
		EVerticalAlignment VAlign;
		// What the child desires; it gives the size on an axis that is not filled, up to the room
		// there. Centred, 50 x 20 in the 170 x 80 room lies at (10 + 60, 5 + 30).
		FVector2D ChildSize;
		FVector2D Position;
		FVector2D Size;
	};
	// An overlay of 200 x 100; the slot's padding is 10, 5, 20, 15, leaving 170 x 80 at (10, 5).
	const FCase Cases[] = {
		{HAlign_Fill, VAlign_Fill, FVector2D(50.f, 20.f), FVector2D(10.f, 5.f), FVector2D(170.f, 80.f)},
		{HAlign_Left, VAlign_Top, FVector2D(50.f, 20.f), FVector2D(10.f, 5.f), FVector2D(50.f, 20.f)},
		{HAlign_Center, VAlign_Center, FVector2D(50.f, 20.f), FVector2D(70.f, 35.f), FVector2D(50.f, 20.f)},
		{HAlign_Right, VAlign_Bottom, FVector2D(50.f, 20.f), FVector2D(130.f, 65.f), FVector2D(50.f, 20.f)},
		// A child larger than the room gets the room.
		{HAlign_Center, VAlign_Bottom, FVector2D(500.f, 500.f), FVector2D(10.f, 5.f), FVector2D(170.f, 80.f)},
	};
	UOverlay* Overlay = Make<UOverlay>();
	TArray<UImage*> Images;
	for (const FCase& Case : Cases)
	{
		UImage* Image = MakeImage(Case.ChildSize.X, Case.ChildSize.Y);
		UOverlaySlot* Slot = Overlay->AddChildToOverlay(Image);
		Slot->SetPadding(FMargin(10.f, 5.f, 20.f, 15.f));
		Slot->SetHorizontalAlignment(Case.HAlign);
		Slot->SetVerticalAlignment(Case.VAlign);
		Images.Add(Image);
	}
	FWidgetLayout::LayOutWidget(Overlay, FVector2D::ZeroVector, FVector2D(200.f, 100.f));
	for (int32 Index = 0; Index < Images.Num(); ++Index)
	{
		EXPECT_TRUE(GeometryIs(Images[Index], Cases[Index].Position, Cases[Index].Size)) << Index;
	}
}

TEST_F(FLayoutArrangeTest, ContentWidgetsPlaceTheirContentInsideTheirPaddings)
{
	// A border's padding and alignment; a button's slot padding plus its style's padding, which moves
	// the content when pressed; a size box centring smaller content in its override.
	UBorder* Border = Make<UBorder>();
	UImage* InBorder = MakeImage(20.f, 10.f);
	Border->SetContent(InBorder);
	Border->SetPadding(FMargin(4.f, 3.f, 2.f, 1.f));
	Border->SetHorizontalAlignment(HAlign_Right);
	FWidgetLayout::LayOutWidget(Border, FVector2D(10.f, 10.f), FVector2D(100.f, 50.f));
	// The room inside the padding runs from 14 to 108 across, so right alignment gives 108 - 20 =
	// 88. The vertical alignment was not set and fills: 50 - 3 - 1 = 46.
	EXPECT_TRUE(GeometryIs(InBorder, FVector2D(88.f, 13.f), FVector2D(20.f, 46.f)));

	UButton* Button = Make<UButton>();
	UImage* InButton = MakeImage(20.f, 10.f);
	Button->SetContent(InButton);
	FButtonStyle Style;
	Style.SetNormalPadding(FMargin(8.f, 5.f, 8.f, 5.f));
	Style.SetPressedPadding(FMargin(8.f, 6.f, 8.f, 4.f));
	Button->SetStyle(Style);
	FWidgetLayout::LayOutWidget(Button, FVector2D::ZeroVector, FVector2D(100.f, 40.f));
	// Centred (the button slot's default) in 100 - 24 by 40 - 14 at (12, 7).
	EXPECT_TRUE(GeometryIs(InButton, FVector2D(40.f, 15.f), FVector2D(20.f, 10.f)));
	// Pressing swaps the style's padding of 5 above and below for 6 and 4. The sum stays 10, so
	// the content keeps its size and moves down by one.
	FWidgetTestAccess::SetPressed(Button, true);
	FWidgetLayout::LayOutWidget(Button, FVector2D::ZeroVector, FVector2D(100.f, 40.f));
	// The top inset is now 2 + 6 = 8 and the room is still 26 high, so the content lies at 8 + (26
	// - 10) / 2 = 16.
	EXPECT_TRUE(GeometryIs(InButton, FVector2D(40.f, 16.f), FVector2D(20.f, 10.f)));

	USizeBox* SizeBox = Make<USizeBox>();
	UImage* InSizeBox = MakeImage(20.f, 10.f);
	SizeBox->SetContent(InSizeBox);
	SizeBox->SetWidthOverride(70.f);
	SizeBox->SetHeightOverride(70.f);
	USizeBoxSlot* SizeBoxSlot = Cast<USizeBoxSlot>(SizeBox->GetContentSlot());
	SizeBoxSlot->SetHorizontalAlignment(HAlign_Center);
	SizeBoxSlot->SetVerticalAlignment(VAlign_Center);
	// LayOutWidget gives its root the size passed in, whatever the root desires. An auto-sized
	// canvas slot lets the overrides decide the size box's size.
	UCanvasPanel* Canvas = Make<UCanvasPanel>();
	Place(Canvas, SizeBox, FAnchors(0.f), FVector2D::ZeroVector, FMargin(5.f, 5.f, 0.f, 0.f), true);
	FWidgetLayout::LayOutWidget(Canvas, FVector2D::ZeroVector, FVector2D(300.f, 300.f));
	EXPECT_TRUE(GeometryIs(SizeBox, FVector2D(5.f, 5.f), FVector2D(70.f, 70.f)));
	// Centred in the 70 x 70 box at (5, 5): 5 + (70 - 20) / 2 = 30 across and 5 + (70 - 10) / 2 =
	// 35 down.
	EXPECT_TRUE(GeometryIs(InSizeBox, FVector2D(30.f, 35.f), FVector2D(20.f, 10.f)));
}

TEST_F(FLayoutArrangeTest, GridSharesItsRoomBetweenEqualCells)
{
	UUniformGridPanel* Grid = Make<UUniformGridPanel>();
	Grid->SetSlotPadding(FMargin(5.f));
	UImage* First = MakeImage(20.f, 10.f);
	UImage* Last = MakeImage(20.f, 10.f);
	Grid->AddChildToUniformGrid(First, 0, 0);
	// Row first, then column. This one child makes the grid two rows by three columns; the cells
	// with no child still take their share of the room.
	UUniformGridSlot* LastSlot = Grid->AddChildToUniformGrid(Last, 1, 2);
	LastSlot->SetHorizontalAlignment(HAlign_Right);
	LastSlot->SetVerticalAlignment(VAlign_Fill);
	FWidgetLayout::LayOutWidget(Grid, FVector2D(10.f, 20.f), FVector2D(300.f, 200.f));
	// Three columns of 100 by two rows of 100; the grid slot's defaults are left and top.
	EXPECT_TRUE(GeometryIs(First, FVector2D(15.f, 25.f), FVector2D(20.f, 10.f)));
	// The cell starts 200 across and 100 down. Its padding leaves 90 x 90, so right alignment adds
	// 5 + 90 - 20 = 75 across, and filling takes the 90 down.
	EXPECT_TRUE(GeometryIs(Last, FVector2D(10.f + 200.f + 75.f, 20.f + 100.f + 5.f), FVector2D(20.f, 90.f)));
}

TEST_F(FLayoutArrangeTest, HiddenChildrenKeepTheirSpaceCollapsedOnesKeepTheirLastGeometry)
{
	UVerticalBox* Box = Make<UVerticalBox>();
	UImage* A = MakeImage(10.f, 10.f);
	UImage* B = MakeImage(10.f, 20.f);
	UImage* C = MakeImage(10.f, 30.f);
	UImage* D = MakeImage(10.f, 40.f);
	for (UImage* Image : {A, B, C, D})
	{
		// Automatic slots make each child's top the sum of the heights above it, so a child that
		// loses its space shows in the position of the ones below.
		Box->AddChildToVerticalBox(Image)->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
	}
	FWidgetLayout::LayOutWidget(Box, FVector2D::ZeroVector, FVector2D(100.f, 500.f));
	EXPECT_TRUE(GeometryIs(C, FVector2D(0.f, 30.f), FVector2D(100.f, 30.f)));
	EXPECT_TRUE(GeometryIs(D, FVector2D(0.f, 60.f), FVector2D(100.f, 40.f)));

	B->SetVisibility(ESlateVisibility::Hidden);
	C->SetVisibility(ESlateVisibility::Collapsed);
	// A new size set after collapsing would show in C's desired size if the next pass still
	// measured it.
	C->SetBrushSize(FVector2D(99.f, 99.f));
	FWidgetLayout::LayOutWidget(Box, FVector2D::ZeroVector, FVector2D(100.f, 500.f));
	EXPECT_TRUE(GeometryIs(B, FVector2D(0.f, 10.f), FVector2D(100.f, 20.f)));
	// D moves up by C's 30, from 60 to 30, while hidden B still holds its 20.
	EXPECT_TRUE(GeometryIs(D, FVector2D(0.f, 30.f), FVector2D(100.f, 40.f)));
	EXPECT_TRUE(DesiredIs(Box, FVector2D(10.f, 70.f)));
	// Neither measured nor arranged while collapsed.
	EXPECT_TRUE(GeometryIs(C, FVector2D(0.f, 30.f), FVector2D(100.f, 30.f)));
	EXPECT_TRUE(DesiredIs(C, FVector2D(10.f, 30.f)));

	// Laying out a collapsed root changes nothing below it.
	Box->SetVisibility(ESlateVisibility::Collapsed);
	// A position and size unlike the last ones, so that any arranging of the children would move
	// D.
	FWidgetLayout::LayOutWidget(Box, FVector2D(500.f, 500.f), FVector2D(10.f, 10.f));
	EXPECT_TRUE(GeometryIs(D, FVector2D(0.f, 30.f), FVector2D(100.f, 40.f)));
}

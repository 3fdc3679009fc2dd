// What each kind of widget desires: content plus paddings, boxes summed along and the largest
// across, grid cells, texts as measured, and no space for collapsed children.
#include "LayoutTestTrees.h"
#include "Layout/TextMeasure.h"
#include "Layout/WidgetLayout.h"

using FLayoutMeasureTest = FLayoutTreeTest;

TEST_F(FLayoutMeasureTest, TextIsItsMeasureWithTheShadowOffset)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Size;
		const TCHAR* Typeface;
		FVector2D Shadow;
	};
	const FCase Cases[] = {
		{TEXT("Wall  -  Wood"), 14, TEXT("Bold"), FVector2D(1.f, 1.f)},
		{TEXT("160 / 250 hp\nAnother player"), 11, TEXT("Regular"), FVector2D(1.f, 1.f)},
		{TEXT("TOOL CUPBOARD"), 19, TEXT("Bold"), FVector2D(-2.f, 3.f)},
		{TEXT(""), 13, TEXT("Regular"), FVector2D(0.f, 0.f)},
	};
	for (const FCase& Case : Cases)
	{
		UTextBlock* Text = MakeText(Case.Text, Case.Size, Case.Typeface);
		Text->SetShadowOffset(Case.Shadow);
		const FVector2D Measured = FTextMeasure::Measure(FString(Case.Text), FName(Case.Typeface), float(Case.Size));
		const FVector2D Expected(Measured.X + FMath::Abs(Case.Shadow.X), Measured.Y + FMath::Abs(Case.Shadow.Y));
		EXPECT_FLOAT_EQ(FWidgetLayout::MeasureWidget(Text).X, Expected.X) << Case.Text;
		EXPECT_TRUE(DesiredIs(Text, Expected)) << Case.Text;
	}
}

TEST_F(FLayoutMeasureTest, TextMarginAddsAroundItAndTheMinimumWidthHoldsAShortText)
{
	UTextBlock* Text = MakeText(TEXT("+10"), 12, TEXT("Bold"));
	const FVector2D Plain = FWidgetLayout::MeasureWidget(Text);
	Text->Margin = FMargin(2.f, 3.f, 4.f, 5.f);
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Text) == Plain + FVector2D(6.f, 8.f));
	Text->SetMinDesiredWidth(200.f);
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Text) == FVector2D(200.f, Plain.Y + 8.f));
	Text->SetMinDesiredWidth(1.f);
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Text) == Plain + FVector2D(6.f, 8.f));
}

TEST_F(FLayoutMeasureTest, ContentWidgetsAreTheirContentPlusEveryPadding)
{
	// An image desires its brush's image size.
	UImage* Image = MakeImage(20.f, 10.f);
	EXPECT_TRUE(DesiredIs(Image, FVector2D::ZeroVector));
	FWidgetLayout::MeasureWidget(Image);
	EXPECT_TRUE(DesiredIs(Image, FVector2D(20.f, 10.f)));

	// A border: the engine's padding of 4, 2 until set, then the set one.
	UBorder* Border = Make<UBorder>();
	Border->SetContent(MakeImage(20.f, 10.f));
	FWidgetLayout::MeasureWidget(Border);
	EXPECT_TRUE(DesiredIs(Border, FVector2D(28.f, 14.f)));
	Border->SetPadding(FMargin(24.f, 20.f, 24.f, 10.f));
	FWidgetLayout::MeasureWidget(Border);
	EXPECT_TRUE(DesiredIs(Border, FVector2D(68.f, 40.f)));

	// A button: the slot's padding (4, 2) plus the style's normal padding, or its pressed one.
	UButton* Button = Make<UButton>();
	Button->SetContent(MakeImage(20.f, 10.f));
	FButtonStyle Style;
	Style.SetNormalPadding(FMargin(8.f, 5.f, 8.f, 5.f));
	Style.SetPressedPadding(FMargin(1.f, 2.f, 3.f, 4.f));
	Button->SetStyle(Style);
	FWidgetLayout::MeasureWidget(Button);
	EXPECT_TRUE(DesiredIs(Button, FVector2D(20.f + 8.f + 16.f, 10.f + 4.f + 10.f)));
	FWidgetTestAccess::SetPressed(Button, true);
	FWidgetLayout::MeasureWidget(Button);
	EXPECT_TRUE(DesiredIs(Button, FVector2D(20.f + 8.f + 4.f, 10.f + 4.f + 6.f)));

	// A size box: each override replaces its axis; the other axis is the content with the slot padding.
	USizeBox* SizeBox = Make<USizeBox>();
	SizeBox->SetContent(MakeImage(20.f, 10.f));
	Cast<USizeBoxSlot>(SizeBox->GetContentSlot())->SetPadding(FMargin(2.f));
	FWidgetLayout::MeasureWidget(SizeBox);
	EXPECT_TRUE(DesiredIs(SizeBox, FVector2D(24.f, 14.f)));
	SizeBox->SetWidthOverride(520.f);
	FWidgetLayout::MeasureWidget(SizeBox);
	EXPECT_TRUE(DesiredIs(SizeBox, FVector2D(520.f, 14.f)));
	SizeBox->SetHeightOverride(7.f);
	FWidgetLayout::MeasureWidget(SizeBox);
	EXPECT_TRUE(DesiredIs(SizeBox, FVector2D(520.f, 7.f)));

	// Nested: each level adds its own padding to what is inside.
	UBorder* Outer = Make<UBorder>();
	Outer->SetPadding(FMargin(1.f));
	Outer->SetContent(SizeBox);
	EXPECT_FLOAT_EQ(FWidgetLayout::MeasureWidget(Outer).X, 522.f);
	EXPECT_TRUE(DesiredIs(SizeBox, FVector2D(520.f, 7.f)));
}

TEST_F(FLayoutMeasureTest, PanelsSumAlongTakeTheLargestAcrossAndSkipCollapsedChildren)
{
	struct FChild
	{
		FVector2D Size;
		FMargin Padding;
		ESlateVisibility Visibility;
	};
	const FChild Children[] = {
		{FVector2D(20.f, 10.f), FMargin(0.f, 5.f, 0.f, 5.f), ESlateVisibility::Visible},
		{FVector2D(30.f, 5.f), FMargin(1.f, 0.f, 2.f, 0.f), ESlateVisibility::HitTestInvisible},
		// Hidden keeps its space; collapsed takes none.
		{FVector2D(10.f, 10.f), FMargin(), ESlateVisibility::Hidden},
		{FVector2D(500.f, 500.f), FMargin(7.f), ESlateVisibility::Collapsed},
	};
	UVerticalBox* Vertical = Make<UVerticalBox>();
	UHorizontalBox* Horizontal = Make<UHorizontalBox>();
	UOverlay* Overlay = Make<UOverlay>();
	for (const FChild& Child : Children)
	{
		UImage* InVertical = MakeImage(Child.Size.X, Child.Size.Y);
		InVertical->SetVisibility(Child.Visibility);
		Vertical->AddChildToVerticalBox(InVertical)->SetPadding(Child.Padding);
		UImage* InHorizontal = MakeImage(Child.Size.X, Child.Size.Y);
		InHorizontal->SetVisibility(Child.Visibility);
		Horizontal->AddChildToHorizontalBox(InHorizontal)->SetPadding(Child.Padding);
		UImage* InOverlay = MakeImage(Child.Size.X, Child.Size.Y);
		InOverlay->SetVisibility(Child.Visibility);
		Overlay->AddChildToOverlay(InOverlay)->SetPadding(Child.Padding);
	}
	FWidgetLayout::MeasureWidget(Vertical);
	FWidgetLayout::MeasureWidget(Horizontal);
	FWidgetLayout::MeasureWidget(Overlay);
	EXPECT_TRUE(DesiredIs(Vertical, FVector2D(33.f, 20.f + 5.f + 10.f)));
	EXPECT_TRUE(DesiredIs(Horizontal, FVector2D(20.f + 33.f + 10.f, 20.f)));
	EXPECT_TRUE(DesiredIs(Overlay, FVector2D(33.f, 20.f)));
	// The collapsed child was not measured at all.
	EXPECT_TRUE(DesiredIs(Vertical->GetChildAt(3), FVector2D::ZeroVector));
	EXPECT_TRUE(DesiredIs(Vertical->GetChildAt(2), FVector2D(10.f, 10.f)));

	// A collapsed panel measures as nothing, whatever it holds.
	Vertical->SetVisibility(ESlateVisibility::Collapsed);
	UVerticalBox* Holder = Make<UVerticalBox>();
	Holder->AddChildToVerticalBox(Vertical);
	Holder->AddChildToVerticalBox(MakeImage(4.f, 4.f));
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Holder) == FVector2D(4.f, 4.f));
}

TEST_F(FLayoutMeasureTest, GridCellIsTheLargestChildWithTheSlotPaddingAtLeastTheMinimum)
{
	UUniformGridPanel* Grid = Make<UUniformGridPanel>();
	Grid->SetSlotPadding(FMargin(2.f));
	Grid->AddChildToUniformGrid(MakeImage(20.f, 10.f), 0, 0);
	Grid->AddChildToUniformGrid(MakeImage(30.f, 5.f), 1, 2);
	UImage* Collapsed = MakeImage(300.f, 300.f);
	Collapsed->SetVisibility(ESlateVisibility::Collapsed);
	Grid->AddChildToUniformGrid(Collapsed, 5, 5);
	// Cells 34 x 14, three columns by two rows; the collapsed child neither sizes nor adds cells.
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Grid) == FVector2D(102.f, 28.f));
	Grid->SetMinDesiredSlotHeight(20.f);
	Grid->SetMinDesiredSlotWidth(10.f);
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Grid) == FVector2D(102.f, 40.f));
	EXPECT_TRUE(FWidgetLayout::MeasureWidget(Make<UUniformGridPanel>()) == FVector2D::ZeroVector);
}

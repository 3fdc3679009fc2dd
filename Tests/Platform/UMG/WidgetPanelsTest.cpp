// Panels, slots and content widgets with the engine's defaults; children move between parents,
// content widgets hold one; keyboard focus goes only to a drawn, focusable widget in a live tree.
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/BorderSlot.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "UMGTestWorld.h"

#include <gtest/gtest.h>

namespace
{
	// Gives each test its own world, local player and initialised Hud, since gtest builds a new
	// fixture object for every TEST_F. Hud is not put on the viewport here; a test that needs a
	// live tree calls AddToViewport itself.
	struct WidgetPanels : public ::testing::Test
	{
		FUMGTestWorld Test;
		UJournalWidget* Hud = nullptr;

		void SetUp() override
		{
			Hud = CreateWidget<UJournalWidget>(Test.Player, UJournalWidget::StaticClass(), TEXT("Hud"));
		}

		// Constructs through Hud's tree, which is how the widget later finds its owning player and
		// world. The result has no parent yet, so the caller must add it to a panel or set it as
		// content.
		template <typename T>
		T* Make()
		{
			return Hud->WidgetTree->ConstructWidget<T>();
		}
	};
}

// Every slot is read straight after the add, with no setter called in between, so the values
// checked are the starting ones.
TEST_F(WidgetPanels, SlotsTakeTheEnginesDefaults)
{
	UImage* Child = Make<UImage>();
	UCanvasPanelSlot* Canvas = Make<UCanvasPanel>()->AddChildToCanvas(Child);
	ASSERT_NE(Canvas, nullptr);
	// With all anchors at one point, the last two offsets act as width and height: the child sits
	// at (0, 0) and is 100 by 30.
	EXPECT_EQ(Canvas->GetOffsets(), FMargin(0.0f, 0.0f, 100.0f, 30.0f));
	EXPECT_EQ(Canvas->GetAnchors(), FAnchors(0.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_EQ(Canvas->GetAlignment(), FVector2D(0.0f, 0.0f));
	EXPECT_FALSE(Canvas->GetAutoSize());
	EXPECT_EQ(Canvas->GetZOrder(), 0);

	struct FBoxCase
	{
		const char* Name;
		UPanelSlot* Slot;
	};
	UVerticalBoxSlot* Vertical = Make<UVerticalBox>()->AddChildToVerticalBox(Make<UImage>());
	UHorizontalBoxSlot* Horizontal = Make<UHorizontalBox>()->AddChildToHorizontalBox(Make<UImage>());
	// The tuples copy the same fields out of two different slot types so that one loop body can
	// check both; SCOPED_TRACE names the box that failed.
	for (const auto& [Name, Size, Padding, HAlign, VAlign] : {
			std::make_tuple("vertical", Vertical->Size, Vertical->Padding, Vertical->HorizontalAlignment, Vertical->VerticalAlignment),
			std::make_tuple("horizontal", Horizontal->Size, Horizontal->Padding, Horizontal->HorizontalAlignment, Horizontal->VerticalAlignment) })
	{
		SCOPED_TRACE(Name);
		EXPECT_EQ(Size.SizeRule, ESlateSizeRule::Automatic);
		EXPECT_FLOAT_EQ(Size.Value, 1.0f);
		EXPECT_EQ(Padding, FMargin(0.0f));
		EXPECT_EQ(HAlign, HAlign_Fill);
		EXPECT_EQ(VAlign, VAlign_Fill);
	}
	// A bare FSlateChildSize is Fill, so the Automatic rule seen above is set by the box slots and
	// does not come from the struct.
	EXPECT_EQ(FSlateChildSize().SizeRule, ESlateSizeRule::Fill);

	// Content slots: a button centres its content with padding (4, 2); a border starts from its own
	// padding (4, 2); a size box fills; an overlay and a grid cell start at the top left.
	UButtonSlot* ButtonSlot = Cast<UButtonSlot>(Make<UButton>()->SetContent(Make<UTextBlock>()));
	// Cast gives null when SetContent made another kind of slot; the assert ends the test before
	// the pointer is read.
	ASSERT_NE(ButtonSlot, nullptr);
	// The two-argument margin is horizontal then vertical: 4 on the left and right, 2 at the top
	// and bottom.
	EXPECT_EQ(ButtonSlot->Padding, FMargin(4.0f, 2.0f));
	EXPECT_EQ(ButtonSlot->HorizontalAlignment, HAlign_Center);
	EXPECT_EQ(ButtonSlot->VerticalAlignment, VAlign_Center);
	UBorderSlot* BorderSlot = Cast<UBorderSlot>(Make<UBorder>()->SetContent(Make<UTextBlock>()));
	ASSERT_NE(BorderSlot, nullptr);
	EXPECT_EQ(BorderSlot->Padding, FMargin(4.0f, 2.0f));
	EXPECT_EQ(BorderSlot->HorizontalAlignment, HAlign_Fill);
	USizeBoxSlot* SizeSlot = Cast<USizeBoxSlot>(Make<USizeBox>()->SetContent(Make<UImage>()));
	ASSERT_NE(SizeSlot, nullptr);
	EXPECT_EQ(SizeSlot->Padding, FMargin(0.0f));
	EXPECT_EQ(SizeSlot->HorizontalAlignment, HAlign_Fill);
	UOverlaySlot* OverlaySlot = Make<UOverlay>()->AddChildToOverlay(Make<UImage>());
	EXPECT_EQ(OverlaySlot->HorizontalAlignment, HAlign_Left);
	EXPECT_EQ(OverlaySlot->VerticalAlignment, VAlign_Top);
	// The arguments are row, then column. They differ (3 and 2) so that swapping them would fail
	// the checks below.
	UUniformGridSlot* Cell = Make<UUniformGridPanel>()->AddChildToUniformGrid(Make<UButton>(), 3, 2);
	EXPECT_EQ(Cell->Row, 3);
	EXPECT_EQ(Cell->Column, 2);
	EXPECT_EQ(Cell->HorizontalAlignment, HAlign_Left);
	EXPECT_EQ(Cell->VerticalAlignment, VAlign_Top);
}

TEST_F(WidgetPanels, WidgetsStartWithTheEnginesLook)
{
	UTextBlock* Text = Make<UTextBlock>();
	EXPECT_EQ(Text->ShadowOffset, FVector2D(1.0f, 1.0f));
	// The shadow has an offset from the start but a transparent colour, so nothing shows until a
	// colour is set.
	EXPECT_EQ(Text->ShadowColorAndOpacity, FLinearColor::Transparent);
	EXPECT_EQ(Text->ColorAndOpacity, FSlateColor(FLinearColor::White));
	EXPECT_EQ(Text->Justification, ETextJustify::Left);
	EXPECT_EQ(Text->Font.Size, 24);

	UWidget* Plain = Make<UImage>();
	EXPECT_EQ(Plain->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_FLOAT_EQ(Plain->GetRenderOpacity(), 1.0f);
	EXPECT_EQ(Plain->RenderTransformPivot, FVector2D(0.5f, 0.5f));
	EXPECT_TRUE(Plain->RenderTransform.IsIdentity());
	// Scale and pivot are separate properties: the scale goes into RenderTransform, while the
	// pivot it is applied around is kept beside it.
	Plain->SetRenderScale(FVector2D(1.16f, 1.16f));
	Plain->SetRenderTransformPivot(FVector2D(0.0f, 1.0f));
	EXPECT_EQ(Plain->RenderTransform.Scale, FVector2D(1.16f, 1.16f));
	EXPECT_EQ(Plain->RenderTransformPivot, FVector2D(0.0f, 1.0f));
	// Hidden still takes up layout space and Collapsed does not, but neither is drawn, so
	// IsVisible is false for both.
	for (ESlateVisibility Visibility : { ESlateVisibility::Collapsed, ESlateVisibility::Hidden })
	{
		Plain->SetVisibility(Visibility);
		EXPECT_FALSE(Plain->IsVisible());
	}
	// These three differ only in who receives the pointer. The widget is drawn in each case, so
	// IsVisible stays true.
	for (ESlateVisibility Visibility : { ESlateVisibility::Visible, ESlateVisibility::HitTestInvisible, ESlateVisibility::SelfHitTestInvisible })
	{
		Plain->SetVisibility(Visibility);
		EXPECT_TRUE(Plain->IsVisible());
	}

	UBorder* Border = Make<UBorder>();
	EXPECT_EQ(Border->Padding, FMargin(4.0f, 2.0f));
	EXPECT_EQ(Border->BrushColor, FLinearColor::White);
	EXPECT_EQ(Border->Background, FSlateBrush());
	UTextBlock* Content = Make<UTextBlock>();
	Border->SetContent(Content);
	// Called when the content is already in place, so the border has to pass the new padding on to
	// the existing slot.
	Border->SetPadding(FMargin(14.0f, 8.0f, 14.0f, 8.0f));
	UBorderSlot* ContentSlot = CastChecked<UBorderSlot>(Content->Slot);
	EXPECT_EQ(ContentSlot->Padding, FMargin(14.0f, 8.0f, 14.0f, 8.0f));
	// The link also runs the other way: a change made on the slot is written back to the border,
	// which then reads 4 on every side and centred.
	ContentSlot->SetPadding(FMargin(4.0f));
	ContentSlot->SetHorizontalAlignment(HAlign_Center);
	EXPECT_EQ(Border->Padding, FMargin(4.0f));
	EXPECT_EQ(Border->HorizontalAlignment, HAlign_Center);
	// Content added later takes the border's padding and alignment.
	Border->SetContent(Make<UImage>());
	// Read through the border, because the text block's slot belonged to the content that has just
	// been replaced.
	EXPECT_EQ(CastChecked<UBorderSlot>(Border->GetContentSlot())->Padding, FMargin(4.0f));
	EXPECT_EQ(CastChecked<UBorderSlot>(Border->GetContentSlot())->HorizontalAlignment, HAlign_Center);

	UButton* Button = Make<UButton>();
	EXPECT_TRUE(Button->IsFocusable);
	EXPECT_TRUE(Button->SupportsKeyboardFocus());
	EXPECT_FALSE(Button->IsPressed());

	UTexture2D* Texture = NewObject<UTexture2D>(Test.World);
	Texture->SizeX = 256;
	Texture->SizeY = 128;
	UImage* Image = Make<UImage>();
	Image->SetBrushFromTexture(Texture);
	EXPECT_EQ(Image->Brush.GetResourceObject(), Texture);
	// Without the second argument the brush keeps its starting size of 32 by 32, although the
	// texture is 256 by 128.
	EXPECT_EQ(Image->Brush.ImageSize, FVector2D(32.0f, 32.0f));
	// Passing true takes the size from SizeX and SizeY, so the same texture now gives 256 by 128.
	Image->SetBrushFromTexture(Texture, true);
	EXPECT_EQ(Image->Brush.ImageSize, FVector2D(256.0f, 128.0f));
	// A null texture clears the resource, but with no size match asked for, the last size of 256
	// by 128 remains.
	Image->SetBrushFromTexture(nullptr);
	EXPECT_EQ(Image->Brush.GetResourceObject(), nullptr);
	EXPECT_EQ(Image->Brush.ImageSize, FVector2D(256.0f, 128.0f));
	// With a size match asked for, no texture means a size of zero, not the old size and not the
	// default 32 by 32.
	Image->SetBrushFromTexture(nullptr, true);
	EXPECT_EQ(Image->Brush.ImageSize, FVector2D(0.0f, 0.0f));

	USizeBox* Size = Make<USizeBox>();
	EXPECT_FALSE(Size->bOverride_WidthOverride);
	Size->SetWidthOverride(180.0f);
	Size->SetHeightOverride(7.0f);
	EXPECT_TRUE(Size->bOverride_WidthOverride);
	EXPECT_FLOAT_EQ(Size->WidthOverride, 180.0f);
	// Each override has its own flag: clearing the width leaves the height override of 7 switched
	// on.
	Size->ClearWidthOverride();
	EXPECT_FALSE(Size->bOverride_WidthOverride);
	EXPECT_TRUE(Size->bOverride_HeightOverride);
}

TEST_F(WidgetPanels, ChildrenMoveBetweenParentsAndContentWidgetsHoldOne)
{
	UVerticalBox* Box = Make<UVerticalBox>();
	UHorizontalBox* Row = Make<UHorizontalBox>();
	UTextBlock* Text = Make<UTextBlock>();
	Box->AddChild(Text);
	// No explicit removal is needed: adding to the second parent takes the text out of the first,
	// and its slot now points to Row.
	Row->AddChild(Text);
	EXPECT_EQ(Box->GetChildrenCount(), 0);
	EXPECT_EQ(Row->GetChildAt(0), Text);
	EXPECT_EQ(Text->GetParent(), Row);
	EXPECT_EQ(Text->Slot->Parent, Row);

	UButton* Button = Make<UButton>();
	UTextBlock* Label = Make<UTextBlock>();
	EXPECT_NE(Button->AddChild(Label), nullptr);
	// AddChild on a content widget that is already full returns null and leaves Label where it is;
	// it does not replace it.
	EXPECT_EQ(Button->AddChild(Make<UImage>()), nullptr);
	EXPECT_EQ(Button->GetChildrenCount(), 1);
	UImage* Icon = Make<UImage>();
	// SetContent, unlike AddChild, does replace: Label is detached and ends up with no parent.
	Button->SetContent(Icon);
	EXPECT_EQ(Button->GetContent(), Icon);
	EXPECT_EQ(Label->GetParent(), nullptr);
	Button->SetContent(nullptr);
	EXPECT_EQ(Button->GetContent(), nullptr);

	// No widget can be put inside itself or its own content.
	Box->AddChild(Row);
	// Box already holds Row, so accepting this would close a loop and a walk up or down the tree
	// would never end. The refused add returns null and leaves Box without a parent.
	EXPECT_EQ(Row->AddChild(Box), nullptr);
	EXPECT_EQ(Box->AddChild(Box), nullptr);
	EXPECT_EQ(Box->GetParent(), nullptr);
	EXPECT_EQ(Box->AddChild(nullptr), nullptr);

	// Clearing has to undo both ends: the box loses its children, and Row loses the slot that
	// pointed back to the box.
	Box->ClearChildren();
	EXPECT_FALSE(Box->HasAnyChildren());
	EXPECT_EQ(Row->Slot, nullptr);
	// The box is empty, so index 0 is out of range and the call answers false.
	EXPECT_FALSE(Box->RemoveChildAt(0));
}

// Each refusal below breaks one condition at a time: first the live tree, then being focusable,
// then being drawn. Focus is granted once all three hold.
TEST_F(WidgetPanels, FocusGoesOnlyToADrawnFocusableWidgetOnTheScreenAndLeavesWithIt)
{
	UButton* Button = Make<UButton>();
	UVerticalBox* Box = Make<UVerticalBox>();
	Box->AddChild(Button);
	Hud->Root->AddChild(Box);

	// The button is linked up to Hud's root, but Hud is not on the viewport yet, so the request is
	// ignored.
	Button->SetKeyboardFocus();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	Hud->AddToViewport();
	// Now the tree is live and drawn, but a vertical box does not take keyboard focus.
	Box->SetKeyboardFocus();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	// The button's own visibility is still Visible; the collapsed parent alone is enough to refuse
	// it.
	Box->SetVisibility(ESlateVisibility::Collapsed);
	Button->SetKeyboardFocus();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	Box->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	Button->SetKeyboardFocus();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), Button);
	EXPECT_TRUE(Button->HasKeyboardFocus());

	// Hiding the button, or a panel above it, gives the focus to the game.
	Box->SetVisibility(ESlateVisibility::Hidden);
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	// Focus is asked for again here, so the checks that follow start from a focused button.
	Box->SetVisibility(ESlateVisibility::Visible);
	Button->SetKeyboardFocus();
	// HitTestInvisible shuts out the pointer but the button is still drawn, so it keeps the focus.
	// Collapsed, just below, takes it away.
	Button->SetVisibility(ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), Button);
	Button->SetVisibility(ESlateVisibility::Collapsed);
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	Button->SetVisibility(ESlateVisibility::Visible);
	Button->SetKeyboardFocus();

	// Taking the panel holding the focused button off the screen gives the focus to the game.
	Box->RemoveFromParent();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
	EXPECT_FALSE(Button->HasKeyboardFocus());
	Hud->Root->AddChild(Box);
	Button->SetKeyboardFocus();
	// Clears the focus without touching the tree, so the button is still eligible and can take it
	// again at once.
	FWidgetTestAccess::ClearFocus(Test.Player);
	EXPECT_FALSE(Button->HasKeyboardFocus());
	Button->SetKeyboardFocus();
	EXPECT_TRUE(Button->HasKeyboardFocus());
	// The focused button sits three levels down (Hud, its root, Box, Button); removing the top
	// widget must still release the focus.
	Hud->RemoveFromParent();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Test.Player), nullptr);
}

TEST_F(WidgetPanels, AClickReachesEachBindingOnceAndAnAddDropsBindingsOfGoneObjects)
{
	UButton* Button = Make<UButton>();
	UClickCounter* Counter = NewObject<UClickCounter>(Test.World);
	UClickCounter* Gone = NewObject<UClickCounter>(Test.World);
	Button->OnClicked.AddDynamic(Counter, &UClickCounter::HandleClick);
	Button->OnClicked.AddDynamic(Gone, &UClickCounter::HandleClick);
	// This object and function pair is already bound, so the unique add is skipped: two bindings
	// remain and one click counts once on each object.
	Button->OnClicked.AddUniqueDynamic(Counter, &UClickCounter::HandleClick);
	EXPECT_EQ(Button->OnClicked.GetAllObjects().Num(), 2);
	FWidgetTestAccess::Click(Button);
	EXPECT_EQ(Counter->Clicks, 1);
	EXPECT_EQ(Gone->Clicks, 1);

	// The mark alone makes the object count as gone; no garbage collection runs in this test.
	Gone->MarkPendingKill();
	// A plain add (not add-unique) binds the same function again, after the dead binding is dropped.
	Button->OnClicked.AddDynamic(Counter, &UClickCounter::HandleClick);
	// The add turns Counter, Gone into Counter, Counter: the dead entry is dropped and the new one
	// goes to the end.
	EXPECT_EQ(Button->OnClicked.GetAllObjects(), TArray<UObject*>({ Counter, Counter }));
	FWidgetTestAccess::Click(Button);
	// One from the first click plus two from this one, as Counter is now bound twice.
	EXPECT_EQ(Counter->Clicks, 3);
}

// HandleClick only counts calls, so each event gets a counter of its own to show which event fired
// and how often.
TEST_F(WidgetPanels, ButtonsReportPressesReleasesAndHoverOnce)
{
	UButton* Button = Make<UButton>();
	UClickCounter* Pressed = NewObject<UClickCounter>(Test.World);
	UClickCounter* Released = NewObject<UClickCounter>(Test.World);
	UClickCounter* Hovered = NewObject<UClickCounter>(Test.World);
	UClickCounter* Unhovered = NewObject<UClickCounter>(Test.World);
	UClickCounter* Clicked = NewObject<UClickCounter>(Test.World);
	Button->OnPressed.AddDynamic(Pressed, &UClickCounter::HandleClick);
	Button->OnReleased.AddDynamic(Released, &UClickCounter::HandleClick);
	Button->OnHovered.AddDynamic(Hovered, &UClickCounter::HandleClick);
	Button->OnUnhovered.AddDynamic(Unhovered, &UClickCounter::HandleClick);
	Button->OnClicked.AddDynamic(Clicked, &UClickCounter::HandleClick);

	// A press held twice is one press; a release does not click (the driver clicks on an up over it).
	FWidgetTestAccess::SetPressed(Button, true);
	FWidgetTestAccess::SetPressed(Button, true);
	EXPECT_TRUE(Button->IsPressed());
	FWidgetTestAccess::SetPressed(Button, false);
	FWidgetTestAccess::SetPressed(Button, false);
	EXPECT_FALSE(Button->IsPressed());
	EXPECT_EQ(Pressed->Clicks, 1);
	EXPECT_EQ(Released->Clicks, 1);
	EXPECT_EQ(Clicked->Clicks, 0);

	// Hover follows the same rule as a press: only a change of state is reported, so setting it
	// true twice counts once.
	FWidgetTestAccess::SetHovered(Button, true);
	FWidgetTestAccess::SetHovered(Button, true);
	EXPECT_TRUE(Button->IsHovered());
	FWidgetTestAccess::SetHovered(Button, false);
	EXPECT_FALSE(Button->IsHovered());
	EXPECT_EQ(Hovered->Clicks, 1);
	EXPECT_EQ(Unhovered->Clicks, 1);
}

// Builds Hud, its root, Box, and in Box a text, an image and Inner, which has a root of its own.
// The walk down and the walk up must both cross from one user widget's tree into the next.
TEST_F(WidgetPanels, TheTreeIsWalkedAcrossUserWidgets)
{
	// Hud is the owner that supplies the player, not the parent; Inner gets its parent when it is
	// added to Box.
	UJournalWidget* Inner = CreateWidget<UJournalWidget>(Hud, UJournalWidget::StaticClass(), TEXT("Inner"));
	UVerticalBox* Box = Make<UVerticalBox>();
	UTextBlock* First = Make<UTextBlock>();
	UImage* Second = Make<UImage>();
	Box->AddChild(First);
	Box->AddChild(Second);
	Box->AddChild(Inner);
	Hud->Root->AddChild(Box);

	TArray<UWidget*> Children;
	// A user widget has no slots of its own here: its one child is the root of its tree.
	FWidgetTestAccess::GetChildWidgets(Hud, Children);
	EXPECT_EQ(Children, TArray<UWidget*>({ Hud->Root }));
	// The same array is passed each time, and every call replaces what it held, so the expected
	// lists do not add up.
	FWidgetTestAccess::GetChildWidgets(Box, Children);
	EXPECT_EQ(Children, TArray<UWidget*>({ First, Second, Inner }));
	FWidgetTestAccess::GetChildWidgets(Inner, Children);
	EXPECT_EQ(Children, TArray<UWidget*>({ Inner->Root }));
	FWidgetTestAccess::GetChildWidgets(First, Children);
	EXPECT_TRUE(Children.IsEmpty());

	// A root widget sits in no slot, so its parent is the user widget that owns the tree. Going up
	// from here gives Inner, Box, Hud's root, Hud, then null.
	EXPECT_EQ(FWidgetTestAccess::GetParentWidget(Inner->Root), Inner);
	EXPECT_EQ(FWidgetTestAccess::GetParentWidget(Inner), Box);
	EXPECT_EQ(FWidgetTestAccess::GetParentWidget(Hud->Root), Hud);
	EXPECT_EQ(FWidgetTestAccess::GetParentWidget(Hud), nullptr);
	EXPECT_EQ(Inner->Root->GetOwningPlayer(), Test.Player);
	// Second was given no player directly; it finds one through the tree that constructed it.
	EXPECT_EQ(Second->GetOwningPlayer(), Test.Player);
	EXPECT_EQ(Second->GetWorld(), Test.World);

	// Drawn means every widget up to the top is visible in one of the three drawn ways.
	EXPECT_TRUE(FWidgetTestAccess::IsDrawn(Inner->Root));
	Hud->SetVisibility(ESlateVisibility::HitTestInvisible);
	EXPECT_TRUE(FWidgetTestAccess::IsDrawn(Inner->Root));
	// Hiding Box affects only what is below it: Inner's root is no longer drawn, while Hud's root,
	// above Box, still is.
	Box->SetVisibility(ESlateVisibility::Hidden);
	EXPECT_FALSE(FWidgetTestAccess::IsDrawn(Inner->Root));
	EXPECT_TRUE(FWidgetTestAccess::IsDrawn(Hud->Root));

	// The layout's results are kept as written.
	FWidgetTestAccess::SetDesiredSize(First, FVector2D(120.0f, 18.0f));
	const FGeometry Arranged(FVector2D(4.0f, 2.0f), FVector2D(676.0f, 300.0f), FVector2D(120.0f, 18.0f), 1.0f);
	FWidgetTestAccess::SetCachedGeometry(First, Arranged);
	EXPECT_EQ(First->GetDesiredSize(), FVector2D(120.0f, 18.0f));
	EXPECT_EQ(First->GetCachedGeometry(), Arranged);
}

// The build HUD's widget tree, built once in code: every element on one full-screen canvas, in
// drawing order (later children draw above earlier ones), with the sizes, paddings and anchors
// that make up the HUD's look.
#include "UI/TavrinBuildHUDWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Framework/Text/TextLayout.h"
#include "Internationalization/Internationalization.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/Anchors.h"
#include "Data/TavrinAssetKinds.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWidgetBlocks.h"

namespace
{
	// Alignment is the widget's own pivot, as a fraction of its size, and Position is the offset
	// of that pivot from the anchor point. With auto size on, a widget grows away from its pivot:
	// pivot (1, 0) at the top right spreads left and down as its text gets longer. This reading
	// holds for point anchors (minimum equal to maximum), so the stretched wheel sets up its slot
	// by itself.
	UCanvasPanelSlot* PlaceOnCanvas(UCanvasPanel* Root, UWidget* Widget, const FAnchors& Anchors, const FVector2D& Alignment, const FVector2D& Position)
	{
		// The canvas draws children of equal Z order in the order they are added, so moving a call
		// to this helper also changes what covers what.
		UCanvasPanelSlot* Slot = Root->AddChildToCanvas(Widget);
		Slot->SetAnchors(Anchors);
		Slot->SetAlignment(Alignment);
		Slot->SetPosition(Position);
		Slot->SetAutoSize(true);
		return Slot;
	}

	// The canvas pivot centres the text block as a whole; the justification centres each line
	// within it, which shows once the text has lines of different length.
	UTextBlock* MakeCentredText(UWidgetTree* Tree, int32 Size, const FLinearColor& Colour, bool bBold)
	{
		UTextBlock* Text = MakeText(Tree, Size, Colour, bBold);
		Text->SetJustification(ETextJustify::Center);
		return Text;
	}

	// Returns the slot so that a caller can chain its padding onto the call.
	UHorizontalBoxSlot* AddCentredVertically(UHorizontalBox* Box, UWidget* Widget)
	{
		UHorizontalBoxSlot* Slot = Box->AddChildToHorizontalBox(Widget);
		Slot->SetVerticalAlignment(VAlign_Center);
		return Slot;
	}
}

// Creates the elements and stores those that change later in members. The order matters: the
// textures come before the panels that use them, Root before the first PlaceOnCanvas, Hotbar
// before BuildHotbarSlot, and BuildTestPanel before TestPanel is placed.
void UTavrinBuildHUDWidget::BuildWidgetTree()
{
	// A tree that already has a root, from an earlier call or a designed widget asset, is left as
	// it is. In that case none of the element members are assigned here.
	if (!WidgetTree || WidgetTree->RootWidget)
	{
		return;
	}
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	// The HUD can be built before a builder is found. The set is then null and is still passed to
	// GetTexture, so the tree does not depend on a builder being there.
	const UTavrinBuilderComponent* Found = FindBuilder();
	const UTavrinPieceSet* Set = Found ? Found->GetPieceSet() : nullptr;
	PanelTexture = UTavrinPieceSet::GetTexture(Set, ETavrinTextureKind::Panel);
	CircleTexture = UTavrinPieceSet::GetTexture(Set, ETavrinTextureKind::Circle);

	Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), FName(TEXT("Root")));
	WidgetTree->RootWidget = Root;

	const FAnchors Centre(0.5f, 0.5f, 0.5f, 0.5f);
	const FAnchors TopCentre(0.5f, 0.0f, 0.5f, 0.0f);
	const FAnchors BottomCentre(0.5f, 1.0f, 0.5f, 1.0f);
	const FAnchors TopRight(1.0f, 0.0f, 1.0f, 0.0f);

	Crosshair = WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
	// Without a texture the image keeps its default brush and still gets the tint and size below.
	// The false argument stops the brush from taking over the texture's own size.
	if (CircleTexture)
	{
		Crosshair->SetBrushFromTexture(CircleTexture, false);
	}
	Crosshair->SetColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 0.85f));
	UCanvasPanelSlot* CrosshairSlot = PlaceOnCanvas(Root, Crosshair, Centre, FVector2D(0.5f, 0.5f), FVector2D(0.0f, 0.0f));
	// PlaceOnCanvas turned auto size on, which would make the slot ignore SetSize. With the pivot
	// at 0.5 the 7 by 7 mark reaches 3.5 units to each side of the screen's centre.
	CrosshairSlot->SetAutoSize(false);
	CrosshairSlot->SetSize(FVector2D(7.0f, 7.0f));

	ModePanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(14.0f, 8.0f, 14.0f, 8.0f));
	UHorizontalBox* ModeRow = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
	// A border holds a single child, so a panel with several elements needs a box inside it.
	ModePanel->SetContent(ModeRow);
	UTextBlock* BuildLabel = MakeText(WidgetTree, 13, Theme.Accent, true);
	BuildLabel->SetText(NSLOCTEXT("Tavrin", "BuildLabel", "BUILD   "));
	AddCentredVertically(ModeRow, BuildLabel);
	ModeTexts.Reset();
	// The index doubles as the ETavrinToolMode value, so ModeTexts[2] is the label of mode 2. A
	// change to the number or order of the enum's values has to be matched here.
	for (int32 Index = 0; Index < 4; ++Index)
	{
		UTextBlock* Mode = MakeText(WidgetTree, 13, Theme.TextDim, true);
		Mode->SetText(ModeText((ETavrinToolMode)Index));
		AddCentredVertically(ModeRow, Mode)->SetPadding(FMargin(10.0f, 0.0f, 10.0f, 0.0f));
		ModeTexts.Add(Mode);
	}
	UTextBlock* ModeHint = MakeText(WidgetTree, 11, Theme.TextDim, false);
	ModeHint->SetText(NSLOCTEXT("Tavrin", "ModeHint", "  [H]"));
	AddCentredVertically(ModeRow, ModeHint);
	PlaceOnCanvas(Root, ModePanel, TopCentre, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 24.0f));

	MessageText = MakeCentredText(WidgetTree, 16, Theme.Text, true);
	PlaceOnCanvas(Root, MessageText, TopCentre, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 78.0f));

	StatusText = MakeCentredText(WidgetTree, 15, Theme.Text, true);
	// The pivot is on the top edge, so these texts hang below the crosshair and grow downwards.
	// Status, prompt and second prompt start at 34, 58 and 82, which gives each a row of 24 units.
	PlaceOnCanvas(Root, StatusText, Centre, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 34.0f));

	PromptText = MakeCentredText(WidgetTree, 15, Theme.Text, true);
	PlaceOnCanvas(Root, PromptText, Centre, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 58.0f));

	SecondPrompt = MakeCentredText(WidgetTree, 13, Theme.TextDim, false);
	SecondPrompt->SetText(NSLOCTEXT("Tavrin", "KeypadPrompt", "[F] Keypad"));
	PlaceOnCanvas(Root, SecondPrompt, Centre, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 82.0f));

	HintText = MakeCentredText(WidgetTree, 19, Theme.Text, true);
	// A negative Y moves up from the bottom edge, and the bottom pivot makes extra lines grow
	// upwards, away from PiecePanel. That panel takes 24 units of screen margin, 20 of panel
	// margins, 10 of cost padding and 70 of hotbar, 124 in all, which leaves 52 below this text
	// for the title and cost rows.
	PlaceOnCanvas(Root, HintText, BottomCentre, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -176.0f));

	AimPanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(12.0f, 8.0f, 12.0f, 8.0f));
	UVerticalBox* AimColumn = WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass());
	AimPanel->SetContent(AimColumn);
	AimTitle = MakeText(WidgetTree, 14, Theme.Text, true);
	AimColumn->AddChildToVerticalBox(AimTitle);
	// The outer size box fixes the bar at 180 by 7, whatever the fill inside it does.
	USizeBox* Bar = WidgetTree->ConstructWidget<USizeBox>(USizeBox::StaticClass());
	Bar->SetWidthOverride(180.0f);
	Bar->SetHeightOverride(7.0f);
	UBorder* BarBack = MakePanel(WidgetTree, nullptr, FLinearColor(0.0f, 0.0f, 0.0f, 0.55f), FMargin(0.0f));
	Bar->SetContent(BarBack);
	// The horizontal box keeps the fill at its own width, starting from the left, instead of
	// stretching it over the whole bar.
	UHorizontalBox* BarRow = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
	BarBack->SetContent(BarRow);
	HealthFill = WidgetTree->ConstructWidget<USizeBox>(USizeBox::StaticClass());
	// 180 is a full bar and has to stay equal to the width of Bar above; a width of 90 would show
	// it half full.
	HealthFill->SetWidthOverride(180.0f);
	BarRow->AddChildToHorizontalBox(HealthFill);
	HealthFillBorder = MakePanel(WidgetTree, nullptr, Theme.Good, FMargin(0.0f));
	HealthFill->SetContent(HealthFillBorder);
	AimColumn->AddChildToVerticalBox(Bar)->SetPadding(FMargin(0.0f, 5.0f, 0.0f, 5.0f));
	AimDetails = MakeText(WidgetTree, 11, Theme.TextDim, false);
	AimColumn->AddChildToVerticalBox(AimDetails);
	// The pivot is the middle of the left edge, so the panel starts 60 units right of the
	// crosshair however wide its text is, and never grows back over it.
	PlaceOnCanvas(Root, AimPanel, Centre, FVector2D(0.0f, 0.5f), FVector2D(60.0f, -20.0f));

	PiecePanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(16.0f, 10.0f, 16.0f, 10.0f));
	UVerticalBox* PieceColumn = WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass());
	PiecePanel->SetContent(PieceColumn);
	UHorizontalBox* TitleRow = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
	PieceColumn->AddChildToVerticalBox(TitleRow)->SetHorizontalAlignment(HAlign_Center);
	PieceTitle = MakeText(WidgetTree, 17, Theme.Text, true);
	AddCentredVertically(TitleRow, PieceTitle);
	PieceTier = MakeText(WidgetTree, 13, Theme.Accent, true);
	AddCentredVertically(TitleRow, PieceTier)->SetPadding(FMargin(12.0f, 0.0f, 0.0f, 0.0f));
	CostText = MakeCentredText(WidgetTree, 13, Theme.Text, false);
	UVerticalBoxSlot* CostSlot = PieceColumn->AddChildToVerticalBox(CostText);
	CostSlot->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 8.0f));
	CostSlot->SetHorizontalAlignment(HAlign_Center);
	Hotbar = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
	PieceColumn->AddChildToVerticalBox(Hotbar)->SetHorizontalAlignment(HAlign_Center);
	// BuildHotbarSlot appends one entry per call, so the array starts empty to keep entry n in
	// line with the nth box on screen.
	HotbarSlots.Reset();
	for (int32 Index = 0; Index < 10; ++Index)
	{
		BuildHotbarSlot(Index, Theme);
	}
	PlaceOnCanvas(Root, PiecePanel, BottomCentre, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -24.0f));

	ResourcePanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(14.0f, 8.0f, 14.0f, 8.0f));
	ResourceText = MakeText(WidgetTree, 13, Theme.Text, true);
	ResourcePanel->SetContent(ResourceText);
	// The negative X moves in from the right edge, and the right-hand pivot makes longer text
	// spread to the left, not off the screen.
	PlaceOnCanvas(Root, ResourcePanel, TopRight, FVector2D(1.0f, 0.0f), FVector2D(-24.0f, 24.0f));

	ControlsPanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(14.0f, 10.0f, 14.0f, 10.0f));
	ControlsText = MakeText(WidgetTree, 12, Theme.TextDim, false);
	ControlsPanel->SetContent(ControlsText);
	PlaceOnCanvas(Root, ControlsPanel, FAnchors(1.0f, 1.0f, 1.0f, 1.0f), FVector2D(1.0f, 1.0f), FVector2D(-24.0f, -24.0f));

	BuildTestPanel(Theme);
	// The panel starts 48 units below the top of ResourcePanel. That panel's margins use 16 of
	// them, leaving 32 for one line of resource text and the gap; taller content there needs a
	// larger offset here.
	PlaceOnCanvas(Root, TestPanel, TopRight, FVector2D(1.0f, 0.0f), FVector2D(-24.0f, 72.0f));

	TutorialPanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(16.0f, 12.0f, 16.0f, 12.0f));
	TutorialText = MakeText(WidgetTree, 13, Theme.Text, false);
	TutorialPanel->SetContent(TutorialText);
	PlaceOnCanvas(Root, TutorialPanel, FAnchors(0.0f, 0.0f, 0.0f, 0.0f), FVector2D(0.0f, 0.0f), FVector2D(24.0f, 24.0f));

	// An unset WheelClass falls back to the native wheel class.
	UClass* WheelWidgetClass = WheelClass.Get() ? WheelClass.Get() : UTavrinPieceWheelWidget::StaticClass();
	Wheel = Cast<UTavrinPieceWheelWidget>(CreateWidget<UUserWidget>(this, WheelWidgetClass));
	// Wheel stays null if the widget can't be created or is of another type, and the rest of the
	// HUD works without it, so other uses of Wheel need the same check.
	if (Wheel)
	{
		UCanvasPanelSlot* WheelSlot = Root->AddChildToCanvas(Wheel);
		// With anchors stretched from 0 to 1 the offsets are margins from the screen's edges, so
		// zeros fill the canvas. Being added last, the wheel draws over all the other elements.
		WheelSlot->SetAnchors(FAnchors(0.0f, 0.0f, 1.0f, 1.0f));
		WheelSlot->SetOffsets(FMargin(0.0f, 0.0f, 0.0f, 0.0f));
	}
}

// Appends one entry to HotbarSlots and its box to Hotbar, so calls have to come in index order.
// The box nests a size box, a frame and an overlay that stacks the icon, number and label.
void UTavrinBuildHUDWidget::BuildHotbarSlot(int32 Index, const FTavrinTheme& Theme)
{
	// The reference points into the array and is valid only until the array grows again, so
	// nothing below may add to HotbarSlots.
	FTavrinHotbarSlot& Entry = HotbarSlots.AddDefaulted_GetRef();
	Entry.SlotBox = WidgetTree->ConstructWidget<USizeBox>(USizeBox::StaticClass());
	Entry.SlotBox->SetWidthOverride(70.0f);
	Entry.SlotBox->SetHeightOverride(70.0f);
	Entry.Frame = MakePanel(WidgetTree, PanelTexture, Theme.PanelLight, FMargin(4.0f));
	Entry.SlotBox->SetContent(Entry.Frame);
	UOverlay* Layers = WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass());
	Entry.Frame->SetContent(Layers);

	Entry.IconImage = WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
	// The icon goes into the overlay first, so that the number and label draw on top of it.
	UOverlaySlot* IconSlot = Layers->AddChildToOverlay(Entry.IconImage);
	IconSlot->SetHorizontalAlignment(HAlign_Fill);
	IconSlot->SetVerticalAlignment(VAlign_Fill);

	Entry.NumberText = MakeText(WidgetTree, 10, Theme.TextDim, true);
	// Follows the number row of a keyboard: index 0 shows 1, index 8 shows 9, and index 9 gives 10
	// % 10, which is 0.
	Entry.NumberText->SetText(FText::AsNumber((Index + 1) % 10));
	Layers->AddChildToOverlay(Entry.NumberText);

	Entry.LabelText = MakeText(WidgetTree, 8, Theme.Text, false);
	UOverlaySlot* LabelSlot = Layers->AddChildToOverlay(Entry.LabelText);
	LabelSlot->SetHorizontalAlignment(HAlign_Center);
	LabelSlot->SetVerticalAlignment(VAlign_Bottom);

	// Each box takes 70 + 3 + 3 = 76 units, so ten of them make the row 760 wide.
	Hotbar->AddChildToHorizontalBox(Entry.SlotBox)->SetPadding(FMargin(3.0f, 0.0f, 3.0f, 0.0f));
}

// Fills TestPanel but does not put it on the canvas; the caller does that right after.
void UTavrinBuildHUDWidget::BuildTestPanel(const FTavrinTheme& Theme)
{
	TestPanel = MakePanel(WidgetTree, PanelTexture, Theme.Panel, FMargin(12.0f, 10.0f, 12.0f, 10.0f));
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass());
	TestPanel->SetContent(Column);
	TestTitle = MakeText(WidgetTree, 12, Theme.Accent, true);
	TestTitle->SetText(NSLOCTEXT("Tavrin", "TestTitle", "TESTING  (hold Alt: mouse)"));
	Column->AddChildToVerticalBox(TestTitle)->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 6.0f));

	// The buttons ask through the builder's public requests, so a client's go to the server as
	// calls and the host's run at once.
	const TWeakObjectPtr<UTavrinBuildHUDWidget> WeakThis(this);
	UButton* AddButton = MakeButton(WidgetTree, this, Actions, NSLOCTEXT("Tavrin", "TestAdd", "+ Add resources  [F3]"),
		[WeakThis]()
		{
			UTavrinBuildHUDWidget* HUD = WeakThis.Get();
			// Both the HUD and its builder are looked up at the click, not when the button is
			// made. A click after either has gone does nothing, and a changed builder is picked
			// up.
			if (UTavrinBuilderComponent* B = HUD ? HUD->Builder.Get() : nullptr)
			{
				B->RequestTestResources();
			}
		},
		13, PanelTexture);
	Column->AddChildToVerticalBox(AddButton)->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 2.0f));

	UButton* FreeButton = MakeButton(WidgetTree, this, Actions, NSLOCTEXT("Tavrin", "TestFree", "Free building: off  [F2]"),
		[WeakThis]()
		{
			UTavrinBuildHUDWidget* HUD = WeakThis.Get();
			if (UTavrinBuilderComponent* B = HUD ? HUD->Builder.Get() : nullptr)
			{
				// The state is read at the click, so each click asks for the opposite of what the
				// builder reports at that moment.
				B->RequestFreeBuild(!B->IsFreeBuild());
			}
		},
		13, PanelTexture, &FreeBuildLabel);
	Column->AddChildToVerticalBox(FreeButton)->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 2.0f));

	// The panel is clicked with the pointer key held: a button that took the keyboard focus from the
	// game would make the viewport let that key go, and the pointer with it.
	AddButton->IsFocusable = false;
	// UMG reads this flag when it creates the Slate button, so it has to be set while the tree is
	// still being put together.
	FreeButton->IsFocusable = false;
}

/*
 * Draws the wheel as a pure view of the builder's state: it reads items, hover, cursor and level,
 * and sends nothing back. The widget tree is built once at initialisation, with every slot made up
 * front and reused, so opening the wheel or turning a page creates no widgets. Each tick with an
 * open wheel then takes the items, redoes the geometry if their count changed, repaints the slots
 * and centre, and moves the cursor dot. Layout must come before painting, because the slot size it
 * works out also decides whether captions fit.
 */
#include "UI/TavrinPieceWheelWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Framework/Text/TextLayout.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Types/SlateEnums.h"
#include "Widgets/Layout/Anchors.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWidgetBlocks.h"

namespace
{
	// 92 percent of the ring's circumference (2 pi) shared among the slots.
	constexpr float SlotArcShare = 5.780531f;
	// Floor for crowded or small rings: with a radius of 80 and 16 slots the arc share gives about
	// 28.9, which is raised to 32.
	constexpr float MinSlotSize = 32.0f;
	// Below this size a slot has no room for a caption beside its icon.
	constexpr float MinCaptionedSlotSize = 56.0f;
	// Share of the ring's radius at which the dot sits for a cursor of length 1; with a radius of
	// 300 that is 216 units from the centre.
	constexpr float CursorReach = 0.72f;
	constexpr float HoveredScale = 1.16f;
	// Added in proportion to the hover progress: at progress 0.5 the hovered slot is drawn at 1.16
	// + 0.05 = 1.21 times its size.
	constexpr float HoverGrowth = 0.1f;
	// Keeps room for the centre texts on a small ring: radius 100 with slots of 104 would give a
	// disc of only 85.6.
	constexpr float MinDiscSize = 120.0f;

	const FText& TopCrumb()
	{
		// Shared by the top level's breadcrumb and by the comparison in MakeCrumb, so both see the
		// same text.
		static const FText Text = NSLOCTEXT("Tavrin", "WheelCrumbTop", "WHAT TO BUILD");
		return Text;
	}

	// Anchored at the centre of the screen, so that the ring stays centred at any resolution.
	UCanvasPanelSlot* AddCentred(UCanvasPanel* Root, UWidget* Widget, const FVector2D& Alignment)
	{
		UCanvasPanelSlot* Slot = Root->AddChildToCanvas(Widget);
		Slot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		// The alignment picks the point of the widget that sits on its position: (0.5, 1) hangs it
		// above that point, (0.5, 0) below it, and (0.5, 0.5) centres it there.
		Slot->SetAlignment(Alignment);
		return Slot;
	}

	UImage* MakeImage(UWidgetTree* WidgetTree, UTexture2D* Texture, const FLinearColor& Colour)
	{
		UImage* Image = WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
		Image->SetBrushFromTexture(Texture);
		Image->SetColorAndOpacity(Colour);
		return Image;
	}

	// The centre's texts carry the engine's default (transparent) shadow, unlike the themed ones.
	UTextBlock* MakeCentreText(UWidgetTree* WidgetTree, int32 Size, const FLinearColor& Colour, bool bBold)
	{
		UTextBlock* Text = WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass());
		Text->SetFont(FontInfo(Size, bBold));
		Text->SetColorAndOpacity(FSlateColor(Colour));
		Text->SetJustification(ETextJustify::Center);
		return Text;
	}

	// Only for widgets placed through AddCentred: the cast gives null for a widget in any other
	// kind of panel, and the callers use the result unchecked.
	UCanvasPanelSlot* CanvasSlotOf(UWidget* Widget)
	{
		return Cast<UCanvasPanelSlot>(Widget->Slot);
	}

	// What MakeItemInfo decides about a piece's cost, without its text: only the hovered slot
	// shows the text, while every piece slot is coloured by whether the player can pay.
	bool CanPayFor(UTavrinBuilderComponent& Owner, const UTavrinPieceDefinition* Piece)
	{
		// A missing piece counts as payable, as it does in MakeItemInfo, so a slot does not change
		// to the failure colour when the hover reaches it.
		if (!Piece)
		{
			return true;
		}
		for (const FTavrinCostLine& Line : Owner.GetPieceCostLines(Piece))
		{
			// A negative count means the adapter does not count (free building).
			if (Line.Have >= 0 && Line.Have < Line.Need)
			{
				return false;
			}
		}
		return true;
	}
}

void UTavrinPieceWheelWidget::SetBuilder(UTavrinBuilderComponent* InBuilder)
{
	// Held weakly, so the wheel does not keep the builder alive; once the builder is gone the tick
	// stops before drawing.
	Builder = InBuilder;
}

void UTavrinPieceWheelWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Has to happen here, before Slate asks for the widget's content: a root set after that would
	// not be shown.
	BuildTree();
}

void UTavrinPieceWheelWidget::BuildTree()
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	// Must be set before the slots are added, because AddSlot puts this same texture on each face.
	CircleTexture = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::Circle);
	UTexture2D* RingTexture = UTavrinPieceSet::GetTexture(nullptr, ETavrinTextureKind::WheelRing);

	Root = WidgetTree->ConstructWidget<UCanvasPanel>(UCanvasPanel::StaticClass(), TEXT("WheelRoot"));
	WidgetTree->RootWidget = Root;

	// Children of the canvas are drawn in the order they are added, so the order in this method is
	// the stacking: ring, disc, centre texts, slots, and the cursor dot on top.
	Ring = MakeImage(WidgetTree, RingTexture, Theme.Panel);
	AddCentred(Root, Ring, FVector2D(0.5f, 0.5f));
	CenterDisc = MakeImage(WidgetTree, CircleTexture, Theme.Panel);
	AddCentred(Root, CenterDisc, FVector2D(0.5f, 0.5f));

	// The crumb and the title sit above the centre line, the details below it.
	struct FCentreText
	{
		// The field that receives the finished text, so that one loop can build all four and store
		// each in its own member.
		UTextBlock* UTavrinPieceWheelWidget::*Member;
		int32 Size;
		FLinearColor Colour;
		bool bBold;
		FVector2D Alignment;
		FVector2D Position;
	};
	const FCentreText Texts[] = {
		{ &UTavrinPieceWheelWidget::CenterCrumb, 12, Theme.Accent, true, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -38.0f) },
		{ &UTavrinPieceWheelWidget::CenterTitle, 21, Theme.Text, true, FVector2D(0.5f, 1.0f), FVector2D(0.0f, -4.0f) },
		{ &UTavrinPieceWheelWidget::CenterInfo, 13, Theme.TextDim, false, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 2.0f) },
		{ &UTavrinPieceWheelWidget::HintText, 15, Theme.Text, false, FVector2D(0.5f, 0.0f), FVector2D(0.0f, 400.0f) },
	};
	for (const FCentreText& Text : Texts)
	{
		UTextBlock* Made = MakeCentreText(WidgetTree, Text.Size, Text.Colour, Text.bBold);
		UCanvasPanelSlot* TextSlot = AddCentred(Root, Made, Text.Alignment);
		TextSlot->SetPosition(Text.Position);
		// The box follows the text, so the details grow downwards from the centre line as cost
		// lines are added, while the title stays above it.
		TextSlot->SetAutoSize(true);
		this->*Text.Member = Made;
	}

	// Reserves room for the full ring; AddSlot then appends one entry per call.
	WheelSlots.Reset(MaxWheelSlots);
	for (int32 Index = 0; Index < MaxWheelSlots; ++Index)
	{
		AddSlot();
	}

	CursorDot = MakeImage(WidgetTree, CircleTexture, FLinearColor(1.0f, 1.0f, 1.0f, 0.9f));
	AddCentred(Root, CursorDot, FVector2D(0.5f, 0.5f))->SetSize(FVector2D(12.0f, 12.0f));
}

void UTavrinPieceWheelWidget::AddSlot()
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	// The entry holds plain pointers that the garbage collector does not follow. Its widgets live
	// because they hang in the tree under the root, so none may be taken out of the tree while the
	// entry remains.
	FWheelSlot& Made = WheelSlots.AddDefaulted_GetRef();

	Made.SlotBox = WidgetTree->ConstructWidget<USizeBox>(USizeBox::StaticClass());
	AddCentred(Root, Made.SlotBox, FVector2D(0.5f, 0.5f))->SetAutoSize(true);
	// The hovered slot grows about its own centre.
	Made.SlotBox->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));

	// Untinted: the tick colours the face through the border's brush colour.
	FSlateBrush FaceBrush;
	FaceBrush.SetResourceObject(CircleTexture);
	FaceBrush.ImageSize = FVector2D(104.0f, 104.0f);
	FaceBrush.DrawAs = ESlateBrushDrawType::Image;
	Made.Face = WidgetTree->ConstructWidget<UBorder>(UBorder::StaticClass());
	Made.Face->SetBrush(FaceBrush);
	Made.SlotBox->AddChild(Made.Face);

	UOverlay* Content = WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass());
	Made.Face->AddChild(Content);

	Made.IconImage = WidgetTree->ConstructWidget<UImage>(UImage::StaticClass());
	UOverlaySlot* IconSlot = Content->AddChildToOverlay(Made.IconImage);
	IconSlot->SetHorizontalAlignment(HAlign_Fill);
	IconSlot->SetVerticalAlignment(VAlign_Fill);

	Made.LabelText = MakeText(WidgetTree, 10, Theme.Text, true);
	Made.LabelText->SetShadowColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.85f));
	Made.LabelText->SetJustification(ETextJustify::Center);
	// Added after the icon, so the caption is drawn over the icon's lower edge.
	UOverlaySlot* LabelSlot = Content->AddChildToOverlay(Made.LabelText);
	LabelSlot->SetHorizontalAlignment(HAlign_Center);
	LabelSlot->SetVerticalAlignment(VAlign_Bottom);
}

void UTavrinPieceWheelWidget::LayoutSlots(int32 Count, const FTavrinWheelStyle& Style)
{
	LaidOutCount = Count;
	// Fewer than two slots need no sharing, which also keeps a count of 0 out of the division.
	// With radius 200, ButtonSize 104 and 16 slots the share is about 72.3 and is used as it is;
	// with 8 slots it is about 144.5 and is cut to 104.
	const float RawSize = Count >= 2 ? Style.Radius * SlotArcShare / float(Count) : Style.ButtonSize;
	// The floor wins even over a smaller ButtonSize, so that a slot never shrinks out of sight.
	SlotSize = RawSize < MinSlotSize ? MinSlotSize : FMath::Min(RawSize, Style.ButtonSize);
	if (!Root)
	{
		return;
	}

	for (int32 Index = 0; Index < WheelSlots.Num(); ++Index)
	{
		const FWheelSlot& WheelSlot = WheelSlots[Index];
		if (Index >= Count)
		{
			WheelSlot.SlotBox->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		// Drawn but never hit by the pointer: hovering is decided by the builder's wheel index,
		// not by Slate.
		WheelSlot.SlotBox->SetVisibility(ESlateVisibility::HitTestInvisible);
		WheelSlot.SlotBox->SetWidthOverride(SlotSize);
		WheelSlot.SlotBox->SetHeightOverride(SlotSize);
		// Leaves 68 percent of the slot for icon and caption: about 70.7 of 104.
		WheelSlot.Face->SetPadding(FMargin(0.16f * SlotSize));
		// Slot 0 straight above the centre, the others following clockwise.
		const float Angle = 2.0f * PI * float(Index) / float(Count);
		// Canvas Y grows downwards, hence the minus. With 4 slots, slot 0 lands at (0, -Radius)
		// and slot 1 at (Radius, 0), to the right.
		CanvasSlotOf(WheelSlot.SlotBox)->SetPosition(FVector2D(Style.Radius * FMath::Sin(Angle), -Style.Radius * FMath::Cos(Angle)));
	}

	// The ring image reaches 0.8 of a slot beyond the slot centres, and the disc ends 0.05 of a
	// slot short of their inner edges. Radius 300 with slots of 104 gives a ring of 766.4, a disc
	// of 485.6 and the hint at 391.2 below the centre.
	const float RingSize = 2.0f * Style.Radius + 1.6f * SlotSize;
	const float DiscSize = FMath::Max(2.0f * (Style.Radius - 0.55f * SlotSize), MinDiscSize);
	CanvasSlotOf(Ring)->SetSize(FVector2D(RingSize, RingSize));
	CanvasSlotOf(CenterDisc)->SetSize(FVector2D(DiscSize, DiscSize));
	CanvasSlotOf(HintText)->SetPosition(FVector2D(0.0f, RingSize / 2.0f + 8.0f));
}

void UTavrinPieceWheelWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);

	// While the wheel is closed the hidden widget keeps what it drew last.
	UTavrinBuilderComponent* Owner = Builder.Get();
	if (!Owner || !Owner->IsWheelOpen() || !Root)
	{
		return;
	}

	const FTavrinWheelStyle& Style = UTavrinPieceSet::GetWheelStyle(Owner->GetPieceSet());
	const TArray<FTavrinWheelItem> Items = Owner->GetWheelItems();
	// Bounds every index used below, both into the items and into the prebuilt slots.
	const int32 Count = FMath::Min(MaxWheelSlots, Items.Num());
	// The starting value of -1 differs from every real count, so even an empty wheel gets a first
	// layout that collapses all slots.
	if (Count != LaidOutCount)
	{
		LayoutSlots(Count, Style);
	}
	const int32 Hovered = Owner->GetWheelIndex();

	DrawSlots(Items, Count, Hovered);

	const FVector2D Cursor = Owner->GetWheelCursor();
	// The cursor's Y points up while the canvas's points down, so it is negated.
	CanvasSlotOf(CursorDot)->SetPosition(FVector2D(Style.Radius * CursorReach * Cursor.X, -Style.Radius * CursorReach * Cursor.Y));

	CenterCrumb->SetText(MakeCrumb());
	HintText->SetText(MakeHint(Style, Owner->GetWheelLevel()));
}

// Count must not exceed the items or the prebuilt slots, and the builder must be alive; the tick
// checks both before calling.
void UTavrinPieceWheelWidget::DrawSlots(const TArray<FTavrinWheelItem>& Items, int32 Count, int32 Hovered)
{
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	const float HoverProgress = Builder->GetWheelHoverProgress();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTavrinWheelItem& Item = Items[Index];
		const FWheelSlot& WheelSlot = WheelSlots[Index];
		const bool bHovered = Index == Hovered;

		if (Item.Icon)
		{
			WheelSlot.IconImage->SetBrushFromTexture(Item.Icon);
			WheelSlot.IconImage->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			// The slot may still hold the icon of an item from another page or level, so it has to
			// be hidden explicitly.
			WheelSlot.IconImage->SetVisibility(ESlateVisibility::Hidden);
		}
		WheelSlot.LabelText->SetText(Item.Label);
		// A small slot gives up its caption only when an icon can stand in for it; without an icon
		// the caption stays at any size.
		WheelSlot.LabelText->SetVisibility(SlotSize < MinCaptionedSlotSize && Item.Icon ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);

		// Stays true for categories, tools, Back and More, so these never take the failure colour.
		bool bAffordable = true;
		FText Info;
		// Only pieces have costs; the details themselves are shown for the hovered slot alone.
		if (bHovered)
		{
			Info = MakeItemInfo(Item, bAffordable);
		}
		else if (Item.Kind == ETavrinWheelItemKind::Piece)
		{
			bAffordable = CanPayFor(*Builder, Item.Piece);
		}

		FLinearColor FaceColour;
		if (bAffordable)
		{
			FaceColour = bHovered ? Theme.Accent : Theme.PanelLight;
		}
		else
		{
			// An unhovered piece that cannot be paid for is tinted 35 percent of the way to the
			// failure colour, which leaves the full colour to the hovered one.
			FaceColour = bHovered ? Theme.Bad : FLinearColor::LerpUsingHSV(Theme.PanelLight, Theme.Bad, 0.35f);
		}
		WheelSlot.Face->SetBrushColor(FaceColour);

		const float Scale = bHovered ? HoveredScale + HoverGrowth * HoverProgress : 1.0f;
		// A render scale does not touch layout, so the neighbours keep their places while the slot
		// grows.
		WheelSlot.SlotBox->SetRenderScale(FVector2D(Scale, Scale));

		// With nothing hovered the centre keeps the last item's title and details.
		if (bHovered)
		{
			CenterTitle->SetText(Item.Label);
			CenterInfo->SetText(Info);
			CenterInfo->SetColorAndOpacity(FSlateColor(bAffordable ? Theme.TextDim : Theme.Bad));
		}
	}
}

// Uses the builder unchecked, so it may be called only once the tick has found it alive.
FText UTavrinPieceWheelWidget::MakeCrumb() const
{
	if (Builder->GetWheelLevel() <= 0)
	{
		return TopCrumb();
	}
	const FName Category = Builder->GetWheelCategory();
	FText Name;
	for (const FTavrinCategory& Entry : Builder->GetCategories())
	{
		if (Entry.Id == Category)
		{
			Name = Entry.DisplayName;
		}
	}
	// The tools level matches no category of the set.
	if (Name.IsEmpty() || Name.ToString().Equals(TopCrumb().ToString(), ESearchCase::CaseSensitive))
	{
		// A category with an empty display name, or one that reads exactly like the top
		// breadcrumb, is shown as tools too.
		static const FText Tools = NSLOCTEXT("Tavrin", "WheelTools", "Tools");
		return Tools;
	}
	return Name;
}

FText UTavrinPieceWheelWidget::MakeHint(const FTavrinWheelStyle& Style, int32 Level)
{
	// Set every frame the wheel is open: made once.
	static const FText FlatRelease = NSLOCTEXT("Tavrin", "WheelHintFlatRelease", "Move to a category and let go");
	static const FText Flat = NSLOCTEXT("Tavrin", "WheelHintFlat", "Point at a category and click   -   let go of the key to cancel");
	static const FText PiecesRelease = NSLOCTEXT("Tavrin", "WheelHintPiecesRelease", "Move to a piece and let go   -   Back or [RMB] for the categories");
	static const FText Pieces = NSLOCTEXT("Tavrin", "WheelHintPieces", "Click a piece   -   Back or [RMB] for the categories   -   let go of the key to cancel");
	static const FText TopHover = NSLOCTEXT("Tavrin", "WheelHintTopHover", "Move the mouse (or right stick) to a category to see its pieces");
	static const FText Top = NSLOCTEXT("Tavrin", "WheelHintTop", "Point at a category and click   -   let go of the key to cancel");
	// Tested first because this mode's hint does not depend on the level.
	if (Style.Mode == ETavrinWheelMode::CategoriesOnly)
	{
		return Style.bReleaseSelects ? FlatRelease : Flat;
	}
	if (Level != 0)
	{
		return Style.bReleaseSelects ? PiecesRelease : Pieces;
	}
	// On the top level the hint turns on whether hovering opens a category, not on whether a
	// release selects.
	return Style.bHoverOpens ? TopHover : Top;
}

FText UTavrinPieceWheelWidget::MakeItemInfo(const FTavrinWheelItem& Item, bool& bOutAffordable) const
{
	// Set before any return, so each path that finds no unpaid cost line reports the item as
	// affordable.
	bOutAffordable = true;
	UTavrinBuilderComponent* Owner = Builder.Get();
	if (!Owner)
	{
		return FText::GetEmpty();
	}

	switch (Item.Kind)
	{
	case ETavrinWheelItemKind::Category:
	{
		const UTavrinPieceSet* Set = Owner->GetPieceSet();
		const int32 PieceCount = Set ? Set->GetPiecesInCategory(Item.Id).Num() : 0;
		// A category without pieces is taken for the tools entry; so is any category when the
		// builder has no piece set.
		if (PieceCount < 1)
		{
			return NSLOCTEXT("Tavrin", "WheelToolsInfo", "Upgrade, repair, demolish");
		}
		// Given as a number, not as text, so that the plural form can read it.
		return FText::Format(NSLOCTEXT("Tavrin", "WheelCatInfo", "{0} {0}|plural(one=piece,other=pieces)"), PieceCount);
	}
	case ETavrinWheelItemKind::Piece:
	{
		const UTavrinPieceDefinition* Piece = Item.Piece;
		if (!Piece)
		{
			return FText::GetEmpty();
		}
		TArray<FString> Lines;
		if (Piece->Tiers.Num() > 1)
		{
			// The selected tier is shared by all pieces and may lie beyond this one's last: with 3
			// tiers and tier 4 selected, index 2 is shown.
			const int32 Tier = FMath::Min(Piece->Tiers.Num() - 1, Owner->GetSelectedTier());
			Lines.Add(FText::Format(NSLOCTEXT("Tavrin", "WheelTier", "{0}  [T] tier"), Piece->GetTier(Tier).DisplayName).ToString());
		}
		// A negative count means the adapter does not count (free building): no "have" to show.
		for (const FTavrinCostLine& Line : Owner->GetPieceCostLines(Piece))
		{
			if (Line.Have < 0)
			{
				Lines.Add(FString::Printf(TEXT("%s %d"), *Line.Name.ToString(), Line.Need));
				continue;
			}
			// The need comes first, then what the player has: 50 needed with 20 in hand reads "50
			// / 20" and makes the piece unaffordable.
			Lines.Add(FString::Printf(TEXT("%s %d / %d"), *Line.Name.ToString(), Line.Need, Line.Have));
			if (Line.Have < Line.Need)
			{
				bOutAffordable = false;
			}
		}
		if (!bOutAffordable)
		{
			Lines.Add(NSLOCTEXT("Tavrin", "WheelCantAfford", "Not enough resources").ToString());
		}
		return FText::FromString(FString::Join(Lines, TEXT("\n")));
	}
	case ETavrinWheelItemKind::Tool:
		switch (Item.Tool)
		{
		case ETavrinToolMode::Upgrade:
			return NSLOCTEXT("Tavrin", "WheelUpgradeInfo", "Aim at a piece to raise its tier");
		case ETavrinToolMode::Repair:
			return NSLOCTEXT("Tavrin", "WheelRepairInfo", "Aim at a damaged piece");
		// Every tool mode other than upgrade and repair gets the demolish text.
		default:
			return NSLOCTEXT("Tavrin", "WheelDemolishInfo", "Aim at a piece to take it down");
		}
	case ETavrinWheelItemKind::Back:
		return NSLOCTEXT("Tavrin", "WheelBackInfo", "Back to the categories");
	case ETavrinWheelItemKind::More:
		return NSLOCTEXT("Tavrin", "WheelMoreInfo", "Next page");
	}
	return FText::GetEmpty();
}

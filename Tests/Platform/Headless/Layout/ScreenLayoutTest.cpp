// The screens' own trees on a 1920 x 1080 viewport: the HUD's crosshair, the cupboard screen centred
// by the HUD, and the first of twelve wheel slots, built here as the screens build them.
#include "LayoutTestTrees.h"
#include "Layout/WidgetLayout.h"

using FScreenLayoutTest = FLayoutTreeTest;

namespace
{
	constexpr float WheelRadius = 235.f;
}

TEST_F(FScreenLayoutTest, CrosshairCupboardAndWheelSlotAtFullHd)
{
	UCanvasPanel* Root = Make<UCanvasPanel>();

	// The crosshair: a 7 x 7 image held at the centre by its own middle.
	UImage* Crosshair = MakeImage(32.f, 32.f);
	Place(Root, Crosshair, FAnchors(0.5f, 0.5f, 0.5f, 0.5f), FVector2D(0.5f, 0.5f), FMargin(0.f, 0.f, 7.f, 7.f), false);

	// The cupboard screen: a panel padded 24, 20, 24, 20 around a size box 520 wide over a column of
	// texts and rows of buttons, auto-sized and centred.
	UBorder* Cupboard = Make<UBorder>();
	Cupboard->SetPadding(FMargin(24.f, 20.f, 24.f, 20.f));
	USizeBox* Width = Make<USizeBox>();
	Width->SetWidthOverride(520.f);
	Cupboard->SetContent(Width);
	UVerticalBox* Column = Make<UVerticalBox>();
	Width->SetContent(Column);
	Column->AddChildToVerticalBox(MakeText(TEXT("TOOL CUPBOARD"), 19, TEXT("Bold")))->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
	UHorizontalBox* Row = Make<UHorizontalBox>();
	Column->AddChildToVerticalBox(Row)->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
	UHorizontalBoxSlot* NameSlot = Row->AddChildToHorizontalBox(MakeText(TEXT("Wood"), 14));
	NameSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	NameSlot->SetVerticalAlignment(VAlign_Center);
	for (const TCHAR* Label : {TEXT("+10"), TEXT("+100"), TEXT("-100")})
	{
		UButton* Button = Make<UButton>();
		FButtonStyle Style;
		Style.SetNormalPadding(FMargin(8.f, 5.f, 8.f, 5.f));
		Style.SetPressedPadding(FMargin(8.f, 6.f, 8.f, 4.f));
		Button->SetStyle(Style);
		Button->SetContent(MakeText(Label, 12, TEXT("Bold")));
		UHorizontalBoxSlot* ButtonSlot = Row->AddChildToHorizontalBox(Button);
		ButtonSlot->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
		ButtonSlot->SetPadding(FMargin(3.f, 2.f, 3.f, 2.f));
	}
	Place(Root, Cupboard, FAnchors(0.5f, 0.5f, 0.5f, 0.5f), FVector2D(0.5f, 0.5f), FMargin(0.f), true);

	// The wheel: a full-screen canvas whose slots are size boxes held at the centre by their middles,
	// each a round face (padding 0.16 of the slot) over an overlay with the icon and the caption.
	UCanvasPanel* Wheel = Make<UCanvasPanel>();
	Place(Root, Wheel, FAnchors(0.f, 0.f, 1.f, 1.f), FVector2D::ZeroVector, FMargin(0.f), false);
	TArray<USizeBox*> Slots;
	const int32 Count = 12;
	const float SlotSize = FMath::Min(WheelRadius * 5.780531f / Count, 104.f);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		USizeBox* SlotBox = Make<USizeBox>();
		SlotBox->SetWidthOverride(SlotSize);
		SlotBox->SetHeightOverride(SlotSize);
		UBorder* Face = Make<UBorder>();
		Face->SetPadding(FMargin(0.16f * SlotSize));
		SlotBox->SetContent(Face);
		UOverlay* Overlay = Make<UOverlay>();
		Face->SetContent(Overlay);
		UOverlaySlot* IconSlot = Overlay->AddChildToOverlay(MakeImage(32.f, 32.f));
		IconSlot->SetHorizontalAlignment(HAlign_Fill);
		IconSlot->SetVerticalAlignment(VAlign_Fill);
		UOverlaySlot* LabelSlot = Overlay->AddChildToOverlay(MakeText(TEXT("Foundation"), 10, TEXT("Bold")));
		LabelSlot->SetHorizontalAlignment(HAlign_Center);
		LabelSlot->SetVerticalAlignment(VAlign_Bottom);
		const float Angle = 2.f * PI * Index / Count;
		Place(Wheel, SlotBox, FAnchors(0.5f, 0.5f, 0.5f, 0.5f), FVector2D(0.5f, 0.5f), FMargin(WheelRadius * FMath::Sin(Angle), -WheelRadius * FMath::Cos(Angle), 0.f, 0.f), true);
		SlotBox->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
		Slots.Add(SlotBox);
	}
	// The hovered slot grows when drawn, not in the layout.
	Slots[0]->SetRenderScale(FVector2D(1.16f, 1.16f));

	FWidgetLayout::LayOutWidget(Root, FVector2D::ZeroVector, FWidgetLayout::GetDefaultViewportSize());

	EXPECT_TRUE(GeometryIs(Crosshair, FVector2D(956.5f, 536.5f), FVector2D(7.f, 7.f)));
	EXPECT_FLOAT_EQ(Cupboard->GetCachedGeometry().GetLocalSize().X, 568.f);
	EXPECT_FLOAT_EQ(Cupboard->GetCachedGeometry().GetAbsolutePosition().X, 676.f);
	EXPECT_TRUE(GeometryIs(Width, FVector2D(700.f, Cupboard->GetCachedGeometry().GetAbsolutePosition().Y + 20.f), FVector2D(520.f, Width->GetDesiredSize().Y)));
	// The row's name takes what the three buttons leave of the 520.
	float Buttons = 0.f;
	for (int32 Index = 1; Index < Row->GetChildrenCount(); ++Index)
	{
		Buttons += Row->GetChildAt(Index)->GetDesiredSize().X + 6.f;
	}
	EXPECT_FLOAT_EQ(Row->GetChildAt(0)->GetCachedGeometry().GetLocalSize().X, 520.f - Buttons);
	EXPECT_TRUE(GeometryIs(Slots[0], FVector2D(908.f, 253.f), FVector2D(104.f, 104.f)));
	EXPECT_TRUE(GeometryIs(Slots[3], FVector2D(960.f + WheelRadius - 52.f, 488.f), FVector2D(104.f, 104.f)));
	EXPECT_TRUE(GeometryIs(Slots[6], FVector2D(908.f, 540.f + WheelRadius - 52.f), FVector2D(104.f, 104.f)));
}

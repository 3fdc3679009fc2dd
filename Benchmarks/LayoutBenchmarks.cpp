// Costs of the screens' layout: one pass over a tree the size of the build HUD with its wheel open
// (sixteen slots), and the measurement of one multi-line text, which the pass runs for every text.
#include "CoreMinimal.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Layout/TextMeasure.h"
#include "Layout/WidgetLayout.h"
#include "Styling/CoreStyle.h"

#include <benchmark/benchmark.h>

namespace
{
	UTextBlock* MakeLayoutText(UWidgetTree* Tree, const TCHAR* Text, int32 Size)
	{
		UTextBlock* Block = Tree->ConstructWidget<UTextBlock>();
		Block->SetFont(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), Size));
		Block->SetText(FText::FromString(FString(Text)));
		return Block;
	}

	// Anchor serves both axes and the alignment too, so a point of the child lands on the same
	// point of the canvas: 0 joins the top left corners, 0.5 the centres, 1 the bottom right
	// corners. Position is an offset from there, and auto size takes the size from the child's
	// content.
	UCanvasPanelSlot* PlaceAt(UCanvasPanel* Canvas, UWidget* Child, float Anchor, const FVector2D& Position)
	{
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Child);
		Slot->SetAnchors(FAnchors(Anchor));
		Slot->SetAlignment(FVector2D(Anchor, Anchor));
		Slot->SetPosition(Position);
		Slot->SetAutoSize(true);
		return Slot;
	}

	/** Eight padded panels of texts, a hotbar of ten framed slots and a wheel of sixteen slots. */
	UCanvasPanel* MakeHudSizedTree()
	{
		// The tree comes to 175 widgets, 52 of them texts: the root, 32 in the panels (8 x 4), 61
		// in the hotbar (1 + 10 x 6) and 81 in the wheel (1 + 16 x 5). A change to these loops
		// makes new figures incomparable with earlier ones.
		UWidgetTree* Tree = NewObject<UWidgetTree>();
		UCanvasPanel* Root = Tree->ConstructWidget<UCanvasPanel>();
		for (int32 Panel = 0; Panel < 8; ++Panel)
		{
			UBorder* Border = Tree->ConstructWidget<UBorder>();
			Border->SetPadding(FMargin(14.f, 8.f, 14.f, 8.f));
			UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>();
			Border->SetContent(Column);
			Column->AddChildToVerticalBox(MakeLayoutText(Tree, TEXT("Wall  -  Wood"), 14));
			Column->AddChildToVerticalBox(MakeLayoutText(Tree, TEXT("160 / 250 hp\nAnother player\nNo cupboard: decay starts in 4 h 0 min"), 11));
			// The anchors run 0, 0.5, 1 and repeat, so panels 0, 3 and 6 lie on one another.
			PlaceAt(Root, Border, (Panel % 3) * 0.5f, FVector2D(24.f, 24.f));
		}
		UHorizontalBox* Hotbar = Tree->ConstructWidget<UHorizontalBox>();
		for (int32 Index = 0; Index < 10; ++Index)
		{
			USizeBox* SlotBox = Tree->ConstructWidget<USizeBox>();
			SlotBox->SetWidthOverride(70.f);
			SlotBox->SetHeightOverride(70.f);
			UBorder* Frame = Tree->ConstructWidget<UBorder>();
			SlotBox->SetContent(Frame);
			UOverlay* Overlay = Tree->ConstructWidget<UOverlay>();
			Frame->SetContent(Overlay);
			Overlay->AddChildToOverlay(Tree->ConstructWidget<UImage>());
			Overlay->AddChildToOverlay(MakeLayoutText(Tree, TEXT("1"), 10));
			Overlay->AddChildToOverlay(MakeLayoutText(Tree, TEXT("Foundation"), 8))->SetVerticalAlignment(VAlign_Bottom);
			Hotbar->AddChildToHorizontalBox(SlotBox);
		}
		PlaceAt(Root, Hotbar, 1.f, FVector2D(0.f, -24.f));
		UCanvasPanel* Wheel = Tree->ConstructWidget<UCanvasPanel>();
		UCanvasPanelSlot* WheelSlot = Root->AddChildToCanvas(Wheel);
		// Anchors from 0 to 1 with zero offsets stretch the wheel over the whole root, so the
		// slots' 0.5 anchor below is the centre of the screen.
		WheelSlot->SetAnchors(FAnchors(0.f, 0.f, 1.f, 1.f));
		WheelSlot->SetOffsets(FMargin(0.f));
		for (int32 Index = 0; Index < 16; ++Index)
		{
			USizeBox* SlotBox = Tree->ConstructWidget<USizeBox>();
			SlotBox->SetWidthOverride(84.9f);
			SlotBox->SetHeightOverride(84.9f);
			UBorder* Face = Tree->ConstructWidget<UBorder>();
			Face->SetPadding(FMargin(13.6f));
			SlotBox->SetContent(Face);
			UOverlay* Overlay = Tree->ConstructWidget<UOverlay>();
			Face->SetContent(Overlay);
			Overlay->AddChildToOverlay(Tree->ConstructWidget<UImage>());
			Overlay->AddChildToOverlay(MakeLayoutText(Tree, TEXT("Foundation"), 10))->SetVerticalAlignment(VAlign_Bottom);
			// Slot 0 stands straight above the centre at (0, -235) and slot 4 to its right at
			// (235, 0): Y grows downwards, so the slots run clockwise.
			const float Angle = 2.f * PI * Index / 16.f;
			PlaceAt(Wheel, SlotBox, 0.5f, FVector2D(235.f * FMath::Sin(Angle), -235.f * FMath::Cos(Angle)));
		}
		return Root;
	}
}

static void BM_LayoutPassHudWithWheel(benchmark::State& State)
{
	UCanvasPanel* Root = MakeHudSizedTree();
	for (auto _ : State)
	{
		// Nothing in the tree changes between passes, so the figure is that of laying out an
		// unchanged screen again.
		FWidgetLayout::LayOutWidget(Root, FVector2D::ZeroVector, FWidgetLayout::GetDefaultViewportSize());
	}
	// Read once after the loop, so that the read adds nothing to the timed passes.
	benchmark::DoNotOptimize(Root->GetDesiredSize());
}
BENCHMARK(BM_LayoutPassHudWithWheel);

static void BM_TextMeasureThreeLines(benchmark::State& State)
{
	// The same words and size as the second text of each panel above, so this figure can be set
	// against the whole pass. The string and the font name are made outside the loop and stay out
	// of the time.
	const FString Text(TEXT("160 / 250 hp\nAnother player\nNo cupboard: decay starts in 4 h 0 min"));
	const FName Regular(TEXT("Regular"));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FTextMeasure::Measure(Text, Regular, 11.f, FVector2D(1.f, 1.f)));
	}
}
BENCHMARK(BM_TextMeasureThreeLines);

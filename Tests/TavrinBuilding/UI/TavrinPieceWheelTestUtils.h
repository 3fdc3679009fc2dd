// Set-up shared by the piece wheel widget's tests: a local builder with a wheel set of its own, the
// wheel widget created for its player, and a view that reads the widget's tree by position, as
// the player sees it: ring, disc, four texts, sixteen slots, the cursor dot.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Player/TavrinBuilderWheelTestUtils.h"
#include "UI/TavrinPieceWheelWidget.h"

namespace TavrinPieceWheelTest
{
	using namespace TavrinBuilderWheelTest;

	inline void ExpectColour(const FLinearColor& Actual, const FLinearColor& Expected, const FString& What, float Tolerance = 1e-4f)
	{
		EXPECT_NEAR(Actual.R, Expected.R, Tolerance) << *What;
		EXPECT_NEAR(Actual.G, Expected.G, Tolerance) << *What;
		EXPECT_NEAR(Actual.B, Expected.B, Tolerance) << *What;
		EXPECT_NEAR(Actual.A, Expected.A, Tolerance) << *What;
	}

	inline UCanvasPanelSlot* CanvasSlot(const UWidget* Widget)
	{
		return Widget ? Cast<UCanvasPanelSlot>(Widget->Slot) : nullptr;
	}

	// The wheel's tree in drawing order.
	struct FWheelView
	{
		static constexpr int32 FirstSlot = 6;

		UCanvasPanel* Root = nullptr;

		explicit FWheelView(const UUserWidget* Widget)
			: Root(Widget && Widget->WidgetTree ? Cast<UCanvasPanel>(Widget->WidgetTree->RootWidget) : nullptr)
		{
		}

		UWidget* Child(int32 Index) const { return Root ? Root->GetChildAt(Index) : nullptr; }
		UImage* Ring() const { return Cast<UImage>(Child(0)); }
		UImage* Disc() const { return Cast<UImage>(Child(1)); }
		UTextBlock* Crumb() const { return Cast<UTextBlock>(Child(2)); }
		UTextBlock* Title() const { return Cast<UTextBlock>(Child(3)); }
		UTextBlock* Info() const { return Cast<UTextBlock>(Child(4)); }
		UTextBlock* Hint() const { return Cast<UTextBlock>(Child(5)); }
		USizeBox* SlotBox(int32 Slot) const { return Cast<USizeBox>(Child(FirstSlot + Slot)); }
		UImage* Dot() const { return Cast<UImage>(Child(FirstSlot + UTavrinPieceWheelWidget::MaxWheelSlots)); }

		UBorder* Face(int32 Slot) const
		{
			USizeBox* Box = SlotBox(Slot);
			return Box ? Cast<UBorder>(Box->GetContent()) : nullptr;
		}
		UOverlay* FaceContent(int32 Slot) const
		{
			UBorder* Border = Face(Slot);
			return Border ? Cast<UOverlay>(Border->GetContent()) : nullptr;
		}
		UImage* Icon(int32 Slot) const
		{
			UOverlay* Content = FaceContent(Slot);
			return Content ? Cast<UImage>(Content->GetChildAt(0)) : nullptr;
		}
		UTextBlock* Caption(int32 Slot) const
		{
			UOverlay* Content = FaceContent(Slot);
			return Content ? Cast<UTextBlock>(Content->GetChildAt(1)) : nullptr;
		}

		float SlotSize(int32 Slot) const { return SlotBox(Slot)->WidthOverride; }
		FVector2D SlotPosition(int32 Slot) const { return CanvasSlot(SlotBox(Slot))->GetPosition(); }
		float SlotScale(int32 Slot) const { return SlotBox(Slot)->RenderTransform.Scale.X; }
		FLinearColor FaceColour(int32 Slot) const { return Face(Slot)->BrushColor; }
		FString Text(const UTextBlock* Block) const { return Block->GetText().ToString(); }

		int32 ShownSlots() const
		{
			int32 Shown = 0;
			for (int32 Slot = 0; Slot < UTavrinPieceWheelWidget::MaxWheelSlots; ++Slot)
			{
				Shown += SlotBox(Slot)->GetVisibility() == ESlateVisibility::Collapsed ? 0 : 1;
			}
			return Shown;
		}
	};

	// One tick of the widget as its player's viewport frame runs it.
	inline void TickWheelWidget(UTavrinPieceWheelWidget* Widget, float DeltaSeconds = 0.1f)
	{
		FWidgetTestAccess::TickWidget(Widget, DeltaSeconds);
	}

	// A local builder and the wheel widget of its player.
	class FWheelWidgetTest : public FWheelTest
	{
	protected:
		UTavrinPieceWheelWidget* Widget = nullptr;

		void SetUp() override
		{
			FWheelTest::SetUp();
			Widget = CreateWidget<UTavrinPieceWheelWidget>(Controller);
			ASSERT_NE(Widget, nullptr);
			Widget->SetBuilder(Builder);
		}

		// Like FWheelTest::UseSet, the wheel following the new builder.
		void UseWheelSet(const TArray<int32>& PieceCounts, const FTavrinWheelStyle& WheelStyle = Style())
		{
			UseSet(PieceCounts, WheelStyle);
			Widget->SetBuilder(Builder);
		}

		FWheelView View() const { return FWheelView(Widget); }

		// One frame of the local machine: the world (the builder's hover timing), then the widget.
		void Frame(float DeltaSeconds = 0.1f)
		{
			World.Tick(DeltaSeconds);
			TickWidget(DeltaSeconds);
		}

		void TickWidget(float DeltaSeconds = 0.1f) { TickWheelWidget(Widget, DeltaSeconds); }
	};
}

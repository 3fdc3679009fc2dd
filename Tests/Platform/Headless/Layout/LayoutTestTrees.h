// Small widget trees for the layout tests, built in code the way the plug-in's screens build theirs.
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/WidgetTestAccess.h"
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
#include "Components/SizeBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Layout/Geometry.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

// Tests build a tree with the Make helpers and Place, run a layout pass over its root, and then
// compare the results. GeometryIs reads cached geometry, so it only makes sense after that pass.
class FLayoutTreeTest : public ::testing::Test
{
protected:
	// GoogleTest constructs a new fixture object for each test, so each starts with an empty tree.
	UWidgetTree* Tree = NewObject<UWidgetTree>();

	template <typename WidgetType>
	WidgetType* Make()
	{
		return Tree->ConstructWidget<WidgetType>();
	}

	UImage* MakeImage(float Width, float Height)
	{
		UImage* Image = Make<UImage>();
		// This is the size the image asks for; a slot of fixed size overrides it.
		Image->SetBrushSize(FVector2D(Width, Height));
		return Image;
	}

	UTextBlock* MakeText(const TCHAR* Text, int32 Size, const TCHAR* Typeface = TEXT("Regular"))
	{
		UTextBlock* Block = Make<UTextBlock>();
		// Size is in points, at 96 dots per inch: 12 points are 16 pixels.
		Block->SetFont(FCoreStyle::GetDefaultFontStyle(FName(Typeface), Size));
		Block->SetText(FText::FromString(FString(Text)));
		return Block;
	}

	/** A canvas slot given as anchors, alignment, offsets and auto-size. */
	static UCanvasPanelSlot* Place(UCanvasPanel* Canvas, UWidget* Child, const FAnchors& Anchors, const FVector2D& Alignment, const FMargin& Offsets, bool bAutoSize)
	{
		UCanvasPanelSlot* Slot = Canvas->AddChildToCanvas(Child);
		Slot->SetAnchors(Anchors);
		Slot->SetAlignment(Alignment);
		// Where the anchors meet in a point, the offsets are x, y, width and height; where they
		// stretch, they are margins. With anchors and alignment of 0.5 and offsets (0, 0, 7, 7) on
		// 1920 x 1080, the left edge is at 960 - 3.5 = 956.5.
		Slot->SetOffsets(Offsets);
		// With auto-size at a point anchor, the child's desired size replaces the last two
		// offsets.
		Slot->SetAutoSize(bAutoSize);
		return Slot;
	}

	// The position is absolute while the size is local. An AssertionResult is returned so that a
	// failure prints the actual numbers beside the expected ones.
	static ::testing::AssertionResult GeometryIs(const UWidget* Widget, const FVector2D& Position, const FVector2D& Size)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		const FVector2D At = Geometry.GetAbsolutePosition();
		const FVector2D Local = Geometry.GetLocalSize();
		const float Tolerance = 1e-3f;
		// Written as "within tolerance" so that a NaN, for which each comparison is false, ends in
		// failure.
		if (FMath::Abs(At.X - Position.X) <= Tolerance && FMath::Abs(At.Y - Position.Y) <= Tolerance
			&& FMath::Abs(Local.X - Size.X) <= Tolerance && FMath::Abs(Local.Y - Size.Y) <= Tolerance)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "at (" << At.X << ", " << At.Y << ") size (" << Local.X << ", " << Local.Y
			<< "), expected at (" << Position.X << ", " << Position.Y << ") size (" << Size.X << ", " << Size.Y << ")";
	}

	// Checks the size the widget asks for, which may differ from the size its slot gives it.
	static ::testing::AssertionResult DesiredIs(const UWidget* Widget, const FVector2D& Size)
	{
		const FVector2D Desired = Widget->GetDesiredSize();
		if (FMath::Abs(Desired.X - Size.X) <= 1e-3f && FMath::Abs(Desired.Y - Size.Y) <= 1e-3f)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "desires (" << Desired.X << ", " << Desired.Y << "), expected (" << Size.X << ", " << Size.Y << ")";
	}
};

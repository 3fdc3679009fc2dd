// The measuring half of the layout pass: what each widget desires, from its content up.
#include "Layout/WidgetLayout.h"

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
#include "Layout/LayoutWidgets.h"
#include "Layout/TextMeasure.h"

namespace TavrinLayout
{
	// Describes the widgets that hold a single child in one common form: the content, its padding
	// and its alignment. It returns false for other types and leaves OutPlacement as it was, so
	// callers can use it as a type test.
	bool GetContentPlacement(const UWidget* Widget, FContentPlacement& OutPlacement)
	{
		if (const UButton* Button = Cast<UButton>(Widget))
		{
			// A button's content sits inside the slot's padding and, within that, the style's padding
			// for the button's state.
			const FMargin& StylePadding = Button->IsPressed() ? Button->WidgetStyle.PressedPadding : Button->WidgetStyle.NormalPadding;
			const UButtonSlot* Slot = Cast<UButtonSlot>(Button->GetContentSlot());
			// Without a slot the button falls back to 4 units at the sides and 2 above and below,
			// with centred content.
			const FMargin SlotPadding = Slot ? Slot->Padding : FMargin(4.f, 2.f);
			OutPlacement.Content = Button->GetContent();
			// The two paddings add side by side: a slot's left 4 and a style's left 12 put the
			// content 16 units in. The style part depends on IsPressed, so a press can change the
			// measured size.
			OutPlacement.Padding = SlotPadding + StylePadding;
			OutPlacement.HorizontalAlignment = Slot ? EHorizontalAlignment(Slot->HorizontalAlignment) : HAlign_Center;
			OutPlacement.VerticalAlignment = Slot ? EVerticalAlignment(Slot->VerticalAlignment) : VAlign_Center;
			return true;
		}
		if (const UBorder* Border = Cast<UBorder>(Widget))
		{
			const UBorderSlot* Slot = Cast<UBorderSlot>(Border->GetContentSlot());
			OutPlacement.Content = Border->GetContent();
			// The slot's values win when there is one; the border's own are used only without it.
			OutPlacement.Padding = Slot ? Slot->Padding : Border->Padding;
			OutPlacement.HorizontalAlignment = Slot ? EHorizontalAlignment(Slot->HorizontalAlignment) : EHorizontalAlignment(Border->HorizontalAlignment);
			OutPlacement.VerticalAlignment = Slot ? EVerticalAlignment(Slot->VerticalAlignment) : EVerticalAlignment(Border->VerticalAlignment);
			return true;
		}
		if (const USizeBox* SizeBox = Cast<USizeBox>(Widget))
		{
			const USizeBoxSlot* Slot = Cast<USizeBoxSlot>(SizeBox->GetContentSlot());
			OutPlacement.Content = SizeBox->GetContent();
			OutPlacement.Padding = Slot ? Slot->Padding : FMargin();
			OutPlacement.HorizontalAlignment = Slot ? EHorizontalAlignment(Slot->HorizontalAlignment) : HAlign_Fill;
			OutPlacement.VerticalAlignment = Slot ? EVerticalAlignment(Slot->VerticalAlignment) : VAlign_Fill;
			return true;
		}
		return false;
	}

	namespace
	{
		// Declared ahead because measuring is recursive: Measure calls ComputeDesired, which calls
		// the panel functions, which call Measure for their children.
		FVector2D Measure(UWidget* Widget);

		/** A child's desired size, or nothing when it takes no space. */
		FVector2D MeasureChild(UWidget* Child)
		{
			return TakesSpace(Child) ? Measure(Child) : FVector2D::ZeroVector;
		}

		FVector2D MeasureText(const UTextBlock* Text)
		{
			const FVector2D Measured = FTextMeasure::Measure(Text->GetText().ToString(), Text->Font.TypefaceFontName, float(Text->Font.Size), Text->ShadowOffset);
			// The minimum width is compared after the margins are added. Text 50 wide with 5 on
			// each side is 60, and a MinDesiredWidth of 100 raises it to 100. The height has no
			// minimum.
			return FVector2D(FMath::Max(Measured.X + Text->Margin.Left + Text->Margin.Right, Text->MinDesiredWidth), Measured.Y + Text->Margin.Top + Text->Margin.Bottom);
		}

		FVector2D MeasureSizeBox(const USizeBox* SizeBox, const FVector2D& Content)
		{
			// An override is the size; without one the content's, kept between the minimum and maximum.
			auto Axis = [](float ContentSize, bool bOverride, float Override, bool bMin, float Min, bool bMax, float Max)
			{
				// An override ignores the content as well as both limits.
				if (bOverride)
				{
					return Override;
				}
				float Size = ContentSize;
				if (bMin)
				{
					Size = FMath::Max(Size, Min);
				}
				// The maximum comes last and so wins over a larger minimum: content 50, minimum
				// 200 and maximum 120 give 120.
				if (bMax)
				{
					Size = FMath::Min(Size, Max);
				}
				return Size;
			};
			return FVector2D(
				Axis(Content.X, SizeBox->bOverride_WidthOverride, SizeBox->WidthOverride, SizeBox->bOverride_MinDesiredWidth, SizeBox->MinDesiredWidth, SizeBox->bOverride_MaxDesiredWidth, SizeBox->MaxDesiredWidth),
				Axis(Content.Y, SizeBox->bOverride_HeightOverride, SizeBox->HeightOverride, SizeBox->bOverride_MinDesiredHeight, SizeBox->MinDesiredHeight, SizeBox->bOverride_MaxDesiredHeight, SizeBox->MaxDesiredHeight));
		}

		// Sizes add up along the box and the largest counts across it: children of 30 by 10 and 20
		// by 40 in a horizontal box need 50 by 40. Fill slots count at their desired size too,
		// since weights matter only once there is room to share. SlotType must match the box,
		// because slots of another type are skipped.
		template <typename SlotType>
		FVector2D MeasureBox(const UPanelWidget* Box, bool bHorizontal)
		{
			FVector2D Total = FVector2D::ZeroVector;
			for (UPanelSlot* PanelSlot : Box->GetSlots())
			{
				const SlotType* Slot = Cast<SlotType>(PanelSlot);
				// A child that takes no space adds nothing, not even its slot's padding.
				if (!Slot || !TakesSpace(Slot->Content))
				{
					continue;
				}
				const FVector2D Child = Measure(Slot->Content) + PaddingSize(Slot->Padding);
				if (bHorizontal)
				{
					Total.X += Child.X;
					Total.Y = FMath::Max(Total.Y, Child.Y);
				}
				else
				{
					Total.X = FMath::Max(Total.X, Child.X);
					Total.Y += Child.Y;
				}
			}
			return Total;
		}

		FVector2D MeasureOverlay(const UOverlay* Overlay)
		{
			FVector2D Largest = FVector2D::ZeroVector;
			for (UPanelSlot* PanelSlot : Overlay->GetSlots())
			{
				const UOverlaySlot* Slot = Cast<UOverlaySlot>(PanelSlot);
				if (Slot && TakesSpace(Slot->Content))
				{
					const FVector2D Child = Measure(Slot->Content) + PaddingSize(Slot->Padding);
					// The axes are compared apart, so the width may come from one child and the
					// height from another.
					Largest = FVector2D(FMath::Max(Largest.X, Child.X), FMath::Max(Largest.Y, Child.Y));
				}
			}
			return Largest;
		}

		FVector2D MeasureGrid(const UUniformGridPanel* Grid)
		{
			// Every cell is as large as the largest child with the grid's slot padding, and at least
			// the grid's minimum cell size.
			FVector2D Cell = FVector2D::ZeroVector;
			int32 Columns = 0;
			int32 Rows = 0;
			for (UPanelSlot* PanelSlot : Grid->GetSlots())
			{
				const UUniformGridSlot* Slot = Cast<UUniformGridSlot>(PanelSlot);
				if (!Slot || !TakesSpace(Slot->Content))
				{
					continue;
				}
				const FVector2D Child = Measure(Slot->Content) + PaddingSize(Grid->SlotPadding);
				Cell = FVector2D(FMath::Max(Cell.X, Child.X), FMath::Max(Cell.Y, Child.Y));
				// Counted from the highest index in use, so a lone child in column 2 still makes
				// three columns, two of them empty.
				Columns = FMath::Max(Columns, Slot->Column + 1);
				Rows = FMath::Max(Rows, Slot->Row + 1);
			}
			Cell.X = FMath::Max(Cell.X, Grid->MinDesiredSlotWidth);
			Cell.Y = FMath::Max(Cell.Y, Grid->MinDesiredSlotHeight);
			// With no child that takes space, rows and columns are 0, so the grid desires nothing
			// even when a minimum cell size is set.
			return FVector2D(Cell.X * Columns, Cell.Y * Rows);
		}

		FVector2D MeasureCanvas(const UCanvasPanel* Canvas)
		{
			// Each child needs its size (desired when auto-sized, else the slot's), and a child held at
			// a point on the canvas's edge needs its distance from that edge as well.
			FVector2D Largest = FVector2D::ZeroVector;
			for (UPanelSlot* PanelSlot : Canvas->GetSlots())
			{
				const UCanvasPanelSlot* Slot = Cast<UCanvasPanelSlot>(PanelSlot);
				if (!Slot || !TakesSpace(Slot->Content))
				{
					continue;
				}
				const FVector2D Desired = Measure(Slot->Content);
				const FAnchorData& Layout = Slot->LayoutData;
				// The offsets' Right and Bottom hold a size only for a child anchored at a point;
				// on a stretched axis they are margins, which is why the lambda below uses the
				// desired size there.
				const FVector2D Size = Slot->bAutoSize ? Desired : FVector2D(Layout.Offsets.Right, Layout.Offsets.Bottom);
				auto Axis = [](float AnchorMin, float AnchorMax, float Position, float SizeAlong, float DesiredAlong)
				{
					if (AnchorMin != AnchorMax)
					{
						return DesiredAlong;
					}
					// A child 100 wide, anchored at 1 with position -20, needs 120. Anchored at
					// 0.5 it needs only its 100, as its position is no distance from an edge.
					const bool bAtEdge = AnchorMin == 0.f || AnchorMin == 1.f;
					return SizeAlong + (bAtEdge ? FMath::Abs(Position) : 0.f);
				};
				Largest.X = FMath::Max(Largest.X, Axis(Layout.Anchors.Minimum.X, Layout.Anchors.Maximum.X, Layout.Offsets.Left, Size.X, Desired.X));
				Largest.Y = FMath::Max(Largest.Y, Axis(Layout.Anchors.Minimum.Y, Layout.Anchors.Maximum.Y, Layout.Offsets.Top, Size.Y, Desired.Y));
			}
			return Largest;
		}

		// Picks the measuring rule by widget type. A type without a case desires zero, and its
		// children are not visited.
		FVector2D ComputeDesired(UWidget* Widget)
		{
			if (const UTextBlock* Text = Cast<UTextBlock>(Widget))
			{
				return MeasureText(Text);
			}
			if (const UImage* Image = Cast<UImage>(Widget))
			{
				return Image->Brush.ImageSize;
			}
			FContentPlacement Placement;
			if (GetContentPlacement(Widget, Placement))
			{
				// The padding is part of the sum before the type's own rule applies. A size box's
				// limits therefore include the padding, and a border's scale multiplies it:
				// content 80 plus padding 20 at scale 0.5 gives 50.
				const FVector2D Content = MeasureChild(Placement.Content) + PaddingSize(Placement.Padding);
				if (const USizeBox* SizeBox = Cast<USizeBox>(Widget))
				{
					return MeasureSizeBox(SizeBox, Content);
				}
				if (const UBorder* Border = Cast<UBorder>(Widget))
				{
					return Content * Border->DesiredSizeScale;
				}
				return Content;
			}
			if (const UUserWidget* User = Cast<UUserWidget>(Widget))
			{
				// A user widget is as large as the root of its tree, and zero without a tree.
				return User->WidgetTree ? MeasureChild(User->WidgetTree->RootWidget) : FVector2D::ZeroVector;
			}
			if (const UCanvasPanel* Canvas = Cast<UCanvasPanel>(Widget))
			{
				return MeasureCanvas(Canvas);
			}
			if (const UVerticalBox* VerticalBox = Cast<UVerticalBox>(Widget))
			{
				return MeasureBox<UVerticalBoxSlot>(VerticalBox, false);
			}
			if (const UHorizontalBox* HorizontalBox = Cast<UHorizontalBox>(Widget))
			{
				return MeasureBox<UHorizontalBoxSlot>(HorizontalBox, true);
			}
			if (const UOverlay* Overlay = Cast<UOverlay>(Widget))
			{
				return MeasureOverlay(Overlay);
			}
			if (const UUniformGridPanel* Grid = Cast<UUniformGridPanel>(Widget))
			{
				return MeasureGrid(Grid);
			}
			return FVector2D::ZeroVector;
		}

		FVector2D Measure(UWidget* Widget)
		{
			const FVector2D Desired = ComputeDesired(Widget);
			// Each widget's size is stored after its children's, so the whole measured subtree is
			// up to date when the top call returns. Children that take no space are skipped and
			// get nothing written.
			FWidgetTestAccess::SetDesiredSize(Widget, Desired);
			return Desired;
		}
	}

	// The top widget gets the same test as a child: if it takes no space, the result is zero and
	// nothing below it is measured.
	FVector2D MeasureTree(UWidget* Widget)
	{
		return TakesSpace(Widget) ? Measure(Widget) : FVector2D::ZeroVector;
	}
}

FVector2D FWidgetLayout::MeasureWidget(UWidget* Widget)
{
	return TavrinLayout::MeasureTree(Widget);
}

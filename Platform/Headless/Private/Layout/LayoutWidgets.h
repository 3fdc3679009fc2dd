// What the measuring and arranging halves of the layout pass share: which widgets take space, the
// alignments as axes, and the padding each kind of content slot puts around its content.
#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Layout/LayoutMath.h"
#include "Layout/Margin.h"
#include "Types/SlateEnums.h"

class UButton;
class UContentWidget;

namespace TavrinLayout
{
	/** A collapsed widget takes no space; a hidden one keeps its space. */
	inline bool TakesSpace(const UWidget* Widget)
	{
		return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed;
	}

	inline EAxisAlign ToAxis(EHorizontalAlignment Align)
	{
		switch (Align)
		{
		case HAlign_Left:
			return EAxisAlign::Start;
		case HAlign_Center:
			return EAxisAlign::Center;
		case HAlign_Right:
			return EAxisAlign::End;
		default:
			return EAxisAlign::Fill;
		}
	}

	inline EAxisAlign ToAxis(EVerticalAlignment Align)
	{
		switch (Align)
		{
		case VAlign_Top:
			return EAxisAlign::Start;
		case VAlign_Center:
			return EAxisAlign::Center;
		case VAlign_Bottom:
			return EAxisAlign::End;
		default:
			return EAxisAlign::Fill;
		}
	}

	inline FVector2D PaddingSize(const FMargin& Padding)
	{
		return FVector2D(Padding.Left + Padding.Right, Padding.Top + Padding.Bottom);
	}

	/** How a content widget (border, button, size box) holds its one child. */
	struct FContentPlacement
	{
		UWidget* Content = nullptr;
		/** Every padding between the content widget's edges and its content. */
		FMargin Padding;
		EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
		EVerticalAlignment VerticalAlignment = VAlign_Fill;
	};

	/** The placement of a border's, button's or size box's content; false for other widgets. */
	bool GetContentPlacement(const UWidget* Widget, FContentPlacement& OutPlacement);

	/** Measures Widget and everything below it, writing each desired size; nothing for a collapsed widget. */
	FVector2D MeasureTree(UWidget* Widget);

	/** A child placed in Room (parent-relative offset and size) by its alignment and padding. */
	inline void PlaceInRoom(const FVector2D& Room, const FMargin& Padding, EHorizontalAlignment HAlign, EVerticalAlignment VAlign, const FVector2D& Desired, FVector2D& OutOffset, FVector2D& OutSize)
	{
		const FAxisPlacement X = AlignAxis(ToAxis(HAlign), Room.X, Padding.Left, Padding.Right, Desired.X);
		const FAxisPlacement Y = AlignAxis(ToAxis(VAlign), Room.Y, Padding.Top, Padding.Bottom, Desired.Y);
		OutOffset = FVector2D(X.Offset, Y.Offset);
		OutSize = FVector2D(X.Size, Y.Size);
	}
}

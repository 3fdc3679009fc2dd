/*
 * Paints widget trees onto an FPaintCanvas, each widget before its children so that the children
 * lie on top. PaintTree walks down with one colour that gathers opacities and content colours, and
 * PaintSelf picks the drawing call by widget type. PaintViewport starts every tree from white,
 * while PaintWidget first collects what the ancestors would have passed down, so a widget painted
 * alone gets the same colours. Positions come from each widget's cached geometry, so layout must
 * have run before.
 */
#include "Paint/ViewportPainter.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Layout/WidgetRenderTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
	/** Where the widget's local rectangle is drawn: its cached geometry mapped through its render transforms. */
	FPaintPlacement PlacementOf(const UWidget& Widget)
	{
		const FGeometry& Geometry = Widget.GetCachedGeometry();
		const FWidgetRenderTransform Transform = FWidgetRenderTransform::Accumulated(&Widget);
		const float Scale = Geometry.GetScale();
		FPaintPlacement Placement;
		Placement.Size = Geometry.GetLocalSize();
		// A local point is scaled and moved by the geometry first and goes through the render
		// transform after that. Multiplying this out puts Scale into the matrix and the
		// transformed position into the translation. With scale 2, position 10 and a transform
		// that only triples, local 5 lands on 6 * 5 + 30 = 60, the same as 3 * (10 + 2 * 5).
		Placement.M00 = Transform.M00 * Scale;
		Placement.M01 = Transform.M01 * Scale;
		Placement.M10 = Transform.M10 * Scale;
		Placement.M11 = Transform.M11 * Scale;
		Placement.Translation = Transform.TransformPoint(Geometry.GetAbsolutePosition());
		return Placement;
	}

	FPaintMargin MarginOf(const FMargin& Margin)
	{
		return FPaintMargin{Margin.Left, Margin.Top, Margin.Right, Margin.Bottom};
	}

	void DrawBrush(FPaintCanvas& Canvas, const FPaintPlacement& Placement, const FSlateBrush& Brush, const FLinearColor& Colour)
	{
		// A resource that is not a texture (a material) has no pixels here: it draws as white does.
		const UTexture2D* Texture = Cast<UTexture2D>(Brush.GetResourceObject());
		// Border is a Box without its centre part. Any draw type not listed draws nothing.
		switch (Brush.GetDrawType())
		{
		case ESlateBrushDrawType::Box:
			Canvas.DrawBox(Placement, Texture, MarginOf(Brush.GetMargin()), Brush.GetImageSize(), Colour);
			break;
		case ESlateBrushDrawType::Border:
			Canvas.DrawBox(Placement, Texture, MarginOf(Brush.GetMargin()), Brush.GetImageSize(), Colour, false);
			break;
		case ESlateBrushDrawType::Image:
			Canvas.DrawImage(Placement, Texture, Colour);
			break;
		default:
			break;
		}
	}

	FPaintTextStyle::EJustify JustifyOf(ETextJustify::Type Justification)
	{
		switch (Justification)
		{
		case ETextJustify::Center:
			return FPaintTextStyle::EJustify::Center;
		case ETextJustify::Right:
			return FPaintTextStyle::EJustify::Right;
		default:
			return FPaintTextStyle::EJustify::Left;
		}
	}

	/** What the widget itself draws, in Inherited (opacity and content colours from above, its own opacity included). */
	void PaintSelf(FPaintCanvas& Canvas, const UWidget& Widget, const FLinearColor& Inherited)
	{
		// Skips only this widget's own drawing; PaintTree still goes on to the children, and each
		// is tested for itself.
		if (!FWidgetRenderTransform::IsDrawable(&Widget))
		{
			return;
		}
		// The colour handed to tints and text colours that may ask for the foreground: here it is
		// always white, whatever the widgets above set.
		const FLinearColor Foreground = FLinearColor::White;
		if (const UBorder* Border = Cast<UBorder>(&Widget))
		{
			DrawBrush(Canvas, PlacementOf(Widget), Border->Background, Border->Background.GetTint(Foreground) * Border->BrushColor * Inherited);
		}
		else if (const UImage* Image = Cast<UImage>(&Widget))
		{
			DrawBrush(Canvas, PlacementOf(Widget), Image->Brush, Image->Brush.GetTint(Foreground) * Image->ColorAndOpacity * Inherited);
		}
		else if (const UButton* Button = Cast<UButton>(&Widget))
		{
			const FButtonStyle& Style = Button->WidgetStyle;
			// The first state that applies wins: a disabled button looks disabled even while
			// pressed, and a pressed one does not show its hovered brush.
			const FSlateBrush& Brush = !Button->GetIsEnabled() ? Style.Disabled : Button->IsPressed() ? Style.Pressed : Button->IsHovered() ? Style.Hovered : Style.Normal;
			DrawBrush(Canvas, PlacementOf(Widget), Brush, Brush.GetTint(Foreground) * Button->BackgroundColor * Inherited);
		}
		else if (const UTextBlock* Text = Cast<UTextBlock>(&Widget))
		{
			FPaintTextStyle Style;
			Style.Typeface = Text->Font.TypefaceFontName;
			Style.Size = static_cast<float>(Text->Font.Size);
			Style.Colour = Text->ColorAndOpacity.GetColor(Foreground) * Inherited;
			Style.ShadowOffset = Text->ShadowOffset;
			Style.ShadowColour = Text->ShadowColorAndOpacity * Inherited;
			Style.Justify = JustifyOf(Text->Justification);
			Canvas.DrawText(PlacementOf(Widget), Text->GetText().ToString(), Style);
		}
	}

	/** Multiplies the colour of everything inside the widget. */
	FLinearColor ContentColourOf(const UWidget& Widget)
	{
		if (const UBorder* Border = Cast<UBorder>(&Widget))
		{
			return Border->ContentColorAndOpacity;
		}
		if (const UButton* Button = Cast<UButton>(&Widget))
		{
			return Button->ColorAndOpacity;
		}
		return FLinearColor::White;
	}

	/** The widget's own opacity, 0 when it is not a finite number; more than 1 is 1. */
	float OpacityOf(const UWidget& Widget)
	{
		const float Opacity = Widget.GetRenderOpacity();
		return std::isfinite(Opacity) ? FMath::Clamp(Opacity, 0.f, 1.f) : 0.f;
	}

	void PaintTree(FPaintCanvas& Canvas, const UWidget* Widget, const FLinearColor& FromAbove)
	{
		// A widget that does not show hides everything inside it as well.
		if (!Widget || !Widget->IsVisible())
		{
			return;
		}
		FLinearColor Inherited = FromAbove;
		// Opacity goes into alpha before the widget draws, so it covers the widget and its
		// content: 0.5 inside 0.5 gives 0.25. Each widget blends on its own, so overlapping
		// translucent ones show through each other.
		Inherited.A *= OpacityOf(*Widget);
		PaintSelf(Canvas, *Widget, Inherited);

		TArray<UWidget*> Children;
		FWidgetTestAccess::GetChildWidgets(Widget, Children);
		if (Widget->IsA<UCanvasPanel>())
		{
			// Higher Z orders come later and so lie on top. The sort must be stable to keep
			// children of equal Z in their own order; a null child or one without a canvas slot
			// counts as 0.
			std::stable_sort(Children.begin(), Children.end(), [](const UWidget* First, const UWidget* Second)
			{
				const UCanvasPanelSlot* FirstSlot = First ? Cast<UCanvasPanelSlot>(First->Slot) : nullptr;
				const UCanvasPanelSlot* SecondSlot = Second ? Cast<UCanvasPanelSlot>(Second->Slot) : nullptr;
				return (FirstSlot ? FirstSlot->GetZOrder() : 0) < (SecondSlot ? SecondSlot->GetZOrder() : 0);
			});
		}
		// Worked out apart from Inherited because content colours tint only what is inside: a
		// border's own background is not affected by them.
		const FLinearColor ForContent = Inherited * ContentColourOf(*Widget);
		for (const UWidget* Child : Children)
		{
			PaintTree(Canvas, Child, ForContent);
		}
	}
}

void FViewportPainter::PaintViewport(FPaintCanvas& Canvas, const APlayerController* Player)
{
	// Widgets later in this list are painted over earlier ones.
	for (const UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Player))
	{
		PaintTree(Canvas, Widget, FLinearColor::White);
	}
}

void FViewportPainter::PaintWidget(FPaintCanvas& Canvas, const UWidget* Widget)
{
	if (!Widget)
	{
		return;
	}
	// What the widgets above give it: they must all show, and their opacities and content colours carry down.
	FLinearColor FromAbove = FLinearColor::White;
	// Walks from the nearest parent up to the root. PaintTree multiplies in the other direction,
	// but the order of the factors does not change the product. The widget's own opacity is left
	// out here because PaintTree applies it.
	for (const UWidget* Above = FWidgetTestAccess::GetParentWidget(Widget); Above; Above = FWidgetTestAccess::GetParentWidget(Above))
	{
		if (!Above->IsVisible())
		{
			return;
		}
		FromAbove = FromAbove * ContentColourOf(*Above);
		FromAbove.A *= OpacityOf(*Above);
	}
	PaintTree(Canvas, Widget, FromAbove);
}

bool FViewportPainter::SaveViewportPng(const APlayerController* Player, const FString& File, const FVector2D& Size, const FColor& Background)
{
	// A size that is not finite becomes 1 before it can reach the rounding. Others are rounded and
	// held within 1 to 16384, so 1080.4 gives 1080 and 0 gives 1; the upper bound keeps each side
	// within what a cairo image can have.
	const int32 Width = std::isfinite(Size.X) ? FMath::Clamp(FMath::RoundToInt(Size.X), 1, 16384) : 1;
	const int32 Height = std::isfinite(Size.Y) ? FMath::Clamp(FMath::RoundToInt(Size.Y), 1, 16384) : 1;
	FPaintCanvas Canvas(Width, Height, Background);
	PaintViewport(Canvas, Player);
	return Canvas.SavePng(File);
}

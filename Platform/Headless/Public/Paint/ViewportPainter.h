// Draws laid-out widgets into a picture: each user widget of a player's viewport in drawing order,
// each widget where the last layout pass arranged it, through its render transforms, before the
// widgets below it. Hidden and collapsed widgets draw nothing, nor does anything below them.
//
// A border draws its brush, an image its brush, a button the brush of its state (disabled,
// pressed, hovered, else normal), a text block its lines over their shadow. A brush's colour is its
// tint times the border's brush colour (the image's colour, the button's background colour) times
// what the widget inherits: every render opacity above it and its own, and the content colours of
// the borders and buttons it is inside. A canvas panel draws its children by their slots' ZOrder,
// keeping their order among equals; every other panel in slot order.
#pragma once

#include "CoreMinimal.h"
#include "Paint/PaintCanvas.h"

class APlayerController;
class UWidget;

struct HEADLESS_API FViewportPainter
{
	/** The picture's size when none is given: the layout's default viewport. */
	static FVector2D GetDefaultSize() { return FVector2D(1920.f, 1080.f); }
	/** What shows where no widget draws, when no background is given. */
	static FColor GetDefaultBackground() { return FColor(24, 28, 32, 255); }

	/** Draws every user widget on Player's viewport, in the viewport's drawing order. */
	static void PaintViewport(FPaintCanvas& Canvas, const APlayerController* Player);

	/**
	 * Draws Widget and what is below it, as it shows in its tree: nothing when it or a widget above
	 * it is hidden or collapsed, with the opacity and content colour it inherits from above.
	 */
	static void PaintWidget(FPaintCanvas& Canvas, const UWidget* Widget);

	/** Draws Player's viewport on a picture of Size over Background and writes it as a PNG file. */
	static bool SaveViewportPng(const APlayerController* Player, const FString& File, const FVector2D& Size = GetDefaultSize(), const FColor& Background = GetDefaultBackground());
};

// The layout pass of the headless screens, run once per frame after the widgets' tick: it measures
// every widget a viewport draws (what each desires, bottom up) and arranges it (its geometry, top
// down), at scale 1 in slate units, writing the results that UWidget::GetDesiredSize and
// UWidget::GetCachedGeometry read. Render transforms play no part (FWidgetRenderTransform applies
// them for drawing and hit tests). A collapsed widget and everything below it keep what the last
// pass gave them, as the engine measures and arranges only what takes space.
#pragma once

#include "CoreMinimal.h"

class APlayerController;
class UGameViewportClient;
class UWidget;

struct HEADLESS_API FWidgetLayout
{
	/** The viewport size when none is given. */
	static FVector2D GetDefaultViewportSize() { return FVector2D(1920.f, 1080.f); }

	/** Lays out every user widget on Player's viewport, each over the whole of the viewport's size. */
	static void LayOutViewport(const APlayerController* Player);

	/** The same at a given viewport size. */
	static void LayOutViewport(const APlayerController* Player, const FVector2D& ViewportSize);

	/** Lays out every user widget on a game viewport, each over the whole of its size. */
	static void LayOutViewport(const UGameViewportClient* Viewport);

	/** Lays out Widget and everything below it in the rectangle at Position (screen units) of Size. */
	static void LayOutWidget(UWidget* Widget, const FVector2D& Position, const FVector2D& Size);

	/** Measures Widget and everything below it (each desired size written) and answers Widget's. */
	static FVector2D MeasureWidget(UWidget* Widget);
};

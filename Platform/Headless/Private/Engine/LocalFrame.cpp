/*
 * Advances a world by one frame and then brings its viewport up to date. The world ticks first,
 * then the widgets tick, stale focus is dropped and the widgets are laid out, so layout sees what
 * both ticks changed. A null world or a world with no viewport ends the work early.
 */
#include "Engine/LocalFrame.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Layout/WidgetLayout.h"

void FLocalFrame::Run(UWorld* World, float DeltaSeconds)
{
	if (!World)
	{
		return;
	}
	World->Tick(LEVELTICK_All, DeltaSeconds);
	UpdateViewports(World, DeltaSeconds);
}

void FLocalFrame::UpdateViewports(UWorld* World, float DeltaSeconds)
{
	// The world's local players share its one viewport, which holds the widgets and the focus.
	UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr;
	if (!Viewport)
	{
		return;
	}
	FWidgetTestAccess::TickViewport(Viewport, DeltaSeconds);
	UWidget* Focused = Cast<UWidget>(Viewport->GetFocusedWidget());
	// The ticks may have removed or hidden the focused widget; dropping the focus keeps later keys
	// from being routed through it.
	if (Focused && (!FWidgetTestAccess::IsInLiveTree(Focused) || !FWidgetTestAccess::IsDrawn(Focused)))
	{
		Viewport->SetFocusedWidget(nullptr);
	}
	FVector2D ViewportSize;
	Viewport->GetViewportSize(ViewportSize);
	for (UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Viewport))
	{
		FWidgetLayout::LayOutWidget(Widget, FVector2D::ZeroVector, ViewportSize);
	}
}

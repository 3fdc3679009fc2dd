/*
 * Lets tests drive and inspect widgets without real input or rendering. Queries, ticks, focus and
 * handler brackets forward to FWidgetLifecycle, with overloads taking a player first looking up
 * that player's viewport. The rest writes widget fields directly, calls the native key handlers or
 * broadcasts button events.
 */
#include "Blueprint/WidgetTestAccess.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLifecycle.h"
#include "Components/Button.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/PlayerController.h"

TArray<UUserWidget*> FWidgetTestAccess::GetViewportWidgets(const APlayerController* Player)
{
	return FWidgetLifecycle::GetViewportWidgets(FWidgetLifecycle::GetPlayerViewport(Player));
}

TArray<UUserWidget*> FWidgetTestAccess::GetViewportWidgets(const UGameViewportClient* Viewport)
{
	return FWidgetLifecycle::GetViewportWidgets(Viewport);
}

int32 FWidgetTestAccess::GetViewportZOrder(const UUserWidget* Widget)
{
	return FWidgetLifecycle::GetViewportZOrder(Widget);
}

void FWidgetTestAccess::TickViewport(const APlayerController* Player, float DeltaSeconds)
{
	FWidgetLifecycle::TickViewport(FWidgetLifecycle::GetPlayerViewport(Player), DeltaSeconds);
}

void FWidgetTestAccess::TickViewport(const UGameViewportClient* Viewport, float DeltaSeconds)
{
	FWidgetLifecycle::TickViewport(Viewport, DeltaSeconds);
}

// Ticks this widget and what lies below it without asking first whether it is on a viewport; only
// the descent to its children requires a live tree.
void FWidgetTestAccess::TickWidget(UUserWidget* Widget, float DeltaSeconds)
{
	FWidgetLifecycle::TickWidget(Widget, DeltaSeconds);
}

bool FWidgetTestAccess::IsInLiveTree(const UWidget* Widget)
{
	return FWidgetLifecycle::IsInLiveTree(Widget);
}

bool FWidgetTestAccess::IsDrawn(const UWidget* Widget)
{
	return FWidgetLifecycle::IsDrawn(Widget);
}

// True from just before NativeConstruct until just before NativeDestruct, as the flag changes
// ahead of either call.
bool FWidgetTestAccess::IsConstructed(const UUserWidget* Widget)
{
	return Widget && Widget->bConstructed;
}

UWidget* FWidgetTestAccess::GetParentWidget(const UWidget* Widget)
{
	return FWidgetLifecycle::GetParentWidget(Widget);
}

void FWidgetTestAccess::GetChildWidgets(const UWidget* Widget, TArray<UWidget*>& OutChildren)
{
	FWidgetLifecycle::GetChildWidgets(Widget, OutChildren);
}

void FWidgetTestAccess::SetDesiredSize(UWidget* Widget, const FVector2D& DesiredSize)
{
	if (Widget)
	{
		Widget->DesiredSize = DesiredSize;
	}
}

void FWidgetTestAccess::SetCachedGeometry(UWidget* Widget, const FGeometry& Geometry)
{
	if (Widget)
	{
		Widget->CachedGeometry = Geometry;
	}
}

UWidget* FWidgetTestAccess::GetFocusedWidget(const APlayerController* Player)
{
	return FWidgetLifecycle::GetFocusedWidget(FWidgetLifecycle::GetPlayerViewport(Player));
}

void FWidgetTestAccess::ClearFocus(const APlayerController* Player)
{
	FWidgetLifecycle::SetFocusedWidget(FWidgetLifecycle::GetPlayerViewport(Player), nullptr);
}

UGameViewportClient* FWidgetTestAccess::GetViewportOf(const UWidget* Widget)
{
	return FWidgetLifecycle::GetViewportOf(Widget);
}

// Lets a test stand inside a handler: a widget removed between this and the matching EndHandler is
// destructed only at the latter.
void FWidgetTestAccess::BeginHandler(UUserWidget* Widget)
{
	FWidgetLifecycle::BeginHandler(Widget);
}

void FWidgetTestAccess::EndHandler(UUserWidget* Widget)
{
	FWidgetLifecycle::EndHandler(Widget);
}

// Runs the preview handler alone and returns its reply; the KeyDown step is a separate call.
// HandlerDepth is not raised here, so a test wanting the deferred destruct brackets the call with
// BeginHandler and EndHandler.
FReply FWidgetTestAccess::PreviewKeyDown(UUserWidget* Widget, const FKeyEvent& KeyEvent)
{
	return Widget ? Widget->NativeOnPreviewKeyDown(Widget->GetCachedGeometry(), KeyEvent) : FReply::Unhandled();
}

FReply FWidgetTestAccess::KeyDown(UUserWidget* Widget, const FKeyEvent& KeyEvent)
{
	return Widget ? Widget->NativeOnKeyDown(Widget->GetCachedGeometry(), KeyEvent) : FReply::Unhandled();
}

FReply FWidgetTestAccess::KeyUp(UUserWidget* Widget, const FKeyEvent& KeyEvent)
{
	return Widget ? Widget->NativeOnKeyUp(Widget->GetCachedGeometry(), KeyEvent) : FReply::Unhandled();
}

// Broadcasts only on a change: pressing twice in a row raises OnPressed once. Visibility and the
// enabled state are not consulted.
void FWidgetTestAccess::SetPressed(UButton* Button, bool bPressed)
{
	if (!Button || Button->bPressed == bPressed)
	{
		return;
	}
	// Stored before the broadcast, so listeners that read the button see the new state.
	Button->bPressed = bPressed;
	if (bPressed)
	{
		Button->OnPressed.Broadcast();
	}
	else
	{
		Button->OnReleased.Broadcast();
	}
}

// Raises OnClicked alone; bPressed stays as it is and neither OnPressed nor OnReleased fires.
void FWidgetTestAccess::Click(UButton* Button)
{
	if (Button)
	{
		Button->OnClicked.Broadcast();
	}
}

// Records the state on any kind of widget, but only a button has events to raise, and only when
// the state changes.
void FWidgetTestAccess::SetHovered(UWidget* Widget, bool bHovered)
{
	if (!Widget || Widget->bHovered == bHovered)
	{
		return;
	}
	Widget->bHovered = bHovered;
	if (UButton* Button = Cast<UButton>(Widget))
	{
		if (bHovered)
		{
			Button->OnHovered.Broadcast();
		}
		else
		{
			Button->OnUnhovered.Broadcast();
		}
	}
}

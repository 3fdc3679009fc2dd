// What the platform's frame, layout pass, painter and input driver (and tests) need of the widget
// layer beyond the engine's API: the user widgets on a game viewport, the frame's tick pass,
// whether a widget is in a live tree and drawn, the tree walked across user widgets, the layout's
// results, handler brackets for input (so that NativeDestruct of a widget removed by its own
// handler waits for the handler), key events and button states. Implemented in UMG, which these
// members are private to.
#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"

class APlayerController;
class UButton;
class UGameViewportClient;
class UUserWidget;
class UWidget;

struct UMG_API FWidgetTestAccess
{
	/**
	 * The user widgets on the game viewport of Player's world (the viewport keeps them, and the
	 * keyboard focus), in drawing order: increasing ZOrder, then the order they were added.
	 */
	static TArray<UUserWidget*> GetViewportWidgets(const APlayerController* Player);
	static TArray<UUserWidget*> GetViewportWidgets(const UGameViewportClient* Viewport);
	/** The ZOrder Widget was added to its viewport with; 0 when it is not on one. */
	static int32 GetViewportZOrder(const UUserWidget* Widget);

	/**
	 * The frame's widget tick over Player's viewport: each user widget depth first, parent before
	 * children, only where drawn (each widget's visibility read when the pass reaches it).
	 */
	static void TickViewport(const APlayerController* Player, float DeltaSeconds);
	static void TickViewport(const UGameViewportClient* Viewport, float DeltaSeconds);
	/** The same pass from one user widget down. */
	static void TickWidget(UUserWidget* Widget, float DeltaSeconds);

	/** In a tree whose top user widget is on a viewport. */
	static bool IsInLiveTree(const UWidget* Widget);
	/** It and every widget above it (across user widgets) are visible, hit-testable or not. */
	static bool IsDrawn(const UWidget* Widget);
	/** Between NativeConstruct and NativeDestruct. */
	static bool IsConstructed(const UUserWidget* Widget);
	/** The widget above: the slot's panel, else the user widget whose tree has Widget as root; none at the top. */
	static UWidget* GetParentWidget(const UWidget* Widget);
	/** The widgets directly below: a panel's children in slot order, or a user widget's root widget. */
	static void GetChildWidgets(const UWidget* Widget, TArray<UWidget*>& OutChildren);

	/** The layout pass's results: what the widget desires and where it was arranged. */
	static void SetDesiredSize(UWidget* Widget, const FVector2D& DesiredSize);
	static void SetCachedGeometry(UWidget* Widget, const FGeometry& Geometry);

	/** The widget with the keyboard focus of Player's viewport, or none (the game has it). */
	static UWidget* GetFocusedWidget(const APlayerController* Player);
	/** Gives the keyboard focus of Player's viewport back to the game. */
	static void ClearFocus(const APlayerController* Player);
	/** The viewport whose content Widget is in (through the user widgets above it), or none. */
	static UGameViewportClient* GetViewportOf(const UWidget* Widget);

	/**
	 * Brackets an input handler of Widget (a key or click routed through it): while any bracket is
	 * open, leaving the live tree only marks it, and NativeDestruct runs when the last one closes.
	 */
	static void BeginHandler(UUserWidget* Widget);
	static void EndHandler(UUserWidget* Widget);

	/** The key handlers, given the widget's cached geometry. */
	static FReply PreviewKeyDown(UUserWidget* Widget, const FKeyEvent& KeyEvent);
	static FReply KeyDown(UUserWidget* Widget, const FKeyEvent& KeyEvent);
	static FReply KeyUp(UUserWidget* Widget, const FKeyEvent& KeyEvent);

	/** Presses (OnPressed) or releases (OnReleased) the button; a release does not click. */
	static void SetPressed(UButton* Button, bool bPressed);
	/** Broadcasts the button's OnClicked. */
	static void Click(UButton* Button);
	/** Whether the pointer is over Widget (OnHovered/OnUnhovered for a button). */
	static void SetHovered(UWidget* Widget, bool bHovered);
};

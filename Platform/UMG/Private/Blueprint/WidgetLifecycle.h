// The bookkeeping behind user widgets' lifecycle: which widgets are in a live tree (a tree whose top
// user widget is on a viewport), construct and destruct calls as widgets enter and leave one
// (destructs deferred while a widget's own handler runs), each local player's viewport widgets and
// the frame's tick pass.
#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"

class APlayerController;
class UGameViewportClient;
class UUserWidget;
class UWidget;

class FWidgetLifecycle
{
public:
	static bool IsDrawnVisibility(ESlateVisibility Visibility)
	{
		return Visibility != ESlateVisibility::Collapsed && Visibility != ESlateVisibility::Hidden;
	}

	static UWidget* GetParentWidget(const UWidget* Widget);
	static void GetChildWidgets(const UWidget* Widget, TArray<UWidget*>& OutChildren);
	/** Whether Ancestor is Widget or above it. */
	static bool IsAncestorOf(const UWidget* Ancestor, const UWidget* Widget);
	static bool IsInLiveTree(const UWidget* Widget);
	static bool IsDrawn(const UWidget* Widget);

	/** Widget has just entered a live tree: its user widgets are constructed, children first. */
	static void EnterLiveTree(UWidget* Widget);
	/**
	 * Widget has just left one, that of FormerViewport: focus inside it goes to the game, its user
	 * widgets are destructed, parents first.
	 */
	static void LeaveLiveTree(UWidget* Widget, UGameViewportClient* FormerViewport);

	static void BeginHandler(UUserWidget* Widget);
	static void EndHandler(UUserWidget* Widget);

	static void TickWidget(UUserWidget* Widget, float DeltaSeconds);

	static void AddToViewport(UUserWidget* Widget, int32 ZOrder);
	static bool RemoveFromViewport(UUserWidget* Widget);
	static bool IsInViewport(const UUserWidget* Widget);
	static int32 GetViewportZOrder(const UUserWidget* Widget);
	/** The user widgets on Viewport (none: on no viewport), in drawing order. */
	static TArray<UUserWidget*> GetViewportWidgets(const UGameViewportClient* Viewport);
	static void TickViewport(const UGameViewportClient* Viewport, float DeltaSeconds);
	static UGameViewportClient* GetPlayerViewport(const APlayerController* Player);

	/** The widget with the keyboard focus of Viewport, or none (the game has it). */
	static UWidget* GetFocusedWidget(const UGameViewportClient* Viewport);
	static void SetFocusedWidget(UGameViewportClient* Viewport, UWidget* Widget);
	/** The viewport whose content Widget is in, or none. */
	static UGameViewportClient* GetViewportOf(const UWidget* Widget);

	/** Gives Viewport's focus to the game when it is on Widget or below it. */
	static void ClearFocusWithin(UWidget* Widget, UGameViewportClient* Viewport);

private:
	static void TickBelow(UWidget* Widget, float DeltaSeconds);
};

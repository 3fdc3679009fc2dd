// What tests read back from a player's viewport that the engine keeps in its windowing layer: the
// input mode applied last and how many were applied, and whether the viewport holds the mouse; and the
// viewport's size, which a window would give. The members stay private to the viewport, so that
// plug-in code cannot name them. The focused widget is the widget layer's (Blueprint/WidgetTestAccess.h).
#pragma once

#include "CoreMinimal.h"

class UGameViewportClient;
class APlayerController;

struct HEADLESS_API FInputTestAccess
{
	/** The controller's own viewport: its world's, when the controller is that world's local player. */
	static UGameViewportClient* GetViewport(const APlayerController* Controller);

	/** "GameOnly" or "GameAndUI" after SetInputMode; empty before the first. */
	static FString GetInputModeName(const UGameViewportClient* Viewport);
	/** How many times SetInputMode reached this viewport. */
	static int32 GetInputModeCallCount(const UGameViewportClient* Viewport);
	/** Whether the viewport holds the mouse, so that widgets get no pointer input. */
	static bool IsMouseCaptured(const UGameViewportClient* Viewport);
	/** The size a window would give the viewport (1920 x 1080 until set). */
	static void SetViewportSize(UGameViewportClient* Viewport, const FVector2D& Size);
};

/*
 * Finds the viewport behind a local player and reads or sets its input state. The viewport
 * functions accept null, giving an empty, zero or false result or doing nothing.
 */
#include "Input/InputTestAccess.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

UGameViewportClient* FInputTestAccess::GetViewport(const APlayerController* Controller)
{
	// A controller that isn't local gets null, even when its world has a viewport, so input for it
	// can't land in another player's.
	if (!Controller || !Controller->IsLocalPlayerController())
	{
		return nullptr;
	}
	UWorld* World = Controller->GetWorld();
	return World ? World->GetGameViewport() : nullptr;
}

FString FInputTestAccess::GetInputModeName(const UGameViewportClient* Viewport)
{
	return Viewport ? Viewport->InputModeName : FString();
}

int32 FInputTestAccess::GetInputModeCallCount(const UGameViewportClient* Viewport)
{
	return Viewport ? Viewport->InputModeCount : 0;
}

bool FInputTestAccess::IsMouseCaptured(const UGameViewportClient* Viewport)
{
	return Viewport && Viewport->bMouseCaptured;
}

void FInputTestAccess::SetViewportSize(UGameViewportClient* Viewport, const FVector2D& Size)
{
	if (Viewport)
	{
		Viewport->ViewportSize = Size;
	}
}

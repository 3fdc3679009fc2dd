#include "GameFramework/PlayerController.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"

void FInputModeDataBase::FocusGame(UGameViewportClient& GameViewportClient)
{
	GameViewportClient.SetFocusedWidget(nullptr);
}

void FInputModeDataBase::ReleaseMouse(UGameViewportClient& GameViewportClient)
{
	GameViewportClient.bMouseCaptured = false;
}

const FString& FInputModeGameOnly::GetDebugDisplayName() const
{
	static const FString Name(TEXT("GameOnly"));
	return Name;
}

void FInputModeGameOnly::ApplyInputMode(UGameViewportClient& GameViewportClient) const
{
	FocusGame(GameViewportClient);
	// The mouse is held again from the next click on; whether that click reaches the game is this
	// mode's choice. A viewport that holds the mouse already keeps it.
	GameViewportClient.SetMouseCaptureMode(bConsumeCaptureMouseDown ? EMouseCaptureMode::CapturePermanently : EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown);
	GameViewportClient.SetMouseLockMode(EMouseLockMode::LockOnCapture);
	GameViewportClient.SetHideCursorDuringCapture(true);
	GameViewportClient.SetIgnoreInput(false);
}

const FString& FInputModeGameAndUI::GetDebugDisplayName() const
{
	static const FString Name(TEXT("GameAndUI"));
	return Name;
}

void FInputModeGameAndUI::ApplyInputMode(UGameViewportClient& GameViewportClient) const
{
	// No widget to focus is given here, so the focus stays where it is.
	ReleaseMouse(GameViewportClient);
	GameViewportClient.SetMouseCaptureMode(EMouseCaptureMode::CaptureDuringMouseDown);
	GameViewportClient.SetMouseLockMode(MouseLockMode);
	GameViewportClient.SetHideCursorDuringCapture(bHideCursorDuringCapture);
	GameViewportClient.SetIgnoreInput(false);
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	if (!IsLocalPlayerController())
	{
		return;
	}
	UWorld* World = GetWorld();
	UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr;
	if (!Viewport)
	{
		return;
	}
	InData.ApplyInputMode(*Viewport);
	Viewport->NoteInputModeApplied(InData.GetDebugDisplayName());
}

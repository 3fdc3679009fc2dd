#include "Engine/GameViewportClient.h"
#include "Engine/World.h"

UGameViewportClient::UGameViewportClient()
{
}

UWorld* UGameViewportClient::GetWorld() const
{
	return Cast<UWorld>(GetOuter());
}

void UGameViewportClient::SetMouseCaptureMode(EMouseCaptureMode Mode)
{
	MouseCaptureMode = Mode;
	// Only the permanent modes hold the mouse between clicks.
	if (Mode != EMouseCaptureMode::CapturePermanently && Mode != EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown)
	{
		bMouseCaptured = false;
	}
}

void UGameViewportClient::NoteInputModeApplied(const FString& ModeName)
{
	InputModeName = ModeName;
	++InputModeCount;
}

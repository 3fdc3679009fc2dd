#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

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

void UGameViewportClient::AddViewportWidgetContent(UObject* Widget, int32 ZOrder)
{
	if (!Widget)
	{
		return;
	}
	RemoveViewportWidgetContent(Widget);
	int32 Index = 0;
	while (Index < Content.Num() && Content[Index].ZOrder <= ZOrder)
	{
		++Index;
	}
	FViewportContent Entry;
	Entry.Widget = Widget;
	Entry.ZOrder = ZOrder;
	Content.Insert(Entry, Index);
}

void UGameViewportClient::RemoveViewportWidgetContent(UObject* Widget)
{
	Content.RemoveAll([Widget](const FViewportContent& Entry) { return !Entry.Widget.IsValid() || Entry.Widget.Get() == Widget; });
}

TArray<UObject*> UGameViewportClient::GetViewportWidgetContent() const
{
	TArray<UObject*> Widgets;
	for (const FViewportContent& Entry : Content)
	{
		if (UObject* Widget = Entry.Widget.Get())
		{
			Widgets.Add(Widget);
		}
	}
	return Widgets;
}

void UGameViewportClient::NoteInputModeApplied(const FString& ModeName)
{
	InputModeName = ModeName;
	++InputModeCount;
}

void UGameViewportClient::SetFocusedWidget(UObject* Widget)
{
	const bool bGameHadFocus = !FocusedWidget.IsValid();
	FocusedWidget = Widget;
	// From here on the widget hears key-ups first and may take them, so the game would keep the keys
	// it holds now down for good: it lets go of them at once, as the engine's viewport does on losing
	// the focus. Focus moving between widgets, or back to the game, releases nothing.
	UWorld* World = GetWorld();
	if (!bGameHadFocus || !Widget || !World)
	{
		return;
	}
	for (UWorld::FConstPlayerControllerIterator It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Player = It->Get();
		if (Player && Player->IsLocalPlayerController())
		{
			Player->FlushPressedKeys();
		}
	}
}

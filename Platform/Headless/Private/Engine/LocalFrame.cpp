#include "Engine/LocalFrame.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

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
	UGameViewportClient* Viewport = World ? World->GetGameViewport() : nullptr;
	if (!Viewport)
	{
		return;
	}
	// A widget's tick may add or remove players' widgets: the players are taken first.
	TArray<APlayerController*> LocalPlayers;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Player = It->Get();
		if (Player && Player->IsLocalPlayerController())
		{
			LocalPlayers.Add(Player);
		}
	}
	for (APlayerController* Player : LocalPlayers)
	{
		if (!IsValid(Player))
		{
			continue;
		}
		FWidgetTestAccess::TickViewport(Player, DeltaSeconds);
		UWidget* Focused = FWidgetTestAccess::GetFocusedWidget(Player);
		if (Focused && (!FWidgetTestAccess::IsInLiveTree(Focused) || !FWidgetTestAccess::IsDrawn(Focused)))
		{
			FWidgetTestAccess::ClearFocus(Player);
		}
	}
}

// A game world with one local player for the length of a test, and the widget journal emptied.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "UMGTestWidgets.h"

class FUMGTestWorld
{
public:
	FUMGTestWorld()
	{
		FUMGTestJournal::Reset();
		World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("UMGTestWorld")));
		World->SetGameMode(FURL(TEXT("")));
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
		Player = UGameplayStatics::CreatePlayer(World);
	}
	~FUMGTestWorld()
	{
		World->DestroyWorld(true);
	}
	FUMGTestWorld(const FUMGTestWorld&) = delete;
	FUMGTestWorld& operator=(const FUMGTestWorld&) = delete;

	UWorld* World = nullptr;
	APlayerController* Player = nullptr;
};

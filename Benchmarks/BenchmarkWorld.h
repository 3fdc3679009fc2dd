// A standalone game world that has begun play, for the length of one benchmark; scenes that need
// more derive from it.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"

namespace TavrinBenchmark
{
	class FGameWorld
	{
	public:
		explicit FGameWorld(const TCHAR* Name)
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(Name));
			World->SetGameMode(FURL(TEXT("")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
		}
		~FGameWorld()
		{
			World->DestroyWorld(true);
		}
		FGameWorld(const FGameWorld&) = delete;
		FGameWorld& operator=(const FGameWorld&) = delete;

		UWorld* World = nullptr;
	};
}

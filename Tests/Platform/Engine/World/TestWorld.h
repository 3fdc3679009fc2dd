// A game world run the way the engine runs one, for the length of a test.
#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "WorldTestTypes.h"

class FTestWorld
{
public:
	explicit FTestWorld(EWorldType::Type Type = EWorldType::Game, bool bBeginPlay = true, const TCHAR* Options = TEXT(""))
	{
		FWorldTestJournal::Reset();
		World = UWorld::CreateWorld(Type, true, FName(TEXT("TestWorld")));
		World->SetGameMode(FURL(Options));
		if (bBeginPlay)
		{
			StartPlay();
		}
	}
	~FTestWorld()
	{
		if (World)
		{
			World->DestroyWorld(true);
		}
	}
	FTestWorld(const FTestWorld&) = delete;
	FTestWorld& operator=(const FTestWorld&) = delete;

	void StartPlay()
	{
		World->InitializeActorsForPlay(FURL());
		World->BeginPlay();
	}
	void Tick(float DeltaSeconds = 0.1f, int32 Frames = 1)
	{
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			World->Tick(LEVELTICK_All, DeltaSeconds);
		}
	}
	/** Destroys the world now; the pointer is gone afterwards. */
	void Destroy()
	{
		World->DestroyWorld(true);
		World = nullptr;
	}
	UWorld* operator->() const { return World; }
	UWorld* Get() const { return World; }

private:
	UWorld* World = nullptr;
};

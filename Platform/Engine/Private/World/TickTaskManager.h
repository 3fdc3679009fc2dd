// The registered tick functions of one world and the order a frame runs them in.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"

class FTickTaskManager
{
public:
	explicit FTickTaskManager(UWorld* InWorld) : World(InWorld) {}

	void Register(FTickFunction* Function);
	void Unregister(FTickFunction* Function);
	int32 NumRegistered() const { return Registered.Num(); }
	/** Forgets every function, for a world being torn down. */
	void UnregisterAll();

	/**
	 * Runs, group by group, the functions enabled when the frame starts: within a group in the
	 * spawn order of their actors, an actor before its components, components in registration
	 * order. A function disabled or unregistered meanwhile is skipped; one enabled or registered
	 * meanwhile waits for the next frame. While paused only functions that tick when paused run.
	 */
	void RunFrame(float DeltaSeconds, ELevelTick TickType, bool bPaused);

private:
	UWorld* World;
	TArray<FTickFunction*> Registered;
	int64 NextSerial = 0;
};

// Fault switches of a world that the engine has no counterpart for: tests use them to make a spawn
// fail where the engine could refuse one (a name clash, a level torn down, an actor destroyed while
// it begins play). The switches stay private to the world, so that plug-in code cannot name them.
#pragma once

#include "CoreMinimal.h"

class UClass;
class UWorld;

struct HEADLESS_API FWorldTestAccess
{
	/**
	 * The world's next spawn of Class, or of a class derived from it, returns null with nothing
	 * made: no object, no level entry, no spawn listener told. Each call arms one spawn.
	 */
	static void FailNextSpawn(UWorld* World, UClass* Class);
	/** Spawns still armed to fail. */
	static int32 GetPendingSpawnFailures(const UWorld* World);
};

/*
 * Adds classes to a world's FailNextSpawnClasses and counts the entries still valid.
 */
#include "Engine/WorldTestAccess.h"
#include "Engine/World.h"

void FWorldTestAccess::FailNextSpawn(UWorld* World, UClass* Class)
{
	if (World && Class)
	{
		World->FailNextSpawnClasses.Add(Class);
	}
}

int32 FWorldTestAccess::GetPendingSpawnFailures(const UWorld* World)
{
	if (!World)
	{
		return 0;
	}
	int32 Count = 0;
	for (const TWeakObjectPtr<UClass>& Entry : World->FailNextSpawnClasses)
	{
		// Entries are weak, so one whose class is gone stays listed but adds nothing.
		Count += Entry.IsValid() ? 1 : 0;
	}
	return Count;
}

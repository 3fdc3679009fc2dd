// What benchmarks and tests read on a world's collision scene that the engine leaves to its
// profiler: how many queries it has answered. The counters stay private to the scene, so that
// plug-in code cannot name them.
#pragma once

#include "CoreMinimal.h"

class UWorld;

struct HEADLESS_API FPhysicsTestAccess
{
	/** Single and multi line traces the world's scene has answered, hits or not; 0 without a scene. */
	static int64 GetLineTraceCount(const UWorld* World);
	/** Overlap queries by channel and by object type the world's scene has answered; 0 without a scene. */
	static int64 GetOverlapCount(const UWorld* World);
};

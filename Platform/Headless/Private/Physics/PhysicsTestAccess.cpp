/*
 * Reads the line trace and overlap counters off a world's physics scene.
 */
#include "Physics/PhysicsTestAccess.h"
#include "Engine/World.h"
#include "Physics/PhysScene.h"

int64 FPhysicsTestAccess::GetLineTraceCount(const UWorld* World)
{
	const FPhysScene* Scene = World ? World->GetPhysicsScene() : nullptr;
	// A null World arrives here as a null Scene, so both give 0.
	return Scene ? Scene->NumLineTraces : 0;
}

int64 FPhysicsTestAccess::GetOverlapCount(const UWorld* World)
{
	const FPhysScene* Scene = World ? World->GetPhysicsScene() : nullptr;
	return Scene ? Scene->NumOverlaps : 0;
}

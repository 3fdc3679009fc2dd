/*
 * Connects components and world queries to the physics scene that each world owns. Changes to a
 * component's bodies go through a lookup that finds the scene from the component's world, and do
 * nothing when there is none. The UWorld query methods live here too and forward to the same
 * scene, reporting no hit once the world has lost it.
 */
#include "WorldPhysics.h"
#include "Engine/World.h"
#include "Components/PrimitiveComponent.h"
#include "Components/InstancedStaticMeshComponent.h"

#include "Physics/PhysScene.h"
#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "WorldCollision.h"
#include "CollisionShape.h"

FPhysScene* TavrinWorldPhysics::CreateScene(UWorld* /*World*/)
{
	return new FPhysScene();
}

// Null is allowed, as delete ignores it. The caller's pointer is left as it was, so a caller that
// lives on must null it, as DestroyWorld does.
void TavrinWorldPhysics::DestroyScene(FPhysScene* Scene)
{
	delete Scene;
}

namespace
{
	// Gives null for an unregistered component or one without a world, which turns the calls below
	// into no-ops. The component itself must not be null.
	FPhysScene* SceneOf(const UPrimitiveComponent* Component)
	{
		const UWorld* World = Component->GetWorld();
		return Component->IsRegistered() && World ? World->GetPhysicsScene() : nullptr;
	}
}

void TavrinWorldPhysics::SyncComponent(UPrimitiveComponent* Component)
{
	// A component changed before it is registered gets no bodies from this call; it has to be
	// synced again once registered.
	if (FPhysScene* Scene = SceneOf(Component))
	{
		Scene->SyncComponent(Component);
	}
}

void TavrinWorldPhysics::AddInstanceBodies(UInstancedStaticMeshComponent* Component, int32 FirstIndex)
{
	if (FPhysScene* Scene = SceneOf(Component))
	{
		Scene->AddInstanceBodies(Component, FirstIndex);
	}
}

void TavrinWorldPhysics::UpdateInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index)
{
	if (FPhysScene* Scene = SceneOf(Component))
	{
		Scene->UpdateInstanceBodies(Component, Index);
	}
}

void TavrinWorldPhysics::RemoveInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index, bool bSwap)
{
	if (FPhysScene* Scene = SceneOf(Component))
	{
		// Index and bSwap must describe the removal made in the component's own instance list, or
		// later index-based updates would reach the wrong bodies.
		Scene->RemoveInstanceBodies(Component, Index, bSwap);
	}
}

void TavrinWorldPhysics::ClearInstanceBodies(UInstancedStaticMeshComponent* Component)
{
	if (FPhysScene* Scene = SceneOf(Component))
	{
		Scene->ClearInstanceBodies(Component);
	}
}

// Takes the scene directly, since UWorld::Tick calls it for the whole world rather than for one
// component.
void TavrinWorldPhysics::ReleaseUnusedBodies(FPhysScene* Scene)
{
	if (Scene)
	{
		Scene->ReleaseUnusedBodies();
	}
}

// Does not ask whether the component is registered, unlike the calls above, so bodies can still be
// taken out of the scene after that flag has been cleared.
void TavrinWorldPhysics::RemoveComponent(UPrimitiveComponent* Component)
{
	UWorld* World = Component->GetWorld();
	if (World && World->GetPhysicsScene())
	{
		World->GetPhysicsScene()->RemoveComponent(Component);
	}
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	// Without a scene the test stops at the null pointer and returns false, leaving OutHit as the
	// caller passed it; the multi-hit and overlap queries treat their arrays the same way.
	return PhysicsScene && PhysicsScene->LineTraceSingleByChannel(OutHit, Start, End, TraceChannel, Params, ResponseParam);
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return PhysicsScene && PhysicsScene->LineTraceMultiByChannel(OutHits, Start, End, TraceChannel, Params, ResponseParam);
}

bool UWorld::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel) const
{
	// Passes the shared default parameters, so changing those statics changes each query that uses
	// this short form.
	return LineTraceMultiByChannel(OutHits, Start, End, TraceChannel, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	return PhysicsScene && PhysicsScene->OverlapMultiByChannel(OutOverlaps, Pos, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

bool UWorld::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape) const
{
	return OverlapMultiByChannel(OutOverlaps, Pos, Rot, TraceChannel, CollisionShape, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
}

bool UWorld::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
	// Selects by the components' own object types, so there is no trace channel and no response
	// parameter to pass.
	return PhysicsScene && PhysicsScene->OverlapMultiByObjectType(OutOverlaps, Pos, Rot, ObjectQueryParams, CollisionShape, Params);
}

bool UWorld::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParam) const
{
	if (!PhysicsScene)
	{
		// Unlike the line trace, the sweep resets the result even without a scene, so a caller
		// that reads OutHit after a miss finds this sweep's start and end, not values from an
		// earlier query.
		OutHit = FHitResult(Start, End);
		return false;
	}
	return PhysicsScene->SweepSingleByChannel(OutHit, Start, End, Rot, TraceChannel, CollisionShape, Params, ResponseParam);
}

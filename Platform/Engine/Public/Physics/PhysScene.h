// A world's collision scene: the bodies of its primitive components, and the queries over them.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Templates/UniquePtr.h"

class AActor;
class UPrimitiveComponent;
class UInstancedStaticMeshComponent;
struct FBodyShape;
struct FCollisionQueryParams;
struct FCollisionResponseParams;
struct FCollisionObjectQueryParams;
struct FCollisionShape;
struct FOverlapResult;
class FPhysSceneBodies;

/** How a set of bodies takes part in queries: what the component's collision settings say. */
struct ENGINE_API FPhysBodySettings
{
	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	FCollisionResponseContainer Responses;
	/** Reported in hits; either may be none. */
	AActor* Actor = nullptr;
	UPrimitiveComponent* Component = nullptr;
};

/**
 * Answers traces and overlaps from the shapes its owners gave it. Each owner (a primitive component,
 * or any key for code that builds bodies directly) has a set of shapes in world space; a change is
 * seen by the next query.
 *
 * An instanced mesh keeps its bodies per instance, so that a change costs the bodies of the instances
 * it touched: adding, moving or removing one instance re-creates that instance's bodies only (the
 * others are at most renumbered). Clearing the instances takes their bodies out of every query but
 * keeps them for the rest of the frame: an instance added again with the very transform it had (the
 * mesh and the component's placement unchanged) takes its bodies back, so that a batch cleared and
 * refilled costs what changed in it. The world releases what no refill took back once a frame. A
 * mesh whose boxes are edited in place takes effect through the component's RecreatePhysicsState, as
 * in the engine.
 *
 * Traces: a body answers the trace channel with the weaker of its own response and the trace's
 * response to the body's object type, and only when its collision is enabled for queries. Box, sphere
 * and capsule hits are computed exactly; a height field is hit from above only (a trace from below
 * passes through). Touching is not overlapping: shapes that meet only at their surfaces are apart.
 * Overlaps of box and sphere queries with boxes and spheres are exact; those involving capsules or
 * height fields are found by the collision library, to within a few hundredths of a unit.
 */
class ENGINE_API FPhysScene
{
public:
	FPhysScene();
	~FPhysScene();
	FPhysScene(const FPhysScene&) = delete;
	FPhysScene& operator=(const FPhysScene&) = delete;

	/** Rebuilds the component's bodies from its world transform, collision settings and shapes. */
	void SyncComponent(UPrimitiveComponent* Component);
	void RemoveComponent(UPrimitiveComponent* Component);

	/** The component's instances from FirstIndex on are new. */
	void AddInstanceBodies(UInstancedStaticMeshComponent* Component, int32 FirstIndex);
	void UpdateInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index);
	/** bSwap: the component's last instance took the index; else the later ones moved down one. */
	void RemoveInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index, bool bSwap);
	void ClearInstanceBodies(UInstancedStaticMeshComponent* Component);
	/** Destroys the bodies of cleared instances that no refill took back. */
	void ReleaseUnusedBodies();

	/** Replaces the bodies of Owner; shapes are relative to WorldTransform. */
	void SetBodies(const void* Owner, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings);
	void RemoveBodies(const void* Owner);
	bool HasBodies(const void* Owner) const;
	/** One body per shape, over all owners; cleared instances' bodies kept for re-use are not counted. */
	int32 GetNumBodies() const;
	/** Bodies built since the scene was made: what changes have cost. */
	int64 GetNumBodiesCreated() const;

	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** Hits sorted by distance, one per component and instance, ending at the first blocking one; true when one blocks. */
	bool LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** One result per component and instance that blocks or overlaps the channel; true when one blocks. */
	bool OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/**
	 * The first body that blocks the channel along the sweep of a box, sphere or capsule (a line or
	 * a shape of no size is a line trace). A shape that starts inside a blocking body (deeper than a
	 * hundredth of a unit) reports it at Time 0 with bStartPenetrating, PenetrationDepth and the
	 * Normal to move out along; among several, the deepest. Hits level with each other are ordered as
	 * the traces' are. Capsules and height fields go through the collision library's convex casts, to
	 * within about a thousandth of a unit.
	 */
	bool SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** One result per component and instance of the given object types; true when any was found. */
	bool OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const;

private:
	TUniquePtr<FPhysSceneBodies> Bodies;

	/** Queries answered so far, hits or not; read only through FPhysicsTestAccess. */
	mutable int64 NumLineTraces = 0;
	mutable int64 NumOverlaps = 0;
	mutable int64 NumSweeps = 0;

	friend struct FPhysicsTestAccess;
};

// A world's collision scene: the bodies of its primitive components, and the queries over them.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Templates/UniquePtr.h"

class AActor;
class UPrimitiveComponent;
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

	/** Replaces the bodies of Owner; shapes are relative to WorldTransform. */
	void SetBodies(const void* Owner, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings);
	void RemoveBodies(const void* Owner);
	bool HasBodies(const void* Owner) const;
	/** One body per shape, over all owners. */
	int32 GetNumBodies() const;

	bool LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** Hits sorted by distance, one per component and instance, ending at the first blocking one; true when one blocks. */
	bool LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** One result per component and instance that blocks or overlaps the channel; true when one blocks. */
	bool OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const;
	/** One result per component and instance of the given object types; true when any was found. */
	bool OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const;

private:
	TUniquePtr<FPhysSceneBodies> Bodies;
};

// The knobs of a scene query: what to ignore, which responses and which object types count.
#pragma once

#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Engine/EngineTypes.h"

class AActor;
class UPrimitiveComponent;

/** Names a query for profiling; the tag is kept on the parameters. */
#define SCENE_QUERY_STAT(QueryName) FName(TEXT(#QueryName))

#define ECC_TO_BITFIELD(x) (1 << (x))

struct ENGINE_API FCollisionQueryParams
{
	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr);

	/** Ignores every component the actor owns, including ones it gains after this call. */
	void AddIgnoredActor(const AActor* InIgnoreActor);
	void AddIgnoredActors(const TArray<AActor*>& InIgnoreActors);
	void AddIgnoredActors(const TArray<const AActor*>& InIgnoreActors);
	void AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent);
	void AddIgnoredComponents(const TArray<UPrimitiveComponent*>& InIgnoreComponents);
	void ClearIgnoredActors();
	void ClearIgnoredComponents();

	bool IsActorIgnored(const AActor* Actor) const;
	bool IsComponentIgnored(const UPrimitiveComponent* Component) const;
	const TArray<const AActor*>& GetIgnoredActors() const { return IgnoreActors; }
	const TArray<const UPrimitiveComponent*>& GetIgnoredComponents() const { return IgnoreComponents; }

	FName TraceTag;
	FName OwnerTag;
	/** Accepted; every shape here is simple collision, so both answer the same. */
	bool bTraceComplex = false;
	bool bFindInitialOverlaps = true;
	bool bReturnFaceIndex = false;
	bool bReturnPhysicalMaterial = false;
	bool bIgnoreBlocks = false;
	bool bIgnoreTouches = false;

	static FCollisionQueryParams DefaultQueryParam;

private:
	// The lists keep the order of adding; once a list is long, the set beside it holds the same
	// entries and keeps adding and every query's look-up constant time when thousands of actors
	// are ignored.
	TArray<const AActor*> IgnoreActors;
	TArray<const UPrimitiveComponent*> IgnoreComponents;
	TSet<const AActor*> IgnoreActorSet;
	TSet<const UPrimitiveComponent*> IgnoreComponentSet;
};

/** The trace's own response to each object type; a hit uses the weaker of it and the component's. */
struct ENGINE_API FCollisionResponseParams
{
	FCollisionResponseParams() = default;
	explicit FCollisionResponseParams(ECollisionResponse DefaultResponse) : CollisionResponse(DefaultResponse) {}
	explicit FCollisionResponseParams(const FCollisionResponseContainer& ResponseContainer) : CollisionResponse(ResponseContainer) {}

	FCollisionResponseContainer CollisionResponse;

	static FCollisionResponseParams DefaultResponseParam;
};

/** A set of object types (the channels components are of) for object-type queries. */
struct ENGINE_API FCollisionObjectQueryParams
{
	enum InitType
	{
		AllObjects,
		AllStaticObjects,
		AllDynamicObjects
	};

	FCollisionObjectQueryParams() = default;
	explicit FCollisionObjectQueryParams(ECollisionChannel QueryChannel) { AddObjectTypesToQuery(QueryChannel); }
	explicit FCollisionObjectQueryParams(int32 InObjectTypesToQuery) : ObjectTypesToQuery(InObjectTypesToQuery) {}
	explicit FCollisionObjectQueryParams(InitType QueryType);
	explicit FCollisionObjectQueryParams(const TArray<TEnumAsByte<ECollisionChannel>>& ObjectTypes);

	void AddObjectTypesToQuery(ECollisionChannel QueryChannel) { ObjectTypesToQuery |= ECC_TO_BITFIELD(QueryChannel); }
	void RemoveObjectTypesToQuery(ECollisionChannel QueryChannel) { ObjectTypesToQuery &= ~ECC_TO_BITFIELD(QueryChannel); }
	bool IsValid() const { return ObjectTypesToQuery != 0; }
	bool Contains(ECollisionChannel Channel) const { return (ObjectTypesToQuery & ECC_TO_BITFIELD(Channel)) != 0; }
	int32 GetQueryBitfield() const { return ObjectTypesToQuery; }

	static bool IsValidObjectQuery(ECollisionChannel QueryChannel) { return QueryChannel <= ECC_Destructible || (QueryChannel >= ECC_GameTraceChannel1 && QueryChannel <= ECC_GameTraceChannel18); }

	int32 ObjectTypesToQuery = 0;

	static FCollisionObjectQueryParams DefaultObjectQueryParam;
};

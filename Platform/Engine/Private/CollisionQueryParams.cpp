// Query parameters and shapes: the ignore lists and the defaults every query without its own starts from.
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

namespace
{
	// Short lists are searched in place, which allocates nothing; past this length a set beside
	// the list keeps adding and looking up constant time.
	constexpr int32 MaxUnindexedIgnores = 16;

	template <typename ElementType>
	bool ContainsIndexed(const TArray<ElementType>& List, const TSet<ElementType>& Index, ElementType Element)
	{
		// Up to 16 entries the set is still empty, so the list has to answer; beyond that the set
		// holds the same elements as the list.
		return List.Num() > MaxUnindexedIgnores ? Index.Contains(Element) : List.Contains(Element);
	}

	template <typename ElementType>
	void AddUniqueIndexed(TArray<ElementType>& List, TSet<ElementType>& Index, ElementType Element)
	{
		if (ContainsIndexed(List, Index, Element))
		{
			return;
		}
		List.Add(Element);
		// The 17th entry copies the whole list, itself included, into the set; from the 18th on,
		// only the new element is added. Both thresholds must match the one in ContainsIndexed, or
		// lookups would consult an incomplete set.
		if (List.Num() == MaxUnindexedIgnores + 1)
		{
			Index.Append(List);
		}
		else if (List.Num() > MaxUnindexedIgnores + 1)
		{
			Index.Add(Element);
		}
	}
}

FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
	: TraceTag(InTraceTag)
	, bTraceComplex(bInTraceComplex)
{
	// A null actor adds nothing, so the list then starts empty.
	AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* InIgnoreActor)
{
	if (InIgnoreActor != nullptr)
	{
		AddUniqueIndexed(IgnoreActors, IgnoreActorSet, InIgnoreActor);
	}
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<AActor*>& InIgnoreActors)
{
	for (const AActor* Actor : InIgnoreActors)
	{
		AddIgnoredActor(Actor);
	}
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<const AActor*>& InIgnoreActors)
{
	for (const AActor* Actor : InIgnoreActors)
	{
		AddIgnoredActor(Actor);
	}
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* InIgnoreComponent)
{
	if (InIgnoreComponent != nullptr)
	{
		AddUniqueIndexed(IgnoreComponents, IgnoreComponentSet, InIgnoreComponent);
	}
}

void FCollisionQueryParams::AddIgnoredComponents(const TArray<UPrimitiveComponent*>& InIgnoreComponents)
{
	for (const UPrimitiveComponent* Component : InIgnoreComponents)
	{
		AddIgnoredComponent(Component);
	}
}

void FCollisionQueryParams::ClearIgnoredActors()
{
	// List and set must be emptied together. Entries left in the set would come back once the list
	// grew past 16 again, and actors no longer listed would be reported as ignored.
	IgnoreActors.Reset();
	IgnoreActorSet.Reset();
}

void FCollisionQueryParams::ClearIgnoredComponents()
{
	IgnoreComponents.Reset();
	IgnoreComponentSet.Reset();
}

bool FCollisionQueryParams::IsActorIgnored(const AActor* Actor) const
{
	// Null is never ignored, which matches AddIgnoredActor refusing to store it.
	return Actor != nullptr && ContainsIndexed(IgnoreActors, IgnoreActorSet, Actor);
}

bool FCollisionQueryParams::IsComponentIgnored(const UPrimitiveComponent* Component) const
{
	return Component != nullptr && ContainsIndexed(IgnoreComponents, IgnoreComponentSet, Component);
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType QueryType)
{
	const ECollisionChannel Static[] = { ECC_WorldStatic };
	const ECollisionChannel Dynamic[] = { ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible };
	// AllObjects satisfies both conditions and so collects the static and the dynamic channels; a
	// type that matches neither leaves the query without any channel.
	if (QueryType == AllObjects || QueryType == AllStaticObjects)
	{
		for (const ECollisionChannel Channel : Static)
		{
			AddObjectTypesToQuery(Channel);
		}
	}
	if (QueryType == AllObjects || QueryType == AllDynamicObjects)
	{
		for (const ECollisionChannel Channel : Dynamic)
		{
			AddObjectTypesToQuery(Channel);
		}
	}
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(const TArray<TEnumAsByte<ECollisionChannel>>& ObjectTypes)
{
	for (const TEnumAsByte<ECollisionChannel>& Channel : ObjectTypes)
	{
		// GetValue unwraps the byte-sized enum that the array stores.
		AddObjectTypesToQuery(Channel.GetValue());
	}
}

bool FCollisionShape::IsNearlyZero() const
{
	switch (ShapeType)
	{
	case ECollisionShape::Box:
		// The largest side decides, so a box that is flat on one axis but wide on another does not
		// count as zero.
		return BoxHalfExtent.GetAbsMax() <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Sphere:
		return SphereRadius <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Capsule:
		// Only the radius counts: a capsule of radius 0 is nearly zero however tall it is, and can
		// be treated as a line.
		return CapsuleRadius <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Line:
		break;
	}
	// A line has no thickness and always ends up here.
	return true;
}

// Gives half-sizes, measured from the shape's centre along its own axes.
FVector FCollisionShape::GetExtent() const
{
	switch (ShapeType)
	{
	case ECollisionShape::Box:
		return BoxHalfExtent;
	case ECollisionShape::Sphere:
		return FVector(SphereRadius);
	case ECollisionShape::Capsule:
		// The half-height goes on Z alone: radius 34 and half-height 88 give (34, 34, 88).
		return FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight);
	case ECollisionShape::Line:
		break;
	}
	return FVector::ZeroVector;
}

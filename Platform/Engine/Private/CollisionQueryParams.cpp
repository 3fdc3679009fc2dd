// Query parameters and shapes: the ignore lists and the defaults every query without its own starts from.
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex, const AActor* InIgnoreActor)
	: TraceTag(InTraceTag)
	, bTraceComplex(bInTraceComplex)
{
	AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* InIgnoreActor)
{
	bool bAlreadyIgnored = false;
	if (InIgnoreActor != nullptr)
	{
		IgnoreActorSet.Add(InIgnoreActor, &bAlreadyIgnored);
		if (!bAlreadyIgnored)
		{
			IgnoreActors.Add(InIgnoreActor);
		}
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
	bool bAlreadyIgnored = false;
	if (InIgnoreComponent != nullptr)
	{
		IgnoreComponentSet.Add(InIgnoreComponent, &bAlreadyIgnored);
		if (!bAlreadyIgnored)
		{
			IgnoreComponents.Add(InIgnoreComponent);
		}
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
	return Actor != nullptr && IgnoreActorSet.Contains(Actor);
}

bool FCollisionQueryParams::IsComponentIgnored(const UPrimitiveComponent* Component) const
{
	return Component != nullptr && IgnoreComponentSet.Contains(Component);
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType QueryType)
{
	const ECollisionChannel Static[] = { ECC_WorldStatic };
	const ECollisionChannel Dynamic[] = { ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible };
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
		AddObjectTypesToQuery(Channel.GetValue());
	}
}

bool FCollisionShape::IsNearlyZero() const
{
	switch (ShapeType)
	{
	case ECollisionShape::Box:
		return BoxHalfExtent.GetAbsMax() <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Sphere:
		return SphereRadius <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Capsule:
		return CapsuleRadius <= KINDA_SMALL_NUMBER;
	case ECollisionShape::Line:
		break;
	}
	return true;
}

FVector FCollisionShape::GetExtent() const
{
	switch (ShapeType)
	{
	case ECollisionShape::Box:
		return BoxHalfExtent;
	case ECollisionShape::Sphere:
		return FVector(SphereRadius);
	case ECollisionShape::Capsule:
		return FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight);
	case ECollisionShape::Line:
		break;
	}
	return FVector::ZeroVector;
}

/*
 * Works out how much damage an actor takes and tells its listeners. TakeDamage looks at the
 * event's type, lets the point or radial step adjust the amount, and then notifies from the
 * specific to the general: the typed receiver, the any-damage receiver and last the delegate.
 * Radial damage is scaled by the distance from the origin to the nearest hit, and the event types
 * can each supply a representative hit and impulse direction.
 */
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/DamageType.h"
#include "Engine/EngineTypes.h"

float FRadialDamageParams::GetDamageScale(float DistanceFromEpicenter) const
{
	const float ValidatedInnerRadius = FMath::Max(0.f, InnerRadius);
	// Outer is raised to at least inner. When they are equal, the two tests below answer for every
	// distance, so the division further down can't be by zero.
	const float ValidatedOuterRadius = FMath::Max(OuterRadius, ValidatedInnerRadius);
	const float ValidatedDist = FMath::Max(0.f, DistanceFromEpicenter);
	if (ValidatedDist >= ValidatedOuterRadius)
	{
		return 0.f;
	}
	if (DamageFalloff == 0.f || ValidatedDist <= ValidatedInnerRadius)
	{
		return 1.f;
	}
	// With inner 100, outer 300 and distance 200, Linear is 0.5, and a falloff of 2 makes the
	// scale 0.25.
	const float Linear = 1.f - (ValidatedDist - ValidatedInnerRadius) / (ValidatedOuterRadius - ValidatedInnerRadius);
	return FMath::Pow(Linear, DamageFalloff);
}

void FDamageEvent::GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const
{
	OutHitInfo = FHitResult();
	if (HitActor)
	{
		OutHitInfo.Location = HitActor->GetActorLocation();
		OutHitInfo.ImpactPoint = OutHitInfo.Location;
		OutHitInfo.Normal = FVector(0.f, 0.f, 1.f);
		OutHitInfo.ImpactNormal = OutHitInfo.Normal;
		// Pushes from the instigator towards the actor, or nowhere without an instigator. The hit
		// is taken at the actor's location with an upward normal, as a plain event has no contact
		// data.
		OutImpulseDir = HitInstigator ? (HitActor->GetActorLocation() - HitInstigator->GetActorLocation()).GetSafeNormal() : FVector::ZeroVector;
	}
}

void FPointDamageEvent::GetBestHitInfo(const AActor* /*HitActor*/, const AActor* /*HitInstigator*/, FHitResult& OutHitInfo, FVector& OutImpulseDir) const
{
	OutHitInfo = HitInfo;
	OutImpulseDir = ShotDirection;
}

void FRadialDamageEvent::GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const
{
	if (ComponentHits.Num() == 0)
	{
		FDamageEvent::GetBestHitInfo(HitActor, HitInstigator, OutHitInfo, OutImpulseDir);
		return;
	}
	int32 Best = 0;
	for (int32 Index = 1; Index < ComponentHits.Num(); ++Index)
	{
		// Squared distances order the same as real ones. On a tie the earlier hit stays.
		if (FVector::DistSquared(Origin, ComponentHits[Index].ImpactPoint) < FVector::DistSquared(Origin, ComponentHits[Best].ImpactPoint))
		{
			Best = Index;
		}
	}
	OutHitInfo = ComponentHits[Best];
	OutImpulseDir = (OutHitInfo.ImpactPoint - Origin).GetSafeNormal();
}

float AActor::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent, AController* EventInstigator, AActor* DamageCauser)
{
	float ActualDamage = DamageAmount;
	// An event without a damage type uses the base type, so the receivers get a default object
	// either way.
	UClass* DamageTypeClass = DamageEvent.DamageTypeClass.Get() ? DamageEvent.DamageTypeClass.Get() : UDamageType::StaticClass();
	const UDamageType* DamageTypeCDO = DamageTypeClass->GetDefaultObject<UDamageType>();

	// The type test must come before the cast, which checks nothing itself. An event of neither
	// type goes on to the any-damage step with its amount unchanged.
	if (DamageEvent.IsOfType(FPointDamageEvent::ClassID))
	{
		const FPointDamageEvent& PointDamageEvent = static_cast<const FPointDamageEvent&>(DamageEvent);
		ActualDamage = InternalTakePointDamage(ActualDamage, PointDamageEvent, EventInstigator, DamageCauser);
		if (ActualDamage != 0.f)
		{
			ReceivePointDamage(ActualDamage, DamageTypeCDO, PointDamageEvent, EventInstigator, DamageCauser);
		}
	}
	else if (DamageEvent.IsOfType(FRadialDamageEvent::ClassID))
	{
		const FRadialDamageEvent& RadialDamageEvent = static_cast<const FRadialDamageEvent&>(DamageEvent);
		ActualDamage = InternalTakeRadialDamage(ActualDamage, RadialDamageEvent, EventInstigator, DamageCauser);
		if (ActualDamage != 0.f)
		{
			ReceiveRadialDamage(ActualDamage, DamageTypeCDO, RadialDamageEvent, EventInstigator, DamageCauser);
		}
	}

	// Zero silences every notification, while a negative amount still passes.
	if (ActualDamage != 0.f)
	{
		ReceiveAnyDamage(ActualDamage, DamageTypeCDO, EventInstigator, DamageCauser);
		OnTakeAnyDamage.Broadcast(this, ActualDamage, DamageTypeCDO, EventInstigator, DamageCauser);
	}
	return ActualDamage;
}

float AActor::InternalTakeRadialDamage(float Damage, const FRadialDamageEvent& RadialDamageEvent, AController* /*EventInstigator*/, AActor* /*DamageCauser*/)
{
	float ActualDamage = Damage;
	// Without hits the event says nothing about distance, and the damage passes unscaled.
	if (RadialDamageEvent.ComponentHits.Num() > 0)
	{
		float ClosestHitDistSq = BIG_NUMBER;
		for (const FHitResult& Hit : RadialDamageEvent.ComponentHits)
		{
			ClosestHitDistSq = FMath::Min(ClosestHitDistSq, FVector::DistSquared(RadialDamageEvent.Origin, Hit.ImpactPoint));
		}
		const float Scale = RadialDamageEvent.Params.GetDamageScale(FMath::Sqrt(ClosestHitDistSq));
		// The scale blends from MinimumDamage up to the full amount: damage 80, minimum 10 and
		// scale 0.25 give 27.5. At or beyond the outer radius the result is therefore
		// MinimumDamage, not zero.
		ActualDamage = FMath::Lerp(RadialDamageEvent.Params.MinimumDamage, ActualDamage, FMath::Max(0.f, Scale));
	}
	return ActualDamage;
}

// What a hit carries to TakeDamage: a plain event, a point hit or a radial blast.
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "Engine/HitResult.h"
#include "GameFramework/DamageType.h"

struct ENGINE_API FDamageEvent
{
	FDamageEvent() = default;
	explicit FDamageEvent(TSubclassOf<UDamageType> InDamageTypeClass)
		: DamageTypeClass(InDamageTypeClass)
	{
	}
	virtual ~FDamageEvent() = default;
	FDamageEvent(const FDamageEvent&) = default;
	FDamageEvent& operator=(const FDamageEvent&) = default;

	TSubclassOf<UDamageType> DamageTypeClass;

	static const int32 ClassID = 0;
	virtual int32 GetTypeID() const { return FDamageEvent::ClassID; }
	/** True for this event's own type and every type it derives from. */
	virtual bool IsOfType(int32 InID) const { return FDamageEvent::ClassID == InID; }

	/** The hit on HitActor that best stands for this event, and the direction of the impulse. */
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const;
};

struct ENGINE_API FPointDamageEvent : public FDamageEvent
{
	FPointDamageEvent() = default;
	FPointDamageEvent(float InDamage, const FHitResult& InHitInfo, const FVector& InShotDirection, TSubclassOf<UDamageType> InDamageTypeClass)
		: FDamageEvent(InDamageTypeClass), Damage(InDamage), ShotDirection(InShotDirection), HitInfo(InHitInfo)
	{
	}

	float Damage = 0.f;
	FVector ShotDirection = FVector::ZeroVector;
	FHitResult HitInfo;

	static const int32 ClassID = 1;
	virtual int32 GetTypeID() const override { return FPointDamageEvent::ClassID; }
	virtual bool IsOfType(int32 InID) const override { return FPointDamageEvent::ClassID == InID || FDamageEvent::IsOfType(InID); }
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const override;
};

/** A blast's strength over distance: full inside InnerRadius, falling to MinimumDamage at OuterRadius. */
struct ENGINE_API FRadialDamageParams
{
	FRadialDamageParams() = default;
	FRadialDamageParams(float InBaseDamage, float InMinimumDamage, float InInnerRadius, float InOuterRadius, float InDamageFalloff)
		: BaseDamage(InBaseDamage), MinimumDamage(InMinimumDamage), InnerRadius(InInnerRadius), OuterRadius(InOuterRadius), DamageFalloff(InDamageFalloff)
	{
	}
	FRadialDamageParams(float InBaseDamage, float InInnerRadius, float InOuterRadius, float InDamageFalloff)
		: BaseDamage(InBaseDamage), InnerRadius(InInnerRadius), OuterRadius(InOuterRadius), DamageFalloff(InDamageFalloff)
	{
	}

	float BaseDamage = 0.f;
	float MinimumDamage = 0.f;
	float InnerRadius = 0.f;
	float OuterRadius = 0.f;
	float DamageFalloff = 1.f;

	float GetMaxRadius() const { return FMath::Max(FMath::Max(InnerRadius, OuterRadius), 0.f); }
	/**
	 * 1 inside the inner radius or without falloff, 0 at and beyond the outer radius, and between
	 * them (1 - (d - Inner) / (Outer - Inner)) raised to DamageFalloff.
	 */
	float GetDamageScale(float DistanceFromEpicenter) const;
};

struct ENGINE_API FRadialDamageEvent : public FDamageEvent
{
	FRadialDamageParams Params;
	FVector Origin = FVector::ZeroVector;
	/** The components of the damaged actor that the blast reached. */
	TArray<FHitResult> ComponentHits;

	static const int32 ClassID = 2;
	virtual int32 GetTypeID() const override { return FRadialDamageEvent::ClassID; }
	virtual bool IsOfType(int32 InID) const override { return FRadialDamageEvent::ClassID == InID || FDamageEvent::IsOfType(InID); }
	virtual void GetBestHitInfo(const AActor* HitActor, const AActor* HitInstigator, FHitResult& OutHitInfo, FVector& OutImpulseDir) const override;
};

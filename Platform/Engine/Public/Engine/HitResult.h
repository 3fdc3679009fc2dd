// What a trace found: where, on what, and how far along the trace.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class AActor;
class UPrimitiveComponent;

/**
 * One hit of a line trace. A trace that starts inside a shape reports that shape at once:
 * bStartPenetrating is true, Time and Distance are 0, Location and ImpactPoint are the trace start,
 * and Normal and ImpactNormal point against the trace direction (for a trace of no length, up).
 */
struct ENGINE_API FHitResult
{
	FHitResult() { Init(); }
	explicit FHitResult(float InTime)
	{
		Init();
		Time = InTime;
	}
	FHitResult(const FVector& Start, const FVector& End) { Init(Start, End); }

	void Init() { *this = FHitResult(EForceInit::ForceInit); }
	void Init(const FVector& Start, const FVector& End)
	{
		Init();
		TraceStart = Start;
		TraceEnd = End;
	}
	void Reset(float InTime = 1.f, bool bPreserveTraceData = true)
	{
		const FVector SavedStart = TraceStart;
		const FVector SavedEnd = TraceEnd;
		Init();
		Time = InTime;
		if (bPreserveTraceData)
		{
			TraceStart = SavedStart;
			TraceEnd = SavedEnd;
		}
	}

	AActor* GetActor() const { return Actor.Get(); }
	UPrimitiveComponent* GetComponent() const { return Component.Get(); }
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }

	int32 FaceIndex = INDEX_NONE;
	/** Fraction of the way from TraceStart to TraceEnd, 0 to 1. */
	float Time = 1.f;
	float Distance = 0.f;
	FVector Location = FVector::ZeroVector;
	FVector ImpactPoint = FVector::ZeroVector;
	FVector Normal = FVector::ZeroVector;
	FVector ImpactNormal = FVector::ZeroVector;
	FVector TraceStart = FVector::ZeroVector;
	FVector TraceEnd = FVector::ZeroVector;
	float PenetrationDepth = 0.f;
	/** The instance index for instanced meshes, else INDEX_NONE. */
	int32 Item = INDEX_NONE;
	uint8 ElementIndex = 0;
	bool bBlockingHit = false;
	bool bStartPenetrating = false;
	TWeakObjectPtr<AActor> Actor;
	TWeakObjectPtr<UPrimitiveComponent> Component;
	FName BoneName = NAME_None;
	FName MyBoneName = NAME_None;

private:
	explicit FHitResult(EForceInit) {}
};

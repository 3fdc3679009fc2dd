// What a trace found: where, on what, and how far along the trace.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "HitResult.generated.h"

class AActor;
class UPrimitiveComponent;

/**
 * One hit of a line trace. A trace that starts inside a shape reports that shape at once:
 * bStartPenetrating is true, Time and Distance are 0, Location and ImpactPoint are the trace start,
 * and Normal and ImpactNormal point against the trace direction (for a trace of no length, up).
 */
USTRUCT(BlueprintType)
struct ENGINE_API FHitResult
{
	GENERATED_BODY()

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

	UPROPERTY()
	int32 FaceIndex = INDEX_NONE;
	/** Fraction of the way from TraceStart to TraceEnd, 0 to 1. */
	UPROPERTY()
	float Time = 1.f;
	UPROPERTY()
	float Distance = 0.f;
	UPROPERTY()
	FVector Location = FVector::ZeroVector;
	UPROPERTY()
	FVector ImpactPoint = FVector::ZeroVector;
	UPROPERTY()
	FVector Normal = FVector::ZeroVector;
	UPROPERTY()
	FVector ImpactNormal = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceStart = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceEnd = FVector::ZeroVector;
	UPROPERTY()
	float PenetrationDepth = 0.f;
	/** The instance index for instanced meshes, else INDEX_NONE. */
	UPROPERTY()
	int32 Item = INDEX_NONE;
	UPROPERTY()
	uint8 ElementIndex = 0;
	UPROPERTY()
	bool bBlockingHit = false;
	UPROPERTY()
	bool bStartPenetrating = false;
	UPROPERTY()
	TWeakObjectPtr<AActor> Actor;
	UPROPERTY()
	TWeakObjectPtr<UPrimitiveComponent> Component;
	UPROPERTY()
	FName BoneName = NAME_None;
	UPROPERTY()
	FName MyBoneName = NAME_None;

private:
	explicit FHitResult(EForceInit) {}
};

// Moving an updated component by sweeps: stop short of what blocks, slide along it, move out of
// what it starts inside of.
#include "GameFramework/MovementComponent.h"
#include "GameFramework/Actor.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Components/BoxComponent.h"
#include "Engine/World.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

namespace
{
	/** How far a move stops short of what it hit, so that the next sweep does not start touching it. */
	constexpr float HitPullBackDistance = 0.1f;
	/** How far past the surface a move out of geometry goes. */
	constexpr float PenetrationPullbackDistance = 0.125f;
	// Bounds both loops below: the sweeps that look past bodies being left, and the steps that
	// move out of bodies.
	constexpr int32 MaxPenetrationSteps = 4;

	// Sizes include the component's scale. For any other kind of primitive this returns false:
	// MoveUpdatedComponent then moves without a sweep, and ResolvePenetration gives up.
	bool GetSweepShape(const UPrimitiveComponent* Primitive, FCollisionShape& OutShape)
	{
		if (const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(Primitive))
		{
			OutShape = FCollisionShape::MakeCapsule(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight());
			return true;
		}
		if (const USphereComponent* Sphere = Cast<USphereComponent>(Primitive))
		{
			OutShape = FCollisionShape::MakeSphere(Sphere->GetScaledSphereRadius());
			return true;
		}
		if (const UBoxComponent* Box = Cast<UBoxComponent>(Primitive))
		{
			OutShape = FCollisionShape::MakeBox(Box->GetScaledBoxExtent());
			return true;
		}
		return false;
	}

	// Copies the primitive's own response to every channel, so that a sweep is blocked by what the
	// component itself treats as blocking.
	FCollisionResponseParams ResponsesOf(const UPrimitiveComponent& Primitive)
	{
		FCollisionResponseParams Params;
		for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
		{
			Params.CollisionResponse.SetResponse(static_cast<ECollisionChannel>(Channel), Primitive.GetCollisionResponseToChannel(static_cast<ECollisionChannel>(Channel)));
		}
		return Params;
	}
}

UMovementComponent::UMovementComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UMovementComponent::OnRegister()
{
	Super::OnRegister();
	// An updated component that was set before registration is kept; the root is only the default.
	if (bAutoRegisterUpdatedComponent && !UpdatedComponent && GetOwner())
	{
		SetUpdatedComponent(GetOwner()->GetRootComponent());
	}
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	UpdatedComponent = NewUpdatedComponent;
	// Null when the component is no primitive; its moves are then made without a sweep.
	UpdatedPrimitive = Cast<UPrimitiveComponent>(NewUpdatedComponent);
}

float UMovementComponent::GetGravityZ() const
{
	return -980.f;
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit)
{
	if (!UpdatedComponent)
	{
		if (OutHit)
		{
			*OutHit = FHitResult();
		}
		return false;
	}
	const FVector Start = UpdatedComponent->GetComponentLocation();
	FHitResult Hit(Start, Start + Delta);
	// Time is the fraction of Delta really made. It stays 1 when nothing blocks, and
	// SlideAlongSurface counts on that when it adds up its progress.
	Hit.Time = 1.f;
	FVector Applied = Delta;
	FCollisionShape Shape;
	UWorld* World = GetWorld();
	// When one of these conditions fails, the whole Delta is applied unswept. Leaving out tiny
	// deltas also keeps the division by Distance below away from zero.
	if (bSweep && World && UpdatedPrimitive && UpdatedPrimitive->IsQueryCollisionEnabled() && GetSweepShape(UpdatedPrimitive, Shape) && !Delta.IsNearlyZero(1e-6f))
	{
		FCollisionQueryParams Params(FName(TEXT("MoveComponent")), false, GetOwner());
		const FCollisionResponseParams Responses = ResponsesOf(*UpdatedPrimitive);
		// A start inside something the move leaves is no block: the sweep looks past it.
		for (int32 Attempt = 0; Attempt < MaxPenetrationSteps; ++Attempt)
		{
			FHitResult Test;
			if (!World->SweepSingleByChannel(Test, Start, Start + Delta, NewRotation, UpdatedPrimitive->GetCollisionObjectType(), Shape, Params, Responses))
			{
				break;
			}
			// The normal points out of the body, so a positive product means the move is leaving
			// it. Inside a floor with normal (0,0,1), a Delta of (0,0,5) gives 5: the floor is
			// ignored and the sweep repeated. If every attempt ends this way, the full Delta is
			// applied.
			if (Test.bStartPenetrating && FVector::DotProduct(Test.Normal, Delta) > 0.f)
			{
				Params.AddIgnoredComponent(Test.GetComponent());
				continue;
			}
			Hit = Test;
			const float Distance = Delta.Size();
			// A Delta of 10 units that hits at 0.5 is pulled back by 0.1 / 10 to 0.49, so 4.9
			// units are made. The clamp stops a hit closer than the pull-back distance from moving
			// the component backwards.
			Hit.Time = Hit.bStartPenetrating ? 0.f : FMath::Clamp(Hit.Time - HitPullBackDistance / Distance, 0.f, 1.f);
			Applied = Delta * Hit.Time;
			break;
		}
	}
	const FQuat OldRotation = UpdatedComponent->GetComponentQuat();
	// The new rotation is taken even when the move itself is blocked at once.
	UpdatedComponent->SetWorldLocationAndRotation(Start + Applied, NewRotation);
	if (OutHit)
	{
		*OutHit = Hit;
	}
	return !Applied.IsNearlyZero(0.f) || !OldRotation.Equals(NewRotation, 0.f);
}

bool UMovementComponent::SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit)
{
	bool bMoved = MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit);
	// A start inside a body made no progress, so the component is first pushed out and the whole
	// Delta tried again from there. OutHit then describes the second try.
	if (OutHit.bStartPenetrating && OutHit.bBlockingHit)
	{
		const FVector Adjustment = GetPenetrationAdjustment(OutHit);
		if (ResolvePenetration(Adjustment, OutHit, NewRotation))
		{
			bMoved |= MoveUpdatedComponent(Delta, NewRotation, bSweep, &OutHit);
		}
	}
	return bMoved;
}

FVector UMovementComponent::GetPenetrationAdjustment(const FHitResult& Hit) const
{
	if (!Hit.bStartPenetrating)
	{
		return FVector::ZeroVector;
	}
	// A depth of 2 gives a push of 2.125 along the normal; a negative depth counts as 0.
	return Hit.Normal * (FMath::Max(0.f, Hit.PenetrationDepth) + PenetrationPullbackDistance);
}

bool UMovementComponent::ResolvePenetration(const FVector& Adjustment, const FHitResult& /*Hit*/, const FQuat& NewRotation)
{
	FCollisionShape Shape;
	UWorld* World = GetWorld();
	if (!UpdatedComponent || !World || !UpdatedPrimitive || !GetSweepShape(UpdatedPrimitive, Shape))
	{
		return false;
	}
	const FCollisionQueryParams Params(FName(TEXT("ResolvePenetration")), false, GetOwner());
	const FCollisionResponseParams Responses = ResponsesOf(*UpdatedPrimitive);
	FVector Step = Adjustment;
	// Each step moves out of the deepest body; one between two bodies takes a step per body.
	for (int32 Attempt = 0; Attempt < MaxPenetrationSteps && !Step.IsNearlyZero(0.f); ++Attempt)
	{
		const FVector Location = UpdatedComponent->GetComponentLocation() + Step;
		// Set without a sweep, since the component is already inside something. It stays where the
		// last step put it, even when the result is false.
		UpdatedComponent->SetWorldLocationAndRotation(Location, NewRotation);
		FHitResult Test;
		if (!World->SweepSingleByChannel(Test, Location, Location, NewRotation, UpdatedPrimitive->GetCollisionObjectType(), Shape, Params, Responses) || !Test.bStartPenetrating)
		{
			return true;
		}
		Step = GetPenetrationAdjustment(Test);
	}
	return false;
}

FVector UMovementComponent::ComputeSlideVector(const FVector& Delta, const float Time, const FVector& Normal, const FHitResult& /*Hit*/) const
{
	// Time is the part of Delta still to be made. With Delta (10,0,-4), a floor normal of (0,0,1)
	// and Time 0.5, the slide is (5,0,0).
	return FVector::VectorPlaneProject(Delta, Normal) * Time;
}

void UMovementComponent::TwoWallAdjust(FVector& OutDelta, const FHitResult& Hit, const FVector& OldHitNormal) const
{
	const FVector Wanted = OutDelta;
	// OutDelta comes in as the whole slide that was just blocked, and Hit.Time says how much of it
	// was made.
	const float Remaining = 1.f - Hit.Time;
	if (FVector::DotProduct(OldHitNormal, Hit.Normal) <= 0.f)
	{
		// Two walls closing in: only the line where they meet is left to move along.
		const FVector Crease = FVector::CrossProduct(Hit.Normal, OldHitNormal).GetSafeNormal();
		// With normals (0,1,0) and (1,0,0) the crease is (0,0,-1); a wanted (0,-3,4) with half
		// remaining becomes (0,0,2). The crease's sign cancels out, as it is used twice. Directly
		// opposed normals have no crease and give zero.
		OutDelta = Crease * (FVector::DotProduct(Wanted, Crease) * Remaining);
	}
	else
	{
		OutDelta = ComputeSlideVector(Wanted, Remaining, Hit.Normal, Hit);
	}
	// A slide that turns against the wanted direction would send the component back and forth in a
	// corner, so it stops instead.
	if (FVector::DotProduct(OutDelta, Wanted) <= 0.f)
	{
		OutDelta = FVector::ZeroVector;
	}
}

float UMovementComponent::SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool /*bHandleImpact*/)
{
	if (!Hit.bBlockingHit)
	{
		return 0.f;
	}
	float PercentTimeApplied = 0.f;
	// Normal may refer to the normal inside Hit, which the next move overwrites, so it is copied
	// first.
	const FVector OldHitNormal = Normal;
	FVector SlideDelta = ComputeSlideVector(Delta, Time, Normal, Hit);
	// A Delta straight into the surface leaves nothing to slide along, and 0 is returned.
	if (FVector::DotProduct(SlideDelta, Delta) > 0.f)
	{
		const FQuat Rotation = UpdatedComponent->GetComponentQuat();
		SafeMoveUpdatedComponent(SlideDelta, Rotation, true, Hit);
		const float FirstHitPercent = Hit.Time;
		PercentTimeApplied = FirstHitPercent;
		if (Hit.IsValidBlockingHit())
		{
			TwoWallAdjust(SlideDelta, Hit, OldHitNormal);
			// Checked against the original Delta as well, so that two deflections together cannot
			// turn the move around.
			if (!SlideDelta.IsNearlyZero(1e-3f) && FVector::DotProduct(SlideDelta, Delta) > 0.f)
			{
				SafeMoveUpdatedComponent(SlideDelta, Rotation, true, Hit);
				// The second move covers only what the first left: with 0.4 made and then half of
				// the rest, 0.5 * 0.6 adds 0.3, for 0.7 in all.
				const float SecondHitPercent = Hit.Time * (1.f - FirstHitPercent);
				PercentTimeApplied += SecondHitPercent;
			}
		}
		return FMath::Clamp(PercentTimeApplied, 0.f, 1.f);
	}
	return 0.f;
}

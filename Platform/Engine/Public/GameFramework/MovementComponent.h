// A component that moves another one, its updated component, usually its owner's root.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "MovementComponent.generated.h"

class USceneComponent;
class UPrimitiveComponent;

UCLASS(Abstract)
class ENGINE_API UMovementComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UMovementComponent();

	/** The component to move; its owner's root is taken at registration when none is set. */
	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);

	/** The world's gravity (-980) times nothing: movement components scale it as they need. */
	virtual float GetGravityZ() const;
	virtual float GetMaxSpeed() const { return 0.f; }
	virtual void StopMovementImmediately() { Velocity = FVector::ZeroVector; }

	/**
	 * Moves the updated component by Delta, sweeping its collision shape when bSweep: the move stops
	 * just short of the first blocking hit, which OutHit then describes. Returns whether it moved.
	 */
	bool MoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit = nullptr);
	/** MoveUpdatedComponent, but a move that starts inside geometry first moves out of it and tries again. */
	bool SafeMoveUpdatedComponent(const FVector& Delta, const FQuat& NewRotation, bool bSweep, FHitResult& OutHit);
	/** Moves along the surface that was hit for what is left of the move; returns the part of Time used. */
	virtual float SlideAlongSurface(const FVector& Delta, float Time, const FVector& Normal, FHitResult& Hit, bool bHandleImpact = false);
	virtual FVector ComputeSlideVector(const FVector& Delta, const float Time, const FVector& Normal, const FHitResult& Hit) const;
	/** Turns a slide that ran into a second surface into one along the crease of both. */
	virtual void TwoWallAdjust(FVector& Delta, const FHitResult& Hit, const FVector& OldHitNormal) const;
	/** How far out of what Hit began inside of, along its normal. */
	virtual FVector GetPenetrationAdjustment(const FHitResult& Hit) const;
	/** Moves the updated component out of the geometry it starts inside of; true when it is then free. */
	virtual bool ResolvePenetration(const FVector& Adjustment, const FHitResult& Hit, const FQuat& NewRotation);

	UPROPERTY(BlueprintReadOnly, Transient, Category=MovementComponent)
	USceneComponent* UpdatedComponent = nullptr;

	UPROPERTY(BlueprintReadOnly, Transient, Category=MovementComponent)
	UPrimitiveComponent* UpdatedPrimitive = nullptr;

	/** Current velocity of the updated component, in units per second. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Velocity)
	FVector Velocity = FVector::ZeroVector;

	UPROPERTY(EditDefaultsOnly, BlueprintReadWrite, Category=MovementComponent)
	bool bAutoRegisterUpdatedComponent = true;

protected:
	virtual void OnRegister() override;
};

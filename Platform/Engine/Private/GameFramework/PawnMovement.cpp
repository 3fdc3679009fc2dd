// A pawn's movement input, gathered until its movement component consumes it, and the rotation
// that follows the controller's.
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/Controller.h"
#include "Components/SceneComponent.h"

UPawnMovementComponent* APawn::GetMovementComponent() const
{
	// Searched for on each call rather than cached, so the answer follows the components the pawn
	// has now.
	return FindComponentByClass<UPawnMovementComponent>();
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	if (UPawnMovementComponent* MovementComponent = GetMovementComponent())
	{
		// The component hands the input back to its PawnOwner, so both branches end in
		// ControlInputVector. A component without a PawnOwner drops it.
		MovementComponent->AddInputVector(WorldDirection * ScaleValue, bForce);
	}
	else
	{
		Internal_AddMovementInput(WorldDirection * ScaleValue, bForce);
	}
}

FVector APawn::ConsumeMovementInputVector()
{
	if (UPawnMovementComponent* MovementComponent = GetMovementComponent())
	{
		return MovementComponent->ConsumeInputVector();
	}
	return Internal_ConsumeMovementInputVector();
}

void APawn::Internal_AddMovementInput(FVector WorldAccel, bool /*bForce*/)
{
	// Inputs add up without a limit: (1,0,0) and (0,1,0) leave (1,1,0), which is longer than 1.
	ControlInputVector += WorldAccel;
}

FVector APawn::Internal_ConsumeMovementInputVector()
{
	// Kept for GetLastInputVector. Consuming twice with no new input in between returns zero the
	// second time and clears the last vector too.
	LastControlInputVector = ControlInputVector;
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

void APawn::FaceRotation(FRotator NewControlRotation, float /*DeltaTime*/)
{
	if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
	{
		return;
	}
	const FRotator Current = GetActorRotation();
	// An axis that does not follow the controller keeps the actor's own angle; with only yaw
	// enabled, pitch and roll stay as they are.
	const FRotator Target(
		bUseControllerRotationPitch ? NewControlRotation.Pitch : Current.Pitch,
		bUseControllerRotationYaw ? NewControlRotation.Yaw : Current.Yaw,
		bUseControllerRotationRoll ? NewControlRotation.Roll : Current.Roll);
	if (!Target.Equals(Current, 0.f))
	{
		SetActorRotation(Target);
	}
}

void APawn::PostNetReceiveVelocity(const FVector& NewVelocity)
{
	// Only a simulated proxy takes the received velocity; in other roles the component's own value
	// stands.
	if (GetLocalRole() == ROLE_SimulatedProxy)
	{
		if (UPawnMovementComponent* MovementComponent = GetMovementComponent())
		{
			MovementComponent->Velocity = NewVelocity;
		}
	}
}

FVector APawn::GetVelocity() const
{
	const UPawnMovementComponent* MovementComponent = GetMovementComponent();
	return MovementComponent ? MovementComponent->Velocity : FVector::ZeroVector;
}

void UPawnMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	Super::SetUpdatedComponent(NewUpdatedComponent);
	// Null when the updated component belongs to no pawn; the input methods below then ignore
	// input and return zero.
	PawnOwner = NewUpdatedComponent ? Cast<APawn>(NewUpdatedComponent->GetOwner()) : nullptr;
}

void UPawnMovementComponent::AddInputVector(FVector WorldVector, bool bForce)
{
	if (PawnOwner)
	{
		PawnOwner->Internal_AddMovementInput(WorldVector, bForce);
	}
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
	return PawnOwner ? PawnOwner->Internal_GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::GetLastInputVector() const
{
	return PawnOwner ? PawnOwner->Internal_GetLastMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
	// Reading the input this way also empties it; GetPendingInputVector is the way to look without
	// consuming.
	return PawnOwner ? PawnOwner->Internal_ConsumeMovementInputVector() : FVector::ZeroVector;
}

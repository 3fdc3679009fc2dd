/*
 * Produces the view of a camera component and of any actor used as a view target. An actor hands
 * the request to its first usable camera, which may turn itself to its pawn's view before
 * reporting its transform and field of view. Without such a camera the actor's own eye point
 * serves.
 */
#include "Camera/CameraComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"

UCameraComponent::UCameraComponent()
{
}

void UCameraComponent::GetCameraView(float /*DeltaTime*/, FMinimalViewInfo& DesiredView)
{
	if (bUsePawnControlRotation)
	{
		// Only a local player's camera turns with the view: elsewhere the controller's rotation is
		// not the player's own look.
		const APawn* OwningPawn = Cast<APawn>(GetOwner());
		const AController* OwningController = OwningPawn ? OwningPawn->GetController() : nullptr;
		if (OwningController && OwningController->IsLocalController() && OwningController->IsPlayerController())
		{
			const FRotator PawnViewRotation = OwningPawn->GetViewRotation();
			if (!PawnViewRotation.Equals(GetComponentRotation()))
			{
				SetWorldRotation(PawnViewRotation);
			}
		}
	}
	// Read after the turn above, so that the view has this call's rotation and not the previous
	// one.
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	DesiredView.FOV = FieldOfView;
}

// ---- an actor as a view target

void AActor::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
	if (bFindCameraComponentWhenViewTarget)
	{
		TArray<UCameraComponent*> Cameras;
		GetComponents<UCameraComponent>(Cameras);
		for (UCameraComponent* Camera : Cameras)
		{
			if (Camera && Camera->IsActive() && Camera->IsRegistered())
			{
				Camera->GetCameraView(DeltaTime, OutResult);
				return;
			}
		}
	}
	// This path sets no field of view: OutResult keeps the one its caller put in.
	GetActorEyesViewPoint(OutResult.Location, OutResult.Rotation);
}

void AActor::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetActorLocation();
	OutRotation = GetActorRotation();
}

/*
 * Places the end of a camera arm behind its pivot and hands that end to attached children as a
 * socket transform. Registration and each tick both go through UpdateDesiredArmLocation, which
 * takes its rotation from GetTargetRotation, optionally shortens the arm with a sphere sweep, and
 * stores the result relative to the component. GetSocketTransform only reads that stored pair, so
 * it reflects the last update and not a change made since.
 */
#include "GameFramework/SpringArmComponent.h"
#include "GameFramework/Pawn.h"
#include "Engine/World.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"

const FName USpringArmComponent::SocketName(TEXT("SpringEndpoint"));

USpringArmComponent::USpringArmComponent()
{
	// After the owner has moved and turned in the frame, as the engine's arm does.
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PostPhysics;
}

void USpringArmComponent::OnRegister()
{
	Super::OnRegister();
	// No sweep here: the arm takes its full length until the first tick tests for collision.
	UpdateDesiredArmLocation(false, false, false, 0.f);
}

void USpringArmComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	UpdateDesiredArmLocation(bDoCollisionTest, false, false, DeltaTime);
}

FRotator USpringArmComponent::GetTargetRotation() const
{
	FRotator DesiredRot = GetComponentRotation();
	if (bUsePawnControlRotation)
	{
		if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
		{
			DesiredRot = OwningPawn->GetViewRotation();
		}
	}
	// With relative rotation, an axis that is not inherited takes the component's own relative
	// angle, even when the pawn's view supplied the others.
	if (!IsUsingAbsoluteRotation())
	{
		const FRotator LocalRelativeRotation = GetRelativeRotation();
		if (!bInheritPitch)
		{
			DesiredRot.Pitch = LocalRelativeRotation.Pitch;
		}
		if (!bInheritYaw)
		{
			DesiredRot.Yaw = LocalRelativeRotation.Yaw;
		}
		if (!bInheritRoll)
		{
			DesiredRot.Roll = LocalRelativeRotation.Roll;
		}
	}
	return DesiredRot;
}

void USpringArmComponent::UpdateDesiredArmLocation(bool bDoTrace, bool /*bDoLocationLag*/, bool /*bDoRotationLag*/, float /*DeltaTime*/)
{
	const FRotator DesiredRot = GetTargetRotation();
	const FVector ArmOrigin = GetComponentLocation() + TargetOffset;
	// The arm runs backwards along the view, and SocketOffset turns with it while TargetOffset
	// stays in world axes. With no rotation, a length of 300 and a SocketOffset of (0, 0, 50), the
	// end lies at (-300, 0, 50) from the origin.
	FVector DesiredLoc = ArmOrigin - DesiredRot.Vector() * TargetArmLength;
	DesiredLoc += DesiredRot.RotateVector(SocketOffset);

	FVector ResultLoc = DesiredLoc;
	bIsCameraFixed = false;
	UnfixedCameraPosition = DesiredLoc;
	const UWorld* World = GetWorld();
	if (bDoTrace && TargetArmLength != 0.f && World)
	{
		FCollisionQueryParams QueryParams(FName(TEXT("SpringArm")), false, GetOwner());
		FHitResult Result;
		World->SweepSingleByChannel(Result, ArmOrigin, DesiredLoc, FQuat::Identity, ProbeChannel, FCollisionShape::MakeSphere(ProbeSize), QueryParams);
		// Without lag the end goes straight to where the probe stopped.
		ResultLoc = Result.bBlockingHit ? Result.Location : DesiredLoc;
		bIsCameraFixed = ResultLoc != DesiredLoc;
	}

	const FTransform WorldCamTM(DesiredRot, ResultLoc);
	// Stored relative to the component, so the socket follows if the component moves between
	// updates.
	const FTransform RelCamTM = WorldCamTM.GetRelativeTransform(GetComponentTransform());
	RelativeSocketLocation = RelCamTM.GetLocation();
	RelativeSocketRotation = RelCamTM.GetRotation();
	UpdateChildTransforms();
}

FTransform USpringArmComponent::GetSocketTransform(FName InSocketName, ERelativeTransformSpace TransformSpace) const
{
	const FTransform RelativeTransform(RelativeSocketRotation, RelativeSocketLocation);
	switch (TransformSpace)
	{
	case RTS_World:
		return RelativeTransform * GetComponentTransform();
	case RTS_Actor:
	{
		const AActor* Owner = GetOwner();
		const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
		const FTransform SocketWorld = RelativeTransform * GetComponentTransform();
		return Root ? SocketWorld.GetRelativeTransform(Root->GetComponentTransform()) : SocketWorld;
	}
	case RTS_Component:
		return RelativeTransform;
	default:
		return Super::GetSocketTransform(InSocketName, TransformSpace);
	}
}

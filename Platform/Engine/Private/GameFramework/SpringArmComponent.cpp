#include "GameFramework/SpringArmComponent.h"
#include "GameFramework/Pawn.h"
#include "Engine/World.h"
#include "CollisionQueryParams.h"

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
	FVector DesiredLoc = ArmOrigin - DesiredRot.Vector() * TargetArmLength;
	DesiredLoc += DesiredRot.RotateVector(SocketOffset);

	FVector ResultLoc = DesiredLoc;
	bIsCameraFixed = false;
	UnfixedCameraPosition = DesiredLoc;
	const UWorld* World = GetWorld();
	if (bDoTrace && TargetArmLength != 0.f && World)
	{
		// The engine probes with a sphere of ProbeSize and stops at the sphere's centre. Until this
		// platform sweeps spheres, a line probe stands in, and the end stays ProbeSize short of the
		// surface along the probe.
		FCollisionQueryParams QueryParams(FName(TEXT("SpringArm")), false, GetOwner());
		FHitResult Result;
		if (World->LineTraceSingleByChannel(Result, ArmOrigin, DesiredLoc, ProbeChannel, QueryParams) && Result.bBlockingHit)
		{
			const FVector Probe = DesiredLoc - ArmOrigin;
			const float Length = Probe.Size();
			const float Reached = FMath::Max(0.f, Result.Time * Length - ProbeSize);
			ResultLoc = Length > KINDA_SMALL_NUMBER ? ArmOrigin + Probe / Length * Reached : ArmOrigin;
			bIsCameraFixed = !ResultLoc.Equals(DesiredLoc, 0.f);
		}
	}

	const FTransform WorldCamTM(DesiredRot, ResultLoc);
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

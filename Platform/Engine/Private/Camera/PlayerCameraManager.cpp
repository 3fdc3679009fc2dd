/*
 * Decides where a player sees from and keeps the player's view rotation within limits. A viewpoint
 * query resolves the current view target, falling back to the owning controller, and asks that
 * target for its camera; nothing is cached, so each query computes the view afresh. Rotation input
 * takes a separate path, where it is added and then limited axis by axis.
 */
#include "Camera/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"

namespace
{
	/** Angle within [Min, Max] going round the circle, as (-180, 180]; the nearer edge when outside. */
	float ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees)
	{
		// Working from the range's centre and half-width lets it cross zero: for 350 to 10 the
		// half-width is 10 and the centre 0, so 30 becomes 10 and 345 (-15) becomes -10. The width
		// is taken modulo 360, so 0 to 360 counts as zero width.
		const float MaxDelta = FRotator::ClampAxis(MaxAngleDegrees - MinAngleDegrees) * 0.5f;
		const float RangeCenter = FRotator::ClampAxis(MinAngleDegrees + MaxDelta);
		const float DeltaFromCenter = FRotator::NormalizeAxis(AngleDegrees - RangeCenter);
		if (DeltaFromCenter > MaxDelta)
		{
			return FRotator::NormalizeAxis(RangeCenter + MaxDelta);
		}
		if (DeltaFromCenter < -MaxDelta)
		{
			return FRotator::NormalizeAxis(RangeCenter - MaxDelta);
		}
		return FRotator::NormalizeAxis(AngleDegrees);
	}
}

APlayerCameraManager::APlayerCameraManager()
{
}

void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
	// The owner must be set first, because SetViewTarget falls back to it when given null.
	PCOwner = PC;
	SetViewTarget(PC);
}

AActor* APlayerCameraManager::GetViewTarget() const
{
	AActor* Target = ViewTarget.Target;
	if (IsValid(Target) && !Target->IsActorBeingDestroyed())
	{
		return Target;
	}
	return PCOwner;
}

void APlayerCameraManager::SetViewTarget(AActor* NewViewTarget)
{
	ViewTarget.Target = NewViewTarget ? NewViewTarget : PCOwner;
}

void APlayerCameraManager::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const
{
	AActor* Target = GetViewTarget();
	if (!Target || Target == PCOwner)
	{
		// Without a target of its own the player sees from its controller (its pawn's eyes, if any).
		if (PCOwner)
		{
			// The qualified name calls AController's version directly, bypassing any override in
			// the player controller.
			PCOwner->AController::GetPlayerViewPoint(OutCamLoc, OutCamRot);
		}
		else
		{
			OutCamLoc = GetActorLocation();
			OutCamRot = GetActorRotation();
		}
		return;
	}
	FMinimalViewInfo POV;
	// Set beforehand because a target without a camera may leave the field of view alone.
	POV.FOV = DefaultFOV;
	Target->CalcCamera(0.f, POV);
	OutCamLoc = POV.Location;
	OutCamRot = POV.Rotation;
}

FVector APlayerCameraManager::GetCameraLocation() const
{
	FVector Location;
	FRotator Rotation;
	GetCameraViewPoint(Location, Rotation);
	return Location;
}

FRotator APlayerCameraManager::GetCameraRotation() const
{
	FVector Location;
	FRotator Rotation;
	GetCameraViewPoint(Location, Rotation);
	return Rotation;
}

void APlayerCameraManager::ProcessViewRotation(float /*DeltaTime*/, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
	OutViewRotation += OutDeltaRot;
	// The input is used up here, so the same delta cannot be applied twice.
	OutDeltaRot = FRotator::ZeroRotator;
	LimitViewPitch(OutViewRotation, ViewPitchMin, ViewPitchMax);
	LimitViewYaw(OutViewRotation, ViewYawMin, ViewYawMax);
	LimitViewRoll(OutViewRotation, ViewRollMin, ViewRollMax);
}

void APlayerCameraManager::LimitViewPitch(FRotator& ViewRotation, float InViewPitchMin, float InViewPitchMax)
{
	// The limited angle is stored in the range 0 to 360: a pitch of -30 is kept as 330.
	ViewRotation.Pitch = FRotator::ClampAxis(ClampAngle(ViewRotation.Pitch, InViewPitchMin, InViewPitchMax));
}

void APlayerCameraManager::LimitViewYaw(FRotator& ViewRotation, float InViewYawMin, float InViewYawMax)
{
	ViewRotation.Yaw = FRotator::ClampAxis(ClampAngle(ViewRotation.Yaw, InViewYawMin, InViewYawMax));
}

void APlayerCameraManager::LimitViewRoll(FRotator& ViewRotation, float InViewRollMin, float InViewRollMax)
{
	ViewRotation.Roll = FRotator::ClampAxis(ClampAngle(ViewRotation.Roll, InViewRollMin, InViewRollMax));
}

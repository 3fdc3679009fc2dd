// A player's camera: which actor the player views the world through (its view target) and the point of
// view that gives, and the limits of the player's view rotation.
//
// The view point is computed when asked, from the view target as it is then: the first active camera
// component of the target, else the target's eyes (a pawn's eye height, its controller's rotation).
// The engine computes it once a frame, after the view target has ticked, and answers from that cache.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Camera/CameraTypes.h"
#include "PlayerCameraManager.generated.h"

class APlayerController;

/** The actor a camera views through, and the point of view it gave last. */
USTRUCT(BlueprintType)
struct ENGINE_API FTViewTarget
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=TViewTarget)
	AActor* Target = nullptr;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=TViewTarget)
	FMinimalViewInfo POV;
};

UCLASS(NotPlaceable, Transient, Blueprintable)
class ENGINE_API APlayerCameraManager : public AActor
{
	GENERATED_BODY()

public:
	APlayerCameraManager();

	/** The controller this camera belongs to. */
	UPROPERTY(Transient)
	APlayerController* PCOwner = nullptr;

	UPROPERTY(EditAnywhere, Category=CameraManager)
	float DefaultFOV = 90.f;

	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewPitchMin = -89.9f;
	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewPitchMax = 89.9f;
	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewYawMin = 0.f;
	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewYawMax = 359.999f;
	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewRollMin = -89.9f;
	UPROPERTY(EditAnywhere, Category=CameraManager)
	float ViewRollMax = 89.9f;

	/** Ties the camera to its controller; its view target starts as the controller itself. */
	virtual void InitializeFor(APlayerController* PC);

	/** The actor the player views through: the set target while it is alive, else the controller. */
	AActor* GetViewTarget() const;
	virtual void SetViewTarget(AActor* NewViewTarget);

	/** The player's point of view now (see above). */
	void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;
	FVector GetCameraLocation() const;
	FRotator GetCameraRotation() const;

	/** Adds the frame's look input to the view rotation and keeps it within the limits. */
	virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);
	/** Each axis clamped to its range, then given as an angle in [0, 360). */
	virtual void LimitViewPitch(FRotator& ViewRotation, float InViewPitchMin, float InViewPitchMax);
	virtual void LimitViewYaw(FRotator& ViewRotation, float InViewYawMin, float InViewYawMax);
	virtual void LimitViewRoll(FRotator& ViewRotation, float InViewRollMin, float InViewRollMax);

private:
	UPROPERTY(Transient)
	FTViewTarget ViewTarget;
};

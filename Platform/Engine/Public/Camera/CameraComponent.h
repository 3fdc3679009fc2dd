// A camera on an actor: when its actor is a player's view target, the first active camera component
// is where the player sees from (Camera/PlayerCameraManager.h).
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Camera/CameraTypes.h"
#include "CameraComponent.generated.h"

UCLASS(Blueprintable, ClassGroup=Camera)
class ENGINE_API UCameraComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UCameraComponent();

	/** The horizontal field of view, in degrees. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	float FieldOfView = 90.f;

	/**
	 * When the owner is a pawn, the camera looks along the pawn's view rotation (its controller's
	 * control rotation) instead of its own attached rotation; it turns when asked for its view.
	 */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=CameraSettings)
	bool bUsePawnControlRotation = false;

	void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }

	/** Where the camera is now and where it looks: its world location and rotation. */
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);
};

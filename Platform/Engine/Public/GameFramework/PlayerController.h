// The controller of a human player; local in standalone.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "PlayerController.generated.h"

UCLASS()
class ENGINE_API APlayerController : public AController
{
	GENERATED_BODY()

public:
	APlayerController();

	virtual bool IsLocalController() const override { return bIsLocalPlayerController; }
	bool IsLocalPlayerController() const { return bIsLocalPlayerController; }
	void SetIsLocalPlayerController(bool bLocal) { bIsLocalPlayerController = bLocal; }

	/** The test-set view point when one is set, else the controller's rule. */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
	/** Fixes the view point, as a camera manager would report it. */
	void SetViewPointOverride(const FVector& Location, const FRotator& Rotation);
	void ClearViewPointOverride() { bHasViewPointOverride = false; }

	/** The engine's ControllerId of the local player, or -1. */
	int32 GetLocalPlayerControllerId() const { return LocalPlayerControllerId; }
	void SetLocalPlayerControllerId(int32 Id) { LocalPlayerControllerId = Id; }

private:
	bool bIsLocalPlayerController = true;
	bool bHasViewPointOverride = false;
	FVector ViewPointLocation = FVector::ZeroVector;
	FRotator ViewPointRotation = FRotator::ZeroRotator;
	int32 LocalPlayerControllerId = -1;
};

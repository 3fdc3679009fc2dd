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

	/** The view point a test fixed, when one is set, else the controller's rule. */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;

private:
	// Whether the player is local is set by whatever logs it in (the gameplay statics, the network
	// layer); tests fix the view point through FPlayerTestAccess (GameFramework/PlayerTestAccess.h).
	friend class UGameplayStatics;
	friend class UNetDriver;
	friend class FNetworkHost;
	friend struct FPlayerTestAccess;

	void SetIsLocalPlayerController(bool bLocal) { bIsLocalPlayerController = bLocal; }
	/** The engine's ControllerId of the local player, or -1. */
	int32 GetLocalPlayerControllerId() const { return LocalPlayerControllerId; }
	void SetLocalPlayerControllerId(int32 Id) { LocalPlayerControllerId = Id; }
	/** Fixes the view point, as a camera manager would report it. */
	void SetViewPointOverride(const FVector& Location, const FRotator& Rotation);
	void ClearViewPointOverride() { bHasViewPointOverride = false; }

	bool bIsLocalPlayerController = true;
	bool bHasViewPointOverride = false;
	FVector ViewPointLocation = FVector::ZeroVector;
	FRotator ViewPointRotation = FRotator::ZeroRotator;
	int32 LocalPlayerControllerId = -1;
};

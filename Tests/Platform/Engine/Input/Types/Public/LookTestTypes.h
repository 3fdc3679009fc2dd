// A pawn played like the demonstration character: keys and axes bound directly, mouse and stick look,
// a first-person camera and a boom with a third-person camera; and a wall that blocks the camera.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "InputCoreTypes.h"
#include "Camera/CameraComponent.h"
#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/SpringArmComponent.h"
#include "LookTestTypes.generated.h"

/** A movement component that moves nothing and notes the control rotation each of its ticks saw. */
UCLASS()
class ULookTestMovement : public UPawnMovementComponent
{
	GENERATED_BODY()

public:
	TArray<FRotator> TickControlRotations;

	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
};

UCLASS()
class ALookTestPawn : public APawn
{
	GENERATED_BODY()

public:
	ALookTestPawn();

	UPROPERTY(VisibleAnywhere, Category=Test)
	USceneComponent* Root = nullptr;
	/** At (0, 0, 70), turning with the view. */
	UPROPERTY(VisibleAnywhere, Category=Test)
	UCameraComponent* FirstPersonCamera = nullptr;
	/** At (0, 0, 60): 340 long, end offset (0, 55, 30), turning with the view. */
	UPROPERTY(VisibleAnywhere, Category=Test)
	USpringArmComponent* CameraBoom = nullptr;
	/** On the boom's end; inactive at start. */
	UPROPERTY(VisibleAnywhere, Category=Test)
	UCameraComponent* ThirdPersonCamera = nullptr;
	UPROPERTY(VisibleAnywhere, Category=Test)
	ULookTestMovement* Movement = nullptr;

	/** What the bindings ran, in order: "E pressed", "MouseX=1.5", "R shift=1", ... */
	TArray<FString> Log;
	/** The control rotation each of the pawn's ticks saw. */
	TArray<FRotator> TickControlRotations;

	virtual void Tick(float DeltaSeconds) override;

protected:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

private:
	void Pressed(FKey Key) { Log.Add(Key.ToString() + TEXT(" pressed")); }
	void Released(FKey Key) { Log.Add(Key.ToString() + TEXT(" released")); }
	void RotatePressed();
	void Turn(float Value);
	void LookUp(float Value);
	void StickX(float Value);
	void StickY(float Value);
};

UCLASS()
class ALookTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ALookTestGameMode();
};

/** A 100 x 400 x 400 box that blocks every channel. */
UCLASS()
class ALookTestWall : public AActor
{
	GENERATED_BODY()

public:
	ALookTestWall();

	UPROPERTY(VisibleAnywhere, Category=Test)
	UBoxComponent* Box = nullptr;
};

/**
 * A character that walks as the demonstration's does: W, S, A and D polled each tick along the view's
 * yaw, mouse X turning the view.
 */
UCLASS()
class ALookTestWalker : public ACharacter
{
	GENERATED_BODY()

public:
	ALookTestWalker();

	virtual void Tick(float DeltaSeconds) override;

protected:
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;
};

UCLASS()
class ALookTestWalkerGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ALookTestWalkerGameMode();
};

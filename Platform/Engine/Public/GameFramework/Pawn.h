// An actor a controller can possess: the player's or an AI's body in the world.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Pawn.generated.h"

class AController;
class APlayerState;
class UInputComponent;
class UPawnMovementComponent;

UCLASS(Blueprintable)
class ENGINE_API APawn : public AActor
{
	GENERATED_BODY()

public:
	APawn();

	AController* GetController() const { return Controller; }
	template <class T>
	T* GetController() const
	{
		return Cast<T>(Controller);
	}
	APlayerState* GetPlayerState() const { return PlayerState; }
	template <class T>
	T* GetPlayerState() const
	{
		return Cast<T>(PlayerState);
	}
	void SetPlayerState(APlayerState* NewPlayerState) { PlayerState = NewPlayerState; }
	/** Possessed by a local player controller (in standalone every player controller is local). */
	bool IsLocallyControlled() const;
	bool IsPlayerControlled() const;

	/** Called by the controller when it takes this pawn. */
	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	/**
	 * The pawn's start on its local player's machine: when a local player controller holds it, makes
	 * its input component and has SetupPlayerInputComponent fill it (once: a kept component stays).
	 */
	virtual void PawnClientRestart();
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;
	/** Leaves its controller, which must not keep a pawn that is leaving the world. */
	virtual void Destroyed() override;

	/** The actor location raised by BaseEyeHeight. */
	virtual FVector GetPawnViewLocation() const;
	virtual void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
	/** The controller's rotation when possessed, else the actor's. */
	virtual FRotator GetViewRotation() const;
	FRotator GetControlRotation() const;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Camera)
	float BaseEyeHeight = 64.f;

	// ---- movement input

	/** The pawn's movement component: the first UPawnMovementComponent among its components. */
	virtual UPawnMovementComponent* GetMovementComponent() const;
	/**
	 * Adds WorldDirection x ScaleValue to the pending movement input, which the movement component
	 * consumes when it moves (or which stays pending without one).
	 */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
	/** The sum of the movement input added since the last consume. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	FVector GetPendingMovementInputVector() const { return ControlInputVector; }
	/** The input the last consume took. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	FVector GetLastMovementInputVector() const { return LastControlInputVector; }
	/** Returns the pending movement input and clears it. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	virtual FVector ConsumeMovementInputVector();

	void Internal_AddMovementInput(FVector WorldAccel, bool bForce = false);
	FVector Internal_GetPendingMovementInputVector() const { return ControlInputVector; }
	FVector Internal_GetLastMovementInputVector() const { return LastControlInputVector; }
	FVector Internal_ConsumeMovementInputVector();

	/** Turns the pawn to the controller's rotation on the axes that follow it (bUseControllerRotation*). */
	virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.f);
	/** A simulated pawn's movement component takes the velocity the server sent. */
	virtual void PostNetReceiveVelocity(const FVector& NewVelocity) override;
	virtual FVector GetVelocity() const override;

	/** The pawn's yaw follows the controller's. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Pawn)
	bool bUseControllerRotationPitch = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Pawn)
	bool bUseControllerRotationYaw = true;

	// ---- look input and the controller's rotation

	/** Look input for a local player's controller (times its InputYawScale); nothing otherwise. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	virtual void AddControllerYawInput(float Val);
	/** Look input for a local player's controller (times its InputPitchScale); nothing otherwise. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	virtual void AddControllerPitchInput(float Val);
	/** Look input for a local player's controller (times its InputRollScale); nothing otherwise. */
	UFUNCTION(BlueprintCallable, Category="Pawn|Input")
	virtual void AddControllerRollInput(float Val);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Pawn)
	bool bUseControllerRotationRoll = false;

	UPROPERTY(ReplicatedUsing=OnRep_Controller)
	AController* Controller = nullptr;

	UFUNCTION()
	virtual void OnRep_Controller();

protected:
	/** The input component for a local player: a UInputComponent named "PawnInputComponent0". */
	virtual UInputComponent* CreatePlayerInputComponent();
	/** Drops the bindings when the local player lets the pawn go. */
	virtual void DestroyPlayerInputComponent();
	/** Binds the player's keys on the new input component. */
	virtual void SetupPlayerInputComponent(UInputComponent* /*PlayerInputComponent*/) {}

private:
	friend class APlayerController;

	/** Movement input added since the last consume. */
	UPROPERTY(Transient)
	FVector ControlInputVector = FVector::ZeroVector;

	UPROPERTY(Transient)
	FVector LastControlInputVector = FVector::ZeroVector;

	UPROPERTY()
	APlayerState* PlayerState = nullptr;
};

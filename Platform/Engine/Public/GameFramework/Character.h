// A pawn that walks: an upright capsule as its root, moved by a character movement component.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"
#include "Engine/NetSerialization.h"
#include "Character.generated.h"

class UCapsuleComponent;
class UCharacterMovementComponent;
class UPawnMovementComponent;
class UPrimitiveComponent;

UCLASS(config=Game, BlueprintType)
class ENGINE_API ACharacter : public APawn
{
	GENERATED_BODY()

public:
	ACharacter();

	/** The name of the capsule the constructor makes as the root. */
	static FName CapsuleComponentName;
	/** The name of the character movement component the constructor makes. */
	static FName CharacterMovementComponentName;

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }
	virtual UPawnMovementComponent* GetMovementComponent() const override;

	/** Asks for a jump: the next move starts it when the character stands on a floor. */
	UFUNCTION(BlueprintCallable, Category=Character)
	virtual void Jump();

	/** Lets go of the jump input. */
	UFUNCTION(BlueprintCallable, Category=Character)
	virtual void StopJumping();

	/** Whether a jump could start now: on a floor, and no jump of this press made yet. */
	UFUNCTION(BlueprintCallable, Category=Character)
	bool CanJump() const;

	/** Before a move: starts the jump that was asked for, if it can. */
	virtual void CheckJumpInput(float DeltaTime);
	/** After a move: the press has been used. */
	virtual void ClearJumpInput(float DeltaTime);
	/** On landing: a new press may jump again. */
	virtual void ResetJumpState();
	virtual void Landed(const FHitResult& /*Hit*/) {}

	/** The jump input is held. */
	UPROPERTY(BlueprintReadOnly, Category=Character)
	bool bPressedJump = false;

	/** How many jumps may follow one another before landing. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category=Character)
	int32 JumpMaxCount = 1;

	/** The jumps made since the character last stood on a floor. */
	UPROPERTY(VisibleInstanceOnly, BlueprintReadOnly, Category=Character)
	int32 JumpCurrentCount = 0;

	/**
	 * One move of the owning client, sent unreliably every frame: its time stamp, its input (the
	 * movement input clamped to length 1), where the move left it, its view rotation (pitch and yaw
	 * as 16-bit angles in View, roll in a byte) and its flags (bit 0: jump held).
	 */
	UFUNCTION(Unreliable, Server, WithValidation)
	void ServerMove(float TimeStamp, FVector_NetQuantizeNormal InAccel, FVector_NetQuantize100 ClientLoc, uint8 CompressedMoveFlags, uint8 ClientRoll, uint32 View, UPrimitiveComponent* ClientMovementBase, FName ClientBaseBoneName, uint8 ClientMovementMode);

	/** The server's state after the owning client's move of TimeStamp, which the client had elsewhere. */
	UFUNCTION(Unreliable, Client)
	void ClientAdjustPosition(float TimeStamp, FVector NewLoc, FVector NewVel, UPrimitiveComponent* NewBase, FName NewBaseBoneName, bool bHasBase, bool bBaseRelativePosition, uint8 ServerMovementMode);

	virtual void PostNetReceiveLocationAndRotation() override;

private:
	UPROPERTY(Category=Character, VisibleAnywhere, BlueprintReadOnly, meta=(AllowPrivateAccess="true"))
	UCharacterMovementComponent* CharacterMovement = nullptr;

	UPROPERTY(Category=Character, VisibleAnywhere, BlueprintReadOnly, meta=(AllowPrivateAccess="true"))
	UCapsuleComponent* CapsuleComponent = nullptr;
};

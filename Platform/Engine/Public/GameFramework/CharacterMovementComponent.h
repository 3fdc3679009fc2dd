// The movement of a character: walking on floors, stepping up, falling and jumping, moved by the
// owning machine at once and checked by the server, which corrects the owner when they disagree.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Engine/NetSerialization.h"
#include "Templates/UniquePtr.h"
#include "CharacterMovementComponent.generated.h"

class ACharacter;
struct FCharacterClientMoves;
struct FCharacterServerMoves;

/** What a floor query found under the character. */
USTRUCT(BlueprintType)
struct ENGINE_API FFindFloorResult
{
	GENERATED_BODY()

	/** Something blocking was found below within the query's reach. */
	UPROPERTY(VisibleInstanceOnly, BlueprintReadOnly, Category=CharacterFloor)
	bool bBlockingHit = false;

	/** What was found can be stood on: not steeper than the walkable angle, and not a pawn. */
	UPROPERTY(VisibleInstanceOnly, BlueprintReadOnly, Category=CharacterFloor)
	bool bWalkableFloor = false;

	/** Distance from the bottom of the capsule down to the floor. */
	UPROPERTY(VisibleInstanceOnly, BlueprintReadOnly, Category=CharacterFloor)
	float FloorDist = 0.f;

	UPROPERTY(VisibleInstanceOnly, BlueprintReadOnly, Category=CharacterFloor)
	FHitResult HitResult;

	bool IsWalkableFloor() const { return bBlockingHit && bWalkableFloor; }
	void Clear() { *this = FFindFloorResult(); }
};

UCLASS()
class ENGINE_API UCharacterMovementComponent : public UPawnMovementComponent
{
	GENERATED_BODY()

public:
	UCharacterMovementComponent();
	virtual ~UCharacterMovementComponent() override;

	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent) override;
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	ACharacter* GetCharacterOwner() const { return CharacterOwner; }

	// ---- settings

	/** Sets the steepest floor, in degrees, the character may stand on (and the matching floor Z). */
	void SetWalkableFloorAngle(float InWalkableFloorAngle);
	float GetWalkableFloorAngle() const { return WalkableFloorAngle; }
	/** Sets the lowest normal Z of a floor the character may stand on (and the matching angle). */
	void SetWalkableFloorZ(float InWalkableFloorZ);
	float GetWalkableFloorZ() const { return WalkableFloorZ; }
	/** Whether the hit's surface is a floor: facing up no steeper than the walkable angle. */
	virtual bool IsWalkable(const FHitResult& Hit) const;

	// ---- state

	virtual void SetMovementMode(EMovementMode NewMovementMode, uint8 NewCustomMode = 0);
	bool IsFalling() const { return MovementMode == MOVE_Falling; }
	bool IsMovingOnGround() const { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }
	bool IsWalking() const { return MovementMode == MOVE_Walking; }
	virtual float GetMaxSpeed() const override;
	virtual float GetGravityZ() const override;
	/** The acceleration of the last move: its input, clamped to length 1, times MaxAcceleration. */
	FVector GetCurrentAcceleration() const { return Acceleration; }
	/** Starts a jump: vertical speed JumpZVelocity, falling. False when the character cannot jump. */
	virtual bool DoJump(bool bReplayingMoves);

	// ---- the network moves (the character's remote calls hand them on)

	/** The server's handling of one move of the owning client; see ACharacter::ServerMove. */
	virtual void ServerMove_Implementation(float TimeStamp, FVector_NetQuantizeNormal InAccel, FVector_NetQuantize100 ClientLoc, uint8 CompressedMoveFlags, uint8 ClientRoll, uint32 View, UPrimitiveComponent* ClientMovementBase, FName ClientBaseBoneName, uint8 ClientMovementMode);
	/** The owning client's handling of a correction: back to the server's state, then its newer moves again. */
	virtual void ClientAdjustPosition_Implementation(float TimeStamp, FVector NewLoc, FVector NewVel, UPrimitiveComponent* NewBase, FName NewBaseBoneName, bool bHasBase, bool bBaseRelativePosition, uint8 ServerMovementMode);

	/** The current movement mode; changes through SetMovementMode. */
	UPROPERTY(Category="Character Movement: MovementMode", BlueprintReadOnly)
	TEnumAsByte<EMovementMode> MovementMode = MOVE_Walking;

	UPROPERTY(Category="Character Movement (General Settings)", EditAnywhere, BlueprintReadWrite)
	float GravityScale = 1.f;

	/** The highest step the character walks up, in units. */
	UPROPERTY(Category="Character Movement: Walking", EditAnywhere, BlueprintReadWrite)
	float MaxStepHeight = 45.f;

	/** Vertical speed at the start of a jump. */
	UPROPERTY(Category="Character Movement: Jumping / Falling", EditAnywhere, BlueprintReadWrite)
	float JumpZVelocity = 420.f;

	/** Walking speed at full input. */
	UPROPERTY(Category="Character Movement: Walking", EditAnywhere, BlueprintReadWrite)
	float MaxWalkSpeed = 600.f;

	/** Acceleration at full input; while falling, AirControl of it steers. */
	UPROPERTY(Category="Character Movement (General Settings)", EditAnywhere, BlueprintReadWrite)
	float MaxAcceleration = 2048.f;

	/** The share of MaxAcceleration that input gives while falling. */
	UPROPERTY(Category="Character Movement: Jumping / Falling", EditAnywhere, BlueprintReadWrite)
	float AirControl = 0.05f;

	/** The longest simulation step; a longer move is run in steps of at most this. */
	UPROPERTY(Category="Character Movement (General Settings)", EditAnywhere, AdvancedDisplay)
	float MaxSimulationTimeStep = 0.05f;

	/** The floor the character last stood on (or found none). */
	UPROPERTY(Category="Character Movement: Walking", VisibleInstanceOnly, BlueprintReadOnly)
	FFindFloorResult CurrentFloor;

protected:
	virtual void OnRegister() override;

	/** One step of the character's own simulation: input, jump, the mode's physics. */
	virtual void PerformMovement(float DeltaTime);
	virtual void PhysWalking(float DeltaTime);
	virtual void PhysFalling(float DeltaTime);
	/** Follows the floor's slope, steps up what is low enough, slides along the rest. */
	virtual void MoveAlongFloor(const FVector& InVelocity, float DeltaSeconds);
	/** Tries to climb the barrier Hit; the character is where it was when this fails. */
	virtual bool StepUp(const FVector& GravDir, const FVector& Delta, const FHitResult& Hit);
	/** Looks for a floor below the capsule at CapsuleLocation, down to MaxStepHeight and a little more. */
	virtual void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult) const;
	/** Keeps the capsule a small, fixed gap above the floor it stands on. */
	virtual void AdjustFloorHeight();
	virtual void ProcessLanded(const FHitResult& Hit, float RemainingTime);

	UPROPERTY(Category="Character Movement: Walking", EditAnywhere, meta=(ClampMin="0.0", ClampMax="90.0", UIMin="0.0", UIMax="90.0"))
	float WalkableFloorAngle = 44.765842f;

	UPROPERTY(Category="Character Movement: Walking", VisibleAnywhere)
	float WalkableFloorZ = 0.71f;

	UPROPERTY(Transient)
	ACharacter* CharacterOwner = nullptr;

	/** The acceleration of the current move. */
	UPROPERTY()
	FVector Acceleration = FVector::ZeroVector;

private:
	friend class ACharacter;
	friend struct FMovementTestAccess;

	/** The owning client's move: simulate now, remember it, send it. */
	void ReplicateMoveToServer(float DeltaTime, const FVector& InputVector);
	/** One move as both ends run it: control rotation from the view, the input's acceleration, the jump flag. */
	void MoveAutonomous(float DeltaTime, const FVector& InputVector, bool bJumpPressed);
	/** On the server, each tick: the time the owner's moves may still be credited. */
	void AdvanceServerTimeCredit(float DeltaTime);
	/** The capsule's size, scaled; false without a capsule. */
	bool GetCapsuleSize(float& OutRadius, float& OutHalfHeight) const;
	/** A start inside geometry (a door closed on the character, something placed over it) moves out first. */
	void ResolveStartPenetration();
	bool IsValidLandingSpot(const FHitResult& Hit) const;
	/** Read back through FMovementTestAccess. */
	int32 GetNumCorrectionsSent() const;
	int32 GetNumCorrectionsReceived() const;
	int32 GetNumRefusedMoves() const;
	int32 GetNumSavedMoves() const;

	/** The input of the move being simulated: the movement input, clamped to length 1. */
	FVector MoveInput = FVector::ZeroVector;

	TUniquePtr<FCharacterClientMoves> ClientMoves;
	TUniquePtr<FCharacterServerMoves> ServerMoves;
};

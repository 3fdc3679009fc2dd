// The walking pawn: its capsule and movement component, the jump input, and the movement calls
// that hand on to the component.
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Components/CapsuleComponent.h"

FName ACharacter::CapsuleComponentName(TEXT("CollisionCylinder"));
FName ACharacter::CharacterMovementComponentName(TEXT("CharMoveComp"));

ACharacter::ACharacter()
{
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
	CapsuleComponent->InitCapsuleSize(34.f, 88.f);
	CapsuleComponent->SetCollisionProfileName(TEXT("Pawn"));
	RootComponent = CapsuleComponent;

	CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
	CharacterMovement->SetUpdatedComponent(CapsuleComponent);

	PrimaryActorTick.bCanEverTick = true;
	SetReplicates(true);
	SetReplicatingMovement(true);
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
	return CharacterMovement;
}

void ACharacter::Jump()
{
	bPressedJump = true;
}

void ACharacter::StopJumping()
{
	bPressedJump = false;
}

bool ACharacter::CanJump() const
{
	return CharacterMovement && JumpCurrentCount < JumpMaxCount && (JumpCurrentCount > 0 || CharacterMovement->IsMovingOnGround());
}

void ACharacter::CheckJumpInput(float /*DeltaTime*/)
{
	if (bPressedJump && CanJump() && CharacterMovement->DoJump(false))
	{
		++JumpCurrentCount;
	}
}

void ACharacter::ClearJumpInput(float /*DeltaTime*/)
{
	// A press starts one jump: held down, it does not jump again on landing.
	bPressedJump = false;
}

void ACharacter::ResetJumpState()
{
	bPressedJump = false;
	if (CharacterMovement && !CharacterMovement->IsFalling())
	{
		JumpCurrentCount = 0;
	}
}

bool ACharacter::ServerMove_Validate(float /*TimeStamp*/, FVector_NetQuantizeNormal /*InAccel*/, FVector_NetQuantize100 /*ClientLoc*/, uint8 /*CompressedMoveFlags*/, uint8 /*ClientRoll*/, uint32 /*View*/, UPrimitiveComponent* /*ClientMovementBase*/, FName /*ClientBaseBoneName*/, uint8 /*ClientMovementMode*/)
{
	// A bad move is refused by the movement component, keeping the connection: validation would drop it.
	return true;
}

void ACharacter::ServerMove_Implementation(float TimeStamp, FVector_NetQuantizeNormal InAccel, FVector_NetQuantize100 ClientLoc, uint8 CompressedMoveFlags, uint8 ClientRoll, uint32 View, UPrimitiveComponent* ClientMovementBase, FName ClientBaseBoneName, uint8 ClientMovementMode)
{
	if (CharacterMovement)
	{
		CharacterMovement->ServerMove_Implementation(TimeStamp, InAccel, ClientLoc, CompressedMoveFlags, ClientRoll, View, ClientMovementBase, ClientBaseBoneName, ClientMovementMode);
	}
}

void ACharacter::ClientAdjustPosition_Implementation(float TimeStamp, FVector NewLoc, FVector NewVel, UPrimitiveComponent* NewBase, FName NewBaseBoneName, bool bHasBase, bool bBaseRelativePosition, uint8 ServerMovementMode)
{
	if (CharacterMovement)
	{
		CharacterMovement->ClientAdjustPosition_Implementation(TimeStamp, NewLoc, NewVel, NewBase, NewBaseBoneName, bHasBase, bBaseRelativePosition, ServerMovementMode);
	}
}

void ACharacter::PostNetReceiveLocationAndRotation()
{
	Super::PostNetReceiveLocationAndRotation();
	if (CharacterMovement && GetLocalRole() == ROLE_SimulatedProxy)
	{
		// No smoothing: a simulated character stands where the server last put it.
		CharacterMovement->SetMovementMode(FMath::Abs(GetReplicatedMovement().LinearVelocity.Z) > 0.f ? MOVE_Falling : MOVE_Walking);
	}
}

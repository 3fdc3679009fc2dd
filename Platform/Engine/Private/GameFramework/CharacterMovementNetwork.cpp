// A character's network movement: the owning client moves at once and sends each move; the server
// moves the character again with its own code and limits and corrects the client when they differ.
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/Controller.h"
#include "Components/SceneComponent.h"
#include "CharacterNetworkMoves.h"

namespace
{
	/** The engine's MAXPOSITIONERRORSQUARED: a client off by more than the square root of 3 units is corrected. */
	constexpr float MaxPositionErrorSquared = 3.f;

	uint16 CompressAxisToShort(float Angle)
	{
		return static_cast<uint16>(FMath::RoundToInt(Angle * 65536.f / 360.f) & 0xFFFF);
	}

	float DecompressAxisFromShort(uint16 Angle)
	{
		return Angle * 360.f / 65536.f;
	}

	uint32 PackView(const FRotator& View)
	{
		return (static_cast<uint32>(CompressAxisToShort(View.Pitch)) << 16) | CompressAxisToShort(View.Yaw);
	}

	FRotator UnpackView(uint32 View, uint8 Roll)
	{
		return FRotator(DecompressAxisFromShort(static_cast<uint16>(View >> 16)), DecompressAxisFromShort(static_cast<uint16>(View & 0xFFFF)), Roll * 360.f / 256.f);
	}

	bool IsFiniteVector(const FVector& V)
	{
		return FMath::IsFinite(V.X) && FMath::IsFinite(V.Y) && FMath::IsFinite(V.Z);
	}

	EMovementMode ToMovementMode(uint8 Mode)
	{
		return Mode == MOVE_Falling ? MOVE_Falling : MOVE_Walking;
	}

	constexpr uint8 FlagJumpPressed = 0x01;
}

void UCharacterMovementComponent::ReplicateMoveToServer(float DeltaTime, const FVector& InputVector)
{
	FCharacterClientMoves& Moves = *ClientMoves;
	// The server takes the move's time from the time stamps and the input as the wire rounds it;
	// simulating with the same values keeps an honest client where the server puts it.
	const float TimeStamp = Moves.CurrentTimeStamp + DeltaTime;
	const float MoveDelta = FMath::Min(TimeStamp - Moves.CurrentTimeStamp, FCharacterServerMoves::MaxMoveDeltaTime);
	Moves.CurrentTimeStamp = TimeStamp;

	FCharacterSavedMove Move;
	Move.TimeStamp = TimeStamp;
	Move.DeltaTime = MoveDelta;
	Move.Input = FVector_NetQuantizeNormal::Quantized(InputVector);
	Move.bPressedJump = CharacterOwner->bPressedJump;
	if (const AController* Controller = CharacterOwner->GetController())
	{
		Move.ControlRotation = Controller->GetControlRotation();
	}
	MoveAutonomous(Move.DeltaTime, Move.Input, Move.bPressedJump);

	if (Moves.SavedMoves.Num() >= FCharacterClientMoves::MaxSavedMoves)
	{
		Moves.SavedMoves.RemoveAt(0);
	}
	Moves.SavedMoves.Add(Move);

	const FRotator View = Move.ControlRotation;
	const uint8 Roll = static_cast<uint8>(FMath::RoundToInt(View.Roll * 256.f / 360.f) & 0xFF);
	CharacterOwner->ServerMove(TimeStamp, FVector_NetQuantizeNormal(Move.Input), FVector_NetQuantize100(UpdatedComponent->GetComponentLocation()),
		Move.bPressedJump ? FlagJumpPressed : 0, Roll, PackView(View), nullptr, NAME_None, static_cast<uint8>(MovementMode.GetValue()));
}

void UCharacterMovementComponent::AdvanceServerTimeCredit(float DeltaTime)
{
	FCharacterServerMoves& Server = *ServerMoves;
	Server.TimeCredit = FMath::Min(Server.TimeCredit + DeltaTime, FCharacterServerMoves::MaxTimeCredit);
}

void UCharacterMovementComponent::ServerMove_Implementation(float TimeStamp, FVector_NetQuantizeNormal InAccel, FVector_NetQuantize100 ClientLoc, uint8 CompressedMoveFlags, uint8 ClientRoll, uint32 View, UPrimitiveComponent* /*ClientMovementBase*/, FName /*ClientBaseBoneName*/, uint8 /*ClientMovementMode*/)
{
	if (!CharacterOwner || !UpdatedComponent || !CharacterOwner->HasAuthority() || CharacterOwner->IsLocallyControlled())
	{
		return;
	}
	FCharacterServerMoves& Server = *ServerMoves;
	if (!FMath::IsFinite(TimeStamp) || !IsFiniteVector(InAccel) || !IsFiniteVector(ClientLoc))
	{
		++Server.NumRefusedMoves;
		return;
	}
	if (TimeStamp <= Server.CurrentClientTimeStamp)
	{
		// Older than a move already taken (or the same one again): its time was credited.
		return;
	}
	const float ClaimedDelta = TimeStamp - Server.CurrentClientTimeStamp;
	Server.CurrentClientTimeStamp = TimeStamp;
	// The client gets at most the time the server has seen pass, and at most a short move at once.
	const float DeltaTime = FMath::Min3(ClaimedDelta, FCharacterServerMoves::MaxMoveDeltaTime, Server.TimeCredit);
	Server.TimeCredit -= DeltaTime;

	AController* Controller = CharacterOwner->GetController();
	if (Controller)
	{
		Controller->SetControlRotation(UnpackView(View, ClientRoll));
	}
	const FVector Input = FVector(InAccel).GetClampedToMaxSize(1.f);
	if (DeltaTime > 0.f)
	{
		MoveAutonomous(DeltaTime, Input, (CompressedMoveFlags & FlagJumpPressed) != 0);
	}

	const FVector ServerLocation = UpdatedComponent->GetComponentLocation();
	if (FVector::DistSquared(ServerLocation, ClientLoc) > MaxPositionErrorSquared)
	{
		++Server.NumCorrectionsSent;
		CharacterOwner->ClientAdjustPosition(TimeStamp, ServerLocation, Velocity, nullptr, NAME_None, false, false, static_cast<uint8>(MovementMode.GetValue()));
	}
}

void UCharacterMovementComponent::ClientAdjustPosition_Implementation(float TimeStamp, FVector NewLoc, FVector NewVel, UPrimitiveComponent* /*NewBase*/, FName /*NewBaseBoneName*/, bool /*bHasBase*/, bool /*bBaseRelativePosition*/, uint8 ServerMovementMode)
{
	if (!CharacterOwner || !UpdatedComponent || CharacterOwner->GetLocalRole() != ROLE_AutonomousProxy)
	{
		return;
	}
	FCharacterClientMoves& Moves = *ClientMoves;
	if (!FMath::IsFinite(TimeStamp) || !IsFiniteVector(NewLoc) || !IsFiniteVector(NewVel) || TimeStamp < Moves.LastCorrectionTimeStamp)
	{
		return;
	}
	Moves.LastCorrectionTimeStamp = TimeStamp;
	++Moves.NumCorrectionsReceived;
	Moves.SavedMoves.RemoveAll([TimeStamp](const FCharacterSavedMove& Move)
	{
		return Move.TimeStamp <= TimeStamp;
	});

	// Back to where the server had the character after that move, then the newer moves again.
	UpdatedComponent->SetWorldLocation(NewLoc);
	Velocity = NewVel;
	SetMovementMode(ToMovementMode(ServerMovementMode));
	if (IsMovingOnGround())
	{
		FindFloor(NewLoc, CurrentFloor);
	}
	AController* Controller = CharacterOwner->GetController();
	const FRotator CurrentControlRotation = Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
	const bool bPressedJump = CharacterOwner->bPressedJump;
	for (const FCharacterSavedMove& Move : Moves.SavedMoves)
	{
		if (Controller)
		{
			Controller->SetControlRotation(Move.ControlRotation);
		}
		MoveAutonomous(Move.DeltaTime, Move.Input, Move.bPressedJump);
	}
	if (Controller)
	{
		Controller->SetControlRotation(CurrentControlRotation);
	}
	CharacterOwner->bPressedJump = bPressedJump;
}

int32 UCharacterMovementComponent::GetNumCorrectionsSent() const
{
	return ServerMoves->NumCorrectionsSent;
}

int32 UCharacterMovementComponent::GetNumCorrectionsReceived() const
{
	return ClientMoves->NumCorrectionsReceived;
}

int32 UCharacterMovementComponent::GetNumRefusedMoves() const
{
	return ServerMoves->NumRefusedMoves;
}

int32 UCharacterMovementComponent::GetNumSavedMoves() const
{
	return ClientMoves->SavedMoves.Num();
}

// Test read-backs of a character's network movement: corrections, refused moves, kept moves.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/CharacterMovementComponent.h"

struct FMovementTestAccess
{
	/** On the server: the corrections sent to the owning client. */
	static int32 GetNumCorrectionsSent(const UCharacterMovementComponent& Movement) { return Movement.GetNumCorrectionsSent(); }
	/** On the owning client: the corrections it took. */
	static int32 GetNumCorrectionsReceived(const UCharacterMovementComponent& Movement) { return Movement.GetNumCorrectionsReceived(); }
	/** On the server: moves refused whole (a non-finite time stamp, input or location). */
	static int32 GetNumRefusedMoves(const UCharacterMovementComponent& Movement) { return Movement.GetNumRefusedMoves(); }
	/** On the owning client: moves kept for a replay. */
	static int32 GetNumSavedMoves(const UCharacterMovementComponent& Movement) { return Movement.GetNumSavedMoves(); }
};

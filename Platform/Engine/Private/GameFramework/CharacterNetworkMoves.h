// What each end of a character's network movement remembers between moves.
#pragma once

#include "CoreMinimal.h"

/** One move the owning client made and sent, kept until the server's answer makes it old. */
struct FCharacterSavedMove
{
	float TimeStamp = 0.f;
	/** The time simulated, as the server will take it from the time stamps. */
	float DeltaTime = 0.f;
	/** The input as the wire rounds it. */
	FVector Input = FVector::ZeroVector;
	FRotator ControlRotation = FRotator::ZeroRotator;
	bool bPressedJump = false;
};

/** The owning client's side. */
struct FCharacterClientMoves
{
	/** The time stamp of the last move sent. */
	float CurrentTimeStamp = 0.f;
	/** Oldest first; at most MaxSavedMoves (the oldest go first). */
	TArray<FCharacterSavedMove> SavedMoves;
	/** The time stamp of the last correction taken: an older one that arrives later is stale. */
	float LastCorrectionTimeStamp = 0.f;
	int32 NumCorrectionsReceived = 0;

	static constexpr int32 MaxSavedMoves = 96;
};

/** The server's side for a character a remote client moves. */
struct FCharacterServerMoves
{
	/** The time stamp of the last move taken; an older or equal one is dropped. */
	float CurrentClientTimeStamp = 0.f;
	/** Server time not yet credited to the client's moves. */
	float TimeCredit = 0.f;
	int32 NumCorrectionsSent = 0;
	int32 NumRefusedMoves = 0;

	/** The longest move the server simulates (the engine's MaxMoveDeltaTime). */
	static constexpr float MaxMoveDeltaTime = 0.125f;
	/** How far ahead of the server's clock the client's moves may run, in credited time. */
	static constexpr float MaxTimeCredit = 0.25f;
};

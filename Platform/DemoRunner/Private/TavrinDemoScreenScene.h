// The small base of one player's own that the screens' pictures look at, built on the server: a
// foundation, a wall on its east edge that has taken a blow, a tool cupboard with upkeep to pay,
// and a code lock without a code that the player installed. Every machine gets it by replication.
#pragma once

#include "CoreMinimal.h"

class APawn;
class ATavrinBuilding;
class ATavrinCodeLock;
class ATavrinWard;
class UWorld;

struct FTavrinDemoScreenScene
{
	// Where the player stands to look at each part, west of the foundation and within its reach.
	static FVector GetStand(const FVector& Origin) { return Origin + FVector(-250.0f, 0.0f, 0.0f); }

	ATavrinBuilding* Building = nullptr;
	int32 WallId = 0;
	ATavrinWard* Ward = nullptr;
	ATavrinCodeLock* Lock = nullptr;

	// Builds it at Origin in the server's world for the player of the server's pawn Pawn; false,
	// with what is missing in OutError, when the default piece set lacks a part.
	bool Build(UWorld* Server, APawn* Pawn, const FVector& Origin, FString& OutError);

	// The points the player looks at: the wall's face, the cupboard and the lock.
	FVector GetWallTarget() const;
	FVector GetWardTarget() const;
	FVector GetLockTarget() const;
};

// The demonstration players' inventories. The demonstration's pawns carry none of their own: each
// gets a resource component on the server, where it hands out its starting resources as it begins.
// Its counts stay there, because a client's copy of the pawn has no such component to receive them.
#pragma once

#include "CoreMinimal.h"

class APawn;
class UTavrinResourceComponent;

namespace TavrinDemoResources
{
	// The pawn's inventory, given with the starting resources the first time it is asked for.
	UTavrinResourceComponent* Give(APawn* Pawn);

	// The pawn's inventory (given as above when it has none), brought back up to the starting
	// resources where earlier stages spent them.
	UTavrinResourceComponent* TopUp(APawn* Pawn);

	// "Player256 has 1000 Wood, 500 Stone"; "... has no inventory" before one was given.
	FString Text(APawn* Pawn, const FString& PlayerId);
}

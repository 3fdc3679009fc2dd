// Small pieces the session's stages share: how they write what a player holds and where it stands.
#pragma once

#include "CoreMinimal.h"

class ATavrinExampleCharacter;

namespace TavrinDemoSessionParts
{
	/** "Wood 600, Stone 300": what the server holds for the player, in its order; "nothing" when empty. */
	FString Holdings(const ATavrinExampleCharacter* Character);

	/** "(x, y)" rounded to whole units. */
	FString Flat(const FVector& Location);
}

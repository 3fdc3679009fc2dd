// The raid on the Rival's fort: one client's player tries the fort's code lock until the lock shuts
// it out, then breaks in through a wood wall with the axe. Played through that player's device only,
// after the players have arrived and gathered.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

namespace TavrinDemoStages
{
	/** The player who raids: client 2's, or the last player in a smaller session. */
	DEMORUNNER_API int32 GetRaider(const FTavrinDemoSession& Session);

	/** The codes the raider types at the fort's door, in order: none is the fort's, none is ever logged. */
	DEMORUNNER_API TArray<FString> GetRaidCodes();

	/**
	 * The raider walks to the fort's door, presses E and types three wrong codes on the keypad it
	 * gets, until the keypad shows the lockout; a picture of it; then Escape closes the keypad.
	 */
	DEMORUNNER_API bool RaidFortCodes(FTavrinDemoSession& Session);

	/**
	 * The raider walks to a wood wall of the fort and swings the axe at it (the left mouse button)
	 * until the wall is gone on every machine, a picture of the damaged wall after the first hits,
	 * then walks through the gap into the fort.
	 */
	DEMORUNNER_API bool RaidFortWall(FTavrinDemoSession& Session);
}

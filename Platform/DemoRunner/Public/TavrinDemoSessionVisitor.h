// The visitor's stages of the scripted session: client 1 builds a hut of its own, predicted on its
// machine and confirmed by the server, then tries a code at the host's locked door and is refused.
// Client 1 is driven only through its scripted device; the stages read the worlds only to decide
// where to look and walk, and to check what every machine shows. They play a listen session, whose
// host (player 0) owns the door.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

namespace TavrinDemoStages
{
	/**
	 * Client 1 walks to the hut site, takes test resources with F3 when its Wood does not cover the
	 * hut, and builds a foundation and four walls through the wheel and the ghost: each shown at once
	 * as its own prediction, answered Ok, on every machine, paid once.
	 */
	DEMORUNNER_API bool VisitorHut(FTavrinDemoSession& Session);

	/**
	 * Client 1 walks to the host's locked door (found on the server), presses E, gets the keypad on
	 * its own HUD alone, types a wrong code and Enter: answered WrongCode on its keypad, the door
	 * still locked and shut on every machine; Escape closes the keypad.
	 */
	DEMORUNNER_API bool VisitorWrongCode(FTavrinDemoSession& Session);
}

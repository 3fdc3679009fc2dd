// The stages of the scripted session, in the order it runs them. Each drives the players through
// their devices only, waits a bounded number of host steps for what it expects, and logs what each
// player did and saw; false when an outcome is missed (the session has failed, naming it).
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

namespace TavrinDemoStages
{
	/** Every player's character and the map reach every machine; the players stand on the ground. */
	DEMORUNNER_API bool Arrive(FTavrinDemoSession& Session);

	/** Every player walks to a pile of its own, faces it and presses E once; the server pays each. */
	DEMORUNNER_API bool Gather(FTavrinDemoSession& Session);
}

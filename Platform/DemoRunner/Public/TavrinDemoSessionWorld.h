// The session's stages on the world as a whole, after the players have built and raided: time
// skipped on the upkeep clock, and the server's operator saving, clearing and loading the world.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

namespace TavrinDemoStages
{
	/**
	 * The host (on a dedicated server the first client) presses F5: the upkeep clock skips six hours
	 * and the server's upkeep pass runs. Logs what each cupboard paid from its stock and what decayed,
	 * building by building.
	 */
	DEMORUNNER_API bool SkipHours(FTavrinDemoSession& Session);

	/**
	 * The server's operator saves every building to a slot, clears the world and loads the slot back,
	 * through the plug-in's library; every machine holds the same pieces before, none once cleared,
	 * and after the load the pieces and the checksum it had before the save. The slot is deleted.
	 */
	DEMORUNNER_API bool SaveClearLoad(FTavrinDemoSession& Session);
}

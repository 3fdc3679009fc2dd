// What the demonstration shows of saving over the network: on a running listen server the server
// saves every building to a slot, clears the world and loads the slot again; every world (the
// host's and each client's) gives its checksum before the save, after clearing and after the load.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoSaves
{
	// The slot the demonstration writes and deletes again; named after the process, so that runs
	// side by side in one project never load or delete each other's slot.
	DEMORUNNER_API FString GetSlotName();

	// Runs the stage on Host's worlds and describes it as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

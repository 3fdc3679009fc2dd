// What the demonstration shows of upkeep: the server places a foundation that no tool cupboard
// covers, skips a day on its upkeep clock and runs the pass at once; every world (the host's and each client's) tells what its pieces lost and what its
// copy of each tool cupboard was charged.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoDecay
{
	// Runs the stage on Host's worlds and describes it as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

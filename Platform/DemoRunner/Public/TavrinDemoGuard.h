// What the demonstration shows of guarding a base over the network: on a running listen server
// the server builds a foundation with the default set's tool cupboard and sets its upkeep; players
// are authorized on it and stock it from their resources, mostly through their builders' cupboard
// requests; then the server spawns a code lock beside it, on which players set codes, enter a
// guest code and guess wrong until they are locked out, through their builders' keypad requests.
// After each, every world (the host's and each client's) says what its copy holds. Codes, their
// hashes and salts stay on the server and are never shown.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoGuard
{
	// Runs the stages on Host's worlds (its players logged in) and describes them as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

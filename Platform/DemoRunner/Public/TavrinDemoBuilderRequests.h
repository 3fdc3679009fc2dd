// What the demonstration shows of the players' builders on a running listen server: the host's
// player and a client's player each place a foundation through their own builder (the host's runs
// the server body at once; the client's is predicted, sent as a server call and answered to it
// alone), upgrade it, and meet one refusal (the host's own check refuses a stranger's piece and
// sends nothing; the client sends a placement on the host's building that the server refuses).
// Each answer shows its text, and each request and answer the bytes it took on the wire.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoBuilderRequests
{
	// Runs the stage on Host's worlds (its players logged in) and describes it as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

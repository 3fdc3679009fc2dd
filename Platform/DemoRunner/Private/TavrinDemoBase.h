// What the demonstration shows of building over the network: on a running listen server a
// client's player builds a small base from the default piece set through its own searches and
// requests and a second player is refused on it; the host damages a wall that the owner then
// repairs and pays for, the server damages another until it breaks, the owner demolishes a
// foundation for its refund, and the server demolishes the rest. After each stage every world (the host's and
// each client's) says what its copy of the building holds and what it was told.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoBase
{
	// Runs the stages on Host's worlds and describes them as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

// What the demonstration shows of networking: a listen server and its clients in one process, a
// crate spawned and damaged on the server, what each client world holds afterwards, then a
// player's base built, broken and brought down on the same session (TavrinDemoBase), and last a
// tool cupboard and a code lock guarding a new foundation (TavrinDemoGuard), and, at the end, the
// pictures of the host's and the first client's HUDs (TavrinDemoScreens).
#pragma once

#include "CoreMinimal.h"

namespace TavrinDemoListenServer
{
	// Runs the session with NumClients clients and describes it as lines of text.
	DEMORUNNER_API FString Describe(int32 NumClients);

	// The same, printed to standard output.
	DEMORUNNER_API void PrintListenServer(int32 NumClients);
}

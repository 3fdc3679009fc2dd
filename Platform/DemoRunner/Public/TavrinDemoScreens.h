// What the demonstration shows of the build HUD and its screens: pictures of a player's viewport,
// painted as the player would see it, written to the project's saved folder ("Demo/"). Each
// player's HUD is made as the example character makes it, and the keys and clicks that open the
// screens and type on the keypad go through the player's viewport: the controls help and tutorial,
// a damaged wall aimed at in build mode, the piece wheel's categories and the pieces of one, the
// tool-cupboard screen after a deposit, the keypad of a new lock while its code is typed, and the
// keypad managing the lock once the code is set.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoScreens
{
	// The folder the pictures go to: "Demo/" in the project's saved folder, as a full path.
	DEMORUNNER_API FString GetPictureDir();

	// A standalone game on flat ground with one player: its pictures, one line each with its path.
	DEMORUNNER_API FString DescribeStandalone();

	// The same on a running listen session for the host's player and the first client's, each on
	// its own machine.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

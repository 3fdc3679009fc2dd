// What the demonstration shows of a raid over the network: on a running listen server a defender
// builds a foundation with a doorway, a door and a code lock through its builder's place requests
// and locks it with a code; the attacker, a client's player, aims at the door and is refused (its
// prompts, the keypad its use opens, a use request sent anyway, a wrong code), then breaks the door
// with the axe of its melee component. Every world (the host's and each client's) says what it saw
// of every blow: the door's health, the swing, the chips thrown, the sounds heard, and at the end
// the debris of the door and its lock.
#pragma once

#include "CoreMinimal.h"

class FNetworkHost;

namespace TavrinDemoRaid
{
	// Runs the stage on Host's worlds (its players logged in, one client at least) and describes it
	// as lines of text.
	DEMORUNNER_API FString Describe(FNetworkHost& Host);
}

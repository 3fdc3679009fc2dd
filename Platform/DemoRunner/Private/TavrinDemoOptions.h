// The demonstration program's command line: the flags it knows, the help that lists them, and what
// it says about arguments it cannot use.
#pragma once

#include "CoreMinimal.h"

struct FTavrinDemoOptions
{
	/** "-catalogue": the start-up report (modules, types, settings) and the default piece set's catalogue. */
	bool bCatalogue = false;
	/** "-screens": the standalone player's HUD and screens painted into pictures. */
	bool bScreens = false;
	/** "-listen": the listen-server listing session with its replication, base, cupboard, lock, save and raid blocks. */
	bool bListen = false;
	/** "-session": the scripted session, also when listings are asked for (it then comes after them). */
	bool bSession = false;
	int32 NumClients = 2;
	/** "-help", "--help" or "-h" was given: print the help and start nothing. */
	bool bHelp = false;
	/** Arguments that change nothing, each with why ("unknown flag '-x' is ignored"). */
	TArray<FString> Warnings;

	bool AsksForListings() const { return bCatalogue || bScreens || bListen; }
	/** The scripted session is the run's default: it plays unless only listings were asked for. */
	bool PlaysSession() const { return bSession || !AsksForListings(); }
};

namespace TavrinDemoOptions
{
	/** Reads the arguments (without the program's name); false, with the reason, when one is malformed. */
	bool Parse(const TArray<FString>& Arguments, FTavrinDemoOptions& Out, FString& OutError);

	/** One line per flag, after a usage line naming the program. */
	FString HelpText(const FString& ProgramName);
}

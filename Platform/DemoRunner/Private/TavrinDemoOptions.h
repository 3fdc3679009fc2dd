// The demonstration program's command line: the flags it knows, the help that lists them, and what
// it says about arguments it cannot use.
#pragma once

#include "CoreMinimal.h"

struct FTavrinDemoOptions
{
	bool bListen = false;
	/** "-session": run the scripted listen-server session instead of the listings. */
	bool bSession = false;
	int32 NumClients = 2;
	/** "-help", "--help" or "-h" was given: print the help and start nothing. */
	bool bHelp = false;
	/** Arguments that change nothing, each with why ("unknown flag '-x' is ignored"). */
	TArray<FString> Warnings;
};

namespace TavrinDemoOptions
{
	/** Reads the arguments (without the program's name); false, with the reason, when one is malformed. */
	bool Parse(const TArray<FString>& Arguments, FTavrinDemoOptions& Out, FString& OutError);

	/** One line per flag, after a usage line naming the program. */
	FString HelpText(const FString& ProgramName);
}

/*
 * Turns the command line into an options struct and prints the table of flags as help. Parse walks
 * the arguments once, setting a switch for each known flag, and stops at the first malformed
 * client count. Unknown arguments only add a warning, so the run can go on. Flags ignore case, and
 * their order does not matter.
 */
#include "TavrinDemoOptions.h"

#include <algorithm>
#include <string>

namespace
{
	// The help entry for -clients spells this limit out as 16, so the two must change together.
	const int32 MaxClients = 16;

	const TCHAR* const ClientsPrefix = TEXT("-clients=");
	const TCHAR* const ProjectPrefix = TEXT("-project=");

	struct FFlagHelp
	{
		const TCHAR* Flag;
		const TCHAR* Meaning;
	};

	// The engine loop reads "-project=" and a bare .uproject path; the rest are the program's own.
	const FFlagHelp Flags[] = {
		{ TEXT("-project=<path>"), TEXT("the project: a .uproject file or a folder holding one (also a bare <path>.uproject); by default found upwards from the working folder, else from the program's") },
		{ TEXT("-catalogue"), TEXT("instead of the session, list what start-up loaded (modules, the plug-in's types, the settings) and the default piece set's catalogue and damage table") },
		{ TEXT("-screens"), TEXT("instead of the session, paint a standalone player's HUD and screens into pictures in Saved/Demo/ and print their captions and paths") },
		{ TEXT("-listen"), TEXT("instead of the session, run a listen server with its clients in this process and show what replicates, stage by stage") },
		{ TEXT("-session"), TEXT("play the scripted session (what a run without flags does) also after the listings asked for; exits 1 when a step misses its outcome or the machines' checksums differ") },
		{ TEXT("-clients=<N>"), TEXT("the number of clients of the session or of -listen, 1 to 16 (2 by default)") },
		{ TEXT("-help, --help, -h"), TEXT("print this list and exit") },
	};

	bool IsHelp(const FString& Argument)
	{
		return Argument.Equals(TEXT("-help"), ESearchCase::IgnoreCase) || Argument.Equals(TEXT("--help"), ESearchCase::IgnoreCase)
			|| Argument.Equals(TEXT("-h"), ESearchCase::IgnoreCase);
	}

	bool IsProjectArgument(const FString& Argument)
	{
		// These arguments are recognised only so that Parse does not warn about them; their value
		// is not kept here.
		return Argument.StartsWith(ProjectPrefix, ESearchCase::IgnoreCase)
			|| (!Argument.StartsWith(TEXT("-")) && Argument.EndsWith(TEXT(".uproject"), ESearchCase::IgnoreCase));
	}

	/** The count of "-clients=N", or -1 when N is not a whole number from 1 to MaxClients. */
	int32 ClientCount(const FString& Argument)
	{
		const std::string Digits = *Argument.RightChop(FString(ClientsPrefix).Len());
		// At most three digits keeps std::stoi from overflowing or throwing: "007" gives 7, "999"
		// converts but fails the range check below, and "0016", "+4" and an empty count give -1.
		const bool bDigitsOnly = !Digits.empty() && Digits.size() <= 3
			&& std::all_of(Digits.begin(), Digits.end(), [](char C) { return C >= '0' && C <= '9'; });
		const int32 Count = bDigitsOnly ? std::stoi(Digits) : -1;
		return Count >= 1 && Count <= MaxClients ? Count : -1;
	}
}

bool TavrinDemoOptions::Parse(const TArray<FString>& Arguments, FTavrinDemoOptions& Out, FString& OutError)
{
	FString ClientsArgument;
	for (const FString& Argument : Arguments)
	{
		if (IsHelp(Argument))
		{
			Out.bHelp = true;
		}
		else if (Argument.Equals(TEXT("-catalogue"), ESearchCase::IgnoreCase))
		{
			Out.bCatalogue = true;
		}
		else if (Argument.Equals(TEXT("-screens"), ESearchCase::IgnoreCase))
		{
			Out.bScreens = true;
		}
		else if (Argument.Equals(TEXT("-listen"), ESearchCase::IgnoreCase))
		{
			Out.bListen = true;
		}
		else if (Argument.Equals(TEXT("-session"), ESearchCase::IgnoreCase))
		{
			Out.bSession = true;
		}
		else if (Argument.StartsWith(ClientsPrefix, ESearchCase::IgnoreCase))
		{
			const int32 Count = ClientCount(Argument);
			if (Count < 0)
			{
				OutError = FString::Printf(TEXT("'%s': the number of clients must be from 1 to %d"), *Argument, MaxClients);
				// Flags read before this one stay set in Out, so a caller should not use Out after
				// false.
				return false;
			}
			Out.NumClients = Count;
			ClientsArgument = Argument;
		}
		else if (!IsProjectArgument(Argument))
		{
			Out.Warnings.Add(FString::Printf(TEXT("unknown flag '%s' is ignored (-help lists the flags)"), *Argument));
		}
	}
	// Checked after the loop because -listen or -session may follow the count. "-clients=4
	// -catalogue" warns, while "-clients=4" alone does not, since the session then plays by
	// default.
	if (!ClientsArgument.IsEmpty() && !Out.bListen && !Out.PlaysSession())
	{
		Out.Warnings.Add(FString::Printf(TEXT("'%s' is ignored without -listen or the session (-session)"), *ClientsArgument));
	}
	return true;
}

FString TavrinDemoOptions::HelpText(const FString& ProgramName)
{
	FString Text = FString::Printf(TEXT("Usage: %s [flags]\n"), *ProgramName);
	for (const FFlagHelp& Flag : Flags)
	{
		// Pads the flag to 19 columns, enough for the longest, "-help, --help, -h" with 17, so the
		// meanings line up.
		Text += FString::Printf(TEXT("  %-19s %s\n"), Flag.Flag, Flag.Meaning);
	}
	return Text;
}

#include "TavrinDemoOptions.h"

#include <algorithm>
#include <string>

namespace
{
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
		{ TEXT("-listen"), TEXT("after the report, run a listen server with its clients in this process and show what replicates") },
		{ TEXT("-session"), TEXT("instead of the listings, play the scripted session: a listen host and its clients, each an example character driven by scripted input; exits 1 when a step misses its outcome or the machines' checksums differ") },
		{ TEXT("-clients=<N>"), TEXT("the number of clients of -listen or -session, 1 to 16 (2 by default)") },
		{ TEXT("-help, --help, -h"), TEXT("print this list and exit") },
	};

	bool IsHelp(const FString& Argument)
	{
		return Argument.Equals(TEXT("-help"), ESearchCase::IgnoreCase) || Argument.Equals(TEXT("--help"), ESearchCase::IgnoreCase)
			|| Argument.Equals(TEXT("-h"), ESearchCase::IgnoreCase);
	}

	bool IsProjectArgument(const FString& Argument)
	{
		return Argument.StartsWith(ProjectPrefix, ESearchCase::IgnoreCase)
			|| (!Argument.StartsWith(TEXT("-")) && Argument.EndsWith(TEXT(".uproject"), ESearchCase::IgnoreCase));
	}

	/** The count of "-clients=N", or -1 when N is not a whole number from 1 to MaxClients. */
	int32 ClientCount(const FString& Argument)
	{
		const std::string Digits = *Argument.RightChop(FString(ClientsPrefix).Len());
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
	if (!ClientsArgument.IsEmpty() && !Out.bListen && !Out.bSession)
	{
		Out.Warnings.Add(FString::Printf(TEXT("'%s' is ignored without -listen or -session"), *ClientsArgument));
	}
	return true;
}

FString TavrinDemoOptions::HelpText(const FString& ProgramName)
{
	FString Text = FString::Printf(TEXT("Usage: %s [flags]\n"), *ProgramName);
	for (const FFlagHelp& Flag : Flags)
	{
		Text += FString::Printf(TEXT("  %-19s %s\n"), Flag.Flag, Flag.Meaning);
	}
	return Text;
}

// Starting and stopping the headless engine.
//
// PreInit finds the project (see FPaths: "-project=<path>" on the command line, else the
// .uproject of the working directory or its parents, else of the executable's folder; it fails
// when none is found, or when a "-project=" folder holds none), discovers the plug-ins, builds the
// config hierarchies and loads the modules in the engine's start-up order: the platform's modules
// (Core, CoreUObject, Engine), then, phase by phase, the modules each enabled
// plug-in lists in its .uplugin, then those the .uproject lists. Loading a module registers its
// reflected types before the module's StartupModule runs. Exit unloads the modules in reverse order
// and tears the object system and the configuration down. A process starts the engine once: the
// reflected types registered at static initialisation are not registered a second time.
#pragma once

#include "CoreMinimal.h"

class FEngineLoop
{
public:
	/** Returns 0 on success; anything else means the program should stop with that exit code. */
	int32 PreInit(int32 ArgC, TCHAR* ArgV[], const TCHAR* AdditionalCommandline = nullptr);

	/** The same, from one command line of space-separated arguments. */
	int32 PreInit(const TCHAR* CmdLine);

	void Exit();

	bool IsPreInitialized() const
	{
		return bPreInitialized;
	}

	/** The arguments PreInit was given, without the program's name. */
	const TArray<FString>& GetArguments() const
	{
		return Arguments;
	}

	/** Why the last PreInit failed; empty after a success. */
	const FString& GetFailureReason() const
	{
		return FailureReason;
	}

private:
	int32 PreInitWithArguments();
	bool ApplyProjectArgument();
	bool LoadStartupModules();

	TArray<FString> Arguments;
	FString FailureReason;
	bool bPreInitialized = false;
};

/** The program's one engine loop, as the engine's launcher has. */
extern FEngineLoop GEngineLoop;

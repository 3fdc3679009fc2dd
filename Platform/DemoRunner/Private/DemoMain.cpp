// The demonstration game's headless program: starts the engine on the project, plays the scripted
// session of example characters (TavrinDemoSession: a listen host and "-clients=N" clients, 2 by
// default) and shuts down with the session's exit code. The earlier listings come instead when their
// flags ask for them, in this order: "-catalogue" what start-up loaded and the default catalogue,
// "-listen" the listen-server listing session with the host's and the first client's pictures,
// "-screens" the standalone player's pictures (TavrinDemoScreens); "-session" plays the session
// after them as well. "-help" lists the flags (TavrinDemoOptions).
#include "Launch/EngineLoop.h"
#include "TavrinDemoCatalogue.h"
#include "TavrinDemoListenServer.h"
#include "TavrinDemoOptions.h"
#include "TavrinDemoScreens.h"
#include "TavrinDemoSession.h"

#include "Misc/App.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
	// Both paths are looked up with FindObject, which finds only what is already in memory, so the
	// listings below report a missing package or class instead of loading it.
	const TCHAR* const PluginPackage = TEXT("/Script/TavrinBuilding");
	const TCHAR* const SettingsClassPath = TEXT("/Script/TavrinBuilding.TavrinSettings");

	void PrintHeading(const std::string& Title)
	{
		std::printf("\n== %s ==\n", Title.c_str());
	}

	// Numbers the modules from 1 in the order the manager returns them. A name without an instance
	// is still listed, just without the game module mark.
	void PrintModules()
	{
		const TArray<FName> Modules = FModuleManager::Get().GetLoadedModuleNames();
		PrintHeading("Loaded modules, in load order (" + std::to_string(Modules.Num()) + ")");
		int32 Position = 1;
		for (const FName& Module : Modules)
		{
			const IModuleInterface* Instance = FModuleManager::Get().GetModule(Module);
			const bool bGame = Instance && Instance->IsGameModule();
			std::printf("  %2d. %s%s\n", Position++, *Module.ToString(), bGame ? "  (game module)" : "");
		}
	}

	// One row of the type listing. KindOrder is kept beside the text because sorting on Kind
	// itself would put enums before structs.
	struct FTypeLine
	{
		int32 KindOrder;
		std::string Kind;
		std::string Name;
	};

	// Collects the rows first and prints afterwards, since the heading needs their count and the
	// rows need sorting. Without the package the count is 0 and a note follows.
	void PrintTypes()
	{
		std::vector<FTypeLine> Lines;
		UPackage* Package = FindObject<UPackage>(nullptr, PluginPackage);
		if (Package)
		{
			TArray<UObject*> Objects;
			// False leaves out nested objects, so only those directly inside the package are
			// considered.
			GetObjectsWithOuter(Package, Objects, false);
			for (UObject* Object : Objects)
			{
				if (Object->IsA(UClass::StaticClass()))
				{
					Lines.push_back({ 0, "class", *Object->GetName() });
				}
				else if (Object->IsA(UScriptStruct::StaticClass()))
				{
					Lines.push_back({ 1, "struct", *Object->GetName() });
				}
				else if (Object->IsA(UEnum::StaticClass()))
				{
					Lines.push_back({ 2, "enum", *Object->GetName() });
				}
			}
		}
		// Orders by kind, then by name: enum A, class B, class A come out as class A, class B,
		// enum A.
		std::sort(Lines.begin(), Lines.end(), [](const FTypeLine& A, const FTypeLine& B)
		{
			return A.KindOrder != B.KindOrder ? A.KindOrder < B.KindOrder : A.Name < B.Name;
		});
		PrintHeading(std::string("Registered types of ") + PluginPackage + " (" + std::to_string(Lines.size()) + ")");
		if (!Package)
		{
			std::printf("  (the package is not loaded)\n");
		}
		for (const FTypeLine& Line : Lines)
		{
			std::printf("  %-7s %s\n", Line.Kind.c_str(), Line.Name.c_str());
		}
	}

	// Reads the values from the class default object, so no settings instance has to be created.
	void PrintSettings()
	{
		PrintHeading(std::string("Effective settings: ") + SettingsClassPath + " (class default object)");
		UClass* SettingsClass = FindObject<UClass>(nullptr, SettingsClassPath);
		if (!SettingsClass)
		{
			std::printf("  (no such class is registered)\n");
			return;
		}
		UObject* Defaults = SettingsClass->GetDefaultObject();
		std::printf("  config file: %s\n", *SettingsClass->ClassConfigName.ToString());
		int32 Count = 0;
		for (TFieldIterator<FProperty> It(SettingsClass); It; ++It)
		{
			FProperty* Property = *It;
			// Properties without the config flag are skipped and are not in the closing count.
			if (!Property->HasAnyPropertyFlags(CPF_Config))
			{
				continue;
			}
			FString Text;
			// The property turns its own value into text, so this loop needs no case per type. The
			// null argument means there is no default value to compare with.
			Property->ExportTextItem(Text, Property->ContainerPtrToValuePtr<void>(Defaults), nullptr, Defaults, PPF_None);
			std::printf("  %s = %s\n", *Property->GetName(), *Text);
			++Count;
		}
		std::printf("  (%d config properties)\n", Count);
	}
}

int main(int ArgC, char* ArgV[])
{
	TArray<FString> Arguments;
	// Starts at 1 because ArgV[0] is the program's name, which only the help text uses.
	for (int32 Index = 1; Index < ArgC; ++Index)
	{
		Arguments.Add(FString(ArgV[Index]));
	}
	FTavrinDemoOptions Options;
	FString OptionsError;
	// Parsing comes before PreInit, so a bad argument (exit code 2) or a help request returns
	// without an engine to shut down.
	if (!TavrinDemoOptions::Parse(Arguments, Options, OptionsError))
	{
		std::fprintf(stderr, "Bad argument: %s\n", *OptionsError);
		return 2;
	}
	if (Options.bHelp)
	{
		std::printf("%s", *TavrinDemoOptions::HelpText(FPaths::GetCleanFilename(FString(ArgV[0]))));
		return 0;
	}
	// Warnings go to stderr, which keeps them out of the listings on stdout, and the run
	// continues.
	for (const FString& Warning : Options.Warnings)
	{
		std::fprintf(stderr, "Warning: %s\n", *Warning);
	}

	// A nonzero result becomes the program's exit code. The failure reason is read before Exit,
	// which is called on this path too.
	const int32 Result = GEngineLoop.PreInit(ArgC, ArgV);
	if (Result != 0)
	{
		std::fprintf(stderr, "Start-up failed: %s\n", *GEngineLoop.GetFailureReason());
		GEngineLoop.Exit();
		return Result;
	}

	// The three listing flags are tested independently, so any combination works and the output
	// order stays fixed whatever the order of the arguments.
	if (Options.bCatalogue)
	{
		std::printf("Tavrin headless launcher\n");
		std::printf("Project: %s\n", FApp::GetProjectName());
		std::printf("Project file: %s\n", *FPaths::GetProjectFilePath());
		PrintModules();
		PrintTypes();
		PrintSettings();
		TavrinDemoCatalogue::PrintDefaultCatalogue();
	}
	if (Options.bListen)
	{
		TavrinDemoListenServer::PrintListenServer(Options.NumClients);
	}
	if (Options.bScreens)
	{
		// Printed through "%s" so that a percent sign in the text is not taken as a format.
		std::printf("%s", *TavrinDemoScreens::DescribeStandalone());
	}
	// Runs while the engine is still up, and its code is kept until after Exit. Without a session
	// the code is 0, as the listings return no result.
	const int32 ExitCode = Options.PlaysSession() ? TavrinDemoSession::PrintSession(Options.NumClients) : 0;

	GEngineLoop.Exit();
	return ExitCode;
}

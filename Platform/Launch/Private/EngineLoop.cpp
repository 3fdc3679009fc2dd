/*
 * Starts and stops the engine around one project. Both PreInit overloads collect arguments and end
 * in PreInitWithArguments, which picks the project, reads its descriptor, finds plug-ins, sets up
 * config and then loads modules phase by phase. A step that fails leaves its message in
 * FailureReason and gives a non-zero code. Exit undoes a start, and bPreInitialized tells both
 * sides whether there is one to undo.
 */
#include "Launch/EngineLoop.h"

#include "Engine/Engine.h"
#include "Interfaces/IPluginManager.h"
#include "Interfaces/IProjectManager.h"
#include "Misc/App.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>
#include <cstring>
#include <string>

FEngineLoop GEngineLoop;

namespace
{
	// In the order of their dependencies, as the engine starts them.
	const TCHAR* const PlatformModules[] = {
		TEXT("Core"), TEXT("CoreUObject"), TEXT("InputCore"), TEXT("SlateCore"), TEXT("Engine"), TEXT("Slate"), TEXT("UMG") };

	// Walked from first to last by LoadStartupModules, so the order here is the load order;
	// PostEngineInit must stay in the list, as the engine object is made on reaching it.
	const ELoadingPhase::Type StartupPhases[] = {
		ELoadingPhase::EarliestPossible,
		ELoadingPhase::PostConfigInit,
		ELoadingPhase::PostSplashScreen,
		ELoadingPhase::PreEarlyLoadingScreen,
		ELoadingPhase::PreLoadingScreen,
		ELoadingPhase::PreDefault,
		ELoadingPhase::Default,
		ELoadingPhase::PostDefault,
		ELoadingPhase::PostEngineInit,
	};

	bool StartsWithIgnoreCase(const std::string& Text, const char* Prefix)
	{
		const std::size_t Length = std::strlen(Prefix);
		return Text.size() >= Length && strncasecmp(Text.c_str(), Prefix, Length) == 0;
	}

	// Strips one pair of quotes, and only when both ends have one; a lone quote stays.
	std::string Unquoted(std::string Text)
	{
		if (Text.size() >= 2 && Text.front() == '"' && Text.back() == '"')
		{
			Text = Text.substr(1, Text.size() - 2);
		}
		return Text;
	}
}

int32 FEngineLoop::PreInit(int32 ArgC, TCHAR* ArgV[], const TCHAR* AdditionalCommandline)
{
	Arguments.Empty();
	// Starts at 1 because ArgV[0] is the program's own name.
	for (int32 Index = 1; Index < ArgC; ++Index)
	{
		Arguments.Add(FString(ArgV[Index]));
	}
	if (AdditionalCommandline && *AdditionalCommandline)
	{
		PreInit(AdditionalCommandline);
		return bPreInitialized ? 0 : 1;
	}
	return PreInitWithArguments();
}

// Splits at spaces outside quotes. The quotes stay in the argument: -project="/a b/X.uproject"
// -log gives two arguments, and ApplyProjectArgument unquotes the path of the first.
int32 FEngineLoop::PreInit(const TCHAR* CmdLine)
{
	// Keeps arguments given through the other overload and adds the command line's.
	const std::string Line(CmdLine ? CmdLine : "");
	std::string Current;
	bool bInQuotes = false;
	for (const char Char : Line)
	{
		if (Char == '"')
		{
			bInQuotes = !bInQuotes;
		}
		if (Char == ' ' && !bInQuotes)
		{
			// Several spaces in a row make no empty arguments.
			if (!Current.empty())
			{
				Arguments.Add(FString(Current.c_str()));
			}
			Current.clear();
			continue;
		}
		Current += Char;
	}
	// The last argument has no space after it to end it.
	if (!Current.empty())
	{
		Arguments.Add(FString(Current.c_str()));
	}
	return PreInitWithArguments();
}

// Goes through all the arguments, so a later project of the same kind replaces an earlier one; the
// first path that does not exist stops the start.
bool FEngineLoop::ApplyProjectArgument()
{
	for (const FString& Argument : Arguments)
	{
		const std::string Text(*Argument);
		std::string Path;
		if (StartsWithIgnoreCase(Text, "-project="))
		{
			Path = Unquoted(Text.substr(std::strlen("-project=")));
		}
		else if (Text.size() > 9 && strcasecmp(Text.c_str() + Text.size() - 9, ".uproject") == 0 && Text[0] != '-')
		{
			// The suffix is 9 characters long, so a bare ".uproject" is not taken for a path, nor
			// is an option that starts with a dash.
			Path = Unquoted(Text);
		}
		if (Path.empty())
		{
			continue;
		}
		const FString Full = FPaths::ConvertRelativePathToFull(FString(Path.c_str()));
		// A folder sets the project directory, a file names the descriptor itself.
		if (FPaths::DirectoryExists(Full))
		{
			FPaths::SetProjectDirOverride(Full);
		}
		else if (FPaths::FileExists(Full))
		{
			FPaths::SetProjectFilePath(Full);
		}
		else
		{
			FailureReason = FString(TEXT("the project '")) + Full + TEXT("' does not exist");
			return false;
		}
	}
	return true;
}

bool FEngineLoop::LoadStartupModules()
{
	FModuleManager& Modules = FModuleManager::Get();
	for (const TCHAR* Name : PlatformModules)
	{
		// The platform's modules are always linked; one without a module class of its own
		// still takes its place in the load order.
		if (!Modules.ModuleExists(Name))
		{
			Modules.RegisterStaticallyLinkedModule(FName(Name), []() -> IModuleInterface* { return new FDefaultModuleImpl(); });
		}
		Modules.LoadModule(FName(Name));
	}
	bool bAllLoaded = true;
	for (const ELoadingPhase::Type Phase : StartupPhases)
	{
		// The engine object exists from engine initialisation on, as in the game: world look-ups
		// from any object go through it, also for worlds made without a world context.
		if (Phase == ELoadingPhase::PostEngineInit && !GEngine)
		{
			GEngine = NewObject<UEngine>(GetTransientPackage(), FName(TEXT("GameEngine")));
		}
		// &= evaluates its right side even after a failure, so one missing module does not keep
		// the others, or later phases, from loading. In each phase plug-ins come before the
		// project.
		bAllLoaded &= IPluginManager::Get().LoadModulesForEnabledPlugins(Phase);
		bAllLoaded &= IProjectManager::Get().LoadModulesForProject(Phase);
	}
	if (!bAllLoaded)
	{
		FailureReason = FString(TEXT("a module listed by the project or a plug-in is not linked into this program"));
	}
	return bAllLoaded;
}

int32 FEngineLoop::PreInitWithArguments()
{
	FailureReason.Empty();
	// A second call while started changes nothing and succeeds.
	if (bPreInitialized)
	{
		return 0;
	}
	if (!ApplyProjectArgument())
	{
		return 1;
	}

	const FString ProjectFile = FPaths::GetProjectFilePath();
	IProjectManager::Get().Reset();
	if (ProjectFile.IsEmpty())
	{
		// Without a descriptor there are no modules or plug-ins to load: starting anyway would run
		// an empty folder as if it were a project.
		FString Folder = FPaths::ProjectDir();
		// The length test keeps a root folder "/" whole, while "/a/Game/" is reported as
		// "/a/Game".
		if (Folder.Len() > 1 && Folder.EndsWith(TEXT("/")))
		{
			Folder.LeftChopInline(1);
		}
		FailureReason = FString(TEXT("no project file in '")) + Folder + TEXT("'");
		return 1;
	}
	FString Failure;
	if (!IProjectManager::Get().LoadProjectFile(ProjectFile, Failure))
	{
		FailureReason = ProjectFile + TEXT(": ") + Failure;
		return 1;
	}
	// A name set before the start wins over the descriptor's file name.
	if (!FApp::HasProjectName())
	{
		FApp::SetProjectName(*FPaths::GetBaseFilename(ProjectFile));
	}

	IPluginManager::Get().RefreshPluginsList();
	// Errors found while looking for plug-ins are printed but do not stop the start.
	for (const FString& Error : IPluginManager::Get().GetDiscoveryErrors())
	{
		std::fprintf(stderr, "%s\n", *Error);
	}
	// Before config and modules: their object references may name assets.
	FPackageName::RegisterDefaultMountPoints();

	FConfigCacheIni::InitializeConfigSystem();

	// Has to be in place before LoadStartupModules, so that it is there for the first module
	// loaded.
	FModuleManager::Get().SetProcessLoadedObjectsCallback([](FName ModuleName, bool bCanProcessNewlyLoadedObjects)
	{
		ProcessNewlyLoadedUObjects(ModuleName, bCanProcessNewlyLoadedObjects);
	});

	// Set before the modules load, so that Exit still cleans up after a load that failed part way.
	bPreInitialized = true;
	if (!LoadStartupModules())
	{
		return 1;
	}
	return 0;
}

// Modules unload first, while objects and config still exist for their shutdown code. Clearing
// GEngine and bPreInitialized lets a later PreInit start again and make a new engine object.
void FEngineLoop::Exit()
{
	if (!bPreInitialized)
	{
		return;
	}
	FModuleManager::Get().UnloadModulesAtShutdown();
	FModuleManager::Get().SetProcessLoadedObjectsCallback(FModuleManager::FProcessLoadedObjectsFunction());
	UObjectSystemShutdown();
	GEngine = nullptr;
	FConfigCacheIni::ShutdownConfigSystem();
	IProjectManager::Get().Reset();
	bPreInitialized = false;
}

#include "SettingsTestTypes.h"

#include "Modules/ModuleManager.h"

UTestRenamedSettings::UTestRenamedSettings(const FObjectInitializer& ObjectInitializer)
	: Super(ObjectInitializer)
{
	CategoryName = FName(TEXT("Plugins"));
	SectionName = FName(TEXT("Renamed"));
}

// The fixture project's primary game module: it names the project, as a game's module does.
IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, TavrinEngineTestTypes, "TavrinEngineFixtureGame")

// What start-up leaves behind: both modules registered with their default implementations, the
// project named by the game module, and the project's configuration applied to the settings.
#include "CoreMinimal.h"
#include "Misc/App.h"
#include "Modules/ModuleManager.h"
#include "Data/TavrinSettings.h"
#include "TavrinTestEngine.h"

#include <gtest/gtest.h>

TEST(TavrinBuildingModule, BothModulesLoadedAtStartUp)
{
	struct FModuleCase
	{
		const TCHAR* Name;
		bool bGameModule;
	};
	const FModuleCase Modules[] = {
		{ TEXT("TavrinBuilding"), false },
		{ TEXT("TavrinDemo"), true },
	};
	for (const FModuleCase& Case : Modules)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(Case.Name));
		IModuleInterface* Module = FModuleManager::Get().GetModule(Case.Name);
		ASSERT_NE(Module, nullptr);
		EXPECT_EQ(Module->IsGameModule(), Case.bGameModule);
	}
}

// The game module names the project while the program's statics are built, before start-up
// could take the name from the project file.
TEST(TavrinBuildingModule, ProjectNamedByThePrimaryGameModule)
{
	EXPECT_STREQ(*TavrinTest::ProjectNameBeforeStartUp(), TEXT("TavrinBuildingDemo"));
	EXPECT_STREQ(FApp::GetProjectName(), TEXT("TavrinBuildingDemo"));
}

// The demonstration's Config/DefaultGame.ini turns the test features on; every reader sees that
// through the class default object.
TEST(TavrinBuildingModule, ProjectConfigurationReachesTheSettings)
{
	EXPECT_TRUE(UTavrinSettings::Get()->bAllowTestResources);
	EXPECT_FLOAT_EQ(UTavrinSettings::Get()->MaxBuildDistance, 650.0f);
}

// Module registration, loading order and the primary game module.
#include "EngineTestEnvironment.h"

#include "Misc/App.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Each test module logs its start and stop under its own name.
	template <int32 Id>
	class TRecordingModule : public IModuleInterface
	{
	public:
		// Declared without a general body, so an Id that has no specialization below fails to link
		// as soon as its module is built. The text must equal the name given to IMPLEMENT_MODULE,
		// because the tests look up events by that name.
		static const char* Name();

		virtual void StartupModule() override
		{
			TavrinEngineTests::ModuleEvents().push_back(std::string("Startup:") + Name());
		}

		virtual void ShutdownModule() override
		{
			TavrinEngineTests::ModuleEvents().push_back(std::string("Shutdown:") + Name());
		}
	};

	using FEarlyModule = TRecordingModule<0>;
	using FPluginModule = TRecordingModule<1>;
	using FManualModule = TRecordingModule<2>;
	using FOtherManualModule = TRecordingModule<3>;

	// An explicit specialization has to be declared before the first use that would instantiate
	// the member, so these stay above the IMPLEMENT_MODULE lines.
	template <> const char* FEarlyModule::Name() { return "TavrinEngineTestEarly"; }
	template <> const char* FPluginModule::Name() { return "TavrinEngineTestPlugin"; }
	template <> const char* FManualModule::Name() { return "TavrinEngineTestManual"; }
	template <> const char* FOtherManualModule::Name() { return "TavrinEngineTestOtherManual"; }

	// Returns the part before the colon of each event logged for Module, oldest first. It reads
	// the shared log and leaves it as it is.
	std::vector<std::string> EventsFor(const std::string& Module)
	{
		std::vector<std::string> Result;
		for (const std::string& Event : TavrinEngineTests::ModuleEvents())
		{
			// The size check comes first because the subtractions are unsigned and would wrap for
			// a shorter event. "Startup:TavrinEngineTestManual" has 30 characters and the module
			// name 22, so the suffix starts at 8 and the colon must be at 7. Without the colon
			// test, a name that merely ends in Module would match too.
			if (Event.size() > Module.size() && Event.compare(Event.size() - Module.size(), Module.size(), Module) == 0 && Event[Event.size() - Module.size() - 1] == ':')
			{
				Result.push_back(Event.substr(0, Event.find(':')));
			}
		}
		return Result;
	}
}

IMPLEMENT_MODULE(FEarlyModule, TavrinEngineTestEarly)
IMPLEMENT_MODULE(FPluginModule, TavrinEngineTestPlugin)
IMPLEMENT_MODULE(FManualModule, TavrinEngineTestManual)
IMPLEMENT_MODULE(FOtherManualModule, TavrinEngineTestOtherManual)

TEST(Modules, StartUpLoadsPlatformThenPluginThenProjectModulesByPhase)
{
	std::vector<std::string> Loaded;
	for (const FName& Name : FModuleManager::Get().GetLoadedModuleNames())
	{
		const std::string Text = *Name.ToString();
		// Modules that other tests load by hand are left out, so the expected list does not depend
		// on whether one of them is loaded at the moment.
		if (Text.find("Manual") == std::string::npos)
		{
			Loaded.push_back(Text);
		}
	}
	// Alpha's PreDefault module comes before its Default one, which the project's module follows;
	// the project's editor module and the disabled Beta's module are never loaded.
	EXPECT_EQ(Loaded, (std::vector<std::string>{
		"Core", "CoreUObject", "InputCore", "SlateCore", "Engine", "Slate", "UMG",
		"TavrinEngineTestEarly", "TavrinEngineTestPlugin", "TavrinEngineTestTypes" }));
	EXPECT_FALSE(FModuleManager::Get().ModuleExists(TEXT("TavrinEngineTestNeverLinked")));
	// One start and no stop: the module was started once and is still running.
	EXPECT_EQ(EventsFor("TavrinEngineTestEarly"), (std::vector<std::string>{ "Startup" }));
}

TEST(Modules, PrimaryGameModuleNamesTheProject)
{
	// The fixture's descriptor is TavrinFixture.uproject; the name comes from the module's macro.
	EXPECT_STREQ(FApp::GetProjectName(), "TavrinEngineFixtureGame");

	IModuleInterface* Game = FModuleManager::Get().GetModule(FName(TEXT("TavrinEngineTestTypes")));
	ASSERT_NE(Game, nullptr);
	EXPECT_TRUE(Game->IsGameModule());
	EXPECT_FALSE(FModuleManager::Get().GetModule(FName(TEXT("TavrinEngineTestPlugin")))->IsGameModule());

	TArray<FModuleStatus> Statuses;
	FModuleManager::Get().QueryModules(Statuses);
	// The checks in the loop run only if the name turns up; the flag makes the test fail when it
	// does not.
	bool bFoundGame = false;
	for (const FModuleStatus& Status : Statuses)
	{
		if (Status.Name == FString(TEXT("TavrinEngineTestTypes")))
		{
			bFoundGame = true;
			EXPECT_TRUE(Status.bIsLoaded);
			EXPECT_TRUE(Status.bIsGameModule);
			EXPECT_GE(Status.LoadOrder, 0);
		}
	}
	EXPECT_TRUE(bFoundGame);
}

TEST(Modules, LoadOnceProcessObjectsFirstUnloadOnDemand)
{
	FModuleManager& Manager = FModuleManager::Get();
	// The callback belongs to the shared manager, so the earlier one is kept here and put back
	// once the last load is done.
	const FModuleManager::FProcessLoadedObjectsFunction Previous = Manager.GetProcessLoadedObjectsCallback();
	Manager.SetProcessLoadedObjectsCallback([Previous](FName ModuleName, bool bCanProcess)
	{
		// Uses the same "kind:name" form as the modules' own events, so that EventsFor can show
		// both in one sequence.
		TavrinEngineTests::ModuleEvents().push_back(std::string("Process:") + *ModuleName.ToString());
		// The earlier callback may be unset, and an unset function must not be called.
		if (Previous)
		{
			Previous(ModuleName, bCanProcess);
		}
	});

	const FName Manual(TEXT("TavrinEngineTestManual"));
	EXPECT_TRUE(Manager.ModuleExists(TEXT("TavrinEngineTestManual")));
	EXPECT_FALSE(Manager.IsModuleLoaded(Manual));
	EXPECT_EQ(Manager.GetModule(Manual), nullptr);

	IModuleInterface* First = Manager.LoadModule(Manual);
	ASSERT_NE(First, nullptr);
	// A second load hands back the running instance; the event list at the end confirms that it is
	// not started again.
	EXPECT_EQ(Manager.LoadModule(Manual), First);
	EXPECT_EQ(&FModuleManager::GetModuleChecked<FManualModule>(Manual), First);
	EXPECT_EQ(FModuleManager::GetModulePtr<FManualModule>(Manual), First);
	// FName comparison ignores case, so the lower-case spelling finds the same module.
	EXPECT_TRUE(Manager.IsModuleLoaded(FName(TEXT("tavrinenginetestmanual"))));

	TArray<FName> Names = Manager.GetLoadedModuleNames();
	ASSERT_GT(Names.Num(), 0);
	// The newest module stands last, as the names are listed in load order.
	EXPECT_EQ(Names[Names.Num() - 1], Manual);

	EXPECT_TRUE(Manager.UnloadModule(Manual));
	EXPECT_FALSE(Manager.IsModuleLoaded(Manual));
	EXPECT_FALSE(Manager.UnloadModule(Manual));
	EXPECT_FALSE(Manager.GetLoadedModuleNames().Contains(Manual));

	// A module loads again after an unload, with a fresh instance started once more.
	EXPECT_NE(Manager.LoadModule(Manual), nullptr);
	// Leaves the module unloaded, as the test found it, and adds the second "Shutdown" to the log.
	EXPECT_TRUE(Manager.UnloadModule(Manual));
	Manager.SetProcessLoadedObjectsCallback(Previous);

	// Each round has "Process" before "Startup": the callback runs before the module's own start.
	// The repeated LoadModule call above adds nothing.
	EXPECT_EQ(EventsFor("TavrinEngineTestManual"), (std::vector<std::string>{ "Process", "Startup", "Shutdown", "Process", "Startup", "Shutdown" }));
	// Registered with IMPLEMENT_MODULE but not loaded here: registration alone starts nothing.
	EXPECT_TRUE(EventsFor("TavrinEngineTestOtherManual").empty());
}

TEST(Modules, UnknownModulesAreReportedAsMissing)
{
	FModuleManager& Manager = FModuleManager::Get();
	const FName Missing(TEXT("TavrinEngineTestNoSuchModule"));
	// Starts as Success so that FileNotFound can only have been written by the call.
	EModuleLoadResult Reason = EModuleLoadResult::Success;
	EXPECT_EQ(Manager.LoadModuleWithFailureReason(Missing, Reason), nullptr);
	EXPECT_EQ(Reason, EModuleLoadResult::FileNotFound);
	EXPECT_FALSE(Manager.IsModuleLoaded(Missing));
	EXPECT_FALSE(Manager.ModuleExists(TEXT("TavrinEngineTestNoSuchModule")));
	EXPECT_EQ(FModuleManager::LoadModulePtr<IModuleInterface>(Missing), nullptr);
	// The death test runs the call in a child process and looks for the module's name in its error
	// output, so this process goes on.
	EXPECT_DEATH(Manager.LoadModuleChecked(Missing), "TavrinEngineTestNoSuchModule");
}

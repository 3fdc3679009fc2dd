/*
 * Starts the engine on the fixture project before the first test and shuts it down after the last
 * one, through a global googletest environment registered during static initialization. It also
 * hands out the fixture's folder and one process-wide list of module events. Tear-down reads that
 * list after the engine's exit to check the order in which the fixture's modules stopped.
 */
#include "EngineTestEnvironment.h"

#include "Launch/EngineLoop.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace TavrinEngineTests
{
	FString FixtureDir()
	{
		return FPaths::ConvertRelativePathToFull(FString(TEXT("Tests/Platform/Engine/Fixture/")));
	}

	std::vector<std::string>& ModuleEvents()
	{
		// Created on the first call, so the list is ready even for code that runs during static
		// initialization.
		static std::vector<std::string> Events;
		return Events;
	}
}

namespace
{
	class FEngineEnvironment : public testing::Environment
	{
	public:
		virtual void SetUp() override
		{
			const int32 Result = GEngineLoop.PreInit(TEXT("-project=Tests/Platform/Engine/Fixture/TavrinFixture.uproject"));
			// A fatal failure here keeps googletest from running the tests, which all need a
			// started engine.
			ASSERT_EQ(Result, 0) << *GEngineLoop.GetFailureReason();
		}

		virtual void TearDown() override
		{
			// Must come before the events are read, since the shutdowns are recorded during the
			// exit.
			GEngineLoop.Exit();

			// Modules stop in the reverse order of their start.
			const std::vector<std::string>& Events = TavrinEngineTests::ModuleEvents();
			std::vector<std::string> Shutdowns;
			for (const std::string& Event : Events)
			{
				// Keeps only the two fixture modules, so other modules in the list cannot disturb
				// the comparison.
				if (Event.rfind("Shutdown:TavrinEngineTestEarly", 0) == 0 || Event.rfind("Shutdown:TavrinEngineTestPlugin", 0) == 0)
				{
					Shutdowns.push_back(Event);
				}
			}
			EXPECT_EQ(Shutdowns, (std::vector<std::string>{ "Shutdown:TavrinEngineTestPlugin", "Shutdown:TavrinEngineTestEarly" }));
		}
	};

	// googletest takes ownership of the object and deletes it, so nothing here may.
	testing::Environment* const Environment = testing::AddGlobalTestEnvironment(new FEngineEnvironment);
}

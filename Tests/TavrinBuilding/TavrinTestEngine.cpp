// Starts the engine once for the whole suite, the way the demonstration game starts: project found
// from the working directory, configuration hierarchy built, modules loaded in start-up order.
#include "TavrinTestEngine.h"

#include "Launch/EngineLoop.h"
#include "Misc/App.h"

#include <gtest/gtest.h>

namespace
{
	FString& ProjectNameBeforeStartUpStorage()
	{
		static FString Name;
		return Name;
	}

	class FTavrinEngineEnvironment : public ::testing::Environment
	{
	public:
		virtual void SetUp() override
		{
			if (FApp::HasProjectName())
			{
				ProjectNameBeforeStartUpStorage() = FApp::GetProjectName();
			}
			static char ProgramName[] = "TavrinBuildingTests";
			static char* Arguments[] = { ProgramName, nullptr };
			ASSERT_EQ(GEngineLoop.PreInit(1, Arguments), 0) << *GEngineLoop.GetFailureReason();
		}

		virtual void TearDown() override
		{
			GEngineLoop.Exit();
		}
	};

	::testing::Environment* const EngineEnvironment = ::testing::AddGlobalTestEnvironment(new FTavrinEngineEnvironment);
}

const FString& TavrinTest::ProjectNameBeforeStartUp()
{
	return ProjectNameBeforeStartUpStorage();
}

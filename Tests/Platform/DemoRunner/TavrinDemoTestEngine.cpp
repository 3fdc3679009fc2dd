// Starts the engine once for the demonstration's tests, as the demonstration program does: the
// project found from the working directory, its configuration and modules loaded, so that the
// stages find the settings and the default piece set.
#include "Launch/EngineLoop.h"

#include <gtest/gtest.h>

namespace
{
	class FTavrinDemoEngineEnvironment : public ::testing::Environment
	{
	public:
		virtual void SetUp() override
		{
			static char ProgramName[] = "TavrinDemoTests";
			static char* Arguments[] = { ProgramName, nullptr };
			ASSERT_EQ(GEngineLoop.PreInit(1, Arguments), 0) << *GEngineLoop.GetFailureReason();
		}

		virtual void TearDown() override
		{
			GEngineLoop.Exit();
		}
	};

	::testing::Environment* const EngineEnvironment = ::testing::AddGlobalTestEnvironment(new FTavrinDemoEngineEnvironment);
}

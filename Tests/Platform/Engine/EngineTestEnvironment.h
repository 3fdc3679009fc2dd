// The suite runs inside an engine started, as the game starts, on a small fixture project.
#pragma once

#include "Containers/UnrealString.h"

#include <string>
#include <vector>

namespace TavrinEngineTests
{
	/** The fixture project's folder, absolute, ending with '/'. */
	FString FixtureDir();

	/** "Startup:<Module>" / "Shutdown:<Module>" / "Process:<Module>", in the order they happened. */
	std::vector<std::string>& ModuleEvents();
}

// The suite's one engine start-up (see TavrinTestEngine.cpp).
#pragma once

#include "CoreMinimal.h"

namespace TavrinTest
{
	// The project name as it stood before start-up read the project file: what the program's
	// static initialisation set. Empty when nothing set it.
	const FString& ProjectNameBeforeStartUp();
}

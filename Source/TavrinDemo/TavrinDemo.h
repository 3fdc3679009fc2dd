// The demonstration game's primary module: loading it only registers it and names the project; all
// of the game's behaviour comes from the building plug-in. The headless demonstration that runs the
// game is a program of the platform's (Platform/DemoRunner).
#pragma once

#include "CoreMinimal.h"

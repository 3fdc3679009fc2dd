// The demonstration game's primary module: loading it only registers it and names the project; all
// of the game's behaviour comes from the building plug-in.
#pragma once

#include "CoreMinimal.h"

// The module's precompiled header (TavrinBuilding.Build.cs): only what every source includes anyway.
#pragma once

#include "CoreMinimal.h"

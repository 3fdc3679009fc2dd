// The module's precompiled header (TavrinDemo.Build.cs): only what every source includes anyway.
#pragma once

#include "CoreMinimal.h"

// The demonstration game's primary module: loading it only registers it, names the project and
// registers its reflected types (the crate its listen-server session replicates); all of the game's
// behaviour comes from the building plug-in.
#pragma once

#include "CoreMinimal.h"

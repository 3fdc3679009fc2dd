// The demonstration game's primary module: loading it only registers it, names the project and
// registers its reflected types (the crate its listen-server session replicates, the log of piece
// callbacks its base prints); all of the game's behaviour comes from the building plug-in.
#pragma once

#include "CoreMinimal.h"

// Kept with AllOf, as the three share one definition file here.
#pragma once

#include "Algo/AllOf.h"

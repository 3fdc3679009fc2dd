// Kept with MinElement, as both share one definition file here.
#pragma once

#include "Algo/MinElement.h"

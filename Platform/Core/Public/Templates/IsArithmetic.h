// The engine keeps this helper in a header of its own; here it lives in UnrealTypeTraits.h.
#pragma once

#include "Templates/UnrealTypeTraits.h"

// The engine keeps this helper in a header of its own; here it lives in UnrealTemplate.h.
#pragma once

#include "Templates/UnrealTemplate.h"

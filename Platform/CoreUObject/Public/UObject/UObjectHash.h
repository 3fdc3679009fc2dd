// Finding objects by outer and class.
#pragma once

#include "UObject/UObjectGlobals.h"

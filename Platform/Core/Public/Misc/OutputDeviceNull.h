// FOutputDeviceNull lives with the other output devices; this is the engine's include path for it.
#pragma once

#include "Misc/OutputDevice.h"

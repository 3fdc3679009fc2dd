// The process's monotonic clock, for timing code.
#pragma once

#include "HAL/Platform.h"

struct CORE_API FPlatformTime
{
	/** Seconds since an arbitrary start; never goes backwards, unaffected by changes of the wall clock. */
	static double Seconds();
};

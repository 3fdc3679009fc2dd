// A UTC clock that tests hold still and move by hand, so that time-based rules (the real-time upkeep
// clock, saves made "two days ago") give the same answer on every run.
#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

struct HEADLESS_API FUtcClockTestAccess
{
	/** FDateTime::UtcNow answers Time until Unfreeze. */
	static void Freeze(const FDateTime& Time);
	/** Moves a frozen clock; does nothing to a running one. */
	static void Advance(const FTimespan& Amount);
	/** Back to the system clock. */
	static void Unfreeze();
	static bool IsFrozen();
};

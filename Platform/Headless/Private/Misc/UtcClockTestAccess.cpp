/*
 * Sets, steps and clears a frozen UTC time kept in FDateTime's statics; stepping it does nothing
 * unless the clock is frozen.
 */
#include "Misc/UtcClockTestAccess.h"

void FUtcClockTestAccess::Freeze(const FDateTime& Time)
{
	FDateTime::FrozenUtcTicks = Time.GetTicks();
	FDateTime::bUtcFrozen = true;
}

void FUtcClockTestAccess::Advance(const FTimespan& Amount)
{
	if (FDateTime::bUtcFrozen)
	{
		FDateTime::FrozenUtcTicks += Amount.GetTicks();
	}
}

void FUtcClockTestAccess::Unfreeze()
{
	FDateTime::bUtcFrozen = false;
}

bool FUtcClockTestAccess::IsFrozen()
{
	return FDateTime::bUtcFrozen;
}

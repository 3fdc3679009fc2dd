// The support and stability estimate of a new piece.
#include "World/TavrinBuildingSubsystem.h"

float UTavrinBuildingSubsystem::ComputeStability(const FTavrinPlacement& /*Placement*/, bool& bSupported) const
{
	bSupported = false;
	return 0.0f;
}

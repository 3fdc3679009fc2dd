// The placement search behind the ghost.
#include "World/TavrinBuildingSubsystem.h"

FTavrinPlacement UTavrinBuildingSubsystem::FindPlacement(const FTavrinPlacementQuery& Query, const FTavrinPlacementContext& /*Context*/) const
{
	FTavrinPlacement Placement;
	Placement.Piece = Query.Piece;
	Placement.Tier = Query.Tier;
	return Placement;
}

// The placement evaluation, build rights and the tool-cupboard look-ups.
#include "World/TavrinBuildingSubsystem.h"

ETavrinResult UTavrinBuildingSubsystem::EvaluatePlacement(FTavrinPlacement& /*Placement*/, const FTavrinPlacementContext& /*Context*/, const TArray<UPrimitiveComponent*>& /*IgnoreComponents*/) const
{
	return ETavrinResult::NoPiece;
}

ETavrinResult UTavrinBuildingSubsystem::CheckPlacementRights(const FTavrinPlacement& /*Placement*/, const FTavrinBuilderId& /*Who*/) const
{
	return ETavrinResult::NoPermission;
}

ATavrinWard* UTavrinBuildingSubsystem::FindBlockingWard(const FVector& /*Location*/, const FTavrinBuilderId& /*Who*/) const
{
	return nullptr;
}

ATavrinWard* UTavrinBuildingSubsystem::FindCoveringWard(const ATavrinBuilding* /*Building*/, const FVector& /*Location*/) const
{
	return nullptr;
}

bool UTavrinBuildingSubsystem::IsInAuthorizedWard(const FVector& /*Location*/, const FTavrinBuilderId& /*Who*/) const
{
	return false;
}

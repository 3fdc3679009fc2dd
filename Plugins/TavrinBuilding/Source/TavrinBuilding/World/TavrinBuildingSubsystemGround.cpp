// Ground placement and foundation fitting.
#include "World/TavrinBuildingSubsystem.h"
#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"

void UTavrinBuildingSubsystem::PlaceOnGround(const FTavrinPlacementQuery& /*Query*/, const FHitResult& /*Hit*/, FTavrinPlacement& Placement, TArray<UPrimitiveComponent*>& /*IgnoreComponents*/) const
{
	Placement.Result = ETavrinResult::NotOnGround;
}

FTransform UTavrinBuildingSubsystem::SnapToBuildingGrid(const FTransform& Transform, const FTransform& /*Frame*/, float /*Cell*/)
{
	return Transform;
}

ETavrinResult UTavrinBuildingSubsystem::FitToGround(const UTavrinPieceDefinition* /*Piece*/, FTransform& /*Transform*/, float /*HeightOffset*/, bool /*bValidate*/, TArray<float>& Stilts, TArray<UPrimitiveComponent*>* /*IgnoreComponents*/) const
{
	Stilts.Reset();
	return ETavrinResult::NotOnGround;
}

bool UTavrinBuildingSubsystem::SampleGround(const UTavrinPieceDefinition* /*Piece*/, const FTransform& /*Transform*/, TArray<float>& Heights, TArray<UPrimitiveComponent*>* /*IgnoreComponents*/) const
{
	Heights.Reset();
	return false;
}

void UTavrinBuildingSubsystem::IgnoreAllBuildings(FCollisionQueryParams& /*Params*/) const
{
}

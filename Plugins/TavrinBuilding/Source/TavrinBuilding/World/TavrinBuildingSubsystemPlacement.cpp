// The server's placement of a client's request, the script placements and the spawning of new
// buildings.
#include "World/TavrinBuildingSubsystem.h"

ETavrinResult UTavrinBuildingSubsystem::ServerPlace(const FTavrinPlaceRequest& /*Request*/, const FTavrinPlacementContext& /*Context*/, AController* /*Instigator*/, ATavrinBuilding*& OutBuilding, int32& OutPieceId)
{
	OutBuilding = nullptr;
	OutPieceId = 0;
	return ETavrinResult::InvalidRequest;
}

ATavrinBuilding* UTavrinBuildingSubsystem::SpawnBuilding(const FTransform& /*Transform*/, const FTavrinPlacementContext& /*Context*/)
{
	return nullptr;
}

int32 UTavrinBuildingSubsystem::PlacePiece(UTavrinPieceDefinition* /*Piece*/, int32 /*Tier*/, const FTransform& /*WorldTransform*/, ATavrinBuilding* /*AttachTo*/, bool /*bValidate*/, ATavrinBuilding*& OutBuilding, ETavrinResult& OutResult)
{
	OutBuilding = nullptr;
	OutResult = ETavrinResult::InvalidRequest;
	return 0;
}

int32 UTavrinBuildingSubsystem::PlaceOnSocket(UTavrinPieceDefinition* /*Piece*/, int32 /*Tier*/, ATavrinBuilding* /*Building*/, int32 /*TargetPieceId*/, FName /*SocketType*/, int32 /*SocketIndex*/, int32 /*RotationIndex*/, ETavrinResult& OutResult)
{
	OutResult = ETavrinResult::InvalidRequest;
	return 0;
}

// The socket solver: plugs of a new piece on the sockets of placed pieces.
#include "World/TavrinBuildingSubsystem.h"
#include "Data/TavrinPieceRecords.h"

FTransform UTavrinBuildingSubsystem::AttachToSocket(const FTransform& SocketTransform, const FTavrinPlug& /*Plug*/, int32 /*RotationIndex*/)
{
	return SocketTransform;
}

void UTavrinBuildingSubsystem::AddSocketCandidates(const FTavrinPlacementQuery& /*Query*/, const FVector& /*Start*/, const FVector& /*Aim*/, TArray<FTavrinSocketCandidate>& /*Candidates*/) const
{
}

void UTavrinBuildingSubsystem::GetSocketCandidates(const UTavrinPieceDefinition* /*Piece*/, const ATavrinBuilding* /*Building*/, int32 /*TargetPieceId*/, TArray<FTransform>& Transforms) const
{
	Transforms.Reset();
}

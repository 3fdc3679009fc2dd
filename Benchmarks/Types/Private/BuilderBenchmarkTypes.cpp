/*
 * Seeds a builder's prediction list with entries that count as confirmed, stamped with world time,
 * or zero when there is no world.
 */
#include "BuilderBenchmarkTypes.h"

#include "Engine/World.h"

void UBenchBuilderComponent::AddConfirmedPrediction(int32 RequestId, UTavrinPieceDefinition* Piece, const FTransform& Transform)
{
	FTavrinLocalPrediction& Entry = PredictedPieces.AddDefaulted_GetRef();
	Entry.RequestId = RequestId;
	Entry.Piece = Piece;
	Entry.Transform = Transform;
	Entry.Time = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
	Entry.bConfirmed = true;
}

// A client's own placements, shown at once and settled by the server's answer and the piece's arrival.
#include "Player/TavrinBuilderComponent.h"

// Placeholder bodies: the prediction lands with its own change.
void UTavrinBuilderComponent::PlaceRequest(const FTavrinPlaceRequest& /*Request*/)
{
}

void UTavrinBuilderComponent::ReconcilePredictedPieces()
{
}

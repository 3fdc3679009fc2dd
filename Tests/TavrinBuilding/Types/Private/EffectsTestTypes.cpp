/*
 * Runs the hit implementation directly in this process, sending no multicast.
 */
#include "EffectsTestTypes.h"

void AHitPlayingBuilding::PlayHit(UTavrinPieceDefinition* Piece, uint8 Tier, const FVector& Impact, const FVector& Normal)
{
	MulticastHit_Implementation(Piece, Tier, Impact, Normal);
}

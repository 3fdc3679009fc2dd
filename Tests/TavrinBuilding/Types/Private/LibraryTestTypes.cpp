/*
 * Overrides single points of the building library, so tests can force an admin identity, fix the
 * raid answer and record multicasts.
 */
#include "LibraryTestTypes.h"

FTavrinBuilderId UAdminBuilderComponent::GetBuilderId_Implementation() const
{
	FTavrinBuilderId Who = Super::GetBuilderId_Implementation();
	// Only the admin flag changes; the rest of the identity is the base's own.
	Who.bAdmin = true;
	return Who;
}

bool URecordingRaidRules::CanDamage_Implementation(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const
{
	Asked.Add({ this, Building, PieceId, Attacker, ToolTag });
	return bAnswer;
}

void AHitRecordingBuilding::MulticastHit_Implementation(UTavrinPieceDefinition* Piece, uint8 Tier, FVector_NetQuantize10 Impact, FVector_NetQuantizeNormal Normal)
{
	// Impact and Normal are stored in the quantized types of the multicast signature, so
	// comparisons with full-precision vectors need a tolerance.
	Hits.Add({ Piece, Tier, Impact, Normal });
	Super::MulticastHit_Implementation(Piece, Tier, Impact, Normal);
}

void AHitRecordingBuilding::MulticastEvents_Implementation(const TArray<FTavrinPieceEvent>& Events)
{
	EventBatches.Add(Events);
	Super::MulticastEvents_Implementation(Events);
}

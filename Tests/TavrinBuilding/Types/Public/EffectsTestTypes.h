// A building whose hit playback a test can run directly, as the hit broadcast runs it on a machine
// that receives it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/NetSerialization.h"
#include "Data/TavrinBuilding.h"
#include "EffectsTestTypes.generated.h"

UCLASS()
class AHitPlayingBuilding : public ATavrinBuilding
{
	GENERATED_BODY()

public:
	void PlayHit(UTavrinPieceDefinition* Piece, uint8 Tier, const FVector& Impact, const FVector& Normal);
};

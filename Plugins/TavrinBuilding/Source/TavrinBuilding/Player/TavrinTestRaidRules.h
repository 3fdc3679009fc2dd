// A custom raid rule that refuses every hit: with the settings' raid rule Custom and this class as
// the rules class, every blow on a building ends as RaidingDisabled.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "World/TavrinRaidRules.h"
#include "TavrinTestRaidRules.generated.h"

UCLASS(Transient, HideDropdown)
class TAVRINBUILDING_API UTavrinTestRaidRules : public UTavrinRaidRules
{
	GENERATED_BODY()

public:
	virtual bool CanDamage_Implementation(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const override;
};

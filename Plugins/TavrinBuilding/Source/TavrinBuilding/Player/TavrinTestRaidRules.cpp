#include "Player/TavrinTestRaidRules.h"

bool UTavrinTestRaidRules::CanDamage_Implementation(ATavrinBuilding* /*Building*/, int32 /*PieceId*/, AController* /*Attacker*/, FName /*ToolTag*/) const
{
	return false;
}

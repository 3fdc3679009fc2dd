#include "World/TavrinRaidRules.h"

bool UTavrinRaidRules::CanDamage_Implementation(ATavrinBuilding* /*Building*/, int32 /*PieceId*/, AController* /*Attacker*/, FName /*ToolTag*/) const
{
	return true;
}

/*
 * Gives axe hits the tool name "Axe" on construction.
 */
#include "Data/TavrinToolDamageType.h"

UTavrinDamageType_Axe::UTavrinDamageType_Axe()
{
	ToolTag = FName(TEXT("Axe"));
}

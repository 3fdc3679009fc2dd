// A project's own rule of who may damage which building, asked when the settings' raid rule is
// Custom. The rule is always asked on the class default object of the configured class, so a
// subclass must decide from its arguments and its defaults alone.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "TavrinRaidRules.generated.h"

UCLASS(Abstract, Blueprintable)
class TAVRINBUILDING_API UTavrinRaidRules : public UObject
{
	GENERATED_BODY()
};

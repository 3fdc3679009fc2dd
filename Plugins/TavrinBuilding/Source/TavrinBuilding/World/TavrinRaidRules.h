// A project's own rule of who may damage which building, asked when the settings' raid rule is
// Custom. The rule is always asked on the class default object of the configured class, so a
// subclass must decide from its arguments and its defaults alone.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Controller.h"
#include "TavrinRaidRules.generated.h"

class ATavrinBuilding;

UCLASS(Abstract, Blueprintable)
class TAVRINBUILDING_API UTavrinRaidRules : public UObject
{
	GENERATED_BODY()

public:
	// PieceId is the piece the damage lands on (a fitted lock's hit already names the piece it
	// guards). Attacker is never null here: damage without an instigator is not asked about.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure, Category = "Raiding")
	bool CanDamage(ATavrinBuilding* Building, int32 PieceId, AController* Attacker, FName ToolTag) const;
};

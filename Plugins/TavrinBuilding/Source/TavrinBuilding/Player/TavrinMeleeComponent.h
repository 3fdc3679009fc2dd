// Lets a pawn swing a tool at building pieces. What is here so far is the part the damage path of
// buildings and piece actors shares: finding another product's harvester component on a pawn and
// reading the tool it holds, both by reflection only.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "TavrinMeleeComponent.generated.h"

class AActor;

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinMeleeComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	// The first component of the actor whose class name contains "SorvaneHarvester", ignoring
	// case; null for no actor or when none does.
	static UActorComponent* FindSorvaneHarvester(const AActor* Actor);

	// Calls the harvester's "GetCurrentTool" and reads the first "Tool."-prefixed entry of its
	// "Tags" and its "Damage". False when the harvester or the record lacks any of these; true
	// also when no tag matched (the tag is then None).
	static bool ReadHarvesterTool(UObject* Harvester, FName& OutToolTag, float& OutDamage);
};

// Stands in for the other product's harvesting tool, which the melee component follows purely by
// reflection: it is found by its class name, its timing and wear switches are read by property
// name, its swing event is bound by name and its tool is asked for by calling "GetCurrentTool".
// Nothing here is meant for scripts; whatever exercises the cooperation drives it itself.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "TavrinTestSorvaneHarvester.generated.h"

// The tool the harvester holds, in the shape the melee component reads by field name.
USTRUCT()
struct TAVRINBUILDING_API FTavrinTestHarvesterTool
{
	GENERATED_BODY()

	// The melee component takes the first tag beginning with "Tool." as the tool's tag.
	UPROPERTY()
	TArray<FName> Tags;

	UPROPERTY()
	int32 Tier = 0;

	// Of one hit, before the damage table's multipliers.
	UPROPERTY()
	float Damage = 10.0f;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTavrinTestHarvesterSwing);

UCLASS(Transient, HideDropdown)
class TAVRINBUILDING_API UTavrinTestSorvaneHarvester : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinTestSorvaneHarvester();

	// Raised by whoever plays the harvester; the melee component swings with it.
	UPROPERTY()
	FTavrinTestHarvesterSwing OnSwing;

	UPROPERTY()
	float SwingInterval = 0.7f;

	UPROPERTY()
	float HitDelay = 0.25f;

	// Both set: the melee component wears the inventory's active item on a hit.
	UPROPERTY()
	bool bUseInventoryTool = true;

	UPROPERTY()
	bool bDamageInventoryTool = true;

	UFUNCTION()
	FTavrinTestHarvesterTool GetCurrentTool() const;

	// Native only: what GetCurrentTool answers.
	FTavrinTestHarvesterTool CurrentTool;
};

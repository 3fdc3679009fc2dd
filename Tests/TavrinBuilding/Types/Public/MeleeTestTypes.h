// Stand-ins for the other product's inventory as the melee component wears its active item: one
// that takes the wear as a float, and one whose first parameter is of another kind.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "MeleeTestTypes.generated.h"

UCLASS()
class UMeleeTestInventory : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void DamageActiveItem(float Amount) { Worn.Add(Amount); }

	TArray<float> Worn;
};

UCLASS()
class UMeleeTestCountInventory : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void DamageActiveItem(int32 Amount, float Scale) { Worn.Add(Amount + Scale); }

	TArray<float> Worn;
};

// Counts a melee component's swings as its listeners see them.
UCLASS()
class UMeleeTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleSwing() { ++Swings; }

	int32 Swings = 0;
};

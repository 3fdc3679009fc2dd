// Stand-ins for the other product's inventory as the melee component wears its active item: one
// that takes the wear as a float, and one whose first parameter is of another kind; a listener
// of swings; a pawn that carries a builder and a melee tool, and one that also carries the other
// product's harvester.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinMeleeComponent.h"
#include "WorldSeamTestTypes.h"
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

// Counts a melee component's swings and hit answers as its listeners see them.
UCLASS()
class UMeleeTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleSwing() { ++Swings; }

	UFUNCTION()
	void HandleHit(const FTavrinMeleeHit& Hit) { Hits.Add(Hit.Result); }

	void Listen(UTavrinMeleeComponent* Melee)
	{
		Melee->OnSwing.AddDynamic(this, &UMeleeTestListener::HandleSwing);
		Melee->OnHitResult.AddDynamic(this, &UMeleeTestListener::HandleHit);
	}

	int32 Swings = 0;
	TArray<ETavrinResult> Hits;
};

// A player's pawn with a builder and a melee tool, as the example character carries them.
UCLASS()
class AMeleeTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AMeleeTestPawn();

	UPROPERTY()
	UTavrinBuilderComponent* Builder = nullptr;

	UPROPERTY()
	UTavrinMeleeComponent* Melee = nullptr;
};

UCLASS()
class AMeleeTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AMeleeTestGameMode();
};

UCLASS()
class AMeleeHarvesterTestPawn : public AMeleeTestPawn
{
	GENERATED_BODY()

public:
	AMeleeHarvesterTestPawn();

	UPROPERTY()
	UFakeSorvaneHarvesterComponent* Harvester = nullptr;
};

UCLASS()
class AMeleeHarvesterTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AMeleeHarvesterTestGameMode();
};

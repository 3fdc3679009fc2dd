// A player's pawn as the HUD's benchmarks need it: a builder whose steps a benchmark may run, a
// melee component whose answered hit a benchmark may record as the answer arrives, and an
// inventory the automatic cost adapter finds; and the game mode that gives every player one.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinMeleeComponent.h"
#include "BuilderBenchmarkTypes.h"
#include "InventoryBenchmarkTypes.h"
#include "HUDBenchmarkTypes.generated.h"

UCLASS()
class UBenchHudMelee : public UTavrinMeleeComponent
{
	GENERATED_BODY()

public:
	// The hit as the server's answer leaves it: recorded at the world's time, the event broadcast.
	void Record(const FTavrinMeleeHit& Hit) { ClientHitResult_Implementation(Hit); }
};

UCLASS()
class AHudBenchPawn : public APawn
{
	GENERATED_BODY()

public:
	AHudBenchPawn();

	UPROPERTY()
	UBenchBuilderComponent* Builder = nullptr;

	UPROPERTY()
	UBenchHudMelee* Melee = nullptr;

	UPROPERTY()
	UBenchInterfaceInventory* Inventory = nullptr;
};

UCLASS()
class AHudBenchGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AHudBenchGameMode();
};

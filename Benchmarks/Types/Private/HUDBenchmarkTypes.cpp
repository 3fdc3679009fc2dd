/*
 * Gives a pawn the components the HUD reads, attached as default subobjects, and makes that pawn
 * the game mode's default.
 */
#include "HUDBenchmarkTypes.h"

#include "Components/SceneComponent.h"

AHudBenchPawn::AHudBenchPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UBenchBuilderComponent>(TEXT("Builder"));
	Melee = CreateDefaultSubobject<UBenchHudMelee>(TEXT("Melee"));
	Inventory = CreateDefaultSubobject<UBenchInterfaceInventory>(TEXT("Inventory"));
}

AHudBenchGameMode::AHudBenchGameMode()
{
	DefaultPawnClass = AHudBenchPawn::StaticClass();
}

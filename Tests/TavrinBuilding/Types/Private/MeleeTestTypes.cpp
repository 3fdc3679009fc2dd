/*
 * Builds two test pawns and a game mode for each that spawns it. The components are made in the
 * pawns' constructors, because default subobjects can be created only during construction.
 */
#include "MeleeTestTypes.h"

#include "Components/SceneComponent.h"

AMeleeTestPawn::AMeleeTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Builder = CreateDefaultSubobject<UTavrinBuilderComponent>(TEXT("Builder"));
	Melee = CreateDefaultSubobject<UTavrinMeleeComponent>(TEXT("Melee"));
}

AMeleeTestGameMode::AMeleeTestGameMode()
{
	DefaultPawnClass = AMeleeTestPawn::StaticClass();
}

AMeleeHarvesterTestPawn::AMeleeHarvesterTestPawn()
{
	Harvester = CreateDefaultSubobject<UFakeSorvaneHarvesterComponent>(TEXT("Harvester"));
}

AMeleeHarvesterTestGameMode::AMeleeHarvesterTestGameMode()
{
	DefaultPawnClass = AMeleeHarvesterTestPawn::StaticClass();
}

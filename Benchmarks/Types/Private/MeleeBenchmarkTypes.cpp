/*
 * Builds a pawn around a melee component and has the game mode spawn that pawn by default.
 */
#include "MeleeBenchmarkTypes.h"

#include "Components/SceneComponent.h"

AMeleeBenchPawn::AMeleeBenchPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Melee = CreateDefaultSubobject<UBenchMeleeComponent>(TEXT("Melee"));
}

AMeleeBenchGameMode::AMeleeBenchGameMode()
{
	DefaultPawnClass = AMeleeBenchPawn::StaticClass();
}

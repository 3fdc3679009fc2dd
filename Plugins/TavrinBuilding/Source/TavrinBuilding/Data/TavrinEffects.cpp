#include "Data/TavrinEffects.h"

#include "Components/SceneComponent.h"

// Debris animates every frame from the moment the actor exists, and each machine keeps its own.
ATavrinEffects::ATavrinEffects()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = true;
	bReplicates = false;
}

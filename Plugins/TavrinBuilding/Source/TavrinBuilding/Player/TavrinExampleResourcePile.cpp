/*
 * Sets up a replicated actor that never ticks, whose root mesh blocks every channel and whose
 * defaults offer wood.
 */
#include "Player/TavrinExampleResourcePile.h"

ATavrinExampleResourcePile::ATavrinExampleResourcePile()
{
	PrimaryActorTick.bCanEverTick = false;
	bReplicates = true;

	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
	Mesh->SetCollisionProfileName(FName(TEXT("BlockAll")));
	RootComponent = Mesh;

	ItemId = FName(TEXT("Wood"));
	Prompt = NSLOCTEXT("Tavrin", "PilePrompt", "Gather");
}

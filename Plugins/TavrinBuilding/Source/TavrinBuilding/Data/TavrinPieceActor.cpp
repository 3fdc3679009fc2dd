#include "Data/TavrinPieceActor.h"

#include "Data/TavrinPieceDefinition.h"
#include "Components/SceneComponent.h"

// Clients place the actor from its piece record, so its movement does not replicate; it is
// relevant up to 25000 units away.
ATavrinPieceActor::ATavrinPieceActor()
{
	PrimaryActorTick.bCanEverTick = false;
	bReplicates = true;
	bReplicateMovement = false;
	NetCullDistanceSquared = 625000000.0f;

	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
	Mesh->SetupAttachment(RootComponent);
	Mesh->SetCollisionProfileName(FName(TEXT("BlockAllDynamic")));
}

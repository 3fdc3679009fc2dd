#include "World/TavrinWard.h"

#include "Net/UnrealNetwork.h"

ATavrinWard::ATavrinWard()
{
	// The area preview is a visual aid only: it never collides, shadows or shapes navigation.
	AreaMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Area"));
	AreaMesh->SetupAttachment(RootComponent);
	AreaMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	AreaMesh->SetCastShadow(false);
	AreaMesh->SetVisibility(false);
	AreaMesh->SetCanEverAffectNavigation(false);
}

void ATavrinWard::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinWard, Radius);
	DOREPLIFETIME(ATavrinWard, bAnyoneCanAuthorize);
	DOREPLIFETIME(ATavrinWard, AuthorizedIds);
	DOREPLIFETIME(ATavrinWard, Stored);
	DOREPLIFETIME(ATavrinWard, UpkeepPerDay);
	DOREPLIFETIME(ATavrinWard, ProtectedSeconds);
	DOREPLIFETIME(ATavrinWard, CoveredPieces);
}

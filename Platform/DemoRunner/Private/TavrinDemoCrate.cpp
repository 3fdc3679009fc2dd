/*
 * Replicates Health from the server and, on a machine that is notified of a new value, counts the
 * notification and keeps the value it replaced.
 */
#include "TavrinDemoCrate.h"

#include "Components/SceneComponent.h"
#include "Net/UnrealNetwork.h"

ATavrinDemoCrate::ATavrinDemoCrate()
{
	SetReplicates(true);
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
}

void ATavrinDemoCrate::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinDemoCrate, Health);
}

void ATavrinDemoCrate::OnRep_Health(int32 OldHealth)
{
	++HealthNotifications;
	HealthBeforeLastNotification = OldHealth;
}

#include "World/TavrinCodeLock.h"

#include "Net/UnrealNetwork.h"

ATavrinCodeLock::ATavrinCodeLock()
{
	Lock = CreateDefaultSubobject<UTavrinCodeLockComponent>(TEXT("Lock"));
}

UTavrinCodeLockComponent* ATavrinCodeLock::TavrinGetLock_Implementation() const
{
	return Lock;
}

void ATavrinCodeLock::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATavrinCodeLock, Target);
}

// Clients learn the fitting from the replicated target; the guarded piece keeps the way back.
void ATavrinCodeLock::OnRep_Target()
{
	if (Target != nullptr)
	{
		Target->SetFittedLock(this);
	}
}

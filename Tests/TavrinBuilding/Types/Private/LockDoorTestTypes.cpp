#include "LockDoorTestTypes.h"

#include "Engine/World.h"
#include "TimerManager.h"

bool ASearchCountingCodeLock::IsRetryArmed() const
{
	const UWorld* World = GetWorld();
	return World && AttachRetryTimer.IsValid() && World->GetTimerManager().IsTimerActive(AttachRetryTimer);
}

void ADoorProbe::ArriveOpen(bool bNewOpen)
{
	bOpen = bNewOpen;
	OnRep_Open();
}

bool ADoorProbe::CanUse_Implementation(APawn* Interactor, FText& Prompt) const
{
	const bool bNative = Super::CanUse_Implementation(Interactor, Prompt);
	return bNative && !bScriptRefusesUse;
}

/*
 * Opens lock and door internals to tests, and gives doors sounds that can be recognised by
 * pointer.
 */
#include "LockDoorTestTypes.h"

#include "Engine/World.h"
#include "TimerManager.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"

bool ASearchCountingCodeLock::IsRetryArmed() const
{
	const UWorld* World = GetWorld();
	// A handle can be valid after its timer has ended, so the timer manager is asked as well.
	return World && AttachRetryTimer.IsValid() && World->GetTimerManager().IsTimerActive(AttachRetryTimer);
}

void ADoorProbe::ArriveOpen(bool bNewOpen)
{
	bOpen = bNewOpen;
	// Sets the state and calls the notify by hand, as replication would on a client.
	OnRep_Open();
}

bool ADoorProbe::CanUse_Implementation(APawn* Interactor, FText& Prompt) const
{
	// The base runs first, so its effect on Prompt remains when the script flag turns the answer
	// to no.
	const bool bNative = Super::CanUse_Implementation(Interactor, Prompt);
	return bNative && !bScriptRefusesUse;
}

namespace
{
	USoundBase* KeptSound(const TCHAR* Name)
	{
		// Standalone: kept for the whole run, like the content it stands in for.
		return NewObject<USoundWave>(GetTransientPackage(), FName(Name), RF_Standalone);
	}
}

ADoorProbe::ADoorProbe()
{
	OpenSound = SharedOpenSound();
	CloseSound = SharedCloseSound();
}

USoundBase* ADoorProbe::SharedOpenSound()
{
	// Created on the first call and then reused, so doors share one object.
	static USoundBase* const Sound = KeptSound(TEXT("DoorProbeOpenSound"));
	return Sound;
}

USoundBase* ADoorProbe::SharedCloseSound()
{
	static USoundBase* const Sound = KeptSound(TEXT("DoorProbeCloseSound"));
	return Sound;
}

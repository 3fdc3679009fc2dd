// Stand-ins for the tests of the code-lock actor and the door: a lock that shows how often it has
// searched for its target and whether a retry is still armed, and a door probe.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinDoor.h"
#include "LockDoorTestTypes.generated.h"

UCLASS()
class ASearchCountingCodeLock : public ATavrinCodeLock
{
	GENERATED_BODY()

public:
	int32 GetFailedSearches() const { return AttachAttempts; }
	bool IsRetryArmed() const;
};

// A door whose replicated state a test can deliver as a client receives it, and whose script
// CanUse answer the test sets. Every instance, replicas included, has the same two sounds from
// construction on, so that what a client hears when the state arrives can be counted.
UCLASS()
class ADoorProbe : public ATavrinDoor
{
	GENERATED_BODY()

public:
	ADoorProbe();

	static USoundBase* SharedOpenSound();
	static USoundBase* SharedCloseSound();

	// bOpen arriving by replication, with its change notification.
	void ArriveOpen(bool bNewOpen);

	virtual bool CanUse_Implementation(APawn* Interactor, FText& Prompt) const override;

	bool bScriptRefusesUse = false;
};

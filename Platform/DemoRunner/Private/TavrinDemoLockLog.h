// How often one machine's copy of a code lock announced a change of its state, so that the
// demonstration can show that every client was told, not only that its copy changed.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinDemoLockLog.generated.h"

UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoLockLog : public UObject
{
	GENERATED_BODY()

public:
	// Starts listening to the lock's state announcements.
	void Watch(UTavrinCodeLockComponent* Lock);

	int32 GetChangesHeard() const { return ChangesHeard; }

	UFUNCTION()
	void HandleStateChanged(UTavrinCodeLockComponent* Lock);

private:
	int32 ChangesHeard = 0;
};

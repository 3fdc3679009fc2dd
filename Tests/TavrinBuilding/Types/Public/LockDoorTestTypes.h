// Stand-ins for the tests of the code-lock actor: a lock that shows how often it has
// searched for its target and whether a retry is still armed.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "World/TavrinCodeLock.h"
#include "LockDoorTestTypes.generated.h"

UCLASS()
class ASearchCountingCodeLock : public ATavrinCodeLock
{
	GENERATED_BODY()

public:
	int32 GetFailedSearches() const { return AttachAttempts; }
	bool IsRetryArmed() const;
};


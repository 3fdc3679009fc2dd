#include "LockDoorTestTypes.h"

#include "Engine/World.h"
#include "TimerManager.h"

bool ASearchCountingCodeLock::IsRetryArmed() const
{
	const UWorld* World = GetWorld();
	return World && AttachRetryTimer.IsValid() && World->GetTimerManager().IsTimerActive(AttachRetryTimer);
}

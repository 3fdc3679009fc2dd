/*
 * Counts a watched lock's state announcements through its dynamic delegate; a null lock is
 * ignored.
 */
#include "TavrinDemoLockLog.h"

void UTavrinDemoLockLog::Watch(UTavrinCodeLockComponent* Lock)
{
	if (Lock)
	{
		Lock->OnLockStateChanged.AddDynamic(this, &UTavrinDemoLockLog::HandleStateChanged);
	}
}

void UTavrinDemoLockLog::HandleStateChanged(UTavrinCodeLockComponent* /*Lock*/)
{
	++ChangesHeard;
}

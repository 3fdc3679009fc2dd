/*
 * Keeps a list of timers against an internal clock and runs their delegates or callbacks when they
 * fall due. Setting a timer appends an entry and hands back a numeric handle; the other calls find
 * the entry again by a linear search for that number. Tick advances the clock, then picks and
 * fires due timers one at a time, rescanning after each because a callback may add or remove
 * entries.
 */
#include "TimerManager.h"

FString FTimerHandle::ToString() const
{
	return FString::Printf(TEXT("%llu"), (unsigned long long)Handle);
}

// Setting through a handle already in use replaces its timer. A rate of zero or less therefore
// just clears: the old timer is gone and the handle stays invalid.
void FTimerManager::InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, TFunction<void()>&& Callback, float InRate, bool bInLoop, float InFirstDelay)
{
	if (FindTimer(InOutHandle))
	{
		ClearTimer(InOutHandle);
	}
	InOutHandle.Invalidate();
	if (InRate <= 0.f)
	{
		return;
	}
	FTimerData Data;
	Data.Delegate = InDelegate;
	Data.Callback = MoveTemp(Callback);
	Data.Rate = InRate;
	Data.bLoop = bInLoop;
	// A negative first delay means wait one full rate; zero makes the timer due at the next Tick.
	Data.Period = InFirstDelay >= 0.f ? InFirstDelay : InRate;
	Data.ExpireTime = InternalTime + Data.Period;
	InOutHandle = AddTimer(MoveTemp(Data));
}

FTimerHandle FTimerManager::AddTimer(FTimerData&& Data)
{
	Data.Handle = ++LastHandle;
	// A timer added from inside a firing delegate waits for the next tick.
	Data.bPending = bFiring;
	FTimerHandle Result;
	Result.Handle = Data.Handle;
	Timers.Add(MoveTemp(Data));
	return Result;
}

FTimerHandle FTimerManager::SetTimerForNextTick(const FTimerDelegate& InDelegate)
{
	FTimerData Data;
	Data.Delegate = InDelegate;
	Data.ExpireTime = InternalTime;
	Data.bForNextTick = true;
	return AddTimer(MoveTemp(Data));
}

FTimerHandle FTimerManager::SetTimerForNextTick(TFunction<void()>&& Callback)
{
	FTimerData Data;
	Data.Callback = MoveTemp(Callback);
	Data.ExpireTime = InternalTime;
	Data.bForNextTick = true;
	return AddTimer(MoveTemp(Data));
}

int32 FTimerManager::FindTimerIndex(uint64 Handle) const
{
	if (Handle == 0)
	{
		return INDEX_NONE;
	}
	// Removal keeps the list in the order of setting, which the tie rule in Tick relies on.
	for (int32 Index = 0; Index < Timers.Num(); ++Index)
	{
		if (Timers[Index].Handle == Handle)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

const FTimerManager::FTimerData* FTimerManager::FindTimer(FTimerHandle InHandle) const
{
	const int32 Index = FindTimerIndex(InHandle.Handle);
	return Index == INDEX_NONE ? nullptr : &Timers[Index];
}

FTimerManager::FTimerData* FTimerManager::FindTimer(FTimerHandle InHandle)
{
	const int32 Index = FindTimerIndex(InHandle.Handle);
	return Index == INDEX_NONE ? nullptr : &Timers[Index];
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
	const int32 Index = FindTimerIndex(InHandle.Handle);
	if (Index != INDEX_NONE)
	{
		Timers.RemoveAt(Index);
	}
	InHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (!Object)
	{
		return;
	}
	// Walks backwards so that a removal shifts only entries already checked.
	for (int32 Index = Timers.Num() - 1; Index >= 0; --Index)
	{
		if (Timers[Index].Delegate.IsBoundToObject(Object))
		{
			Timers.RemoveAt(Index);
		}
	}
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
	FTimerData* Data = FindTimer(InHandle);
	if (Data && !Data->bPaused)
	{
		Data->bPaused = true;
		// Keeps the time left, not the due time: due at 10 and paused at 7 stores 3, and unpausing
		// at 20 makes it due at 23.
		Data->PausedRemaining = Data->ExpireTime - InternalTime;
	}
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
	FTimerData* Data = FindTimer(InHandle);
	if (Data && Data->bPaused)
	{
		Data->bPaused = false;
		Data->ExpireTime = InternalTime + Data->PausedRemaining;
	}
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
	const FTimerData* Data = FindTimer(InHandle);
	return Data && !Data->bPaused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle InHandle) const
{
	const FTimerData* Data = FindTimer(InHandle);
	return Data && Data->bPaused;
}

float FTimerManager::GetTimerRate(FTimerHandle InHandle) const
{
	const FTimerData* Data = FindTimer(InHandle);
	return Data ? Data->Rate : -1.f;
}

float FTimerManager::GetTimerRemaining(FTimerHandle InHandle) const
{
	const FTimerData* Data = FindTimer(InHandle);
	if (!Data)
	{
		return -1.f;
	}
	return (float)(Data->bPaused ? Data->PausedRemaining : Data->ExpireTime - InternalTime);
}

float FTimerManager::GetTimerElapsed(FTimerHandle InHandle) const
{
	const FTimerData* Data = FindTimer(InHandle);
	if (!Data)
	{
		return -1.f;
	}
	// Period is the length of the current wait: with a first delay of 5, one second in, 5 - 4
	// gives 1.
	return Data->Period - GetTimerRemaining(InHandle);
}

bool FTimerManager::IsCallable(const FTimerData& Data)
{
	return Data.Delegate.IsBound() || (bool)Data.Callback;
}

void FTimerManager::Tick(float DeltaTime)
{
	InternalTime += DeltaTime;
	bFiring = true;
	for (;;)
	{
		// The earliest due timer fires first; ties go to the one set first.
		int32 Due = INDEX_NONE;
		for (int32 Index = 0; Index < Timers.Num(); ++Index)
		{
			const FTimerData& Data = Timers[Index];
			if (Data.bPending || Data.bPaused || Data.ExpireTime > InternalTime)
			{
				continue;
			}
			if (Due == INDEX_NONE || Data.ExpireTime < Timers[Due].ExpireTime)
			{
				Due = Index;
			}
		}
		if (Due == INDEX_NONE)
		{
			break;
		}
		// A timer with nothing left to call is dropped without firing, and the scan starts over.
		if (!IsCallable(Timers[Due]))
		{
			Timers.RemoveAt(Due);
			continue;
		}

		const uint64 Handle = Timers[Due].Handle;
		int32 CallCount = 1;
		FTimerData Fired;
		if (Timers[Due].bLoop)
		{
			FTimerData& Data = Timers[Due];
			// One long frame makes up missed calls: due at 1.0 with rate 0.5 and the clock at 2.2,
			// 1.2 / 0.5 truncates to 2, plus 1 gives 3 calls, and the next is due at 2.5.
			CallCount = FMath::TruncToInt((InternalTime - Data.ExpireTime) / Data.Rate) + 1;
			Data.ExpireTime += (double)CallCount * Data.Rate;
			Data.Period = Data.Rate;
			// Copied out because a callback may add timers and move the array's storage.
			Fired.Delegate = Data.Delegate;
			Fired.Callback = Data.Callback;
		}
		else
		{
			// A one-shot timer is gone before its delegate runs, so the delegate may set it again.
			Fired = MoveTemp(Timers[Due]);
			Timers.RemoveAt(Due);
		}

		for (int32 Call = 0; Call < CallCount; ++Call)
		{
			// A looping timer cleared by one of its own calls gets no further make-up calls.
			if (Call > 0 && FindTimerIndex(Handle) == INDEX_NONE)
			{
				break;
			}
			if (Fired.Delegate.IsBound())
			{
				Fired.Delegate.Execute();
			}
			else if (Fired.Callback)
			{
				Fired.Callback();
			}
			else
			{
				break;
			}
		}
	}
	// Released only after the loop; otherwise a next-tick timer that sets itself again would keep
	// this Tick from ending.
	for (FTimerData& Data : Timers)
	{
		Data.bPending = false;
	}
	bFiring = false;
}

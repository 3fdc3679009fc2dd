// Timers of one world: they advance with its game time and stop while it is paused.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/EngineTypes.h"
#include "Templates/Function.h"

DECLARE_DELEGATE(FTimerDelegate);

/**
 * Keeps one-shot and looping timers. A looping timer that falls several periods behind in one tick
 * fires once per elapsed period within that tick, then keeps its phase. Timers set while the manager
 * is firing join at the end of that tick, so they never fire in the tick that set them. A timer
 * whose delegate's object is gone is removed without firing.
 */
class ENGINE_API FTimerManager
{
public:
	FTimerManager() = default;
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;

	template <class UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, typename TMemFunPtrType<false, UserClass, void()>::Type InTimerMethod, float InRate, bool bInLoop = false, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), TFunction<void()>(), InRate, bInLoop, InFirstDelay);
	}
	template <class UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, typename TMemFunPtrType<true, UserClass, void()>::Type InTimerMethod, float InRate, bool bInLoop = false, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), TFunction<void()>(), InRate, bInLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, InDelegate, TFunction<void()>(), InRate, bInLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool bInLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerDelegate(), MoveTemp(Callback), InRate, bInLoop, InFirstDelay);
	}

	/** Fires at the next tick of the manager, whatever its delta. */
	FTimerHandle SetTimerForNextTick(const FTimerDelegate& InDelegate);
	FTimerHandle SetTimerForNextTick(TFunction<void()>&& Callback);

	void ClearTimer(FTimerHandle& InHandle);
	void ClearAllTimersForObject(const void* Object);
	void PauseTimer(FTimerHandle InHandle);
	void UnPauseTimer(FTimerHandle InHandle);

	bool TimerExists(FTimerHandle InHandle) const { return FindTimer(InHandle) != nullptr; }
	/** Exists and is not paused. */
	bool IsTimerActive(FTimerHandle InHandle) const;
	bool IsTimerPaused(FTimerHandle InHandle) const;
	float GetTimerRate(FTimerHandle InHandle) const;
	/** Seconds until it fires next, or -1 when there is no such timer. */
	float GetTimerRemaining(FTimerHandle InHandle) const;
	/** Seconds since it was set or last fired, or -1 when there is no such timer. */
	float GetTimerElapsed(FTimerHandle InHandle) const;

	void Tick(float DeltaTime);
	double GetTimerManagerTime() const { return InternalTime; }
	int32 GetNumTimers() const { return Timers.Num(); }

private:
	struct FTimerData
	{
		uint64 Handle = 0;
		FTimerDelegate Delegate;
		TFunction<void()> Callback;
		double ExpireTime = 0.0;
		float Rate = 0.f;
		/** Length of the countdown running now: the first delay until the first firing, then the rate. */
		float Period = 0.f;
		bool bLoop = false;
		bool bPaused = false;
		bool bPending = false;
		bool bForNextTick = false;
		/** Time left when paused. */
		double PausedRemaining = 0.0;
	};

	void InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, TFunction<void()>&& Callback, float InRate, bool bInLoop, float InFirstDelay);
	FTimerHandle AddTimer(FTimerData&& Data);
	const FTimerData* FindTimer(FTimerHandle InHandle) const;
	FTimerData* FindTimer(FTimerHandle InHandle);
	int32 FindTimerIndex(uint64 Handle) const;
	/** False when the timer's delegate can no longer run. */
	static bool IsCallable(const FTimerData& Data);

	TArray<FTimerData> Timers;
	double InternalTime = 0.0;
	uint64 LastHandle = 0;
	bool bFiring = false;
};

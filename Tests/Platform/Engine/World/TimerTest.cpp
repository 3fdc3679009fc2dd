/*
 * Checks when timers fire, what they report and when they go away, using world ticks as the clock.
 * A test sets timers on the world's timer manager, ticks by chosen frame lengths, then reads a
 * counter, the order of calls, or the manager's answers for the handle. Timers follow game time,
 * so a paused game holds them back.
 */
#include "TestWorld.h"
#include "TimerManager.h"
#include "Kismet/GameplayStatics.h"
#include <gtest/gtest.h>

TEST(WorldTimers, FireCountsFollowGameTime)
{
	struct FCase
	{
		const TCHAR* Name;
		float Rate;
		bool bLoop;
		// Negative means no separate first delay: the first wait is the rate.
		float FirstDelay;
		float Frame;
		int32 Frames;
		int32 Expected;
	};
	// Ten frames of 0.1 s make 1 s, so a 0.25 s loop fires at 0.25, 0.5, 0.75 and 1.0; one frame
	// of 1.05 s holds ten periods of 0.1 s. With a first delay of 0.05 s and a rate of 1 s the
	// second call would be due at 1.05 s, after the run.
	const FCase Cases[] = {
		{TEXT("one-shot fires once"), 0.25f, false, -1.f, 0.1f, 10, 1},
		{TEXT("one-shot not yet due"), 0.25f, false, -1.f, 0.1f, 2, 0},
		{TEXT("looping every period"), 0.25f, true, -1.f, 0.1f, 10, 4},
		{TEXT("looping catches up within one long frame"), 0.1f, true, -1.f, 1.05f, 1, 10},
		{TEXT("first delay then the rate"), 1.f, true, 0.05f, 0.1f, 10, 1},
		{TEXT("first delay zero fires on the first tick"), 1.f, false, 0.f, 0.1f, 1, 1},
		{TEXT("rate zero never sets"), 0.f, true, -1.f, 0.1f, 10, 0},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		UTimerTestTarget* Target = NewObject<UTimerTestTarget>(World.Get());
		FTimerHandle Handle;
		World->GetTimerManager().SetTimer(Handle, Target, &UTimerTestTarget::Fire, Case.Rate, Case.bLoop, Case.FirstDelay);
		EXPECT_EQ(Handle.IsValid(), Case.Rate > 0.f) << Case.Name;
		World.Tick(Case.Frame, Case.Frames);
		EXPECT_EQ(Target->Count, Case.Expected) << Case.Name;
	}
}

TEST(WorldTimers, ClearActiveRemainingAndElapsed)
{
	FTestWorld World;
	FTimerManager& Timers = World->GetTimerManager();
	int32 Calls = 0;
	FTimerHandle Handle;
	Timers.SetTimer(Handle, [&Calls]() { ++Calls; }, 1.f, true);
	World.Tick(0.25f);
	EXPECT_TRUE(Timers.IsTimerActive(Handle));
	EXPECT_NEAR(Timers.GetTimerRemaining(Handle), 0.75f, 1e-5f);
	EXPECT_NEAR(Timers.GetTimerElapsed(Handle), 0.25f, 1e-5f);
	Timers.PauseTimer(Handle);
	EXPECT_FALSE(Timers.IsTimerActive(Handle));
	EXPECT_TRUE(Timers.IsTimerPaused(Handle));
	// Five seconds pass while paused and the 0.75 s remaining stay as they were, so 0.75 s after
	// unpausing completes the 1 s period.
	World.Tick(5.f);
	EXPECT_EQ(Calls, 0);
	Timers.UnPauseTimer(Handle);
	World.Tick(0.75f);
	EXPECT_EQ(Calls, 1);
	Timers.ClearTimer(Handle);
	EXPECT_FALSE(Handle.IsValid());
	EXPECT_FALSE(Timers.IsTimerActive(Handle));
	// Clearing also resets the handle; asking about a handle without a timer gives -1, not 0.
	EXPECT_FLOAT_EQ(Timers.GetTimerRemaining(Handle), -1.f);
	World.Tick(5.f);
	EXPECT_EQ(Calls, 1);
}

TEST(WorldTimers, ElapsedCountsFromTheStartOfTheCurrentCountdown)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bLoop;
		float FirstDelay;
		/** Frames of a quarter second each. */
		int32 Frames;
		float ExpectedElapsed;
		float ExpectedRemaining;
	};
	// Every timer has a rate of one second.
	const FCase Cases[] = {
		{TEXT("no first delay"), true, -1.f, 2, 0.5f, 0.5f},
		{TEXT("inside a first delay shorter than the rate"), true, 0.75f, 2, 0.5f, 0.25f},
		{TEXT("after a short first delay, into the rate"), true, 0.75f, 4, 0.25f, 0.75f},
		{TEXT("inside a first delay longer than the rate"), true, 3.f, 2, 0.5f, 2.5f},
		{TEXT("after a long first delay, into the rate"), true, 3.f, 14, 0.5f, 0.5f},
		{TEXT("one-shot inside a long first delay"), false, 3.f, 6, 1.5f, 1.5f},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		FTimerManager& Timers = World->GetTimerManager();
		FTimerHandle Handle;
		Timers.SetTimer(Handle, []() {}, 1.f, Case.bLoop, Case.FirstDelay);
		EXPECT_NEAR(Timers.GetTimerElapsed(Handle), 0.f, 1e-5f) << Case.Name;
		World.Tick(0.25f, Case.Frames);
		EXPECT_NEAR(Timers.GetTimerElapsed(Handle), Case.ExpectedElapsed, 1e-5f) << Case.Name;
		EXPECT_NEAR(Timers.GetTimerRemaining(Handle), Case.ExpectedRemaining, 1e-5f) << Case.Name;
		// A paused timer's countdown stands still.
		Timers.PauseTimer(Handle);
		World.Tick(0.25f, 20);
		EXPECT_NEAR(Timers.GetTimerElapsed(Handle), Case.ExpectedElapsed, 1e-5f) << Case.Name;
	}
}

TEST(WorldTimers, ATimerWhoseObjectDiedDoesNotFire)
{
	struct FCase
	{
		const TCHAR* Name;
		int32 Binding;
	};
	const FCase Cases[] = {{TEXT("member function"), 0}, {TEXT("UObject delegate"), 1}, {TEXT("weak lambda"), 2}};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		UTimerTestTarget* Target = NewObject<UTimerTestTarget>(World.Get());
		int32 LambdaCalls = 0;
		FTimerHandle Handle;
		switch (Case.Binding)
		{
		case 0:
			World->GetTimerManager().SetTimer(Handle, Target, &UTimerTestTarget::Fire, 0.5f, true);
			break;
		case 1:
			World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateUObject(Target, &UTimerTestTarget::Fire), 0.5f, true);
			break;
		default:
			World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateWeakLambda(Target, [&LambdaCalls]() { ++LambdaCalls; }), 0.5f, true);
			break;
		}
		World.Tick(0.5f);
		EXPECT_EQ(Target->Count + LambdaCalls, 1) << Case.Name;
		// Marks the object without freeing it, so Target->Count can still be read. The three
		// periods that follow would bring the total to 4 if the timer still fired.
		Target->MarkPendingKill();
		World.Tick(0.5f, 3);
		EXPECT_EQ(Target->Count + LambdaCalls, 1) << Case.Name;
		EXPECT_FALSE(World->GetTimerManager().TimerExists(Handle)) << Case.Name;
	}
}

TEST(WorldTimers, PausedGameStopsTimersAndDestroyedActorsLoseTheirs)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	int32 Calls = 0;
	FTimerHandle ActorTimer;
	World->GetTimerManager().SetTimer(ActorTimer, FTimerDelegate::CreateWeakLambda(Actor, [&Calls]() { ++Calls; }), 1.f, true);
	UGameplayStatics::SetGamePaused(World.Get(), true);
	World.Tick(1.f, 3);
	EXPECT_EQ(Calls, 0);
	EXPECT_NEAR(World->GetTimerManager().GetTimerRemaining(ActorTimer), 1.f, 1e-5f);
	UGameplayStatics::SetGamePaused(World.Get(), false);
	World.Tick(1.f);
	EXPECT_EQ(Calls, 1);
	Actor->Destroy();
	// No tick lies between Destroy and this check: the timer is already gone.
	EXPECT_FALSE(World->GetTimerManager().TimerExists(ActorTimer));
}

TEST(WorldTimers, TimersSetWhileFiringWaitForTheNextTick)
{
	FTestWorld World;
	FTimerManager& Timers = World->GetTimerManager();
	TArray<FString> Order;
	FTimerHandle Outer;
	FTimerHandle Inner;
	Timers.SetTimer(Outer, [&]()
	{
		Order.Add(TEXT("outer"));
		Timers.SetTimer(Inner, [&]() { Order.Add(TEXT("inner")); }, 0.01f, false);
		Timers.SetTimerForNextTick([&]() { Order.Add(TEXT("next")); });
	}, 0.1f, false);
	// The frame reaches far past 0.1 s plus 0.01 s, yet a timer set during firing waits for a
	// later tick, even when its delay would fit into this one.
	World.Tick(1.f);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("outer")}));
	// A tick of zero length is enough for the next-tick timer, while inner still needs its 0.01 s.
	World.Tick(0.f);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("outer"), TEXT("next")}));
	World.Tick(0.01f);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("outer"), TEXT("next"), TEXT("inner")}));
}

TEST(WorldTimers, EarlierExpiryFiresFirstWithinATick)
{
	FTestWorld World;
	TArray<int32> Order;
	FTimerHandle A, B, C;
	// Set in the order 3, 1, 2, so the expected 1, 2, 3 has to come from the expiry times and not
	// from the order of setting.
	World->GetTimerManager().SetTimer(A, [&]() { Order.Add(3); }, 0.3f, false);
	World->GetTimerManager().SetTimer(B, [&]() { Order.Add(1); }, 0.1f, false);
	World->GetTimerManager().SetTimer(C, [&]() { Order.Add(2); }, 0.2f, false);
	World.Tick(1.f);
	EXPECT_EQ(Order, (TArray<int32>{1, 2, 3}));
}

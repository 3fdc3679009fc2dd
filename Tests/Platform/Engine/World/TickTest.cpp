/*
 * Checks what one world frame runs and in which order, by ticking a world and reading the shared
 * journal afterwards. A test spawns its actors, empties the journal, ticks, then counts or
 * compares the lines that AJournalActor and its component wrote. Emptying comes after spawning
 * because spawning writes lines too. Changes in the middle of a frame are made from an actor's
 * OnTick callback, which runs inside that actor's own tick.
 */
#include "TestWorld.h"
#include "Kismet/GameplayStatics.h"
#include "TimerManager.h"
#include <gtest/gtest.h>

namespace
{
	// Compares whole lines and adds each comparison as 0 or 1, so a count for "X:Tick" does not
	// pick up "X:ComponentTick".
	int32 Count(const TCHAR* Entry)
	{
		int32 Result = 0;
		for (const FString& Line : FWorldTestJournal::Get())
		{
			Result += Line == Entry;
		}
		return Result;
	}

	FString Entry(const UObject* Object, const TCHAR* Event)
	{
		return Object->GetName() + TEXT(":") + Event;
	}
}

TEST(WorldTick, AFrameRunsActorsInSpawnOrderEachBeforeItsComponents)
{
	FTestWorld World;
	AJournalActor* First = World->SpawnActor<AJournalActor>();
	AJournalActor* Second = World->SpawnActor<AJournalActor>();
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(FWorldTestJournal::Get(), (TArray<FString>{Entry(First, TEXT("Tick")), Entry(First, TEXT("ComponentTick")),
		Entry(Second, TEXT("Tick")), Entry(Second, TEXT("ComponentTick"))}));
}

TEST(WorldTick, ChangesWithinAFrameTakeEffectAsTheEngineDefines)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bTargetStartsEnabled;
		bool bSwitchTo;
		/** Switched straight back afterwards, within the same tick of the switcher. */
		bool bSwitchBack;
		/** Target ticks in the frame of the switch, and in the frame after it. */
		int32 TicksInSwitchFrame;
		int32 TicksInNextFrame;
	};
	const FCase Cases[] = {
		{TEXT("switched on: from the next frame"), false, true, false, 0, 1},
		{TEXT("switched off: never later in the same frame"), true, false, false, 0, 0},
		{TEXT("switched off and on again: from the next frame"), true, false, true, 0, 1},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Switcher = World->SpawnActor<AJournalActor>();
		// Spawned after Switcher, so its turn has not come yet when the switch happens and
		// switching it off can still stop it in that frame.
		AJournalActor* Target = World->SpawnActor<AJournalActor>();
		Target->SetActorTickEnabled(Case.bTargetStartsEnabled);
		Target->Journal->SetComponentTickEnabled(false);
		Switcher->Journal->SetComponentTickEnabled(false);
		bool bSwitched = false;
		Switcher->OnTick = [&]()
		{
			// Without this guard the second frame would switch again: in the off-and-on case
			// Target would miss that frame too and count 0 instead of 1.
			if (!bSwitched)
			{
				bSwitched = true;
				Target->SetActorTickEnabled(Case.bSwitchTo);
				if (Case.bSwitchBack)
				{
					Target->SetActorTickEnabled(!Case.bSwitchTo);
				}
			}
		};
		FWorldTestJournal::Reset();
		World.Tick();
		EXPECT_EQ(Count(*Entry(Target, TEXT("Tick"))), Case.TicksInSwitchFrame) << Case.Name;
		FWorldTestJournal::Reset();
		World.Tick();
		EXPECT_EQ(Count(*Entry(Target, TEXT("Tick"))), Case.TicksInNextFrame) << Case.Name;
		EXPECT_EQ(Target->IsActorTickEnabled(), Case.bSwitchTo != Case.bSwitchBack) << Case.Name;
	}
}

TEST(WorldTick, ActorsSpawnedOrDestroyedDuringAFrame)
{
	FTestWorld World;
	AJournalActor* Spawner = World->SpawnActor<AJournalActor>();
	AJournalActor* Victim = World->SpawnActor<AJournalActor>();
	AJournalActor* Spawned = nullptr;
	Spawner->OnTick = [&]()
	{
		// Spawns and destroys once; a second run would replace Spawned with an actor that has not
		// had a frame yet, and the last count would be 0.
		if (!Spawned)
		{
			Spawned = World->SpawnActor<AJournalActor>();
			Victim->Destroy();
		}
	};
	FWorldTestJournal::Reset();
	World.Tick();
	// Victim comes after Spawner in the frame, so it is destroyed before its turn.
	EXPECT_EQ(Count(*Entry(Victim, TEXT("Tick"))), 0);
	ASSERT_NE(Spawned, nullptr);
	EXPECT_EQ(Count(*Entry(Spawned, TEXT("Tick"))), 0);
	EXPECT_TRUE(Spawned->HasActorBegunPlay());
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(Count(*Entry(Spawned, TEXT("Tick"))), 1);
}

TEST(WorldTick, AComponentRegisteredAgainInPlayTicksAgain)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	Actor->Journal->UnregisterComponent();
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(Count(*Entry(Actor, TEXT("ComponentTick"))), 0);
	Actor->Journal->RegisterComponent();
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(Count(*Entry(Actor, TEXT("ComponentTick"))), 1);
	// Playing on is not beginning again.
	EXPECT_EQ(Count(*Entry(Actor, TEXT("ComponentBeginPlay"))), 0);
}

TEST(WorldTick, StartDisabledIntervalAndPause)
{
	FTestWorld World;
	// Deferred, so that the start flag is in place before FinishSpawning begins play.
	AJournalActor* Quiet = World->SpawnActorDeferred<AJournalActor>(AJournalActor::StaticClass(), FTransform::Identity);
	Quiet->PrimaryActorTick.bStartWithTickEnabled = false;
	Quiet->FinishSpawning(FTransform::Identity);
	AJournalActor* Slow = World->SpawnActor<AJournalActor>();
	Slow->SetActorTickInterval(0.25f);
	FWorldTestJournal::Reset();
	World.Tick(0.1f, 6);
	EXPECT_FALSE(Quiet->IsActorTickEnabled());
	EXPECT_EQ(Count(*Entry(Quiet, TEXT("Tick"))), 0);
	// The actor's flag covers the actor's own tick; its component has a separate tick function and
	// runs in all six frames.
	EXPECT_EQ(Count(*Entry(Quiet, TEXT("ComponentTick"))), 6);
	// 0.1 s frames against a 0.25 s interval: the wait restarts after each run, so frames 3 and 6.
	EXPECT_EQ(Count(*Entry(Slow, TEXT("Tick"))), 2);

	UGameplayStatics::SetGamePaused(World.Get(), true);
	const float GameTime = World->GetTimeSeconds();
	const float RealTime = World->GetRealTimeSeconds();
	FWorldTestJournal::Reset();
	// Two paused frames of 0.5 s: real time moves on by 1 s, game time stands still, and neither
	// actors nor components write a line.
	World.Tick(0.5f, 2);
	EXPECT_EQ(FWorldTestJournal::Get().Num(), 0);
	EXPECT_FLOAT_EQ(World->GetTimeSeconds(), GameTime);
	EXPECT_FLOAT_EQ(World->GetRealTimeSeconds(), RealTime + 1.f);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(World.Get()));
	UGameplayStatics::SetGamePaused(World.Get(), false);
	World.Tick(0.5f);
	EXPECT_FLOAT_EQ(World->GetTimeSeconds(), GameTime + 0.5f);
	EXPECT_FLOAT_EQ(UGameplayStatics::GetWorldDeltaSeconds(Slow), 0.5f);
}

TEST(WorldTick, NoTickBeforePlayOrForActorsThatCannotTick)
{
	// The second argument holds play back until StartPlay is called below.
	FTestWorld World(EWorldType::Game, false);
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	ADamageTestActor* Still = World->SpawnActor<ADamageTestActor>();
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(FWorldTestJournal::Get().Num(), 0);
	World.StartPlay();
	Still->SetActorTickEnabled(true);
	// ADamageTestActor does not set bCanEverTick, so the enabled flag or the registration may
	// hold, but not both.
	EXPECT_FALSE(Still->IsActorTickEnabled() && Still->PrimaryActorTick.IsTickFunctionRegistered());
	FWorldTestJournal::Reset();
	World.Tick();
	EXPECT_EQ(Count(*Entry(Actor, TEXT("Tick"))), 1);
}

TEST(WorldTick, LifeSpansEndThroughTheWorldsTimers)
{
	FTestWorld World;
	AJournalActor* Actor = World->SpawnActor<AJournalActor>();
	Actor->SetLifeSpan(1.f);
	// Two frames of 0.25 s leave 0.5 s of the 1 s span; the next two use up the rest and the actor
	// is destroyed.
	World.Tick(0.25f, 2);
	EXPECT_NEAR(Actor->GetLifeSpan(), 0.5f, 1e-4f);
	EXPECT_TRUE(IsValid(Actor));
	World.Tick(0.25f, 2);
	EXPECT_FALSE(IsValid(Actor));
	EXPECT_TRUE(FWorldTestJournal::Get().Contains(Actor->GetName() + FString::Printf(TEXT(":EndPlay(%d)"), (int32)EEndPlayReason::Destroyed)));
}

TEST(WorldTick, TickTypesDecideWhatAFrameRuns)
{
	struct FCase
	{
		ELevelTick Type;
		bool bActorsTick;
		bool bTimersRun;
	};
	const FCase Cases[] = {
		{LEVELTICK_All, true, true},
		{LEVELTICK_TimeOnly, false, false},
		{LEVELTICK_ViewportsOnly, false, true},
	};
	for (const FCase& Case : Cases)
	{
		FTestWorld World;
		AJournalActor* Actor = World->SpawnActor<AJournalActor>();
		int32 Fired = 0;
		FTimerHandle Handle;
		World->GetTimerManager().SetTimer(Handle, [&Fired]() { ++Fired; }, 0.5f, false);
		FWorldTestJournal::Reset();
		// Goes to UWorld::Tick itself, since the tick type has to be passed. The 1 s frame is
		// longer than the 0.5 s timer, so the one-shot fires exactly once where timers run.
		World->Tick(Case.Type, 1.f);
		EXPECT_EQ(Count(*Entry(Actor, TEXT("Tick"))), Case.bActorsTick ? 1 : 0) << (int32)Case.Type;
		EXPECT_EQ(Fired, Case.bTimersRun ? 1 : 0) << (int32)Case.Type;
		// Game time advances by the full frame for each type, even where neither actors nor timers
		// run.
		EXPECT_FLOAT_EQ(World->GetTimeSeconds(), 1.f) << (int32)Case.Type;
	}
}

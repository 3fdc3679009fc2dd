// What a world tells its spawn listeners and when, and the test switch that makes one spawn fail.
#include "TestWorld.h"
#include "Engine/Level.h"
#include "Engine/WorldTestAccess.h"
#include "GameFramework/Pawn.h"
#include <gtest/gtest.h>

namespace
{
	// Every spawn the listener heard of, with what the actor had been through by then.
	struct FSpawnLog
	{
		struct FEntry
		{
			AActor* Actor = nullptr;
			// Copied at the moment of the callback, since the actor may begin play later and
			// reading it afterwards would give a different answer.
			bool bHadBegunPlay = false;
		};
		TArray<FEntry> Entries;

		FOnActorSpawned::FDelegate Delegate()
		{
			// The lambda keeps a pointer to this log, so the log must stay alive and in place for
			// as long as a spawn can still reach the handler.
			return FOnActorSpawned::FDelegate::CreateLambda([this](AActor* Actor)
			{
				Entries.Add({ Actor, Actor->HasActorBegunPlay() });
			});
		}
	};

	int32 LevelActorCount(UWorld* World)
	{
		int32 Count = 0;
		for (const AActor* Actor : World->GetCurrentLevel()->Actors)
		{
			// Null entries in the level's actor array are not counted.
			Count += Actor ? 1 : 0;
		}
		return Count;
	}
}

TEST(WorldSpawnListeners, HearEverySpawnOnceItIsDoneUntilRemoved)
{
	FTestWorld World;
	FSpawnLog Log;
	const FDelegateHandle Handle = World->AddOnActorSpawnedHandler(Log.Delegate());
	ASSERT_TRUE(Handle.IsValid());

	AJournalActor* Played = World->SpawnActor<AJournalActor>();
	ASSERT_EQ(Log.Entries.Num(), 1);
	EXPECT_EQ(Log.Entries[0].Actor, Played);
	EXPECT_TRUE(Log.Entries[0].bHadBegunPlay) << "a spawn in a playing world has begun play when its listeners hear of it";

	// The listener is told inside this call, before FinishSpawning, so the entry is already there
	// with its begin-play flag false.
	AJournalActor* Deferred = World->SpawnActorDeferred<AJournalActor>(AJournalActor::StaticClass(), FTransform::Identity);
	ASSERT_EQ(Log.Entries.Num(), 2);
	EXPECT_EQ(Log.Entries[1].Actor, Deferred);
	EXPECT_FALSE(Log.Entries[1].bHadBegunPlay) << "a deferred spawn is heard of before the caller finishes it";
	Deferred->FinishSpawning(FTransform::Identity);
	EXPECT_EQ(Log.Entries.Num(), 2) << "finishing is not a second spawn";

	World->RemoveOnActorSpawnedHandler(Handle);
	// The handler is gone by now, so this third actor leaves the count at 2.
	World->SpawnActor<AJournalActor>();
	EXPECT_EQ(Log.Entries.Num(), 2);
}

TEST(WorldSpawnListeners, ABeforePlayWorldTellsBeforeBeginPlay)
{
	// Passing false skips StartPlay, so the world has not begun play and even an ordinary spawn is
	// reported with the flag false.
	FTestWorld World(EWorldType::Game, false);
	FSpawnLog Log;
	World->AddOnActorSpawnedHandler(Log.Delegate());
	World->SpawnActor<AJournalActor>();
	ASSERT_EQ(Log.Entries.Num(), 1);
	EXPECT_FALSE(Log.Entries[0].bHadBegunPlay);
}

TEST(WorldSpawnFaults, TheNextSpawnOfTheClassFailsWithNothingMade)
{
	FTestWorld World;
	FSpawnLog Log;
	World->AddOnActorSpawnedHandler(Log.Delegate());
	// Taken as a baseline because the world may hold actors of its own; the check further down
	// compares the difference, not a total.
	const int32 ActorsBefore = LevelActorCount(World.Get());

	// The switch names APawn, while the spawn that uses it up is of the derived ATestPawn.
	FWorldTestAccess::FailNextSpawn(World.Get(), APawn::StaticClass());
	EXPECT_EQ(FWorldTestAccess::GetPendingSpawnFailures(World.Get()), 1);

	// AJournalActor is not a pawn, so this spawn succeeds and leaves the pending count at 1.
	AJournalActor* Other = World->SpawnActor<AJournalActor>();
	EXPECT_NE(Other, nullptr) << "another class spawns as usual";
	EXPECT_EQ(FWorldTestAccess::GetPendingSpawnFailures(World.Get()), 1);

	EXPECT_EQ(World->SpawnActor<ATestPawn>(), nullptr) << "a class derived from the one named fails too";
	EXPECT_EQ(FWorldTestAccess::GetPendingSpawnFailures(World.Get()), 0);
	EXPECT_EQ(LevelActorCount(World.Get()), ActorsBefore + 1) << "only the other actor was made";
	ASSERT_EQ(Log.Entries.Num(), 1);
	EXPECT_EQ(Log.Entries[0].Actor, Other) << "the failed spawn told no listener";

	// The pending count is back at 0, so the same class that just failed now spawns.
	EXPECT_NE(World->SpawnActor<ATestPawn>(), nullptr) << "one spawn per switch";
}

TEST(WorldSpawnFaults, EachSwitchArmsOneSpawn)
{
	FTestWorld World;
	FWorldTestAccess::FailNextSpawn(World.Get(), AJournalActor::StaticClass());
	// Arming the same class twice adds up instead of being merged: the next two spawns fail, one
	// ordinary and one deferred, and the third succeeds.
	FWorldTestAccess::FailNextSpawn(World.Get(), AJournalActor::StaticClass());
	EXPECT_EQ(World->SpawnActor<AJournalActor>(), nullptr);
	EXPECT_EQ(World->SpawnActorDeferred<AJournalActor>(AJournalActor::StaticClass(), FTransform::Identity), nullptr) << "deferred spawns count";
	EXPECT_NE(World->SpawnActor<AJournalActor>(), nullptr);

	FTestWorld Elsewhere;
	FWorldTestAccess::FailNextSpawn(Elsewhere.Get(), AJournalActor::StaticClass());
	// The failure is armed in Elsewhere only, so the same class still spawns here, and the spawn
	// after it uses the switch up.
	EXPECT_NE(World->SpawnActor<AJournalActor>(), nullptr) << "a switch belongs to its world";
	EXPECT_EQ(Elsewhere->SpawnActor<AJournalActor>(), nullptr);
}

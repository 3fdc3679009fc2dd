// A swing over the network: the swinging player's machine swings and claims, the server checks
// once and replays the swing everywhere the pawn is not the local player's (heard on clients, not
// on a dedicated server), and the answer goes back to the swinging player only.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Net/NetTestAccess.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Sound/SoundWave.h"
#include "MeleeTestTypes.h"
#include "World/TavrinPlacementNetworkTestUtils.h"

namespace
{
	// GetLastHitTime returns this until a hit result is recorded on that copy. The checks compare
	// it exactly, so it must stay equal to the component's starting value: if the two drift apart,
	// the "not recorded" checks fail and the EXPECT_NE ones pass without proving anything.
	constexpr float NotRecorded = -100.0f;

	// Matches by pointer in one world's own log, so the same sound object can be given to several
	// machines and still be counted for each of them separately.
	int32 Heard(const UWorld* World, const USoundBase* Sound)
	{
		int32 Count = 0;
		for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
		{
			Count += Entry.Sound == Sound ? 1 : 0;
		}
		return Count;
	}
}

TEST(TavrinMeleeNetwork, ASwingIsReplayedEverywhereButOnTheSwingersMachineAndAnsweredToItAlone)
{
	TavrinPlacementNetworkTest::TPawnSession<AMeleeTestPawn> Session(NM_DedicatedServer, 2, TEXT("MeleeTestGameMode"));
	// Player 0 swings on client 1; the server is machine 0, the other client machine 2.
	UMeleeTestListener* Listeners[3];
	UTavrinMeleeComponent* Copies[3];
	USoundWave* Sound = NewObject<USoundWave>();
	for (int32 Machine = 0; Machine < 3; ++Machine)
	{
		AMeleeTestPawn* Pawn = Session.Pawn(Machine, 0);
		ASSERT_NE(Pawn, nullptr) << Machine;
		Copies[Machine] = Pawn->Melee;
		Copies[Machine]->SwingSound = Sound;
		Listeners[Machine] = NewObject<UMeleeTestListener>();
		// Each machine has its own listener, bound before the swing, so a count of 2 would mean
		// that machine both swung and replayed.
		Copies[Machine]->OnSwing.AddDynamic(Listeners[Machine], &UMeleeTestListener::HandleSwing);
	}
	// The checks below take index 1 as the swinger, so stop here if player 0 is controlled
	// elsewhere.
	ASSERT_EQ(Session.PlayedOn[0], 1);

	ASSERT_TRUE(Copies[1]->Swing());
	// The hit goes out only after the swing's delay, and the claim and its answer must then cross
	// the network, so the results are read after many steps.
	Session.Host.Step(30);

	EXPECT_EQ(Listeners[1]->Swings, 1) << "the swinger's own swing, not restarted by the replay";
	EXPECT_EQ(Listeners[0]->Swings, 1) << "replayed on the server";
	EXPECT_EQ(Listeners[2]->Swings, 1) << "replayed on the other client";
	EXPECT_EQ(Heard(Session.World(1), Sound), 1) << "the swinger hears its own swing";
	EXPECT_EQ(Heard(Session.World(2), Sound), 1) << "the other client hears the replay";
	EXPECT_EQ(Heard(Session.World(0), Sound), 0) << "a dedicated server plays no sound";
	EXPECT_NE(Copies[1]->GetLastHitTime(), NotRecorded) << "the answer reached the swinger";
	EXPECT_EQ(Copies[1]->GetLastHit().Result, ETavrinResult::NoTarget);
	// The server's copy stays unrecorded too, although the check ran there: the result is kept
	// only where the player is.
	EXPECT_EQ(Copies[2]->GetLastHitTime(), NotRecorded);
	EXPECT_EQ(Copies[0]->GetLastHitTime(), NotRecorded);
	// NoTarget is an accepted claim that met nothing, so it must not count as rejected.
	EXPECT_EQ(Copies[0]->GetRejectedHits(), 0);
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Session.World(0)->GetNetDriver()), 0);
}

TEST(TavrinMeleeNetwork, AListenHostRecordsItsOwnHitAndItsClientReplaysTheSwing)
{
	TavrinPlacementNetworkTest::TPawnSession<AMeleeTestPawn> Session(NM_ListenServer, 1, TEXT("MeleeTestGameMode"));
	// Player 0 is the host's own, on machine 0; machine 1 is the client.
	ASSERT_EQ(Session.PlayedOn[0], 0);
	UMeleeTestListener* Listeners[2];
	UTavrinMeleeComponent* Copies[2];
	USoundWave* Sound = NewObject<USoundWave>();
	for (int32 Machine = 0; Machine < 2; ++Machine)
	{
		AMeleeTestPawn* Pawn = Session.Pawn(Machine, 0);
		ASSERT_NE(Pawn, nullptr) << Machine;
		Copies[Machine] = Pawn->Melee;
		Copies[Machine]->SwingSound = Sound;
		Listeners[Machine] = NewObject<UMeleeTestListener>();
		Copies[Machine]->OnSwing.AddDynamic(Listeners[Machine], &UMeleeTestListener::HandleSwing);
	}

	ASSERT_TRUE(Copies[0]->Swing());
	Session.Host.Step(30);

	// The host is both server and swinger, so a replay that did not skip it would make this 2.
	EXPECT_EQ(Listeners[0]->Swings, 1);
	EXPECT_EQ(Listeners[1]->Swings, 1) << "replayed on the client";
	EXPECT_EQ(Heard(Session.World(0), Sound), 1) << "the host hears its own swing";
	EXPECT_EQ(Heard(Session.World(1), Sound), 1) << "and its client the replay";
	EXPECT_NE(Copies[0]->GetLastHitTime(), NotRecorded) << "recorded on the host itself";
	EXPECT_EQ(Copies[1]->GetLastHitTime(), NotRecorded) << "no answer is sent";
	EXPECT_EQ(Copies[0]->GetRejectedHits(), 0);
}

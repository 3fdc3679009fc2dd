// What a server's connection still owes its client: each kind of change counts as pending from the
// moment it is made until the client has read it, behind latency too, and a change the connection is
// never sent is owed nothing. Asking sends and changes nothing.
#include "NetTestHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>

namespace
{
	// This is the server's end of the link, so what it reports is measured where changes are made.
	// The index is not checked, so the client must already be connected.
	UNetConnection* ToClient(FNetTestHost& Host, int32 Client)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
	}

	/** The server's actors of one case, made and delivered before the change. */
	struct FScene
	{
		ANetTestActor* Actor = nullptr;
		ANetTestInventory* Inventory = nullptr;
		/** Made by the change itself, when the change is a spawn. */
		ANetTestActor* Spawned = nullptr;
	};

	// The kind of debt a change makes. Nothing has no counter of its own, which lets the test
	// demand that all three counters are zero.
	enum class EOwed
	{
		Nothing,
		Opening,
		PropertyUpdate,
		Closing,
	};

	struct FChangeCase
	{
		const TCHAR* Name;
		EOwed Owed;
		TFunction<void(FNetTestHost&, FScene&)> Change;
		/** Whether client 0 holds the change; meaningless for a change it is never sent. */
		TFunction<bool(FNetTestHost&, const FScene&)> Delivered;
	};

	// Picks the one counter a change should raise. The test compares it with the sum of all three,
	// so a match proves that the other two are zero; for Nothing it gives 0, and then the whole
	// sum must be 0.
	int32 Count(const FNetPendingReplication& Pending, EOwed Owed)
	{
		switch (Owed)
		{
		case EOwed::Opening:
			return Pending.Openings;
		case EOwed::PropertyUpdate:
			return Pending.PropertyUpdates;
		case EOwed::Closing:
			return Pending.Closings;
		default:
			return 0;
		}
	}

	// The lambdas capture nothing and get their host and scene at the call, so one case can run
	// against a new host each time.
	TArray<FChangeCase> ChangeCases()
	{
		TArray<FChangeCase> Cases;
		// Health is set before any exchange, so it belongs to the opening and must not count as a
		// property update as well. Delivered checks the value too: a replica that opened without
		// the 5 does not pass.
		Cases.Add({TEXT("an actor spawned"), EOwed::Opening,
			[](FNetTestHost& Host, FScene& Scene) { Scene.Spawned = Host.SpawnOnServer(); Scene.Spawned->Health = 5; },
			[](FNetTestHost& Host, const FScene& Scene) { const ANetTestActor* Copy = Host.FindReplica(0, Scene.Spawned); return Copy && Copy->Health == 5; }});
		// The replica is used without a null check because the scene was delivered before the
		// change.
		Cases.Add({TEXT("a property changed"), EOwed::PropertyUpdate,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->Health = 42; },
			[](FNetTestHost& Host, const FScene& Scene) { return Host.FindReplica(0, Scene.Actor)->Health == 42; }});
		Cases.Add({TEXT("a component's property changed"), EOwed::PropertyUpdate,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->Gauge->Charge = 7; },
			[](FNetTestHost& Host, const FScene& Scene) { return Host.FindReplica(0, Scene.Actor)->Gauge->Charge == 7; }});
		Cases.Add({TEXT("a fast-array item added"), EOwed::PropertyUpdate,
			[](FNetTestHost&, FScene& Scene) { Scene.Inventory->AddStack(TEXT("Nails"), 3); },
			[](FNetTestHost& Host, const FScene& Scene) { ANetTestInventory* Copy = Host.FindReplica(0, Scene.Inventory); return Copy->FindStack(TEXT("Nails")) != nullptr; }});
		// Each world has its own controller object, so the replica's owner is compared with the
		// client's controller and not with the one given to SetOwner.
		Cases.Add({TEXT("the owner changed"), EOwed::PropertyUpdate,
			[](FNetTestHost& Host, FScene& Scene) { Scene.Actor->SetOwner(Host.GetServerControllerOf(0)); },
			[](FNetTestHost& Host, const FScene& Scene) { return Host.FindReplica(0, Scene.Actor)->GetOwner() == Host.GetClientController(0); }});
		Cases.Add({TEXT("an actor destroyed"), EOwed::Closing,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->Destroy(); },
			[](FNetTestHost& Host, const FScene& Scene) { return Host.FindReplica(0, Scene.Actor) == nullptr; }});
		// The scene's actor is spawned without an owner, so this flag takes it away from client 0.
		// What is owed is the closing, not an update for the flag.
		Cases.Add({TEXT("an actor no longer relevant"), EOwed::Closing,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->bOnlyRelevantToOwner = true; },
			[](FNetTestHost& Host, const FScene& Scene) { return Host.FindReplica(0, Scene.Actor) == nullptr; }});
		// Owner-only and initial-only values the client is never sent: nothing is owed for them.
		Cases.Add({TEXT("an owner-only value of an actor the client does not own"), EOwed::Nothing,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->OwnerSecret = 9; }, nullptr});
		Cases.Add({TEXT("an initial-only value after the opening"), EOwed::Nothing,
			[](FNetTestHost&, FScene& Scene) { Scene.Actor->InitialValue = 9; }, nullptr});
		return Cases;
	}
}

TEST(NetPendingReplication, EachChangeIsOwedUntilTheClientHasReadItBehindAnyLatency)
{
	for (const int32 Latency : {0, 3})
	{
		for (const FChangeCase& Case : ChangeCases())
		{
			SCOPED_TRACE(FString::Printf(TEXT("%s, latency %d"), Case.Name, Latency));
			// A new host for each case keeps one case's debts out of the next one's counts.
			FNetTestHost Host(NM_DedicatedServer, 1);
			UNetConnection* Connection = ToClient(Host, 0);
			FScene Scene;
			Scene.Actor = Host.SpawnOnServer();
			Scene.Inventory = Host.SpawnOnServer<ANetTestInventory>();
			FNetTestAccess::SetLatencyFrames(Connection, Latency);
			// A change is read in step Latency + 1, as the loop below shows, so this leaves one
			// step to spare: 5 steps for a latency of 3.
			Host.Step(Latency + 2);
			// The counts below are totals for the connection. Scene actors still on their way
			// would be added to the change's own debt.
			ASSERT_TRUE(FNetTestAccess::GetPendingReplication(Connection).IsSettled()) << *FNetTestAccess::GetPendingReplication(Connection).Describe();

			Case.Change(Host, Scene);
			// Taken after the change and before the question, so any difference can only come from
			// asking.
			const int64 BytesBefore = FNetTestAccess::GetBytesSent(Connection);
			const FNetPendingReplication Owed = FNetTestAccess::GetPendingReplication(Connection);
			EXPECT_EQ(FNetTestAccess::GetBytesSent(Connection), BytesBefore) << "asking sends nothing";
			EXPECT_EQ(Owed.Openings + Owed.PropertyUpdates + Owed.Closings, Count(Owed, Case.Owed)) << *Owed.Describe();
			EXPECT_EQ(Count(Owed, Case.Owed), Case.Owed == EOwed::Nothing ? 0 : 1) << *Owed.Describe();
			// The host has not stepped since the change, so no packet can carry it yet.
			EXPECT_EQ(Owed.PacketsInFlight, 0);
			if (Case.Owed == EOwed::Nothing)
			{
				EXPECT_TRUE(Owed.IsSettled());
				// These cases leave Delivered unset, so the loop that calls it must not be
				// reached.
				continue;
			}

			// Settled exactly when the client holds the change: not while it is on its way.
			for (int32 Step = 1; Step <= Latency + 2; ++Step)
			{
				Host.Step();
				const FNetPendingReplication Now = FNetTestAccess::GetPendingReplication(Connection);
				EXPECT_EQ(Now.IsSettled(), Case.Delivered(Host, Scene)) << "step " << Step << ": " << *Now.Describe();
				// The first step turns the counted debt into a packet. From then on only the
				// packet in flight keeps the connection unsettled.
				EXPECT_EQ(Now.Openings + Now.PropertyUpdates + Now.Closings, 0) << "step " << Step << ": sent with the first exchange";
				// With a latency of 3, steps 1 to 3 are unsettled and steps 4 and 5 are settled;
				// with 0, step 1 is settled already.
				EXPECT_EQ(Now.IsSettled(), Step > Latency) << "step " << Step << ": " << *Now.Describe();
			}
		}
	}
}

TEST(NetPendingReplication, HeldUpdatesAndHeldActorsStayOwedUntilReleased)
{
	// Holds are set for one connection, so the second client shows that the same changes still
	// reach everyone else.
	FNetTestHost Host(NM_DedicatedServer, 2);
	UNetConnection* Held = ToClient(Host, 0);
	UNetConnection* Other = ToClient(Host, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Host.Step();

	FNetTestAccess::HoldPropertyUpdates(Held, true);
	Actor->Label = TEXT("changed");
	ANetTestActor* Late = Host.SpawnOnServer();
	// The hold must come before the next step, or that step would send the opening.
	FNetTestAccess::HoldActor(Held, Late);
	// Several exchanges pass, so a hold that lasted for just one of them would show here.
	Host.Step(5);
	const FNetPendingReplication Owed = FNetTestAccess::GetPendingReplication(Held);
	EXPECT_EQ(Owed.PropertyUpdates, 1) << *Owed.Describe();
	EXPECT_EQ(Owed.Openings, 1) << *Owed.Describe();
	// Counters at zero are left out of the text, and a count of one takes the singular.
	EXPECT_EQ(Owed.Describe(), TEXT("1 opening, 1 property update"));
	EXPECT_TRUE(FNetTestAccess::GetPendingReplication(Other).IsSettled()) << "the other client has it all";
	EXPECT_EQ(Host.FindReplica(0, Actor)->Label, TEXT(""));

	FNetTestAccess::HoldPropertyUpdates(Held, false);
	FNetTestAccess::ReleaseActor(Held, Late);
	// One exchange after the release is enough; the changes need not be made again.
	Host.Step();
	EXPECT_TRUE(FNetTestAccess::GetPendingReplication(Held).IsSettled()) << *FNetTestAccess::GetPendingReplication(Held).Describe();
	EXPECT_EQ(Host.FindReplica(0, Actor)->Label, TEXT("changed"));
	EXPECT_NE(Host.FindReplica(0, Late), nullptr);
	EXPECT_EQ(FNetPendingReplication().Describe(), TEXT("nothing"));
}

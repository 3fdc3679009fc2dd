// A connection's fault switches: latency, lost unreliable calls, held property updates or remote calls, a held actor.
#include "NetTestHost.h"
#include "NetReferenceTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>

namespace
{
	// The server's end of a client's connection. A fault set here acts on what the server sends to
	// that client. Client is an index into the driver's connections, and the tests use the same
	// index for GetServerControllerOf and FindReplica.
	UNetConnection* ToClient(FNetTestHost& Host, int32 Client)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
	}

	// The client's own end of the same link, for faults on the requests the client sends.
	UNetConnection* ToServer(FNetTestHost& Host, int32 Client)
	{
		return Host.GetClientWorld(Client)->GetNetDriver()->GetServerConnection();
	}

	/** The pings a client's requests got through under Rate and Seed, with reliable requests in between. */
	std::string SurvivingTraffic(float Rate, uint32 Seed, int32& OutDropped)
	{
		// A new host for each call gives runs with equal Rate and Seed the same starting point, so
		// their journals can be compared as whole strings.
		FNetTestHost Host(NM_DedicatedServer, 1);
		ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
		Host.Step();
		ANetTestActor* Replica = Host.FindReplica(0, Actor);
		// Both ServerPing and ServerAdd leave from the client, so the rate is set on the client's
		// end.
		FNetTestAccess::SetUnreliableDropRate(ToServer(Host, 0), Rate, Seed);
		FNetTestJournal::Reset();
		for (int32 Index = 1; Index <= 20; ++Index)
		{
			Replica->ServerPing(Index);
			Replica->ServerAdd(Index);
			// Four exchanges, after calls 5, 10, 15 and 20, carry five pings and five adds each,
			// so order is tested both within an exchange and across exchanges.
			if (Index % 5 == 0)
			{
				Host.Step();
			}
		}
		// The requests made for index 20 have had one step in the loop; a request runs in its
		// second step, so the journal is read after more steps.
		Host.Step(2);
		OutDropped = FNetTestAccess::GetDroppedUnreliableCount(ToServer(Host, 0));
		return Joined(FNetTestJournal::Of(TEXT("ServerWorld")));
	}

	/** The remote calls a world ran, in order, without its other journal entries. */
	std::string CallsRanIn(const FString& WorldName)
	{
		TArray<FString> Calls;
		for (const FString& Entry : FNetTestJournal::Of(WorldName))
		{
			// The journal also holds entries such as OnRep_Health, which these prefixes leave out.
			// No entry can start with two of them, so none is added twice.
			for (const TCHAR* Kind : {TEXT("Server"), TEXT("Client"), TEXT("Multicast")})
			{
				if (Entry.StartsWith(Kind, ESearchCase::CaseSensitive))
				{
					Calls.Add(Entry);
				}
			}
		}
		return Joined(Calls);
	}
}

// Runs the same traffic under several rates and seeds. The journal is split back into its entries:
// the adds are joined into one list that must be complete, while the pings are counted and checked
// for order.
TEST(NetFaults, ReliableCallsArriveOnceInOrderWhileUnreliableOnesAreLost)
{
	int32 Dropped = 0;
	const std::string Traffic = SurvivingTraffic(0.5f, 7u, Dropped);
	std::string Reliable;
	int32 Pings = 0;
	int32 LastPing = 0;
	bool bPingsInOrder = true;
	FString Remaining(Traffic.c_str());
	TArray<FString> Entries;
	Remaining.ParseIntoArray(Entries, TEXT("|"));
	for (const FString& Entry : Entries)
	{
		if (Entry.StartsWith(TEXT("ServerAdd ")))
		{
			// "ServerAdd " is 10 characters long, so chopping 10 leaves just the number; for
			// "ServerPing " below it is 11.
			Reliable += (Reliable.empty() ? "" : ",") + std::string(*Entry.RightChop(10));
		}
		else if (Entry.StartsWith(TEXT("ServerPing ")))
		{
			const int32 Value = FCString::Atoi(*Entry.RightChop(11));
			// Pings start at 1, so 0 is below the first. The strict comparison fails on a repeated
			// ping as well as on a swapped pair.
			bPingsInOrder &= Value > LastPing;
			LastPing = Value;
			++Pings;
		}
	}
	EXPECT_EQ(Reliable, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20");
	EXPECT_TRUE(bPingsInOrder);
	// A ping either ran or was counted as dropped: if 12 ran, the counter must say 8. A dropped
	// reliable call in the counter would break the sum.
	EXPECT_EQ(Pings + Dropped, 20);
	// The two bounds make sure the run saw both outcomes, since the sum above would also hold if
	// every ping or no ping were lost.
	EXPECT_GT(Dropped, 3);
	EXPECT_GT(Pings, 3);

	// The same seed loses the same calls; another seed others; no rate loses none.
	int32 Again = 0;
	EXPECT_EQ(SurvivingTraffic(0.5f, 7u, Again), Traffic);
	EXPECT_EQ(Again, Dropped);
	int32 Other = 0;
	// The traffic is compared rather than the counts, because two seeds may lose different pings
	// and yet the same number of them.
	EXPECT_NE(SurvivingTraffic(0.5f, 8u, Other), Traffic);
	int32 None = 0;
	SurvivingTraffic(0.f, 7u, None);
	EXPECT_EQ(None, 0);
	int32 All = 0;
	const std::string Nothing = SurvivingTraffic(1.f, 7u, All);
	EXPECT_EQ(All, 20);
	// The reliable adds still arrive at a rate of 1, so the journal is searched for pings instead
	// of being expected empty.
	EXPECT_EQ(Nothing.find("ServerPing"), std::string::npos);
}

TEST(NetFaults, LatencyDelaysDeliveryByThatManyStepsBothWays)
{
	for (const int32 Latency : {0, 1, 3})
	{
		SCOPED_TRACE(Latency);
		FNetTestHost Host(NM_DedicatedServer, 2);
		ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
		Host.Step();
		ANetTestActor* Replica = Host.FindReplica(0, Actor);
		ASSERT_NE(Replica, nullptr);
		// Both ends get the delay, one for each direction. Client 1 keeps none and serves as the
		// reference.
		FNetTestAccess::SetLatencyFrames(ToClient(Host, 0), Latency);
		FNetTestAccess::SetLatencyFrames(ToServer(Host, 0), Latency);

		// Server to client: the change is on client 0 Latency steps after it is on client 1.
		Actor->Health = 40;
		Actor->Label = TEXT("first");
		Host.Step();
		// Set after the first step, so it travels in a later exchange than "first" and the two can
		// be told apart on arrival.
		Actor->Label = TEXT("second");
		// With a latency of 3, health is still 100 after steps 1, 2 and 3 and becomes 40 in step
		// 4; "second" follows in step 5. With 0 the loop is skipped and the first step has already
		// delivered.
		for (int32 Waited = 0; Waited < Latency; ++Waited)
		{
			EXPECT_EQ(Replica->Health, 100) << "after " << Waited + 1 << " steps";
			Host.Step();
		}
		EXPECT_EQ(Replica->Health, 40);
		EXPECT_EQ(Replica->Label, FString(TEXT("first"))) << "each exchange arrives on its own, in order";
		Host.Step();
		EXPECT_EQ(Replica->Label, FString(TEXT("second")));
		EXPECT_EQ(Host.FindReplica(1, Actor)->Label, FString(TEXT("second")));

		// Client to server: a request made between steps runs in the second step without latency.
		Replica->ServerAdd(1);
		// With a latency of 3 the request has not run after 4 steps and runs in the fifth, taking
		// health from 40 to 41.
		Host.Step(1 + Latency);
		EXPECT_EQ(Actor->Health, 40);
		Host.Step();
		EXPECT_EQ(Actor->Health, 41);
	}
}

// Holds the server's property updates while a remote call goes through, then releases them. The
// client's journal shows the order in which the two arrived.
TEST(NetFaults, HeldPropertyUpdatesLetAReplyArriveBeforeTheStateItRefersTo)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);
	FNetTestJournal::Reset();

	FNetTestAccess::HoldPropertyUpdates(ToClient(Host, 0), true);
	Actor->Health = 55;
	Actor->ClientShow(55);
	Host.Step(3);
	EXPECT_EQ(Replica->Health, 100);
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), "ClientShow 55");

	// Changed again while still held, so 55 is never seen by the client: the notification below
	// reads 100->60, not 55->60.
	Actor->Health = 60;
	FNetTestAccess::HoldPropertyUpdates(ToClient(Host, 0), false);
	Host.Step();
	EXPECT_EQ(Replica->Health, 60);
	// Only the latest value is sent, notified once.
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), "ClientShow 55|OnRep_Health 100->60");
}

// Calls held on a connection wait while property updates and openings flow, so that the state a
// reply refers to can arrive before the reply; on release every call goes, in call order.
TEST(NetFaults, HeldRemoteCallsWaitInOrderWhileUpdatesAndOpeningsFlow)
{
	struct FCase
	{
		const char* Name;
		bool bFromClient;
	};
	const FCase Cases[] = {
		{"the server's calls to a client", false},
		{"a client's calls to the server", true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestHost Host(NM_DedicatedServer, 1);
		ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
		ANetTestLinker* Linker = Host.SpawnOnServer<ANetTestLinker>(Host.GetServerControllerOf(0));
		Host.Step();
		ANetTestActor* Replica = Host.FindReplica(0, Actor);
		ANetTestLinker* LinkerReplica = Host.FindReplica(0, Linker);
		ASSERT_NE(Replica, nullptr);
		ASSERT_NE(LinkerReplica, nullptr);
		// The hold goes on the sending end, while the journal that is checked belongs to the world
		// at the other end.
		UNetConnection* Held = Case.bFromClient ? ToServer(Host, 0) : ToClient(Host, 0);
		const FString Receiver = Case.bFromClient ? FString(TEXT("ServerWorld")) : FNetTestHost::ClientName(0);
		FNetTestJournal::Reset();

		FNetTestAccess::HoldRemoteCalls(Held, true);
		EXPECT_TRUE(FNetTestAccess::AreRemoteCallsHeld(Held));
		ANetTestActor* Fresh = nullptr;
		// Grows in call order. For the client's case it becomes "ServerAdd 1|ServerAdd
		// 2|ServerRefer NetTestPart|ServerAdd 3".
		std::string Expected;
		for (int32 Round = 1; Round <= 3; ++Round)
		{
			if (Case.bFromClient)
			{
				Replica->ServerAdd(Round);
				Expected += (Round > 1 ? "|" : "") + std::string("ServerAdd ") + std::to_string(Round);
			}
			else
			{
				Actor->ClientShow(Round);
				Expected += (Round > 1 ? "|" : "") + std::string("ClientShow ") + std::to_string(Round);
			}
			if (Round == 2)
			{
				// A call naming an asset and, from the server, an actor that opens in the same exchange.
				if (Case.bFromClient)
				{
					LinkerReplica->ServerRefer(UNetTestPart::StaticClass());
					Expected += "|ServerRefer NetTestPart";
				}
				else
				{
					// Spawned while calls are held. Its opening is not held, so the client has a
					// copy by the time the call naming it is released. The expected entry is added
					// later, once that copy's name can be read.
					Fresh = Host.SpawnOnServer();
					Linker->MulticastRefer(UNetTestPart::StaticClass(), Fresh);
				}
			}
			// A new label in each round shows that property updates still pass the held
			// connection.
			Actor->Label = FString::Printf(TEXT("round %d"), Round);
			Host.Step(2);
			EXPECT_EQ(Replica->Label, Actor->Label) << "round " << Round;
			EXPECT_EQ(CallsRanIn(Receiver), "") << "round " << Round;
		}
		// Had the client's held calls run, 1 + 2 + 3 would have made this 106.
		EXPECT_EQ(Actor->Health, 100);
		if (!Case.bFromClient)
		{
			ASSERT_NE(Host.FindReplica(0, Fresh), nullptr);
			// The client's journal names the client's own copy of the actor. The call was made in
			// round 2 after ClientShow 2, so its entry goes in front of ClientShow 3.
			const std::string Refer = "|MulticastRefer NetTestPart " + std::string(*NetTestNameOf(Host.FindReplica(0, Fresh)));
			Expected.insert(Expected.find("|ClientShow 3"), Refer);
		}

		// Released: the held calls go first, then one made after the release.
		FNetTestAccess::HoldRemoteCalls(Held, false);
		EXPECT_FALSE(FNetTestAccess::AreRemoteCallsHeld(Held));
		if (Case.bFromClient)
		{
			Replica->ServerAdd(4);
			Expected += "|ServerAdd 4";
		}
		else
		{
			Actor->ClientShow(4);
			Expected += "|ClientShow 4";
		}
		Host.Step(2);
		EXPECT_EQ(CallsRanIn(Receiver), Expected);
		// 100 + 1 + 2 + 3 + 4 = 110 when the client made the calls; the server's calls leave
		// health alone.
		EXPECT_EQ(Actor->Health, Case.bFromClient ? 110 : 100);
		EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 0);
		EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Host.GetClientWorld(0)->GetNetDriver()), 0);
		EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Host.GetServerWorld()->GetNetDriver()), 0);
	}
}

// Keeps one actor back from client 0 while client 1 gets everything, then checks what the late
// arrival brings: its current properties, but not the call made while it was absent.
TEST(NetFaults, HeldActorArrivesOnlyWhenReleasedAndReferencesToItResolveThen)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestActor* Building = Host.SpawnOnServer();
	ANetTestActor* Piece = Host.SpawnOnServer();
	Piece->Target = Building;
	// Must come before the first step, which would otherwise open the building on client 0.
	FNetTestAccess::HoldActor(ToClient(Host, 0), Building);
	Host.Step(2);

	EXPECT_EQ(Host.FindReplica(0, Building), nullptr);
	ASSERT_NE(Host.FindReplica(0, Piece), nullptr);
	EXPECT_EQ(Host.FindReplica(0, Piece)->Target, nullptr);
	EXPECT_EQ(Host.FindReplica(1, Piece)->Target, Host.FindReplica(1, Building)) << "only the held connection is affected";

	// Made while client 0 has no copy. The health set next to it does reach client 0, because the
	// opening carries the state at the time of release.
	Building->MulticastShow(3);
	Building->Health = 9;
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Building), nullptr);

	FNetTestAccess::ReleaseActor(ToClient(Host, 0), Building);
	Host.Step();
	ANetTestActor* Arrived = Host.FindReplica(0, Building);
	ASSERT_NE(Arrived, nullptr);
	EXPECT_EQ(Arrived->Health, 9);
	// The piece's reference was sent while the building was held; a change of it resolves now.
	Piece->Target = nullptr;
	// The client is given null first, so that the assignment below is a change. Setting null and
	// then the building between two steps would leave the value as it was at the last one.
	Host.Step();
	Piece->Target = Building;
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Piece)->Target, Arrived);
	EXPECT_EQ(FNetTestJournal::Of(FNetTestHost::ClientName(0)).Contains(TEXT("MulticastShow 3")), false)
		<< "a call to an actor the client does not have is not kept for it";
}

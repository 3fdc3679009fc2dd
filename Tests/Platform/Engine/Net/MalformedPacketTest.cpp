// Damaged, truncated and random packets reaching a receiver: dropped whole, the world left as it was.
#include "NetTestHost.h"
#include "NetReferenceTestTypes.h"
#include "Engine/Level.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>
#include <random>

namespace
{
	/** Everything replication can change in a world, and every notification it ran, as one string. */
	std::string ReplicatedStateOf(UWorld* World)
	{
		// The journal comes first, so a notification that ran shows up even when it left the
		// values unchanged.
		std::string State = Joined(FNetTestJournal::Of(World->GetName()));
		// What the other end's asset ids stand for is replicated state too.
		UNetDriver* Driver = World->GetNetDriver();
		// A copy, so adding the server connection below does not alter the driver's own list.
		// Handling both kinds lets one function describe a server's world and a client's.
		TArray<UNetConnection*> Connections = Driver->GetClientConnections();
		if (Driver->GetServerConnection())
		{
			Connections.Add(Driver->GetServerConnection());
		}
		for (const UNetConnection* Connection : Connections)
		{
			for (const TPair<uint32, FString>& Entry : FNetTestAccess::GetReceivedAssetPaths(Connection))
			{
				State += " asset" + std::to_string(Entry.Key) + "=" + std::string(*Entry.Value);
			}
		}
		for (AActor* Actor : World->PersistentLevel->Actors)
		{
			// Null and destroyed entries can still be in the level's list and must not be read.
			if (!IsValid(Actor))
			{
				continue;
			}
			// The net id is included, so an actor replaced by an equal one under another id counts
			// as a change.
			State += "\n" + std::string(*Actor->GetClass()->GetName()) + " #"
				+ std::to_string(World->GetNetDriver()->GetNetIdForActor(Actor)) + " owner="
				+ (Actor->GetOwner() ? std::string(*Actor->GetOwner()->GetName()) : std::string("none"));
			if (const ANetTestActor* Test = Cast<ANetTestActor>(Actor))
			{
				// A missing gauge is written as -1, which keeps it apart from a gauge with a
				// charge of 0.
				State += " health=" + std::to_string(Test->Health) + " label=" + std::string(*Test->Label)
					+ " secret=" + std::to_string(Test->OwnerSecret) + " pulse=" + std::to_string(Test->Pulse)
					+ " charge=" + std::to_string(Test->Gauge ? Test->Gauge->Charge : -1)
					+ " target=" + (Test->Target ? std::string(*Test->Target->GetName()) : std::string("none"))
					+ " definition=" + std::string(*NetTestNameOf(Test->Definition));
			}
			if (const ANetTestInventory* Inventory = Cast<ANetTestInventory>(Actor))
			{
				for (const FNetTestStack& Stack : Inventory->Stacks.Items)
				{
					State += " [" + std::to_string(Stack.ReplicationID) + " " + std::string(*Stack.Label) + " "
						+ std::to_string(Stack.Amount) + "]";
				}
			}
		}
		return State;
	}

	/** A server with one client, a few actors of every replicated shape, and the packets that built the client's copy. */
	struct FRecordedSession
	{
		FNetTestHost Host{NM_DedicatedServer, 1};
		// Owned by the client's pawn, which lets the client make requests through its copy.
		ANetTestActor* Owned = nullptr;
		// Copied at the end of the constructor. Packets sent later are found only in the
		// connection's log, where the damaged-tail test looks for them.
		TArray<TArray<uint8>> ToClient;
		TArray<TArray<uint8>> ToServer;

		FRecordedSession()
		{
			UNetConnection* ServerSide = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];
			UNetConnection* ClientSide = Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection();
			// Recording starts before the actors are spawned, so that their openings are among the
			// packets.
			FNetTestAccess::SetRecordSentPackets(ServerSide, true);
			FNetTestAccess::SetRecordSentPackets(ClientSide, true);

			Owned = Host.SpawnOnServer(Host.GetServerControllerOf(0)->GetPawn());
			Owned->Label = TEXT("crate");
			Owned->Definition = UNetTestGauge::StaticClass();
			FActorSpawnParameters LinkerParams;
			// The same owner as Owned, because the client makes a request through the linker as
			// well.
			LinkerParams.Owner = Owned->GetOwner();
			ANetTestLinker* Linker = Host.GetServerWorld()->SpawnActor<ANetTestLinker>(FVector::ZeroVector, FRotator::ZeroRotator, LinkerParams);
			ANetTestActor* Other = Host.SpawnOnServer();
			Other->Target = Owned;
			ANetTestInventory* Inventory = Host.GetServerWorld()->SpawnActor<ANetTestInventory>(FVector::ZeroVector, FRotator::ZeroRotator);
			Inventory->AddStack(TEXT("wood"), 3);
			Inventory->AddStack(TEXT("stone"), 9);
			Host.Step();
			Owned->Health = 70;
			Owned->Gauge->Charge = 4;
			Inventory->Stacks.Items[0].Amount = 5;
			// Writing to an item directly is not noticed by the array's replication; the item has
			// to be marked dirty to be sent.
			Inventory->Stacks.MarkItemDirty(Inventory->Stacks.Items[0]);
			Host.FindReplica(0, Owned)->ServerAdd(2);
			// A request naming an asset: the client's packets carry asset paths too.
			Host.FindReplica(0, Linker)->ServerRefer(UNetTestPart::StaticClass());
			Host.Step();
			// Destroying an actor the client already has adds a closing to the recorded traffic.
			Other->Destroy();
			// Keep this as the client's last request: the server test replays the last recorded
			// packet and expects health to drop by exactly 1.
			Host.FindReplica(0, Owned)->ServerAdd(-1);
			// The second step lets the last request reach the server, so nothing is left in flight.
			Host.Step(2);

			ToClient = FNetTestAccess::GetSentPacketLog(ServerSide);
			ToServer = FNetTestAccess::GetSentPacketLog(ClientSide);
		}
	};

	// Makes one packet to feed: random bytes, or a copy of a random seed packet with one kind of
	// damage. All choices come from Random, so the same generator state and seeds give the same
	// packet. The result can still be well formed, so a caller must not count on rejection.
	TArray<uint8> Mutated(const TArray<TArray<uint8>>& Seeds, std::mt19937& Random)
	{
		std::uniform_int_distribution<int> Byte(0, 255);
		TArray<uint8> Packet;
		const int Kind = std::uniform_int_distribution<int>(0, 4)(Random);
		// Without seeds there is nothing to damage, so any kind falls back to random bytes.
		if (Kind == 0 || Seeds.Num() == 0)
		{
			const int Length = std::uniform_int_distribution<int>(1, 64)(Random);
			for (int Index = 0; Index < Length; ++Index)
			{
				Packet.Add((uint8)Byte(Random));
			}
			return Packet;
		}
		Packet = Seeds[std::uniform_int_distribution<int>(0, Seeds.Num() - 1)(Random)];
		// Positions run from 0 to the last byte, so a seed packet must hold at least one byte. The
		// range is fixed here, before the packet changes size.
		std::uniform_int_distribution<int> At(0, Packet.Num() - 1);
		switch (Kind)
		{
		case 1: // a few bytes overwritten
			for (int Flip = std::uniform_int_distribution<int>(1, 4)(Random); Flip > 0; --Flip)
			{
				// A position can come up twice and a byte can get its old value back, so fewer
				// bytes may change than were written.
				Packet[At(Random)] = (uint8)Byte(Random);
			}
			break;
		case 2: // cut short
			// The new length is at most one less than the old, so at least one byte goes: 10 bytes
			// become 0 to 9.
			Packet.SetNum(At(Random));
			break;
		case 3: // one bit flipped
			// Flipping a bit changes the packet for certain, unlike the overwriting above.
			Packet[At(Random)] ^= (uint8)(1u << std::uniform_int_distribution<int>(0, 7)(Random));
			break;
		default: // garbage after a whole packet
			for (int Extra = std::uniform_int_distribution<int>(1, 8)(Random); Extra > 0; --Extra)
			{
				Packet.Add((uint8)Byte(Random));
			}
			break;
		}
		return Packet;
	}

	/** Feeds Packet to Receiver as if From's peer had sent it; true if it was rejected. */
	bool Feed(UNetDriver* Receiver, UNetConnection* From, TArray<uint8> Packet)
	{
		// The counter runs on over the driver's life, so only its growth during this call tells
		// whether the packet was rejected.
		const int32 RejectedBefore = FNetTestAccess::GetRejectedPacketCount(Receiver);
		// Packet is taken by value, so moving it into the queue leaves the caller's array intact
		// for reuse.
		FNetTestAccess::GetIncomingPackets(From).Add(MoveTemp(Packet));
		// Just the receiver's dispatch is run instead of a whole host step, so no new traffic from
		// the other end mixes into the comparison.
		Receiver->TickDispatch();
		return FNetTestAccess::GetRejectedPacketCount(Receiver) > RejectedBefore;
	}
}

TEST(NetMalformedPackets, RecordedTrafficIsWellFormedAndReplaysWithoutRejection)
{
	FRecordedSession Session;
	// The other tests draw on these logs, so they must hold several packets each way.
	ASSERT_GE(Session.ToClient.Num(), 3);
	ASSERT_GE(Session.ToServer.Num(), 2);
	EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Session.Host.GetClientWorld(0)->GetNetDriver()), 0);
	EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Session.Host.GetServerWorld()->GetNetDriver()), 0);
	// 70 set on the server, then the client's requests to add 2 and -1 applied.
	EXPECT_EQ(Session.Owned->Health, 71);
}

// Puts a damaged message behind a valid update and expects the update to be withheld too. This
// fails for a receiver that applies messages while it is still reading the packet.
TEST(NetMalformedPackets, PacketWithADamagedTailAppliesNoneOfItsMessages)
{
	FRecordedSession Session;
	UWorld* ClientWorld = Session.Host.GetClientWorld(0);
	UNetDriver* Client = ClientWorld->GetNetDriver();
	UNetConnection* FromServer = Client->GetServerConnection();

	// A packet carrying an update, then a message of each kind cut off or unknown.
	Session.Owned->Health = 12;
	Session.Owned->Label = TEXT("changed");
	Session.Host.Step();
	// Copied right after the step that sent it, before later traffic adds to the log. It carries a
	// health of 12.
	const TArray<uint8> Update = FNetTestAccess::GetSentPacketLog(Session.Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0]).Last();
	// Moves the client on to 13, so that an applied Update would be visible as a fall back to 12.
	Session.Owned->Health = 13;
	Session.Host.Step();
	ASSERT_EQ(Session.Host.FindReplica(0, Session.Owned)->Health, 13);

	struct FCase
	{
		const char* Name;
		TArray<uint8> Tail;
	};
	const FCase Cases[] = {
		{"unknown message", {0x7f}},
		{"update cut before its block", {3, 1}},
		{"update whose block runs past the end", {3, 1, 40, 1}},
		{"opening cut inside its class path", {1, 1, 9, 5, 0, 0, 0, 'A'}},
		{"call cut before its parameters", {2, 1, 0, 0}},
		{"close cut before its net id", {4}},
		{"close with a net id that never ends", {4, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
		{"asset paths cut inside a path", {5, 1, 9, 5, 0, 0, 0, 'A'}},
		{"asset paths counting more than the packet holds", {5, 40, 1}},
		{"asset path for id zero", {5, 1, 0, 2, 0, 0, 0, 'A', 0}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TArray<uint8> Packet = Update;
		Packet.Append(Case.Tail);
		const std::string Before = ReplicatedStateOf(ClientWorld);
		EXPECT_TRUE(Feed(Client, FromServer, Packet));
		EXPECT_EQ(ReplicatedStateOf(ClientWorld), Before);
		EXPECT_EQ(Session.Host.FindReplica(0, Session.Owned)->Health, 13);
	}
	// The same update without the damage is applied.
	EXPECT_FALSE(Feed(Client, FromServer, Update));
	// The health going from 13 back to 12 shows that the packet was refused above for its tail and
	// not for having been delivered before.
	EXPECT_EQ(Session.Host.FindReplica(0, Session.Owned)->Health, 12);
}

// Appends other message kinds to a genuine call from the client. The whole packet must be refused,
// including the call in front.
TEST(NetMalformedPackets, ServerRejectsAClientPacketCarryingAnythingButCalls)
{
	FRecordedSession Session;
	UWorld* ServerWorld = Session.Host.GetServerWorld();
	UNetDriver* Server = ServerWorld->GetNetDriver();
	UNetConnection* FromClient = Server->GetClientConnections()[0];
	const TArray<uint8> Call = Session.ToServer.Last();
	// The recorded session ends at 71. It must stay there through the three refused packets and
	// become 70 once the call is fed alone.
	const int32 HealthBefore = Session.Owned->Health;
	for (const uint8 Message : {1, 3, 4})
	{
		SCOPED_TRACE(Message);
		TArray<uint8> Packet = Call;
		Packet.Append({Message, (uint8)Server->GetNetIdForActor(Session.Owned), 0});
		const std::string Before = ReplicatedStateOf(ServerWorld);
		EXPECT_TRUE(Feed(Server, FromClient, Packet));
		EXPECT_EQ(ReplicatedStateOf(ServerWorld), Before);
	}
	EXPECT_EQ(Session.Owned->Health, HealthBefore);
	// The call alone is applied.
	EXPECT_FALSE(Feed(Server, FromClient, Call));
	EXPECT_EQ(Session.Owned->Health, HealthBefore - 1);
}

// Feeds 1500 generated packets to the client and then to the server. Accepted ones may change the
// world and need only be survived; rejected ones must leave its description identical.
TEST(NetMalformedPackets, FuzzedPacketsNeverCrashAndRejectedOnesLeaveTheWorldUntouched)
{
	FRecordedSession Session;
	struct FReceiver
	{
		const char* Name;
		UWorld* World;
		UNetConnection* From;
		// Refers to the session's log without copying it, so the session must outlive the
		// receivers.
		const TArray<TArray<uint8>>& Seeds;
	};
	const FReceiver Receivers[] = {
		{"client", Session.Host.GetClientWorld(0), Session.Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection(), Session.ToClient},
		{"server", Session.Host.GetServerWorld(), Session.Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0], Session.ToServer},
	};
	for (const FReceiver& Receiver : Receivers)
	{
		SCOPED_TRACE(Receiver.Name);
		// The fixed seed is set anew for each receiver, so a failing round can be reproduced and
		// does not depend on the receiver tested before.
		std::mt19937 Random(20261219u);
		UNetDriver* Driver = Receiver.World->GetNetDriver();
		int32 Rejected = 0;
		for (int32 Round = 0; Round < 1500; ++Round)
		{
			// Taken afresh each round, because an accepted packet may have changed the world in
			// the round before.
			const std::string Before = ReplicatedStateOf(Receiver.World);
			if (Feed(Driver, Receiver.From, Mutated(Receiver.Seeds, Random)))
			{
				++Rejected;
				// Stops the test at the first difference, as later rounds would start from a world
				// already disturbed.
				ASSERT_EQ(ReplicatedStateOf(Receiver.World), Before) << "round " << Round;
			}
		}
		// Most damage must be noticed; a receiver that accepted everything would not be checking.
		EXPECT_GT(Rejected, 750);
	}
}

// The byte ledgers of a dedicated server's connections and its clients': each end's split of what it
// sent and read, checked against the other end's, against the packets themselves, and against the
// sizes of messages whose bytes follow from what was sent.
#include "CharacterTestHost.h"
#include "NetTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/MovementTestAccess.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace CharacterTest;

namespace
{
	template <class KeyType>
	FNetByteCount CountOf(const TMap<KeyType, FNetByteCount>& Counts, KeyType Key)
	{
		const FNetByteCount* Found = Counts.Find(Key);
		return Found ? *Found : FNetByteCount();
	}

	FNetByteCount Minus(const FNetByteCount& After, const FNetByteCount& Before)
	{
		FNetByteCount Delta;
		Delta.Bytes = After.Bytes - Before.Bytes;
		Delta.Messages = After.Messages - Before.Messages;
		return Delta;
	}

	void ExpectCount(const FNetByteCount& Actual, int64 Bytes, int32 Messages, const char* What)
	{
		EXPECT_EQ(Actual.Bytes, Bytes) << What;
		EXPECT_EQ(Actual.Messages, Messages) << What;
	}

	template <class KeyType>
	void ExpectSameCounts(const TMap<KeyType, FNetByteCount>& A, const TMap<KeyType, FNetByteCount>& B, const char* What)
	{
		EXPECT_EQ(A.Num(), B.Num()) << What;
		for (const TPair<KeyType, FNetByteCount>& Entry : A)
		{
			const FNetByteCount Other = CountOf(B, Entry.Key);
			ExpectCount(Other, Entry.Value.Bytes, Entry.Value.Messages, What);
		}
	}

	/** What one end read is what the other sent, part by part: both split the same packets on their own. */
	void ExpectSameLedgers(const FNetByteLedger& Sent, const FNetByteLedger& Received)
	{
		ExpectCount(Received.Packets, Sent.Packets.Bytes, Sent.Packets.Messages, "packets");
		ExpectSameCounts(Sent.Calls, Received.Calls, "calls");
		ExpectSameCounts(Sent.ActorState, Received.ActorState, "actor state");
		ExpectCount(Received.ReplicatedMovement, Sent.ReplicatedMovement.Bytes, Sent.ReplicatedMovement.Messages, "replicated movement");
		ExpectCount(Received.Exports, Sent.Exports.Bytes, Sent.Exports.Messages, "exports");
		ExpectCount(Received.Framing, Sent.Framing.Bytes, Sent.Framing.Messages, "framing");
		ExpectCount(Received.Rejected, 0, 0, "rejected");
	}

	int64 SumOfParts(const FNetByteLedger& Ledger)
	{
		int64 Bytes = Ledger.ReplicatedMovement.Bytes + Ledger.Exports.Bytes + Ledger.Framing.Bytes + Ledger.Rejected.Bytes;
		for (const TPair<FName, FNetByteCount>& Call : Ledger.Calls)
		{
			Bytes += Call.Value.Bytes;
		}
		for (const TPair<const UClass*, FNetByteCount>& State : Ledger.ActorState)
		{
			Bytes += State.Value.Bytes;
		}
		return Bytes;
	}

	UNetConnection* ServerSideOf(const FCharacterHost& Host, int32 Client)
	{
		return Host.GetServerControllerOf(Client)->GetNetConnection();
	}

	UNetConnection* ClientSideOf(const FCharacterHost& Host, int32 Client)
	{
		return Host.GetClientWorld(Client)->GetNetDriver()->GetServerConnection();
	}

	template <class T>
	T* SpawnOnServer(const FCharacterHost& Host, AActor* Owner = nullptr)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		return Host.GetServerWorld()->SpawnActor<T>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
	}

	const FName ServerMoveName(TEXT("ServerMove"));
	const FName ClientAdjustPositionName(TEXT("ClientAdjustPosition"));
}

TEST(NetBytesLedger, EachEndSplitsWhatTheOtherSentTheSameWayAndThePartsMakeThePackets)
{
	FCharacterHost Host(NM_DedicatedServer, 2);
	Host.Step(3);
	ANetTestActor* Owned = SpawnOnServer<ANetTestActor>(Host, Host.ServerCharacterOf(0));
	ANetTestActor* Mover = SpawnOnServer<ANetTestActor>(Host);
	Mover->SetReplicatingMovement(true);
	ANetTestActor* Doomed = SpawnOnServer<ANetTestActor>(Host);
	ANetTestInventory* Inventory = SpawnOnServer<ANetTestInventory>(Host);
	Inventory->AddStack(TEXT("wood"), 3);
	// An asset reference, whose path goes ahead of the update the first time.
	Owned->Definition = UNetTestGauge::StaticClass();
	Host.Step();

	Host.FindReplica(0, Owned)->ServerAdd(3);
	Owned->ClientShow(4);
	Owned->MulticastShow(5);
	Mover->SetActorLocation(FVector(120.f, -40.f, 10.f));
	Inventory->AddStack(TEXT("stone"), 9);
	Doomed->Destroy();
	Owned->SetOwner(Host.ServerCharacterOf(1));
	Host.WalkClient(0, FVector(1.f, 0.f, 0.f), 12);
	Host.Step(3);
	// A client sends its move every frame and the server reads it the next: held, the last ones arrive.
	for (int32 Client = 0; Client < 2; ++Client)
	{
		FNetTestAccess::HoldRemoteCalls(ClientSideOf(Host, Client), true);
	}
	Host.Step(2);

	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		const UNetConnection* Server = ServerSideOf(Host, Client);
		const UNetConnection* Own = ClientSideOf(Host, Client);
		{
			SCOPED_TRACE("server to client");
			ExpectSameLedgers(FNetTestAccess::GetSentBytes(Server), FNetTestAccess::GetReceivedBytes(Own));
		}
		{
			SCOPED_TRACE("client to server");
			ExpectSameLedgers(FNetTestAccess::GetSentBytes(Own), FNetTestAccess::GetReceivedBytes(Server));
		}
		for (const UNetConnection* Connection : {Server, Own})
		{
			const FNetByteLedger& Sent = FNetTestAccess::GetSentBytes(Connection);
			EXPECT_EQ(Sent.Packets.Bytes, FNetTestAccess::GetBytesSent(Connection));
			EXPECT_EQ(Sent.Packets.Messages, FNetTestAccess::GetPacketsSent(Connection));
			// The message counters leave out only the header of each batch of openings.
			EXPECT_EQ(Sent.Packets.Bytes, FNetTestAccess::GetStats(Connection).Bytes + Sent.Framing.Bytes);
			EXPECT_EQ(SumOfParts(Sent), Sent.Packets.Bytes);
			EXPECT_EQ(SumOfParts(FNetTestAccess::GetReceivedBytes(Connection)), FNetTestAccess::GetReceivedBytes(Connection).Packets.Bytes);
		}
	}

	// The traffic the split is about was there to be split.
	const FNetByteLedger& ToFirst = FNetTestAccess::GetSentBytes(ServerSideOf(Host, 0));
	const FNetByteLedger& ToSecond = FNetTestAccess::GetSentBytes(ServerSideOf(Host, 1));
	const FNetByteLedger& FromFirst = FNetTestAccess::GetSentBytes(ClientSideOf(Host, 0));
	EXPECT_EQ(CountOf(FromFirst.Calls, FName(TEXT("ServerAdd"))).Messages, 1);
	EXPECT_GE(CountOf(FromFirst.Calls, ServerMoveName).Messages, 12);
	EXPECT_EQ(CountOf(ToFirst.Calls, FName(TEXT("ClientShow"))).Messages, 1);
	EXPECT_EQ(CountOf(ToSecond.Calls, FName(TEXT("ClientShow"))).Messages, 0);
	EXPECT_EQ(CountOf(ToSecond.Calls, FName(TEXT("MulticastShow"))).Messages, 1);
	EXPECT_GT(ToFirst.Exports.Bytes, 0);
	EXPECT_GT(FNetTestAccess::GetActorStateBytes(ToSecond, ANetTestInventory::StaticClass()), 0);
	// The walking character's moves reach the other client as ReplicatedMovement; its owner moved itself.
	EXPECT_GT(ToSecond.ReplicatedMovement.Messages, 12);
	EXPECT_GT(FNetTestAccess::GetMovementBytes(ToSecond), 0);
}

// Each change costs its connection exactly its message, charged where it belongs and nowhere else.
TEST(NetBytesLedger, AMessageIsChargedToItsFunctionOrItsActorsClassWithItsMovementApart)
{
	FCharacterHost Host(NM_DedicatedServer, 2);
	Host.Step(3);
	ANetTestActor* Owned = SpawnOnServer<ANetTestActor>(Host, Host.ServerCharacterOf(0));
	ANetTestActor* Loose = SpawnOnServer<ANetTestActor>(Host);
	Loose->SetReplicatingMovement(true);
	ANetTestInventory* Inventory = SpawnOnServer<ANetTestInventory>(Host);
	Inventory->AddStack(TEXT("wood"), 3);
	Host.Step(2);

	struct FCase
	{
		const char* Name;
		std::function<void()> Change;
		/** The ledger charged: the client's side (its calls) or the server's side to client 1. */
		bool bClientSends;
		/** The call charged, or none; and its whole message per call. */
		FName Function;
		int64 CallBytes;
		int32 Calls;
		/** The class charged, or none; its message bytes without movement (-1: a fast array's, checked against the packet). */
		const UClass* Class;
		int64 StateBytes;
		int32 StateMessages;
		int32 MovementMessages;
	};
	// A call: kind, net id, function index, target (the actor), parameter block (length, int32).
	const int64 IntCall = 1 + 1 + 1 + 1 + (1 + 4);
	const FCase Cases[] = {
		{"two server calls", [&] { Host.FindReplica(0, Owned)->ServerAdd(3); Host.FindReplica(0, Owned)->ServerAdd(4); },
			true, FName(TEXT("ServerAdd")), 2 * IntCall, 2, nullptr, 0, 0, 0},
		{"a multicast", [&] { Owned->MulticastShow(6); }, false, FName(TEXT("MulticastShow")), IntCall, 1, nullptr, 0, 0, 0},
		// Kind, net id, block length; in the block: count, index, the int, no components.
		{"one int changed", [&] { Loose->Health = 7; }, false, NAME_None, 0, 0, ANetTestActor::StaticClass(), 1 + 1 + 1 + (1 + 1 + 4 + 1), 1, 0},
		// The same framing around the movement entry, which is counted apart.
		{"moved only", [&] { Loose->SetActorLocation(FVector(300.f, 20.f, 0.f)); }, false, NAME_None, 0, 0, ANetTestActor::StaticClass(), 1 + 1 + 1 + (1 + 1), 1, 1},
		{"a stack changed", [&]
			{
				Inventory->Stacks.Items[0].Amount = 4;
				Inventory->Stacks.MarkItemDirty(Inventory->Stacks.Items[0]);
			},
			false, NAME_None, 0, 0, ANetTestInventory::StaticClass(), -1, 1, 0},
		// Kind and net id, charged to the class of an actor that is gone by the time it is sent.
		{"destroyed", [&] { Loose->Destroy(); }, false, NAME_None, 0, 0, ANetTestActor::StaticClass(), 1 + 1, 1, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const UNetConnection* Connection = Case.bClientSends ? ClientSideOf(Host, 0) : ServerSideOf(Host, 1);
		const FNetByteLedger Before = FNetTestAccess::GetSentBytes(Connection);
		const int64 StatsBefore = FNetTestAccess::GetStats(Connection).Bytes;

		Case.Change();
		Host.Step(2);

		const FNetByteLedger& After = FNetTestAccess::GetSentBytes(Connection);
		for (const TPair<FName, FNetByteCount>& Call : After.Calls)
		{
			// A client sends its character's move every frame; nothing else is called unasked.
			if (Call.Key == ServerMoveName)
			{
				continue;
			}
			const FNetByteCount Delta = Minus(Call.Value, CountOf(Before.Calls, Call.Key));
			ExpectCount(Delta, Call.Key == Case.Function ? Case.CallBytes : 0, Call.Key == Case.Function ? Case.Calls : 0, *Call.Key.ToString());
		}
		EXPECT_EQ(CountOf(After.Calls, Case.Function).Messages, CountOf(Before.Calls, Case.Function).Messages + Case.Calls);
		const int64 ConnectionBytes = FNetTestAccess::GetStats(Connection).Bytes - StatsBefore;
		const FNetByteCount Charged = Minus(CountOf(After.ActorState, Case.Class), CountOf(Before.ActorState, Case.Class));
		for (const TPair<const UClass*, FNetByteCount>& State : After.ActorState)
		{
			if (State.Key != Case.Class)
			{
				ExpectCount(Minus(State.Value, CountOf(Before.ActorState, State.Key)), 0, 0, "another class");
			}
		}
		// Whatever the fast array's items take, its update is all there was on the connection.
		ExpectCount(Charged, Case.StateBytes >= 0 ? Case.StateBytes : ConnectionBytes, Case.StateMessages, "the class charged");
		const FNetByteCount Movement = Minus(After.ReplicatedMovement, Before.ReplicatedMovement);
		EXPECT_EQ(Movement.Messages, Case.MovementMessages);
		EXPECT_EQ(Movement.Bytes > 0, Case.MovementMessages > 0);
		if (!Case.bClientSends)
		{
			// The server's connection carried nothing but the one message, split without a byte lost or counted twice.
			EXPECT_EQ(ConnectionBytes, Case.CallBytes + Charged.Bytes + Movement.Bytes);
		}
	}
}

// The owning client's moves and the server's corrections are movement calls; the other client gets
// the character's ReplicatedMovement, its owner none.
TEST(NetBytesLedger, MovesCorrectionsAndReplicatedMovementAreMovement)
{
	FCharacterHost Host(NM_DedicatedServer, 2);
	Host.Step(3);
	UNetDriver* ClientDriver = Host.GetClientWorld(0)->GetNetDriver();
	const FNetByteLedger SentBefore = FNetTestAccess::GetSentBytes(ClientSideOf(Host, 0));
	const FNetByteLedger OwnerBefore = FNetTestAccess::GetReceivedBytes(ClientSideOf(Host, 0));
	const FNetByteLedger OtherBefore = FNetTestAccess::GetReceivedBytes(ClientSideOf(Host, 1));
	const FNetTrafficStats CharacterCallsBefore = FNetTestAccess::GetClassStats(ClientDriver, ACharacterTestCharacter::StaticClass());

	const int32 Steps = 20;
	Host.WalkClient(0, FVector(1.f, 0.f, 0.f), Steps);
	// The server's copy is pushed aside while the client walks on: its next moves are corrected.
	Host.ServerCharacterOf(0)->SetActorLocation(Host.ServerCharacterOf(0)->GetActorLocation() + FVector(0.f, 150.f, 0.f));
	Host.WalkClient(0, FVector(1.f, 0.f, 0.f), 6);
	Host.Step(4);

	const FNetByteLedger& Sent = FNetTestAccess::GetSentBytes(ClientSideOf(Host, 0));
	const FNetByteCount Moves = Minus(CountOf(Sent.Calls, ServerMoveName), CountOf(SentBefore.Calls, ServerMoveName));
	// One move a frame, walking or standing.
	EXPECT_EQ(Moves.Messages, Steps + 6 + 4);
	// The character's class is charged when the call is made, the ledger when it is sent: the same bytes.
	EXPECT_EQ(Moves.Bytes, FNetTestAccess::GetClassStats(ClientDriver, ACharacterTestCharacter::StaticClass()).Bytes - CharacterCallsBefore.Bytes);
	EXPECT_EQ(FNetTestAccess::GetMovementBytes(Sent) - FNetTestAccess::GetMovementBytes(SentBefore), Moves.Bytes);
	EXPECT_EQ(FNetTestAccess::GetOtherCallBytes(Sent), FNetTestAccess::GetOtherCallBytes(SentBefore));

	const int32 Corrections = FMovementTestAccess::GetNumCorrectionsSent(*Host.ServerCharacterOf(0)->GetCharacterMovement());
	ASSERT_GT(Corrections, 0);
	const FNetByteLedger& Owner = FNetTestAccess::GetReceivedBytes(ClientSideOf(Host, 0));
	const FNetByteCount Adjustments = Minus(CountOf(Owner.Calls, ClientAdjustPositionName), CountOf(OwnerBefore.Calls, ClientAdjustPositionName));
	EXPECT_EQ(Adjustments.Messages, Corrections);
	EXPECT_EQ(CountOf(FNetTestAccess::GetSentBytes(ServerSideOf(Host, 0)).Calls, ClientAdjustPositionName).Messages, Corrections);
	EXPECT_EQ(Owner.ReplicatedMovement.Messages, OwnerBefore.ReplicatedMovement.Messages);
	EXPECT_EQ(FNetTestAccess::GetMovementBytes(Owner) - FNetTestAccess::GetMovementBytes(OwnerBefore), Adjustments.Bytes);

	const FNetByteLedger& Other = FNetTestAccess::GetReceivedBytes(ClientSideOf(Host, 1));
	EXPECT_GE(Other.ReplicatedMovement.Messages - OtherBefore.ReplicatedMovement.Messages, Steps);
	EXPECT_EQ(CountOf(Other.Calls, ClientAdjustPositionName).Messages, 0);
	// The movement goes apart from the rest of the character's updates, which here is nothing.
	EXPECT_EQ(FNetTestAccess::GetActorStateBytes(Other, ACharacterTestCharacter::StaticClass()) - FNetTestAccess::GetActorStateBytes(OtherBefore, ACharacterTestCharacter::StaticClass()),
		5 * (Other.ReplicatedMovement.Messages - OtherBefore.ReplicatedMovement.Messages));
}

TEST(NetBytesLedger, ADamagedPacketIsReadAsRejectedOnly)
{
	FCharacterHost Host(NM_DedicatedServer, 1);
	Host.Step(3);
	UNetConnection* Server = ServerSideOf(Host, 0);
	// Stop the client's own moves, so that the packet is all the server reads.
	FNetTestAccess::HoldRemoteCalls(ClientSideOf(Host, 0), true);
	Host.Step();
	const FNetByteLedger Before = FNetTestAccess::GetReceivedBytes(Server);
	// A call whose parameter block claims more bytes than the packet has.
	TArray<uint8> Damaged = {2, 1, 0, 0, 40, 1, 2};
	FNetTestAccess::GetIncomingPackets(Server).Add(Damaged);
	Host.Step();

	const FNetByteLedger& After = FNetTestAccess::GetReceivedBytes(Server);
	ExpectCount(Minus(After.Packets, Before.Packets), Damaged.Num(), 1, "packets");
	ExpectCount(Minus(After.Rejected, Before.Rejected), Damaged.Num(), 1, "rejected");
	EXPECT_EQ(SumOfParts(After) - SumOfParts(Before), Damaged.Num());
	EXPECT_EQ(After.Calls.Num(), Before.Calls.Num());
	for (const TPair<FName, FNetByteCount>& Call : After.Calls)
	{
		ExpectCount(Minus(Call.Value, CountOf(Before.Calls, Call.Key)), 0, 0, "calls");
	}
}

// Where Server, Client and NetMulticast calls run, and in which order they arrive.
#include "NetTestHost.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Engine/NetConnection.h"
#include <gtest/gtest.h>
#include <cstring>

namespace
{
	// The test takes client 0 as the owning client and client 1 as the other.
	enum class ECaller
	{
		Server,
		OwningClient,
		OtherClient,
	};
	enum class ECall
	{
		Server,
		Client,
		Multicast,
	};

	// Each kind of call passes its own number, so the journal entries of the three differ in
	// argument as well as in name.
	void MakeCall(ANetTestActor* Actor, ECall Call)
	{
		switch (Call)
		{
		case ECall::Server:
			Actor->ServerAdd(1);
			break;
		case ECall::Client:
			Actor->ClientShow(2);
			break;
		case ECall::Multicast:
			Actor->MulticastShow(3);
			break;
		}
	}

	// Skips entries such as BeginPlay and OnRep_Health. Case matters because StartsWith ignores it
	// unless told otherwise.
	bool RanACall(const FString& WorldName)
	{
		for (const FString& Entry : FNetTestJournal::Of(WorldName))
		{
			if (Entry.StartsWith(TEXT("Server"), ESearchCase::CaseSensitive) || Entry.StartsWith(TEXT("Client"), ESearchCase::CaseSensitive) || Entry.StartsWith(TEXT("Multicast"), ESearchCase::CaseSensitive))
			{
				return true;
			}
		}
		return false;
	}

	/** The worlds where the remote call's body ran, in host order. */
	FString WorldsThatRan(FNetworkHost& Host)
	{
		// The server comes first, then the clients by index, with commas only between names, as in
		// "ServerWorld,ClientWorld0". The routing tables depend on this exact form.
		FString Result;
		auto Append = [&Result](const FString& Name)
		{
			if (RanACall(Name))
			{
				Result += Result.IsEmpty() ? Name : TEXT(",") + Name;
			}
		};
		Append(TEXT("ServerWorld"));
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Append(FNetTestHost::ClientName(Client));
		}
		return Result;
	}
}

TEST(NetRemoteCalls, RoutingTableOnADedicatedServer)
{
	struct FCase
	{
		ECaller Caller;
		ECall Call;
		bool bOwnedByClient0;
		const TCHAR* ExpectedWorlds;
	};
	// A Client call on an actor that no client owns runs on the server. A Client or Multicast call
	// made on a client runs there and goes no further.
	const FCase Cases[] = {
		{ECaller::Server, ECall::Server, true, TEXT("ServerWorld")},
		{ECaller::Server, ECall::Client, true, TEXT("ClientWorld0")},
		{ECaller::Server, ECall::Client, false, TEXT("ServerWorld")},
		{ECaller::Server, ECall::Multicast, true, TEXT("ServerWorld,ClientWorld0,ClientWorld1")},
		{ECaller::OwningClient, ECall::Server, true, TEXT("ServerWorld")},
		{ECaller::OwningClient, ECall::Client, true, TEXT("ClientWorld0")},
		{ECaller::OwningClient, ECall::Multicast, true, TEXT("ClientWorld0")},
		{ECaller::OtherClient, ECall::Server, true, TEXT("")},
		{ECaller::OtherClient, ECall::Server, false, TEXT("")},
		{ECaller::OtherClient, ECall::Client, true, TEXT("ClientWorld1")},
		{ECaller::OtherClient, ECall::Multicast, true, TEXT("ClientWorld1")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("caller %d call %d owned %d"), (int32)Case.Caller, (int32)Case.Call, (int32)Case.bOwnedByClient0));
		FNetTestHost Host(NM_DedicatedServer, 2);
		// The owner is the player's pawn and not the controller, so ownership has to be followed
		// through the pawn to reach the connection.
		ANetTestActor* Actor = Host.SpawnOnServer(Case.bOwnedByClient0 ? Host.GetServerControllerOf(0)->GetPawn() : nullptr);
		Host.Step();
		// Cleared after the actor has arrived, so only entries from the call under test remain.
		FNetTestJournal::Reset();

		ANetTestActor* Target = Actor;
		if (Case.Caller != ECaller::Server)
		{
			// The call is made on the client's own replica, never on the server's object.
			Target = Host.FindReplica(Case.Caller == ECaller::OwningClient ? 0 : 1, Actor);
			ASSERT_NE(Target, nullptr);
		}
		MakeCall(Target, Case.Call);
		// A client's request leaves with its next exchange and runs on the server in the step after.
		Host.Step(2);
		EXPECT_EQ(WorldsThatRan(Host), FString(Case.ExpectedWorlds));
	}
}

TEST(NetRemoteCalls, RoutingTableOnAListenHost)
{
	struct FCase
	{
		ECall Call;
		bool bOwnedByHost;
		const TCHAR* ExpectedWorlds;
	};
	// The host's own player has no remote connection: what is sent "to the owner" runs on the server.
	const FCase Cases[] = {
		{ECall::Server, true, TEXT("ServerWorld")},
		{ECall::Client, true, TEXT("ServerWorld")},
		{ECall::Client, false, TEXT("ClientWorld0")},
		{ECall::Multicast, true, TEXT("ServerWorld,ClientWorld0")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("call %d host-owned %d"), (int32)Case.Call, (int32)Case.bOwnedByHost));
		// The server world is also the host player's world here, so the one remote client is
		// client 0.
		FNetTestHost Host(NM_ListenServer, 1);
		AActor* Owner = Case.bOwnedByHost ? (AActor*)Host.GetHostController() : (AActor*)Host.GetServerControllerOf(0);
		ANetTestActor* Actor = Host.SpawnOnServer(Owner);
		Host.Step();
		// The spawn's entries are dropped, as the tables list only where the call ran.
		FNetTestJournal::Reset();
		MakeCall(Actor, Case.Call);
		Host.Step(2);
		EXPECT_EQ(WorldsThatRan(Host), FString(Case.ExpectedWorlds));
	}
}

TEST(NetRemoteCalls, ServerRefusesARequestFromAClientThatDoesNotOwnTheActor)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	// Client 0 owns the actor, yet client 1 also has a replica of it and so can name it in a
	// request.
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0)->GetPawn());
	Host.Step();
	ANetTestActor* Stranger = Host.FindReplica(1, Actor);
	ASSERT_NE(Stranger, nullptr);
	FNetTestJournal::Reset();

	// Past the client's own check, as a modified client would send it.
	UNetDriver* StrangerDriver = Host.GetClientWorld(1)->GetNetDriver();
	UFunction* Function = Stranger->FindFunctionChecked(FName(TEXT("ServerAdd")));
	int32 Amount = 40;
	// The function's parameters are passed as a raw block. ServerAdd takes a single integer, so
	// the address of Amount serves as that block.
	StrangerDriver->ProcessRemoteFunction(Stranger, Function, &Amount, nullptr, nullptr);
	Host.Step(2);

	// Had the request run, Health would be 140.
	EXPECT_EQ(Actor->Health, 100);
	EXPECT_TRUE(FNetTestJournal::Of(TEXT("ServerWorld")).IsEmpty());
	// The refusal is counted by the server's driver, so the request did arrive and was not merely
	// lost on the way.
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 1);

	// The same request from the owner is accepted.
	Host.FindReplica(0, Actor)->ServerAdd(5);
	Host.Step(2);
	EXPECT_EQ(Actor->Health, 105);
	// The two steps cover both ways: the request reaches the server, and the new value reaches the
	// client that did not ask.
	EXPECT_EQ(Host.FindReplica(1, Actor)->Health, 105);
}

TEST(NetRemoteCalls, ExchangeOrderIsOpeningsThenCallsThenPropertyUpdates)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Existing = Host.SpawnOnServer();
	Host.Step();
	FNetTestJournal::Reset();

	// Changed first, yet it must arrive last.
	Existing->Health = 60;
	ANetTestActor* Fresh = Host.SpawnOnServer();
	Fresh->Health = 70;
	// The calls alternate between the two actors, so their numbers show that one order is kept
	// across actors and not for each actor apart.
	Existing->MulticastShow(1);
	Fresh->MulticastShow(2);
	Existing->MulticastShow(3);
	Host.Step();

	// Fresh opens with its 70 already applied, so its notification comes before its BeginPlay. The
	// three calls follow in call order, and only then comes the 60 of Existing.
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), "OnRep_Health 100->70|BeginPlay Health=70|MulticastShow 1|MulticastShow 2|MulticastShow 3|OnRep_Health 100->60");
}

TEST(NetRemoteCalls, ReliableRequestsArriveOnceInCallOrder)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);
	FNetTestJournal::Reset();
	Replica->ServerAdd(1);
	Replica->ServerAdd(2);
	Replica->ServerAdd(3);
	// Twice the steps a request needs, so a request that was sent again would show as an extra
	// entry.
	Host.Step(4);
	EXPECT_EQ(Joined(FNetTestJournal::Of(TEXT("ServerWorld"))), "ServerAdd 1|ServerAdd 2|ServerAdd 3");
	// 100 + 1 + 2 + 3, seen on the client, so the result has also come back.
	EXPECT_EQ(Replica->Health, 106);
}

TEST(NetRemoteCalls, StandaloneWorldKeepsTheRoleRule)
{
	FNetTestJournal::Reset();
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("StandaloneWorld")));
	// The world is initialised and begins play before the spawn, so the actor's BeginPlay comes
	// with the spawn and is the first entry in the journal.
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	ANetTestActor* Actor = World->SpawnActor<ANetTestActor>();
	// Without a driver there is nowhere to send a call, so all three kinds must run in place.
	ASSERT_EQ(World->GetNetDriver(), nullptr);
	Actor->ServerAdd(1);
	Actor->ClientShow(2);
	Actor->MulticastShow(3);
	// No step is made: each call has run by the time it returns.
	EXPECT_EQ(Joined(FNetTestJournal::Of(TEXT("StandaloneWorld"))), "BeginPlay Health=100|ServerAdd 1|ClientShow 2|MulticastShow 3");
	// This world is not made by a host, so the test destroys it itself.
	World->DestroyWorld(false);
}

TEST(NetRemoteCalls, ActorSpawnedOnAClientIsItsOwnAuthority)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	Host.Step();
	ANetTestActor* Local = Host.GetClientWorld(0)->SpawnActor<ANetTestActor>();
	ASSERT_NE(Local, nullptr);
	// Authority belongs to the world that spawned the actor, even when that world's net mode is
	// NM_Client.
	EXPECT_TRUE(Local->HasAuthority());
	EXPECT_EQ(Local->GetNetMode(), NM_Client);
	FNetTestJournal::Reset();

	// The actor is its own authority, so the Server call runs here instead of being sent.
	Local->ServerAdd(1);
	Host.Step(2);
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), "ServerAdd 1");
	EXPECT_FALSE(RanACall(TEXT("ServerWorld")));
	// Zero means that the server's driver has no id for the actor: it was never made known there.
	EXPECT_EQ(Host.GetServerWorld()->GetNetDriver()->GetNetIdForActor(Local), 0u);
}

namespace
{
	/** The remote calls a world ran, in order, without its other journal entries. */
	std::string CallsRanIn(const FString& WorldName)
	{
		// Multicast entries are not gathered, so this suits only tests that make Server and Client
		// calls.
		TArray<FString> Calls;
		for (const FString& Entry : FNetTestJournal::Of(WorldName))
		{
			if (Entry.StartsWith(TEXT("Server"), ESearchCase::CaseSensitive) || Entry.StartsWith(TEXT("Client"), ESearchCase::CaseSensitive))
			{
				Calls.Add(Entry);
			}
		}
		return Joined(Calls);
	}

	// Looks for the characters as plain bytes at every offset of every recorded packet.
	bool AnyPacketHolds(const UNetConnection* Connection, const char* Text)
	{
		const int32 Length = (int32)std::strlen(Text);
		for (const TArray<uint8>& Packet : FNetTestAccess::GetSentPacketLog(Connection))
		{
			// The bound keeps the compared range inside the packet; a packet shorter than the text
			// is passed over without a comparison.
			for (int32 Offset = 0; Offset + Length <= Packet.Num(); ++Offset)
			{
				if (std::memcmp(Packet.GetData() + Offset, Text, Length) == 0)
				{
					return true;
				}
			}
		}
		return false;
	}
}

// Both ends list a class's remote functions alike, its inherited ones first, so a call names its
// function by its place in that list and no name travels.
TEST(NetRemoteCalls, ASubclassesOwnAndInheritedFunctionsArriveWithoutTheirNamesOnTheWire)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	UNetConnection* ToClient = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];
	UNetConnection* ToServer = Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection();
	// Owned by client 0, because both its Server requests and the Client calls to it depend on
	// that.
	ANetTestHeir* Heir = Host.SpawnOnServer<ANetTestHeir>(Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestHeir* Replica = Host.FindReplica(0, Heir);
	ASSERT_NE(Replica, nullptr);
	FNetTestJournal::Reset();
	// Recording starts after the opening, so the search covers the exchanges that carry the calls
	// and not the actor's arrival.
	FNetTestAccess::SetRecordSentPackets(ToClient, true);
	FNetTestAccess::SetRecordSentPackets(ToServer, true);

	// Functions of the subclass and inherited ones are mixed, so an index counted differently at
	// the two ends would run the wrong function.
	Replica->ServerMark(1);
	Replica->ServerAdd(2);
	Replica->ServerPing(3);
	Heir->ClientAck(4);
	Heir->ClientShow(5);
	Host.Step(2);

	EXPECT_EQ(CallsRanIn(TEXT("ServerWorld")), "ServerMark 1|ServerAdd 2|ServerPing 3");
	EXPECT_EQ(CallsRanIn(FNetTestHost::ClientName(0)), "ClientAck 4|ClientShow 5");
	// Only ServerAdd(2) changes Health: 100 + 2.
	EXPECT_EQ(Heir->Health, 102);
	for (const char* Name : {"ServerMark", "ServerAdd", "ServerPing", "ClientAck", "ClientShow"})
	{
		// Each name is looked for in both directions, whichever way its call went.
		EXPECT_FALSE(AnyPacketHolds(ToServer, Name)) << Name;
		EXPECT_FALSE(AnyPacketHolds(ToClient, Name)) << Name;
	}
}

// An index past the target class's list is refused and counted, without the rest of the packet.
TEST(NetRemoteCalls, AnUnknownFunctionIndexIsRefusedAloneAndCounted)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	UNetDriver* Client = Host.GetClientWorld(0)->GetNetDriver();
	UNetConnection* ToClient = Server->GetClientConnections()[0];
	UNetConnection* ToServer = Client->GetServerConnection();
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);

	// One real call each way, recorded as the packet that carried it alone.
	FNetTestAccess::SetRecordSentPackets(ToClient, true);
	FNetTestAccess::SetRecordSentPackets(ToServer, true);
	Replica->ServerAdd(1);
	// Two steps bring the request to the server and the new Health back, so the ClientShow that
	// follows is not joined by that property update.
	Host.Step(2);
	Actor->ClientShow(2);
	Host.Step();
	// The last packet is copied out of the log, so the bytes stay usable whatever is sent later.
	const TArray<uint8> Request = FNetTestAccess::GetSentPacketLog(ToServer).Last();
	const TArray<uint8> Reply = FNetTestAccess::GetSentPacketLog(ToClient).Last();
	ASSERT_EQ(Actor->Health, 101);
	const uint8 NetId = (uint8)Server->GetNetIdForActor(Actor);
	// An id under 128 takes one byte, which fixes the function's index at the third byte of the
	// call.
	ASSERT_LT(NetId, 128);
	// Kind, net id, then the function's index (one byte for so short a list).
	ASSERT_EQ(Request[0], 2);
	ASSERT_EQ(Request[1], NetId);
	ASSERT_EQ(Reply[0], 2);
	ASSERT_EQ(Reply[1], NetId);

	struct FReceiver
	{
		const char* Name;
		UNetDriver* Driver;
		// The receiver's own end of the link, where its incoming packets wait; it belongs to
		// Driver.
		UNetConnection* From;
		// Refers to one of the arrays recorded above, which must outlive the receivers.
		const TArray<uint8>& Call;
		FString World;
		std::string Ran;
	};
	const FReceiver Receivers[] = {
		{"server", Server, ToClient, Request, TEXT("ServerWorld"), "ServerAdd 1"},
		{"client", Client, ToServer, Reply, FNetTestHost::ClientName(0), "ClientShow 2"},
	};
	struct FIndex
	{
		const char* Name;
		// The index as it stands on the wire, which may take more than one byte.
		TArray<uint8> Bytes;
	};
	// The actor's class has four remote functions.
	const FIndex Indexes[] = {
		{"one past the list", {4}},
		{"far past it", {0xc8, 0x01}},
		{"the largest index", {0xff, 0xff, 0xff, 0xff, 0x0f}},
	};
	for (const FReceiver& Receiver : Receivers)
	{
		for (const FIndex& Index : Indexes)
		{
			SCOPED_TRACE(std::string(Receiver.Name) + ", " + Index.Name);
			// Keeps the kind and the net id of the real call, so the target is found and only the
			// index is wrong.
			TArray<uint8> Packet = {Receiver.Call[0], Receiver.Call[1]};
			Packet.Append(Index.Bytes);
			// Skips three bytes of the real call (kind, net id, index) and keeps its arguments,
			// which the receiver must step over to find the next call.
			Packet.Append(Receiver.Call.GetData() + 3, Receiver.Call.Num() - 3);
			// The same call whole after it: only the unknown one goes.
			Packet.Append(Receiver.Call);
			// The counts grow from case to case, so each case compares with the values just before
			// it.
			const int32 RejectedCalls = FNetTestAccess::GetRejectedCallCount(Receiver.Driver);
			const int32 RejectedPackets = FNetTestAccess::GetRejectedPacketCount(Receiver.Driver);
			FNetTestJournal::Reset();
			// The packet goes straight into the queue and only the receiving driver is ticked, so
			// no ordinary exchange mixes with it.
			FNetTestAccess::GetIncomingPackets(Receiver.From).Add(Packet);
			Receiver.Driver->TickDispatch();
			EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Receiver.Driver), RejectedCalls + 1);
			// The packet as a whole is not rejected; the refusal concerns one call.
			EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Receiver.Driver), RejectedPackets);
			// Exactly one call ran: the whole one that followed the refused one in the same
			// packet.
			EXPECT_EQ(CallsRanIn(Receiver.World), Receiver.Ran);
		}
	}
	// 101 from the recorded request, and 1 more for each of the three packets given to the server.
	EXPECT_EQ(Actor->Health, 104);
}

// Remote calls of components: a replicated component's Server, Client and NetMulticast calls go
// where its actor's would and run on the same component on the other end; a component that does not
// replicate carries none of them.
#include "NetTestHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>

namespace
{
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

	void MakeCall(UNetTestDial* Dial, ECall Call)
	{
		switch (Call)
		{
		case ECall::Server:
			Dial->ServerTurn(1);
			break;
		case ECall::Client:
			Dial->ClientReading(2);
			break;
		case ECall::Multicast:
			Dial->MulticastReading(3);
			break;
		}
	}

	/** "<world>:<entry>" for every call body that ran, in host order, joined with ",". */
	FString CallsThatRan(FNetworkHost& Host)
	{
		FString Result;
		auto Append = [&Result](const FString& WorldName)
		{
			for (const FString& Entry : FNetTestJournal::Of(WorldName))
			{
				if (Entry.Contains(TEXT("Turn")) || Entry.Contains(TEXT("Reading")))
				{
					Result += (Result.IsEmpty() ? TEXT("") : TEXT(",")) + WorldName + TEXT(":") + Entry;
				}
			}
		};
		Append(TEXT("ServerWorld"));
		for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
		{
			Append(FNetTestHost::ClientName(Client));
		}
		return Result;
	}

	ANetTestConsole* SpawnConsole(FNetTestHost& Host, AActor* Owner)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		return Host.GetServerWorld()->SpawnActor<ANetTestConsole>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
	}

	/** A dial made at run time under Name, net-addressable; each machine that should have it makes it. */
	UNetTestDial* AddRunTimeDial(ANetTestConsole* Console, const TCHAR* Name)
	{
		UNetTestDial* Dial = NewObject<UNetTestDial>(Console, FName(Name));
		Dial->SetNetAddressable();
		Dial->RegisterComponent();
		return Dial;
	}

	/** What the calls made by Make cost Console's class on Driver, counted when made. */
	int64 CallBytes(UNetDriver* Driver, TFunctionRef<void()> Make)
	{
		const int64 Before = FNetTestAccess::GetClassStats(Driver, ANetTestConsole::StaticClass()).Bytes;
		Make();
		return FNetTestAccess::GetClassStats(Driver, ANetTestConsole::StaticClass()).Bytes - Before;
	}
}

TEST(NetComponentCalls, RoutingTableOnADedicatedServer)
{
	struct FCase
	{
		ECaller Caller;
		ECall Call;
		bool bSpare;
		const TCHAR* Expected;
	};
	// The console belongs to client 0's pawn.
	const FCase Cases[] = {
		{ ECaller::Server, ECall::Server, false, TEXT("ServerWorld:Dial ServerTurn 1") },
		{ ECaller::Server, ECall::Client, false, TEXT("ClientWorld0:Dial ClientReading 2") },
		{ ECaller::Server, ECall::Multicast, false, TEXT("ServerWorld:Dial MulticastReading 3,ClientWorld0:Dial MulticastReading 3,ClientWorld1:Dial MulticastReading 3") },
		{ ECaller::OwningClient, ECall::Server, false, TEXT("ServerWorld:Dial ServerTurn 1") },
		{ ECaller::OwningClient, ECall::Client, false, TEXT("ClientWorld0:Dial ClientReading 2") },
		{ ECaller::OtherClient, ECall::Server, false, TEXT("") },
		{ ECaller::OtherClient, ECall::Multicast, false, TEXT("ClientWorld1:Dial MulticastReading 3") },
		// A component that does not replicate: what should go elsewhere goes nowhere.
		{ ECaller::Server, ECall::Server, true, TEXT("ServerWorld:Spare ServerTurn 1") },
		{ ECaller::Server, ECall::Client, true, TEXT("") },
		{ ECaller::Server, ECall::Multicast, true, TEXT("ServerWorld:Spare MulticastReading 3") },
		{ ECaller::OwningClient, ECall::Server, true, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("caller %d call %d spare %d"), (int32)Case.Caller, (int32)Case.Call, (int32)Case.bSpare));
		FNetTestHost Host(NM_DedicatedServer, 2);
		ANetTestConsole* Console = SpawnConsole(Host, Host.GetServerControllerOf(0)->GetPawn());
		ASSERT_NE(Console, nullptr);
		Host.Step();
		FNetTestJournal::Reset();

		ANetTestConsole* Target = Console;
		if (Case.Caller != ECaller::Server)
		{
			Target = Host.FindReplica(Case.Caller == ECaller::OwningClient ? 0 : 1, Console);
			ASSERT_NE(Target, nullptr);
		}
		MakeCall(Case.bSpare ? Target->Spare : Target->Dial, Case.Call);
		Host.Step(2);
		EXPECT_EQ(CallsThatRan(Host), FString(Case.Expected));
	}
}

TEST(NetComponentCalls, OnAListenHostTheHostsOwnClientCallRunsOnTheServer)
{
	FNetTestHost Host(NM_ListenServer, 1);
	ANetTestConsole* Hosts = SpawnConsole(Host, Host.GetHostController());
	ANetTestConsole* Clients = SpawnConsole(Host, Host.GetServerControllerOf(0));
	Host.Step();
	FNetTestJournal::Reset();
	Hosts->Dial->ClientReading(4);
	Clients->Dial->ClientReading(5);
	Host.Step(2);
	EXPECT_EQ(CallsThatRan(Host), FString(TEXT("ServerWorld:Dial ClientReading 4,ClientWorld0:Dial ClientReading 5")));
}

TEST(NetComponentCalls, TheServerRefusesAComponentCallFromAClientThatDoesNotOwnTheActor)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestConsole* Console = SpawnConsole(Host, Host.GetServerControllerOf(0)->GetPawn());
	Host.Step();
	ANetTestConsole* Stranger = Host.FindReplica(1, Console);
	ASSERT_NE(Stranger, nullptr);

	// Past the client's own check, as a modified client would send it.
	UNetDriver* StrangerDriver = Host.GetClientWorld(1)->GetNetDriver();
	UFunction* Function = Stranger->Dial->FindFunctionChecked(FName(TEXT("ServerTurn")));
	int32 Value = 40;
	StrangerDriver->ProcessRemoteFunction(Stranger, Function, &Value, nullptr, nullptr, Stranger->Dial);
	Host.Step(2);
	EXPECT_TRUE(Console->Dial->Turns.IsEmpty());
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 1);

	// The owner's calls arrive, in call order, on the same component of the server's actor.
	ANetTestConsole* Own = Host.FindReplica(0, Console);
	Own->Dial->ServerTurn(7);
	Own->Dial->ServerTurn(8);
	Host.Step(2);
	EXPECT_EQ(Console->Dial->Turns, TArray<int32>({ 7, 8 }));
	EXPECT_TRUE(Console->Spare->Turns.IsEmpty());
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 1);
}

// A component the actor's class makes goes by its index among them; one made at run time by its name,
// told once per connection and named by a short id after that.
TEST(NetComponentCalls, ADefaultComponentGoesByIndexAndARunTimeOneByItsNameOncePerConnection)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestConsole* Console = SpawnConsole(Host, Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestConsole* Replicas[2] = {Host.FindReplica(0, Console), Host.FindReplica(1, Console)};
	ASSERT_NE(Replicas[0], nullptr);
	ASSERT_NE(Replicas[1], nullptr);
	UNetTestDial* Extra = AddRunTimeDial(Console, TEXT("Extra"));
	UNetTestDial* OwnExtra = AddRunTimeDial(Replicas[0], TEXT("Extra"));
	AddRunTimeDial(Replicas[1], TEXT("Extra"));
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	UNetDriver* Owner = Host.GetClientWorld(0)->GetNetDriver();
	FNetTestJournal::Reset();

	// Per connection: kind, net id, function index, target (kind and index or id), parameters (length and int).
	const int64 ByIndex = 1 + 1 + 1 + (1 + 1) + (1 + 4);
	const int64 NameTold = 4 + FString(TEXT("Extra")).Len() + 1;
	EXPECT_EQ(CallBytes(Server, [&] { Console->Dial->MulticastReading(1); }), 2 * ByIndex);
	EXPECT_EQ(CallBytes(Server, [&] { Extra->MulticastReading(2); }), 2 * (ByIndex + NameTold));
	EXPECT_EQ(CallBytes(Server, [&] { Extra->MulticastReading(3); }), 2 * ByIndex);
	EXPECT_EQ(CallBytes(Owner, [&] { OwnExtra->ServerTurn(4); }), ByIndex + NameTold);
	EXPECT_EQ(CallBytes(Owner, [&] { OwnExtra->ServerTurn(5); }), ByIndex);
	EXPECT_EQ(CallBytes(Owner, [&] { Replicas[0]->Dial->ServerTurn(6); }), ByIndex);
	Host.Step(2);

	EXPECT_EQ(CallsThatRan(Host), FString(TEXT("ServerWorld:Dial MulticastReading 1,ServerWorld:Extra MulticastReading 2,ServerWorld:Extra MulticastReading 3,"
		"ServerWorld:Extra ServerTurn 4,ServerWorld:Extra ServerTurn 5,ServerWorld:Dial ServerTurn 6,"
		"ClientWorld0:Dial MulticastReading 1,ClientWorld0:Extra MulticastReading 2,ClientWorld0:Extra MulticastReading 3,"
		"ClientWorld1:Dial MulticastReading 1,ClientWorld1:Extra MulticastReading 2,ClientWorld1:Extra MulticastReading 3")));
	EXPECT_EQ(Extra->Turns, TArray<int32>({4, 5}));
	EXPECT_EQ(Console->Dial->Turns, TArray<int32>({6}));
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server), 0);
}

// A call naming a component the server's actor does not have is dropped and counted; a component
// index past the class's list likewise; a name id never told can only be damage and loses the packet.
TEST(NetComponentCalls, TheServerDropsAndCountsACallWhoseComponentDoesNotResolve)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestConsole* Console = SpawnConsole(Host, Host.GetServerControllerOf(0));
	Host.Step();
	ANetTestConsole* Own = Host.FindReplica(0, Console);
	ASSERT_NE(Own, nullptr);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	UNetConnection* FromClient = Server->GetClientConnections()[0];
	UNetConnection* ToServer = Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection();
	FNetTestJournal::Reset();

	// Only the client made this one.
	UNetTestDial* Phantom = AddRunTimeDial(Own, TEXT("Phantom"));
	Phantom->ServerTurn(1);
	Host.Step(2);
	Phantom->ServerTurn(2);
	Host.Step(2);
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server), 2);
	EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Server), 0);
	EXPECT_EQ(CallsThatRan(Host), FString());

	FNetTestAccess::SetRecordSentPackets(ToServer, true);
	Own->Dial->ServerTurn(3);
	Host.Step(2);
	ASSERT_EQ(Console->Dial->Turns, TArray<int32>({3}));
	// Kind, net id, function index, then the target: a default component and its index.
	const TArray<uint8> Recorded = FNetTestAccess::GetSentPacketLog(ToServer).Last();
	ASSERT_GT(Recorded.Num(), 5);
	ASSERT_EQ(Recorded[3], 1);

	struct FCase
	{
		const char* Name;
		TArray<uint8> Target;
		bool bPacketRejected;
	};
	// The console's class makes three components.
	const FCase Cases[] = {
		{"a default component past the list", {1, 3}, false},
		{"a name id never told", {3, 77}, true},
		{"a name id of zero", {2, 0, 4, 0, 0, 0, 'D', 'i', 'a', 'l', 0}, true},
		{"an unknown kind of target", {4, 0}, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TArray<uint8> Packet = {Recorded[0], Recorded[1], Recorded[2]};
		Packet.Append(Case.Target);
		Packet.Append(Recorded.GetData() + 5, Recorded.Num() - 5);
		const int32 RejectedCalls = FNetTestAccess::GetRejectedCallCount(Server);
		const int32 RejectedPackets = FNetTestAccess::GetRejectedPacketCount(Server);
		FNetTestAccess::GetIncomingPackets(FromClient).Add(Packet);
		Server->TickDispatch();
		EXPECT_EQ(FNetTestAccess::GetRejectedPacketCount(Server), RejectedPackets + (Case.bPacketRejected ? 1 : 0));
		EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server), RejectedCalls + (Case.bPacketRejected ? 0 : 1));
	}
	EXPECT_EQ(Console->Dial->Turns, TArray<int32>({3}));
	// The recorded call itself is still good.
	FNetTestAccess::GetIncomingPackets(FromClient).Add(Recorded);
	Server->TickDispatch();
	EXPECT_EQ(Console->Dial->Turns, TArray<int32>({3, 3}));
}

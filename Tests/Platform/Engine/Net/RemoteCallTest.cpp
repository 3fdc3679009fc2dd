// Where Server, Client and NetMulticast calls run, and in which order they arrive.
#include "NetTestHost.h"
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
		ANetTestActor* Actor = Host.SpawnOnServer(Case.bOwnedByClient0 ? Host.GetServerControllerOf(0)->GetPawn() : nullptr);
		Host.Step();
		FNetTestJournal::Reset();

		ANetTestActor* Target = Actor;
		if (Case.Caller != ECaller::Server)
		{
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
		FNetTestHost Host(NM_ListenServer, 1);
		AActor* Owner = Case.bOwnedByHost ? (AActor*)Host.GetHostController() : (AActor*)Host.GetServerControllerOf(0);
		ANetTestActor* Actor = Host.SpawnOnServer(Owner);
		Host.Step();
		FNetTestJournal::Reset();
		MakeCall(Actor, Case.Call);
		Host.Step(2);
		EXPECT_EQ(WorldsThatRan(Host), FString(Case.ExpectedWorlds));
	}
}

TEST(NetRemoteCalls, ServerRefusesARequestFromAClientThatDoesNotOwnTheActor)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0)->GetPawn());
	Host.Step();
	ANetTestActor* Stranger = Host.FindReplica(1, Actor);
	ASSERT_NE(Stranger, nullptr);
	FNetTestJournal::Reset();

	// Past the client's own check, as a modified client would send it.
	UNetDriver* StrangerDriver = Host.GetClientWorld(1)->GetNetDriver();
	UFunction* Function = Stranger->FindFunctionChecked(FName(TEXT("ServerAdd")));
	int32 Amount = 40;
	StrangerDriver->ProcessRemoteFunction(Stranger, Function, &Amount, nullptr, nullptr);
	Host.Step(2);

	EXPECT_EQ(Actor->Health, 100);
	EXPECT_TRUE(FNetTestJournal::Of(TEXT("ServerWorld")).IsEmpty());
	EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Host.GetServerWorld()->GetNetDriver()), 1);

	// The same request from the owner is accepted.
	Host.FindReplica(0, Actor)->ServerAdd(5);
	Host.Step(2);
	EXPECT_EQ(Actor->Health, 105);
	EXPECT_EQ(Host.FindReplica(1, Actor)->Health, 105);
}

TEST(NetRemoteCalls, ExchangeOrderIsOpeningsThenCallsThenPropertyUpdates)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Existing = Host.SpawnOnServer();
	Host.Step();
	FNetTestJournal::Reset();

	Existing->Health = 60;
	ANetTestActor* Fresh = Host.SpawnOnServer();
	Fresh->Health = 70;
	Existing->MulticastShow(1);
	Fresh->MulticastShow(2);
	Existing->MulticastShow(3);
	Host.Step();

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
	Host.Step(4);
	EXPECT_EQ(Joined(FNetTestJournal::Of(TEXT("ServerWorld"))), "ServerAdd 1|ServerAdd 2|ServerAdd 3");
	EXPECT_EQ(Replica->Health, 106);
}

TEST(NetRemoteCalls, StandaloneWorldKeepsTheRoleRule)
{
	FNetTestJournal::Reset();
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("StandaloneWorld")));
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	ANetTestActor* Actor = World->SpawnActor<ANetTestActor>();
	ASSERT_EQ(World->GetNetDriver(), nullptr);
	Actor->ServerAdd(1);
	Actor->ClientShow(2);
	Actor->MulticastShow(3);
	EXPECT_EQ(Joined(FNetTestJournal::Of(TEXT("StandaloneWorld"))), "BeginPlay Health=100|ServerAdd 1|ClientShow 2|MulticastShow 3");
	World->DestroyWorld(false);
}

TEST(NetRemoteCalls, ActorSpawnedOnAClientIsItsOwnAuthority)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	Host.Step();
	ANetTestActor* Local = Host.GetClientWorld(0)->SpawnActor<ANetTestActor>();
	ASSERT_NE(Local, nullptr);
	EXPECT_TRUE(Local->HasAuthority());
	EXPECT_EQ(Local->GetNetMode(), NM_Client);
	FNetTestJournal::Reset();

	Local->ServerAdd(1);
	Host.Step(2);
	EXPECT_EQ(Joined(FNetTestJournal::Of(FNetTestHost::ClientName(0))), "ServerAdd 1");
	EXPECT_FALSE(RanACall(TEXT("ServerWorld")));
	EXPECT_EQ(Host.GetServerWorld()->GetNetDriver()->GetNetIdForActor(Local), 0u);
}

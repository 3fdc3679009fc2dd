// Remote calls of components: a replicated component's Server, Client and NetMulticast calls go
// where its actor's would and run on the same component on the other end; a component that does not
// replicate carries none of them.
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

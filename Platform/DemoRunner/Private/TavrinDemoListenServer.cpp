/*
 * Starts a listen server with its clients in one process and describes what each client receives.
 * Describe spawns a crate, steps the host, damages the crate and steps again, then lists every
 * player's controller, pawn and player state as each client sees them, with the bytes sent both
 * ways. After that it passes the same host through the other demonstration stages and joins their
 * texts. The stages share the host's worlds, so what one leaves behind is there for the next.
 */
#include "TavrinDemoListenServer.h"
#include "TavrinDemoBase.h"
#include "TavrinDemoBuilderRequests.h"
#include "TavrinDemoCrate.h"
#include "TavrinDemoDecay.h"
#include "TavrinDemoGuard.h"
#include "TavrinDemoRaid.h"
#include "TavrinDemoSaves.h"
#include "TavrinDemoScreens.h"

#include "Engine/EngineBaseTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"

#include <cstdio>

namespace
{
	// The crate's damage between the first step (it opens on the clients) and the last ones, so
	// the clients see a property update and its notification, not only the opening state.
	const int32 DamagedHealth = 75;
	const int32 StepsAfterChange = 2;

	const TCHAR* NetModeName(ENetMode Mode)
	{
		switch (Mode)
		{
		case NM_Standalone: return TEXT("NM_Standalone");
		case NM_DedicatedServer: return TEXT("NM_DedicatedServer");
		case NM_ListenServer: return TEXT("NM_ListenServer");
		case NM_Client: return TEXT("NM_Client");
		default: return TEXT("NM_Unknown");
		}
	}

	const TCHAR* RoleName(ENetRole Role)
	{
		switch (Role)
		{
		case ROLE_None: return TEXT("ROLE_None");
		case ROLE_SimulatedProxy: return TEXT("ROLE_SimulatedProxy");
		case ROLE_AutonomousProxy: return TEXT("ROLE_AutonomousProxy");
		case ROLE_Authority: return TEXT("ROLE_Authority");
		default: return TEXT("ROLE_Unknown");
		}
	}

	// Controller is the server's own object; AppendClient looks up each client's replica from it.
	struct FPlayerOnServer
	{
		FString Label;
		APlayerController* Controller = nullptr;
	};

	// Accepts null, which stands for an actor that has no replica on the client.
	FString ReplicaText(const AActor* Replica)
	{
		if (!Replica)
		{
			return TEXT("not on this client");
		}
		FString Text = FString::Printf(TEXT("%s, %s"), *Replica->GetClass()->GetName(), RoleName(Replica->GetLocalRole()));
		if (const APawn* Pawn = Cast<APawn>(Replica))
		{
			Text += Pawn->IsLocallyControlled() ? TEXT(", locally controlled") : TEXT(", not locally controlled");
		}
		return Text;
	}

	void AppendWorld(FString& Out, const UWorld* World, const TCHAR* Note)
	{
		Out += FString::Printf(TEXT("  %-13s %s%s\n"), *World->GetName(), NetModeName(World->GetNetMode()), Note);
	}

	void AppendClient(FString& Out, const FNetworkHost& Host, int32 Client, const TArray<FPlayerOnServer>& Players, const ATavrinDemoCrate* ServerCrate)
	{
		Out += FString::Printf(TEXT("\n== Replicated to client %d (%s) ==\n"), Client, *Host.GetClientWorld(Client)->GetName());
		for (const FPlayerOnServer& Player : Players)
		{
			// A controller may have no pawn or player state; null then goes to ReplicaText without
			// asking for a replica.
			APawn* Pawn = Player.Controller->GetPawn();
			APlayerState* PlayerState = Player.Controller->PlayerState;
			// Unreal replicates a player controller only to the client that owns it, so the other
			// players' controllers are expected to read as not on this client.
			Out += FString::Printf(TEXT("  %s controller: %s\n"), *Player.Label, *ReplicaText(Host.FindReplica(Client, Player.Controller)));
			Out += FString::Printf(TEXT("  %s pawn: %s\n"), *Player.Label, *ReplicaText(Pawn ? Host.FindReplica(Client, Pawn) : nullptr));
			Out += FString::Printf(TEXT("  %s player state: %s\n"), *Player.Label, *ReplicaText(PlayerState ? Host.FindReplica(Client, PlayerState) : nullptr));
		}
		const ATavrinDemoCrate* Crate = Host.FindReplica(Client, ServerCrate);
		if (Crate)
		{
			// When 75 arrives in place of 100, OnRep_Health is handed 100, which is the value
			// shown as the last one replaced.
			Out += FString::Printf(TEXT("  crate: %s, Health %d (notified %d time%s, the last replaced %d)\n"),
				*ReplicaText(Crate), Crate->Health, Crate->HealthNotifications, Crate->HealthNotifications == 1 ? TEXT("") : TEXT("s"),
				Crate->HealthBeforeLastNotification);
		}
		else
		{
			Out += TEXT("  crate: not on this client\n");
		}

		// The two directions are counted at their senders: the server's connection to this client,
		// and the client driver's connection to the server. A missing connection counts as 0.
		const UNetConnection* ToClient = Host.GetServerControllerOf(Client)->GetNetConnection();
		const UNetDriver* ClientDriver = Host.GetClientWorld(Client)->GetNetDriver();
		const UNetConnection* ToServer = ClientDriver ? ClientDriver->GetServerConnection() : nullptr;
		Out += FString::Printf(TEXT("  bytes sent: server to client %lld in %d packets, client to server %lld in %d packets\n"),
			static_cast<long long>(ToClient ? FNetTestAccess::GetBytesSent(ToClient) : 0), ToClient ? FNetTestAccess::GetPacketsSent(ToClient) : 0,
			static_cast<long long>(ToServer ? FNetTestAccess::GetBytesSent(ToServer) : 0), ToServer ? FNetTestAccess::GetPacketsSent(ToServer) : 0);
	}
}

FString TavrinDemoListenServer::Describe(int32 NumClients)
{
	// Lives until Describe returns, so the worlds and actors used below stay valid throughout.
	FNetworkHost Host(NM_ListenServer, TEXT("?game=/Script/DemoRunner.TavrinDemoGameMode"));
	for (int32 Index = 0; Index < NumClients; ++Index)
	{
		Host.AddClient();
	}

	ATavrinDemoCrate* Crate = Host.GetServerWorld()->SpawnActor<ATavrinDemoCrate>(FVector(200.f, 0.f, 0.f), FRotator::ZeroRotator);
	// Kept for the report, because Crate->Health is overwritten before the text is made.
	const int32 InitialHealth = Crate->Health;
	// The crate has to open on the clients with its first health; if the damage came before this
	// step, they would get 75 as opening state and no later update.
	Host.Step();
	Crate->Health = DamagedHealth;
	Host.Step(StepsAfterChange);

	FString Out = FString::Printf(TEXT("\n== Listen server with %d clients, in one process ==\n"), NumClients);
	AppendWorld(Out, Host.GetServerWorld(), TEXT("  (the host plays here)"));
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		AppendWorld(Out, Host.GetClientWorld(Client), TEXT(""));
	}
	Out += FString::Printf(TEXT("  server: spawned %s with Health %d, stepped once, set Health to %d, stepped %d more times\n"),
		*Crate->GetClass()->GetName(), InitialHealth, Crate->Health, StepsAfterChange);

	TArray<FPlayerOnServer> Players;
	// The host is first, then the clients in index order, so the labels match the headings of the
	// client sections.
	Players.Add({ TEXT("host"), Host.GetHostController() });
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		Players.Add({ FString::Printf(TEXT("client %d"), Client), Host.GetServerControllerOf(Client) });
	}
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		AppendClient(Out, Host, Client, Players, Crate);
	}
	// From here on the order of the calls is the order of the report and of the changes to the
	// shared worlds. The guard stage, for one, puts up the cupboard and stocks it before the decay
	// stage skips a day.
	Out += TavrinDemoBase::Describe(Host);
	Out += TavrinDemoGuard::Describe(Host);
	Out += TavrinDemoDecay::Describe(Host);
	Out += TavrinDemoSaves::Describe(Host);
	Out += TavrinDemoBuilderRequests::Describe(Host);
	Out += TavrinDemoRaid::Describe(Host);
	Out += TavrinDemoScreens::Describe(Host);
	return Out;
}

void TavrinDemoListenServer::PrintListenServer(int32 NumClients)
{
	// The whole text is built first, so nothing is printed until every stage has run.
	std::printf("%s", *Describe(NumClients));
}

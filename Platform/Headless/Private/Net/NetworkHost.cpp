/*
 * Runs a server world and its client worlds inside one process, each with a net driver of its own,
 * and joins them by pairs of connections that name each other as Peer. The constructor brings the
 * server up and, for a listen server, logs in the host's player; AddClient then makes a client
 * world, links it and logs its player in on the server. Stepping advances the server first and
 * then the clients in the order they were added. Callers address a client by the index AddClient
 * returned.
 */
#include "Net/NetworkHost.h"
#include "Engine/NetDriver.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "Engine/LocalFrame.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/Pawn.h"

namespace
{
	UWorld* MakeNetWorld(const TCHAR* Name, ENetMode Mode, bool bServer, UNetDriver*& OutDriver)
	{
		// Each machine's world is a game world the engine knows, as in a real process.
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(Name));
		World->SetNetMode(Mode);
		OutDriver = NewObject<UNetDriver>(World);
		OutDriver->InitForWorld(World, bServer);
		return World;
	}
}

FNetworkHost::FNetworkHost(ENetMode ServerMode, const FString& GameOptions, float InFixedDeltaSeconds)
	: FixedDeltaSeconds(InFixedDeltaSeconds)
{
	check(ServerMode == NM_DedicatedServer || ServerMode == NM_ListenServer);
	ServerWorld = MakeNetWorld(TEXT("ServerWorld"), ServerMode, true, ServerDriver);
	ServerWorld->SetGameMode(FURL(*GameOptions));
	if (AGameStateBase* GameState = ServerWorld->GetGameState())
	{
		GameState->SetReplicates(true);
	}
	ServerWorld->InitializeActorsForPlay(FURL());
	ServerWorld->BeginPlay();
	if (ServerMode == NM_ListenServer)
	{
		HostController = LoginPlayer(false);
	}
}

FNetworkHost::~FNetworkHost()
{
	// Worlds go down in the reverse of the order they were made: newest client first, server last.
	for (int32 Index = Clients.Num() - 1; Index >= 0; --Index)
	{
		Clients[Index].World->DestroyWorld(false);
	}
	ServerWorld->DestroyWorld(false);
}

APlayerController* FNetworkHost::LoginPlayer(bool bRemote)
{
	AGameModeBase* GameMode = ServerWorld->GetAuthGameMode();
	FString Error;
	APlayerController* Controller = GameMode->Login(nullptr, bRemote ? ROLE_AutonomousProxy : ROLE_SimulatedProxy, FString(), FString(), FUniqueNetIdRepl(), Error);
	checkf(Controller, TEXT("Login failed: %s"), *Error);
	Controller->SetReplicates(true);
	// A player's controller exists only on the server and that player's machine.
	Controller->bOnlyRelevantToOwner = true;
	Controller->SetIsLocalPlayerController(!bRemote);
	if (bRemote)
	{
		// Takes the newest server connection as this player's, so AddClient must add its
		// connection before it calls LoginPlayer(true). The link is set before PostLogin, so code
		// run there already finds the controller on its connection.
		ServerDriver->GetClientConnections().Last()->PlayerController = Controller;
	}
	GameMode->PostLogin(Controller);
	if (Controller->PlayerState)
	{
		Controller->PlayerState->SetReplicates(true);
	}
	if (APawn* Pawn = Controller->GetPawn())
	{
		Pawn->SetReplicates(true);
		Pawn->SetRemoteRoleForBackwardsCompat(ROLE_AutonomousProxy);
	}
	return Controller;
}

int32 FNetworkHost::AddClient()
{
	// The reference points into the array, so no other client may be added while it is in use:
	// growing the array could move the element.
	FClient& Client = Clients.AddDefaulted_GetRef();
	const int32 Index = Clients.Num() - 1;
	Client.World = MakeNetWorld(*FString::Printf(TEXT("ClientWorld%d"), Index), NM_Client, false, Client.Driver);
	Client.World->InitializeActorsForPlay(FURL());
	Client.World->BeginPlay();

	UNetConnection* ToServer = Client.Driver->AddConnection();
	UNetConnection* ToClient = ServerDriver->AddConnection();
	ToServer->Peer = ToClient;
	ToClient->Peer = ToServer;
	Client.ServerController = LoginPlayer(true);
	return Index;
}

void FNetworkHost::Step(int32 Count)
{
	for (int32 Frame = 0; Frame < Count; ++Frame)
	{
		StepWithDelta(FixedDeltaSeconds);
	}
}

void FNetworkHost::StepWithDelta(float DeltaSeconds)
{
	// Dispatch comes before the world's tick and flush after it. The server flushes before any
	// client dispatches, so its changes can arrive within the same step, while what a client sends
	// meets the server's dispatch in the next step at the earliest.
	ServerDriver->TickDispatch();
	ServerWorld->Tick(LEVELTICK_All, DeltaSeconds);
	ServerDriver->TickFlush();
	FLocalFrame::UpdateViewports(ServerWorld, DeltaSeconds);
	for (FClient& Client : Clients)
	{
		Client.Driver->TickDispatch();
		Client.World->Tick(LEVELTICK_All, DeltaSeconds);
		Client.Driver->TickFlush();
		FLocalFrame::UpdateViewports(Client.World, DeltaSeconds);
	}
}

APlayerController* FNetworkHost::GetServerControllerOf(int32 ClientIndex) const
{
	return Clients[ClientIndex].ServerController;
}

APlayerController* FNetworkHost::GetClientController(int32 ClientIndex) const
{
	UNetConnection* Connection = Clients[ClientIndex].Driver->GetServerConnection();
	return Connection ? Connection->PlayerController.Get() : nullptr;
}

AActor* FNetworkHost::FindReplica(int32 ClientIndex, const AActor* ServerActor) const
{
	const uint32 NetId = ServerDriver->GetNetIdForActor(ServerActor);
	// An id of 0 means the server's driver has none for this actor, so there is no replica to look
	// up.
	return NetId ? Clients[ClientIndex].Driver->FindActorByNetId(NetId) : nullptr;
}

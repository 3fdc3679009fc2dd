// Joining a server: who has which controller and pawn, with which role, on which machine.
#include "NetTestHost.h"
#include "Engine/Engine.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include <gtest/gtest.h>

// Checks the same player from both machines: first the server's controller and pawn, then the
// client's copies, and last what this client sees of the other player.
TEST(NetJoin, DedicatedServerGivesEachClientItsOwnControllerAndPawn)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	Host.Step();

	EXPECT_EQ(Host.GetServerWorld()->GetNetMode(), NM_DedicatedServer);
	EXPECT_EQ(Host.GetServerWorld()->GetNumPlayerControllers(), 2);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		UWorld* ClientWorld = Host.GetClientWorld(Client);
		EXPECT_EQ(ClientWorld->GetNetMode(), NM_Client);

		APlayerController* ServerController = Host.GetServerControllerOf(Client);
		ASSERT_NE(ServerController, nullptr);
		EXPECT_TRUE(ServerController->HasAuthority());
		// The server has authority over the controller, but the player sits at another machine, so
		// it is not local here.
		EXPECT_FALSE(ServerController->IsLocalController());
		EXPECT_EQ(ServerController->GetRemoteRole(), ROLE_AutonomousProxy);
		APawn* ServerPawn = ServerController->GetPawn();
		ASSERT_NE(ServerPawn, nullptr);
		EXPECT_TRUE(ServerPawn->IsA<ANetTestPawn>());
		EXPECT_FALSE(ServerPawn->IsLocallyControlled());
		EXPECT_NE(ServerPawn->GetNetConnection(), nullptr);

		APlayerController* OwnController = Host.GetClientController(Client);
		ASSERT_NE(OwnController, nullptr);
		EXPECT_EQ(OwnController->GetWorld(), ClientWorld);
		// The controller the client uses as its own must be the very copy replicated from the
		// server, not a second one created locally.
		EXPECT_EQ(OwnController, Host.FindReplica(Client, ServerController));
		EXPECT_TRUE(OwnController->IsLocalController());
		EXPECT_EQ(OwnController->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_EQ(OwnController->GetRemoteRole(), ROLE_Authority);
		EXPECT_FALSE(OwnController->HasAuthority());
		EXPECT_EQ(ClientWorld->GetFirstPlayerController(), OwnController);

		APawn* OwnPawn = Host.FindReplica(Client, ServerPawn);
		ASSERT_NE(OwnPawn, nullptr);
		EXPECT_EQ(OwnPawn->GetLocalRole(), ROLE_AutonomousProxy);
		// Pawn and controller point at each other through separate links, so both directions are
		// checked.
		EXPECT_EQ(OwnPawn->GetController(), OwnController);
		EXPECT_EQ(OwnController->GetPawn(), OwnPawn);
		EXPECT_TRUE(OwnPawn->IsLocallyControlled());
		EXPECT_EQ(OwnPawn->GetOwner(), OwnController);
		EXPECT_NE(OwnPawn->GetNetConnection(), nullptr);
		ASSERT_NE(OwnController->PlayerState, nullptr);
		EXPECT_EQ(OwnController->PlayerState, Host.FindReplica(Client, ServerController->PlayerState));

		// The other player's pawn is seen, simulated; the other player's controller is not.
		const int32 Other = 1 - Client;
		APawn* OtherPawn = Host.FindReplica(Client, Host.GetServerControllerOf(Other)->GetPawn());
		ASSERT_NE(OtherPawn, nullptr);
		EXPECT_EQ(OtherPawn->GetLocalRole(), ROLE_SimulatedProxy);
		EXPECT_FALSE(OtherPawn->IsLocallyControlled());
		// The other controller has no copy on this machine, as the last check shows, so the pawn's
		// ownership leads to no connection here.
		EXPECT_EQ(OtherPawn->GetNetConnection(), nullptr);
		EXPECT_EQ(Host.FindReplica(Client, Host.GetServerControllerOf(Other)), nullptr);
	}
}

// A listen server has a player of its own beside the one remote client. The test tells the two
// apart in the server world and on the client.
TEST(NetJoin, ListenHostPlaysLocallyOnTheServer)
{
	FNetTestHost Host(NM_ListenServer, 1);
	Host.Step();

	EXPECT_EQ(Host.GetServerWorld()->GetNetMode(), NM_ListenServer);
	APlayerController* HostController = Host.GetHostController();
	ASSERT_NE(HostController, nullptr);
	EXPECT_TRUE(HostController->IsLocalController());
	ASSERT_NE(HostController->GetPawn(), nullptr);
	EXPECT_TRUE(HostController->GetPawn()->IsLocallyControlled());
	EXPECT_TRUE(HostController->GetPawn()->HasAuthority());
	// Index 0 is the remote client, not the host. Its pawn lives in the same world as the host's
	// but is controlled from elsewhere.
	EXPECT_FALSE(Host.GetServerControllerOf(0)->GetPawn()->IsLocallyControlled());

	APawn* HostPawnOnClient = Host.FindReplica(0, HostController->GetPawn());
	ASSERT_NE(HostPawnOnClient, nullptr);
	EXPECT_EQ(HostPawnOnClient->GetLocalRole(), ROLE_SimulatedProxy);
	EXPECT_FALSE(HostPawnOnClient->IsLocallyControlled());
	// As with any other player, the host's pawn is shown to the client while its controller is
	// not.
	EXPECT_EQ(Host.FindReplica(0, HostController), nullptr);
	EXPECT_TRUE(Host.GetClientController(0)->GetPawn()->IsLocallyControlled());
}

// Asks for connections through one and two extra owners: an actor held by the pawn, and one held
// by that actor. No step is run, since the server answers from its own actors.
TEST(NetJoin, OwnershipChainEndsAtTheControllersConnection)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	APlayerController* Controller = Host.GetServerControllerOf(0);
	ANetTestActor* Held = Host.SpawnOnServer(Controller->GetPawn());
	ANetTestActor* HeldByHeld = Host.SpawnOnServer(Held);
	ANetTestActor* Loose = Host.SpawnOnServer();

	EXPECT_EQ(Held->GetNetConnection(), Controller->GetNetConnection());
	EXPECT_EQ(HeldByHeld->GetNetConnection(), Controller->GetNetConnection());
	// Without this, the equalities above would also hold if all controllers shared one connection.
	EXPECT_NE(Controller->GetNetConnection(), Host.GetServerControllerOf(1)->GetNetConnection());
	EXPECT_EQ(Loose->GetNetConnection(), nullptr);
}

// Changes an actor after it has been replicated once, then adds a client. The joiner must get the
// values of that moment, such as the location (40, 50, 60) and not the (10, 20, 30) of the spawn.
TEST(NetJoin, LateJoinerReceivesEveryReplicatedActorWithItsCurrentState)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Early = Host.SpawnOnServer(nullptr, FVector(10.f, 20.f, 30.f));
	Host.Step();
	Early->Health = 42;
	Early->Label = TEXT("moved");
	Early->SetActorLocation(FVector(40.f, 50.f, 60.f));
	Host.Step(2);

	const int32 Late = Host.AddClient();
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(Late, Early);
	ASSERT_NE(Replica, nullptr);
	EXPECT_EQ(Replica->Health, 42);
	// The replicated values must be in place before BeginPlay runs on the copy; otherwise it would
	// have noted the default health of 100.
	EXPECT_EQ(Replica->HealthAtBeginPlay, 42);
	EXPECT_EQ(Replica->Label, FString(TEXT("moved")));
	EXPECT_EQ(Replica->GetActorLocation(), FVector(40.f, 50.f, 60.f));
	ASSERT_NE(Host.GetClientController(Late), nullptr);
	EXPECT_NE(Host.FindReplica(Late, Host.GetServerControllerOf(0)->GetPawn()), nullptr);
}

TEST(NetJoin, EveryMachinesWorldIsAGameWorldTheEngineKnowsUntilTheHostGoes)
{
	// Weak pointers declared outside the block outlive the host without keeping its worlds alive.
	TArray<TWeakObjectPtr<UWorld>> Worlds;
	{
		FNetTestHost Host(NM_DedicatedServer, 2);
		Host.Step();
		Worlds = { Host.GetServerWorld(), Host.GetClientWorld(0), Host.GetClientWorld(1) };
		ASSERT_NE(GEngine, nullptr) << "a process that runs worlds has an engine";
		for (const TWeakObjectPtr<UWorld>& World : Worlds)
		{
			const FWorldContext* Context = GEngine->GetWorldContextFromWorld(World.Get());
			ASSERT_NE(Context, nullptr) << *World->GetName();
			EXPECT_EQ(Context->WorldType, EWorldType::Game);
			EXPECT_EQ(GEngine->GetWorldFromContextObject(World.Get(), EGetWorldErrorMode::ReturnNull), World.Get());
		}
	}
	for (const TWeakObjectPtr<UWorld>& World : Worlds)
	{
		// A world that is gone, an engine that is gone, or a world without a context all pass. The
		// order matters: the lookup is reached only with a valid world and a non-null engine.
		EXPECT_TRUE(!World.IsValid() || !GEngine || !GEngine->GetWorldContextFromWorld(World.Get()));
	}
}

// Ownership that changes after an actor has opened: owner, role, owner-only state and requests follow
// it; possession, and what clients learn about the players.
#include "NetTestHost.h"
#include "NetEncodingTestTypes.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>

namespace
{
	/** The request as a modified client would send it, past its own ownership check. */
	void ForceServerAdd(FNetTestHost& Host, int32 Client, ANetTestActor* Replica, int32 Amount)
	{
		// Goes straight to the client's net driver, so the refusal under test has to come from the
		// server. The address of Amount stands for the whole parameter block, which works while
		// the function takes a single int32.
		UFunction* Function = Replica->FindFunctionChecked(FName(TEXT("ServerAdd")));
		Host.GetClientWorld(Client)->GetNetDriver()->ProcessRemoteFunction(Replica, Function, &Amount, nullptr, nullptr);
	}
}

TEST(NetOwnership, NewOwnerReachesClientsAndOwnerOnlyStateAndRequestsFollowIt)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	ANetTestActor* Actor = Host.SpawnOnServer();
	Actor->OwnerSecret = 10;
	Host.Step();
	// What each client last received. The actor starts without an owner, so the initial 10 reaches
	// neither and both stay at 0.
	int32 SeenSecret[2] = {0, 0};

	struct FCase
	{
		const char* Name;
		AActor* Owner;
		int32 OwningClient;
	};
	// The secret goes up by one per case. Client 0 sees 11, client 1 then sees 12 while client 0
	// keeps 11, 13 is seen by neither, and 14 reaches client 0 while client 1 keeps 12. A pawn
	// counts as owner because its own owner, the controller, leads to the connection.
	const FCase Cases[] = {
		{"the first player's controller", Host.GetServerControllerOf(0), 0},
		{"the second player's pawn", Host.GetServerControllerOf(1)->GetPawn(), 1},
		{"nobody", nullptr, -1},
		{"the first player's pawn", Host.GetServerControllerOf(0)->GetPawn(), 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Actor->SetOwner(Case.Owner);
		++Actor->OwnerSecret;
		Host.Step();
		for (int32 Client = 0; Client < 2; ++Client)
		{
			SCOPED_TRACE(Client);
			ANetTestActor* Replica = Host.FindReplica(Client, Actor);
			ASSERT_NE(Replica, nullptr);
			// Another player's controller is not on this client, so it owns nothing here.
			EXPECT_EQ(Replica->GetOwner(), Case.Owner ? Host.FindReplica(Client, Case.Owner) : nullptr);
			const bool bOwns = Client == Case.OwningClient;
			EXPECT_EQ(Replica->GetNetConnection() != nullptr, bOwns);
			if (bOwns)
			{
				SeenSecret[Client] = Actor->OwnerSecret;
			}
			EXPECT_EQ(Replica->OwnerSecret, SeenSecret[Client]);
		}

		// Requests count from the owner only; the others are refused on the server.
		const int32 HealthBefore = Actor->Health;
		const int32 RejectedBefore = FNetTestAccess::GetRejectedCallCount(Server);
		for (int32 Client = 0; Client < 2; ++Client)
		{
			// The amounts differ, 1 from client 0 and 2 from client 1, so the change in health
			// shows whose request was accepted and not just that one was.
			ForceServerAdd(Host, Client, Host.FindReplica(Client, Actor), Client + 1);
		}
		Host.Step(2);
		const int32 Accepted = Case.OwningClient >= 0 ? Case.OwningClient + 1 : 0;
		EXPECT_EQ(Actor->Health, HealthBefore + Accepted);
		EXPECT_EQ(FNetTestAccess::GetRejectedCallCount(Server) - RejectedBefore, Case.OwningClient >= 0 ? 1 : 2);
	}
}

TEST(NetOwnership, RoleOnTheOwningClientFollowsTheOwnerForActorsThatAskForAnAutonomousProxy)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestActor* Autonomous = Host.SpawnOnServer();
	Autonomous->SetAutonomousProxy(true);
	// The control: it gets the same owners but does not ask for the autonomous role.
	ANetTestActor* Simulated = Host.SpawnOnServer();
	Host.Step();

	struct FCase
	{
		const char* Name;
		int32 OwningClient;
	};
	// The order covers a direct handover between clients as well as giving up ownership and
	// regaining it. -1 matches neither client index, so both replicas are then expected to be
	// simulated.
	const FCase Cases[] = {
		{"owned by the first player", 0},
		{"handed to the second player", 1},
		{"given up", -1},
		{"back to the first player", 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		AActor* Owner = Case.OwningClient >= 0 ? Host.GetServerControllerOf(Case.OwningClient) : nullptr;
		Autonomous->SetOwner(Owner);
		Simulated->SetOwner(Owner);
		Host.Step();
		for (int32 Client = 0; Client < 2; ++Client)
		{
			SCOPED_TRACE(Client);
			EXPECT_EQ(Host.FindReplica(Client, Autonomous)->GetLocalRole(), Client == Case.OwningClient ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
			// Ownership alone does not make an autonomous proxy.
			EXPECT_EQ(Host.FindReplica(Client, Simulated)->GetLocalRole(), ROLE_SimulatedProxy);
			EXPECT_FALSE(Host.FindReplica(Client, Autonomous)->HasAuthority());
		}
	}
	// Nothing changed, nothing more is said.
	const int64 Bytes = FNetTestAccess::GetStats(Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0]).Bytes;
	Host.Step();
	EXPECT_EQ(FNetTestAccess::GetStats(Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0]).Bytes, Bytes);
}

TEST(NetPossession, UnpossessedPawnLeavesItsPlayerAndARespawnedOneReachesIt)
{
	struct FCase
	{
		const char* Name;
		/** Whether the new pawn replicates, and so opens on the clients, before it is possessed. */
		bool bOpensFirst;
	};
	const FCase Cases[] = {
		{"pawn opened before possession", true},
		{"pawn replicated by its possession", false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FNetTestHost Host(NM_DedicatedServer, 2);
		APlayerController* Controller = Host.GetServerControllerOf(0);
		APawn* OldPawn = Controller->GetPawn();
		Host.Step();

		Controller->UnPossess();
		// On the server unpossessing takes effect at once; the client's copy follows with the next
		// step. The old pawn stays in both worlds, on the client as a simulated proxy without
		// owner or controller.
		EXPECT_EQ(OldPawn->GetController(), nullptr);
		EXPECT_EQ(OldPawn->GetOwner(), nullptr);
		Host.Step();
		APawn* OldReplica = Host.FindReplica(0, OldPawn);
		ASSERT_NE(OldReplica, nullptr);
		EXPECT_EQ(OldReplica->GetController(), nullptr);
		EXPECT_EQ(OldReplica->GetOwner(), nullptr);
		EXPECT_EQ(OldReplica->GetLocalRole(), ROLE_SimulatedProxy);
		EXPECT_FALSE(OldReplica->IsLocallyControlled());
		EXPECT_EQ(Host.GetClientController(0)->GetPawn(), nullptr);

		APawn* NewPawn = Host.GetServerWorld()->SpawnActor<ANetTestPawn>(FVector(100.f, 0.f, 0.f), FRotator::ZeroRotator);
		ASSERT_NE(NewPawn, nullptr);
		if (Case.bOpensFirst)
		{
			// Here the pawn opens while nobody possesses it, so the client must later change an
			// existing replica's role and owner. In the other case possession turns replication
			// on, and the replica opens with them already set.
			NewPawn->SetReplicates(true);
			Host.Step();
			ASSERT_NE(Host.FindReplica(0, NewPawn), nullptr);
			EXPECT_EQ(Host.FindReplica(0, NewPawn)->GetLocalRole(), ROLE_SimulatedProxy);
		}
		Controller->Possess(NewPawn);
		// Checked before the next step, so these are the server's immediate results of Possess().
		// The pawn must replicate even in the case that did not call SetReplicates().
		EXPECT_EQ(NewPawn->GetController(), Controller);
		EXPECT_EQ(NewPawn->GetOwner(), Controller);
		EXPECT_EQ(NewPawn->GetPlayerState(), Controller->PlayerState);
		EXPECT_TRUE(NewPawn->GetIsReplicated());
		EXPECT_EQ(NewPawn->GetRemoteRole(), ROLE_AutonomousProxy);
		// The forced net update lets the new possession go out without waiting for the pawn's
		// regular update.
		EXPECT_GT(FNetTestAccess::GetForceNetUpdateCount(NewPawn), 0);
		Host.Step();

		APlayerController* OwnController = Host.GetClientController(0);
		APawn* Mine = Host.FindReplica(0, NewPawn);
		ASSERT_NE(Mine, nullptr);
		// On the owning client the links run between its own objects and must hold in both
		// directions, pawn to controller and controller to pawn.
		EXPECT_EQ(Mine->GetController(), OwnController);
		EXPECT_EQ(Mine->GetOwner(), OwnController);
		EXPECT_EQ(Mine->GetLocalRole(), ROLE_AutonomousProxy);
		EXPECT_TRUE(Mine->IsLocallyControlled());
		EXPECT_EQ(OwnController->GetPawn(), Mine);
		EXPECT_EQ(Mine->GetPlayerState(), OwnController->PlayerState);

		APawn* Theirs = Host.FindReplica(1, NewPawn);
		ASSERT_NE(Theirs, nullptr);
		EXPECT_EQ(Theirs->GetLocalRole(), ROLE_SimulatedProxy);
		// The other client has no copy of the first player's controller, so the owner comes out as
		// null there.
		EXPECT_EQ(Theirs->GetOwner(), nullptr);
		EXPECT_FALSE(Theirs->IsLocallyControlled());
	}
}

TEST(NetPlayerState, EveryClientCanNameEveryPlayer)
{
	FNetTestHost Host(NM_ListenServer, 2);
	// The listen server's host plays too, so there are three players for two clients.
	TArray<APlayerState*> Players = {Host.GetHostController()->PlayerState, Host.GetServerControllerOf(0)->PlayerState, Host.GetServerControllerOf(1)->PlayerState};
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		ASSERT_NE(Players[Index], nullptr);
		Players[Index]->SetUniqueId(FUniqueNetIdRepl(FString::Printf(TEXT("tavrin:%d"), 1000 + 7 * Index)));
	}
	Host.Step();
	// Later changes travel too.
	Players[2]->SetPlayerName(TEXT("Renamed"));
	Players[1]->SetUniqueId(FUniqueNetIdRepl(TEXT("tavrin:relinked")));
	Host.Step();

	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		TSet<int32> Ids;
		for (APlayerState* Player : Players)
		{
			APlayerState* Replica = Host.FindReplica(Client, Player);
			ASSERT_NE(Replica, nullptr);
			EXPECT_EQ(Replica->GetPlayerId(), Player->GetPlayerId());
			EXPECT_EQ(Replica->GetPlayerName(), Player->GetPlayerName());
			EXPECT_TRUE(Replica->GetUniqueId().IsValid());
			EXPECT_EQ(Replica->GetUniqueId().ToString(), Player->GetUniqueId().ToString());
			Ids.Add(Replica->GetPlayerId());
		}
		EXPECT_EQ(Ids.Num(), 3);
		EXPECT_EQ(Host.FindReplica(Client, Players[2])->GetPlayerName(), FString(TEXT("Renamed")));
		EXPECT_EQ(Host.FindReplica(Client, Players[1])->GetUniqueId().ToString(), FString(TEXT("tavrin:relinked")));
	}
}

TEST(NetFaults, DroppingUnreliableTrafficNeverLosesPropertyUpdates)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestEncodedActor* Actor = Host.GetServerWorld()->SpawnActor<ANetTestEncodedActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	Host.Step();
	ANetTestEncodedActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);
	UNetConnection* ToClient = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];
	// Set after the actor has opened. A rate of 1 makes the loss certain, so the expected counts
	// are exact.
	FNetTestAccess::SetUnreliableDropRate(ToClient, 1.f, 11u);

	for (int32 Value = 1; Value <= 5; ++Value)
	{
		Actor->Counter = Value;
		Actor->Tenths = FVector(Value * 1.5f, 0.f, 0.f);
		Actor->MulticastBlip(Value);
		Host.Step();
		EXPECT_EQ(Replica->Counter, Value);
		EXPECT_EQ(Replica->Tenths.X, Actor->Tenths.X);
	}
	// The switch was working: every unreliable call on that connection was lost.
	EXPECT_EQ(Replica->BlipCount, 0);
	EXPECT_EQ(FNetTestAccess::GetDroppedUnreliableCount(ToClient), 5);
	// The server runs its multicast locally, without the connection, so its own count reaches 5.
	EXPECT_EQ(Actor->BlipCount, 5);
}

TEST(NetOwnership, OwnerLoopsAreRefusedWhetherMadeOnTheServerOrReceived)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Held = Host.SpawnOnServer();
	ANetTestActor* Holder = Host.SpawnOnServer();
	// The first call is accepted. The second would close a loop and the third would make the actor
	// its own owner; both leave the existing owners as they were. A plain walk up the owner chain
	// would not end on a loop.
	Held->SetOwner(Holder);
	Holder->SetOwner(Held);
	Held->SetOwner(Held);
	EXPECT_EQ(Held->GetOwner(), Holder);
	EXPECT_EQ(Holder->GetOwner(), nullptr);
	EXPECT_TRUE(Held->IsOwnedBy(Holder));
	EXPECT_FALSE(Holder->IsOwnedBy(Held));
	Host.Step();

	// Owner changes as a damaged or hostile server could send them: the holder owned by what it holds,
	// an actor owned by itself.
	UNetDriver* Server = Host.GetServerWorld()->GetNetDriver();
	const uint8 HeldId = (uint8)Server->GetNetIdForActor(Held);
	const uint8 HolderId = (uint8)Server->GetNetIdForActor(Holder);
	ASSERT_LT(HeldId, 128);
	ASSERT_LT(HolderId, 128);
	const uint8 OwnerMessage = 5;
	// Two messages of four bytes each: kind, actor, new owner, role. Put directly into the
	// client's incoming packets, they do not pass through SetOwner() on the server, so the client
	// has to refuse them itself. Each id takes one byte here, hence the assertions that both are
	// below 128.
	FNetTestAccess::GetIncomingPackets(Host.GetClientWorld(0)->GetNetDriver()->GetServerConnection()).Add({OwnerMessage, HolderId, HeldId, (uint8)ROLE_SimulatedProxy, OwnerMessage, HeldId, HeldId, (uint8)ROLE_SimulatedProxy});
	Host.Step();

	ANetTestActor* HeldReplica = Host.FindReplica(0, Held);
	ANetTestActor* HolderReplica = Host.FindReplica(0, Holder);
	ASSERT_NE(HeldReplica, nullptr);
	ASSERT_NE(HolderReplica, nullptr);
	EXPECT_EQ(HeldReplica->GetOwner(), HolderReplica);
	EXPECT_EQ(HolderReplica->GetOwner(), nullptr);
	// Held leads to Holder, which has no owner, so the chain ends without a connection.
	EXPECT_EQ(HeldReplica->GetNetConnection(), nullptr);
}

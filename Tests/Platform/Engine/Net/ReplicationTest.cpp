// Actors and their properties travelling from the server to its clients.
#include "NetTestHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include <gtest/gtest.h>

namespace
{
	// What one client's world logged, oldest first and without the world name. Server and clients
	// share one journal, so this filter is what shows on which side an event ran. It relies on
	// ClientName giving the exact name of that client's world; a wrong name yields an empty list,
	// not an error.
	TArray<FString> JournalOf(int32 Client)
	{
		return FNetTestJournal::Of(FNetTestHost::ClientName(Client));
	}

	// Keeps the order of the entries, so a joined result also checks the sequence. This is a plain
	// prefix test: a notification whose name merely begins with the prefix would be counted too.
	TArray<FString> Matching(const TArray<FString>& Entries, const TCHAR* Prefix)
	{
		TArray<FString> Result;
		for (const FString& Entry : Entries)
		{
			if (Entry.StartsWith(Prefix, ESearchCase::CaseSensitive))
			{
				Result.Add(Entry);
			}
		}
		return Result;
	}
}

TEST(NetReplication, SpawnedActorArrivesWithClassTransformOwnerAndInitialStateBeforeBeginPlay)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	// The owner is a replicated actor itself, so each client has to translate the reference into
	// its own copy of the pawn.
	APawn* OwnerPawn = Host.GetServerControllerOf(0)->GetPawn();
	ANetTestActor* Actor = Host.SpawnOnServer(OwnerPawn, FVector(100.f, -50.f, 25.f));
	// Set after spawning but before the first step, so both values belong to the state the clients
	// receive when the actor is opened.
	Actor->Health = 50;
	Actor->Label = TEXT("crate");
	Host.Step();

	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		ANetTestActor* Replica = Host.FindReplica(Client, Actor);
		ASSERT_NE(Replica, nullptr);
		// Server and clients live in one process, so pointers can be compared; a replica has to be
		// an object of its own.
		EXPECT_NE(Replica, Actor);
		EXPECT_EQ(Replica->GetClass(), ANetTestActor::StaticClass());
		EXPECT_EQ(Replica->GetWorld(), Host.GetClientWorld(Client));
		EXPECT_EQ(Replica->GetActorLocation(), FVector(100.f, -50.f, 25.f));
		EXPECT_EQ(Replica->GetOwner(), Host.FindReplica(Client, OwnerPawn));
		EXPECT_EQ(Replica->GetLocalRole(), ROLE_SimulatedProxy);
		EXPECT_EQ(Replica->Label, FString(TEXT("crate")));
		// Recorded inside BeginPlay, so 50 shows that the state was applied earlier; a late update
		// would have left the default 100 here.
		EXPECT_EQ(Replica->HealthAtBeginPlay, 50);
		EXPECT_TRUE(Replica->HasActorBegunPlay());
		// Default values are not notified; values that differ from the client's defaults are, before BeginPlay.
		EXPECT_EQ(Joined(JournalOf(Client)), "OnRep_Health 100->50|BeginPlay Health=50");
		EXPECT_NE(Host.GetClientWorld(Client)->GetNetDriver()->GetNetIdForActor(Replica), 0u);
	}
	// Both sides have to know the actor by the same id, since messages name it by that id.
	EXPECT_EQ(Host.GetClientWorld(0)->GetNetDriver()->GetNetIdForActor(Host.FindReplica(0, Actor)),
		Host.GetServerWorld()->GetNetDriver()->GetNetIdForActor(Actor));
}

TEST(NetReplication, ChangedPropertyNotifiesOnceWithThePreviousValue)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Host.Step();
	// Drops what the opening logged, so the entries below come from later changes alone.
	FNetTestJournal::Reset();

	Actor->Health = 20;
	// Three exchanges for one change: a notification repeated on each of them would show up in the
	// journal.
	Host.Step(3);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Health, 20);
	EXPECT_EQ(Joined(JournalOf(0)), "OnRep_Health 100->20");

	// No step lies between the two writes. The exchange finds 20, the value already sent, so the
	// journal keeps its single entry from above.
	Actor->Health = 5;
	Actor->Health = 20;
	Host.Step();
	EXPECT_EQ(JournalOf(0).Num(), 1) << "a value set back before the exchange is no change";
}

TEST(NetReplication, OnlyChangedPropertiesAreSent)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	// Long enough that sending it again would break the 16 byte limit below by far.
	Actor->Label = FString::ChrN(200, 'x');
	Host.Step();
	UNetConnection* Connection = Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[0];

	// Taken after the opening, which carried the label. It also serves as the base for
	// UpdateBytes, because the idle steps have to leave the counter unchanged.
	const int64 Before = FNetTestAccess::GetBytesSent(Connection);
	Host.Step(3);
	EXPECT_EQ(FNetTestAccess::GetBytesSent(Connection), Before) << "nothing changed, nothing sent";

	Actor->Health = 7;
	Host.Step();
	const int64 UpdateBytes = FNetTestAccess::GetBytesSent(Connection) - Before;
	EXPECT_GT(UpdateBytes, 0);
	// By the layout spelled out in TrafficStatsTest.cpp, such an update takes 3 bytes of header
	// and a block of 1 + 1 + 4 + 1, 10 bytes in all.
	EXPECT_LT(UpdateBytes, 16) << "an int update must not resend the long label";
	EXPECT_EQ(Host.FindReplica(0, Actor)->Health, 7);
}

TEST(NetReplication, NotificationRulesTable)
{
	struct FCase
	{
		const TCHAR* Name;
		// Written straight into the replica, behind the server's back. In the last row the server
		// goes from 100 to 5 and sends it, but the client already holds 5, so Health stays silent
		// while Pulse in the same position notifies.
		int32 ClientLocalValue;
		int32 ServerValue;
		bool bExpectNotify;
	};
	// Pulse notifies on every receipt; Health only when the received value differs from the client's.
	const FCase Cases[] = {
		{TEXT("Pulse"), 0, 5, true},
		{TEXT("Pulse"), 5, 5, true},
		{TEXT("Health"), 100, 5, true},
		{TEXT("Health"), 5, 5, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s local %d server %d"), Case.Name, Case.ClientLocalValue, Case.ServerValue));
		// A new host for each row, so values sent for one case can't decide whether the next one
		// sends anything.
		FNetTestHost Host(NM_DedicatedServer, 1);
		ANetTestActor* Actor = Host.SpawnOnServer();
		Host.Step();
		ANetTestActor* Replica = Host.FindReplica(0, Actor);
		ASSERT_NE(Replica, nullptr);
		// The name picks the member and also forms the journal prefix below, so it has to match
		// the spelling in the OnRep_ entry.
		const bool bPulse = FString(Case.Name) == TEXT("Pulse");
		(bPulse ? Replica->Pulse : Replica->Health) = Case.ClientLocalValue;
		FNetTestJournal::Reset();

		(bPulse ? Actor->Pulse : Actor->Health) = Case.ServerValue;
		Host.Step();
		// The server's value has to win in each row, whether or not a notification is expected.
		EXPECT_EQ(bPulse ? Replica->Pulse : Replica->Health, Case.ServerValue);
		EXPECT_EQ(Matching(JournalOf(0), *(FString(TEXT("OnRep_")) + Case.Name)).Num(), Case.bExpectNotify ? 1 : 0);
	}
}

TEST(NetReplication, ConditionsChooseTheConnections)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	// Owned by client 0's controller, which makes connection 0 the owner's and connection 1 the
	// other one for the conditions.
	ANetTestActor* Actor = Host.SpawnOnServer(Host.GetServerControllerOf(0));
	Actor->InitialValue = 11;
	Actor->OwnerSecret = 1;
	Actor->OthersValue = 2;
	Host.Step();

	ANetTestActor* OwnerCopy = Host.FindReplica(0, Actor);
	ANetTestActor* OtherCopy = Host.FindReplica(1, Actor);
	ASSERT_NE(OwnerCopy, nullptr);
	ASSERT_NE(OtherCopy, nullptr);
	EXPECT_EQ(OwnerCopy->OwnerSecret, 1);
	// 0 is the value the replica was constructed with; it stays because this connection is not
	// sent the property.
	EXPECT_EQ(OtherCopy->OwnerSecret, 0);
	EXPECT_EQ(OwnerCopy->OthersValue, 0);
	EXPECT_EQ(OtherCopy->OthersValue, 2);
	EXPECT_EQ(OwnerCopy->InitialValue, 11);
	EXPECT_EQ(OtherCopy->InitialValue, 11);

	// All three change after the opening, which separates the initial-only value from the two that
	// are filtered by owner.
	Actor->InitialValue = 12;
	Actor->OwnerSecret = 3;
	Actor->OthersValue = 4;
	Host.Step();
	EXPECT_EQ(OwnerCopy->OwnerSecret, 3);
	EXPECT_EQ(OtherCopy->OwnerSecret, 0);
	EXPECT_EQ(OwnerCopy->OthersValue, 0);
	EXPECT_EQ(OtherCopy->OthersValue, 4);
	EXPECT_EQ(OwnerCopy->InitialValue, 11) << "initial-only values never follow later changes";
	EXPECT_EQ(OtherCopy->InitialValue, 11);
	// The journal was not reset, so the entry from the opening stands before the one from the
	// update.
	EXPECT_EQ(Joined(Matching(JournalOf(0), TEXT("OnRep_OwnerSecret"))), "OnRep_OwnerSecret 1|OnRep_OwnerSecret 3");
	EXPECT_TRUE(Matching(JournalOf(1), TEXT("OnRep_OwnerSecret")).IsEmpty());
}

TEST(NetReplication, NotReplicatedStructMembersAreNeitherSentNorOverwritten)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Actor->Payload.Count = 3;
	// Differs from the replica's 0, so a leak of the local member would be visible.
	Actor->Payload.LocalOnly = 9;
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);
	EXPECT_EQ(Replica->Payload.Count, 3);
	EXPECT_EQ(Replica->Payload.LocalOnly, 0);

	// The client's 4 differs from the server's 10 and from the default 0, so both a copied value
	// and a reset of the whole struct would be caught when Count arrives.
	Replica->Payload.LocalOnly = 4;
	Actor->Payload.Count = 8;
	Actor->Payload.LocalOnly = 10;
	Host.Step();
	EXPECT_EQ(Replica->Payload.Count, 8);
	EXPECT_EQ(Replica->Payload.LocalOnly, 4);
}

TEST(NetReplication, ReplicatedComponentTravelsWithItsActor)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	// Set before the first step, so the component's value has to come with the actor's opening;
	// the second value tests a later update.
	Actor->Gauge->Charge = 7;
	Host.Step();
	ANetTestActor* Replica = Host.FindReplica(0, Actor);
	ASSERT_NE(Replica, nullptr);
	EXPECT_EQ(Replica->Gauge->Charge, 7);

	Actor->Gauge->Charge = 9;
	Host.Step();
	EXPECT_EQ(Replica->Gauge->Charge, 9);
	// The gauge logs through its owning actor, so its entries are found under the client's world
	// like the actor's own.
	EXPECT_EQ(Joined(Matching(JournalOf(0), TEXT("OnRep_Charge"))), "OnRep_Charge 7|OnRep_Charge 9");
}

TEST(NetReplication, ActorReferencesArriveAsTheClientsCopies)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	// Spawned before the actor it refers to, so the reference may reach the client ahead of its
	// target; one step still has to resolve it.
	ANetTestActor* Pointer = Host.SpawnOnServer();
	ANetTestActor* Pointee = Host.SpawnOnServer();
	Pointer->Target = Pointee;
	Host.Step();
	ASSERT_NE(Host.FindReplica(0, Pointer), nullptr);
	EXPECT_EQ(Host.FindReplica(0, Pointer)->Target, Host.FindReplica(0, Pointee));

	// Clearing a reference is a change like any other and has to be sent as null.
	Pointer->Target = nullptr;
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Pointer)->Target, nullptr);
}

TEST(NetReplication, DestructionOnTheServerEndsPlayOnEveryClient)
{
	FNetTestHost Host(NM_DedicatedServer, 2);
	ANetTestActor* Actor = Host.SpawnOnServer();
	Host.Step();
	// Fetched while the actor is alive, because FindReplica has to return null once it is
	// destroyed.
	ANetTestActor* Copies[2] = {Host.FindReplica(0, Actor), Host.FindReplica(1, Actor)};
	ASSERT_NE(Copies[0], nullptr);
	ASSERT_NE(Copies[1], nullptr);
	FNetTestJournal::Reset();

	Actor->Destroy();
	Host.Step();
	for (int32 Client = 0; Client < 2; ++Client)
	{
		SCOPED_TRACE(Client);
		EXPECT_FALSE(IsValid(Copies[Client]));
		EXPECT_EQ(Host.FindReplica(Client, Actor), nullptr);
		// ANetTestActor logs EndPlay for the reason Destroyed alone, so this entry also checks the
		// reason the client was given.
		EXPECT_EQ(Joined(JournalOf(Client)), "EndPlay");
	}
}

TEST(NetReplication, UnreplicatedActorsStayOnTheServer)
{
	FNetTestHost Host(NM_DedicatedServer, 1);
	ANetTestActor* Actor = Host.SpawnOnServer();
	// The constructor turns replication on; it has to be off before the first step, or the actor
	// would be opened on the client.
	Actor->SetReplicates(false);
	Host.Step();
	EXPECT_EQ(Host.FindReplica(0, Actor), nullptr);
	// Without a replica there is no BeginPlay on the client either, so not even that entry may
	// appear.
	EXPECT_TRUE(JournalOf(0).IsEmpty());
}

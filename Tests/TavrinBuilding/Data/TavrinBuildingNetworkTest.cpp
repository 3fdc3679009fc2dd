// Buildings as they run over the network: a dedicated server with two clients and a listen host
// with one. Clients rebuild exactly the server's records and derive the same drawing from them,
// and a client never changes a building itself.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Engine/EngineTypes.h"
#include "Engine/WorldSoundLog.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceActor.h"
#include "World/TavrinWard.h"
#include "TavrinBuildingTestUtils.h"
#include "TavrinBuildingTestListener.h"

#include <gtest/gtest.h>
#include <cstring>

using namespace TavrinBuildingTest;

namespace
{
	// Stricter than ==: 0.0f and -0.0f count as different here, and a NaN matches an identical
	// NaN.
	bool SameBits(float A, float B)
	{
		return std::memcmp(&A, &B, sizeof(float)) == 0;
	}

	bool SameBits(const FVector& A, const FVector& B)
	{
		return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z);
	}

	// Covers translation and rotation but not scale. A quaternion and its negation describe the
	// same rotation yet fail here, so both machines must arrive at it by the same arithmetic.
	bool SameBits(const FTransform& A, const FTransform& B)
	{
		const FQuat QA = A.GetRotation();
		const FQuat QB = B.GetRotation();
		return SameBits(A.GetTranslation(), B.GetTranslation()) && SameBits(QA.X, QB.X) && SameBits(QA.Y, QB.Y) && SameBits(QA.Z, QB.Z) && SameBits(QA.W, QB.W);
	}

	// Definitions shared by the server and the client worlds of a test. Because they all live in
	// one process, ExpectSameAsServer can compare the definition pointers of two records directly.
	struct FContent
	{
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UStaticMesh* WallStone = nullptr;

		FContent()
		{
			FTierSetup Ground;
			Ground.Mesh = Mesh(TEXT("SM_NetFoundation"));
			Ground.StiltMesh = Mesh(TEXT("SM_NetStilt"));
			Foundation = Definition(TEXT("PD_NetFoundation"), { Ground });
			Foundation->bIsFoundation = true;
			// One stilt point under each corner of the foundation, in the order in which
			// BuildOnServer passes its four values for the first foundation.
			Foundation->StiltPoints = { FVector(-100, -100, -50), FVector(100, -100, -50), FVector(100, 100, -50), FVector(-100, 100, -50) };
			FTierSetup Wood;
			Wood.Mesh = Mesh(TEXT("SM_NetWall"));
			FTierSetup Stone;
			Stone.Mesh = WallStone = Mesh(TEXT("SM_NetWallStone"));
			Stone.MaxHealth = 500.0f;
			Stone.TierId = TEXT("Stone");
			// Tier 0 is wood and tier 1 is stone, with different meshes, so a tier change must
			// move the piece from one render batch to another.
			Wall = Definition(TEXT("PD_NetWall"), { Wood, Stone }, FVector(150.0f, 10.0f, 150.0f));
		}
	};

	// A building off the grid, with pieces at awkward transforms, so that any rounding that
	// differs between the machines shows.
	ATavrinBuilding* BuildOnServer(FNetworkHost& Host, const FContent& Content, TArray<int32>& OutIds)
	{
		ATavrinBuilding* Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(1000.37f, -250.04f, 12.5f), FRotator(0.0f, 37.3f, 0.0f));
		const FTransform Root = Building->GetActorTransform();
		// The local transform comes first in the product, so the coordinates below are relative to
		// the building and are then turned by its 37.3 degrees and moved to its position. AddPiece
		// is handed the world-space result.
		auto At = [&Root](float X, float Y, float Z, float Yaw) { return FTransform(FRotator(0.0f, Yaw, 0.0f), FVector(X, Y, Z)) * Root; };
		// The two foundations receive five stilt values between them, from 0.4 to 600, while the
		// render stats in the tests expect 4 stilt instances.
		OutIds.Add(Building->AddPiece(Content.Foundation, 0, At(0.0f, 0.0f, 0.0f, 0.0f), { 0.4f, 1.0f, 300.0f, 600.0f }, true, -1.0f, 0));
		OutIds.Add(Building->AddPiece(Content.Foundation, 0, At(300.04f, 12.345f, -0.05f, 90.004f), { 20.0f }, true, -1.0f, 0));
		// The one piece with an explicit starting health; the first test takes its damage from
		// this 125.
		OutIds.Add(Building->AddPiece(Content.Wall, 0, At(150.0f, 12.36f, 200.0f, 90.002f), {}, false, 125.0f, 0));
		OutIds.Add(Building->AddPiece(Content.Wall, 1, At(-12.35f, 150.0f, 200.0f, -90.0f), {}, false, -1.0f, 0));
		return Building;
	}

	// Compares one client's replica with the server's building: records first, then what is
	// derived from them. The ASSERTs leave this helper only, so a caller carries on after a
	// failure and must check a pointer itself before using it further.
	void ExpectSameAsServer(const ATavrinBuilding* Server, const ATavrinBuilding* Client, const char* Where)
	{
		ASSERT_NE(Client, nullptr) << Where;
		EXPECT_FALSE(Client->HasAuthority()) << Where;
		EXPECT_TRUE(SameBits(Client->GetActorTransform(), Server->GetActorTransform())) << Where;
		ASSERT_EQ(Client->GetPieceCount(), Server->GetPieceCount()) << Where;
		// Walking the server's ids is enough: with the counts already equal, a surplus piece on
		// the client would mean that one of these ids is missing.
		for (const int32 Id : Server->GetPieceIds())
		{
			const FTavrinPiece* Expected = Server->FindPiece(Id);
			const FTavrinPiece* Actual = Client->FindPiece(Id);
			ASSERT_NE(Actual, nullptr) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Piece, Expected->Piece) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Tier, Expected->Tier) << Where << " piece " << Id;
			EXPECT_TRUE(SameBits(FVector(Actual->Location), FVector(Expected->Location))) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Pitch, Expected->Pitch) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Yaw, Expected->Yaw) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Roll, Expected->Roll) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Stilts, Expected->Stilts) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Flags, Expected->Flags) << Where << " piece " << Id;
			EXPECT_EQ(Actual->Health, Expected->Health) << Where << " piece " << Id;
			// Checked in addition to the stored fields, since the world transform is computed from
			// the record and the building's own transform, and a rounding difference would first
			// show here.
			EXPECT_TRUE(SameBits(Client->GetPieceTransform(Id), Server->GetPieceTransform(Id))) << Where << " piece " << Id;
			EXPECT_EQ(Actual->PlacedTime, 0.0f) << "not replicated";
			// The one value in this helper that is allowed a tolerance; the others must match
			// exactly.
			EXPECT_NEAR(Actual->Stability, Expected->Stability, 1e-6f) << Where << " piece " << Id;
		}
		// Holds for a dedicated server too: its building keeps the same batches and component
		// count as the clients, so the two can be compared without a listen host.
		EXPECT_EQ(Client->GetRenderStats(), Server->GetRenderStats()) << Where;
		EXPECT_EQ(Client->GetRenderComponentCount(), Server->GetRenderComponentCount()) << Where;
		EXPECT_EQ(Client->GetNeighbors().Num(), Server->GetNeighbors().Num()) << Where;
		ASSERT_EQ(Client->GetCachedBounds().IsValid, Server->GetCachedBounds().IsValid) << Where;
		EXPECT_TRUE(SameBits(Client->GetCachedBounds().Min, Server->GetCachedBounds().Min)) << Where;
		EXPECT_TRUE(SameBits(Client->GetCachedBounds().Max, Server->GetCachedBounds().Max)) << Where;
	}

	// Tries the mutating calls on a replica and expects each to be refused without a trace. The
	// piece must exist on the client, because FindPiece is dereferenced unchecked.
	void ExpectClientChangesNothing(ATavrinBuilding* Client, int32 Id, UTavrinPieceDefinition* Definition)
	{
		const int32 Count = Client->GetPieceCount();
		// A copy rather than the pointer, so that the comparison at the end is with the state
		// before the attempts.
		const FTavrinPiece Before = *Client->FindPiece(Id);
		// 0 is the refusal value; the ids handed out by the server start at 1.
		EXPECT_EQ(Client->AddPiece(Definition, 0, FTransform::Identity, {}, true, -1.0f, 0), 0);
		EXPECT_FALSE(Client->RemovePiece(Id, ETavrinPieceEventType::Demolished));
		EXPECT_FALSE(Client->SetPieceTier(Id, 1));
		EXPECT_FALSE(Client->SetPieceHealth(Id, 1.0f));
		EXPECT_EQ(Client->DamagePiece(Id, 50.0f, nullptr, nullptr), 0.0f);
		EXPECT_EQ(Client->ApplyToolToPiece(Id, 50.0f, NAME_None, nullptr, nullptr, nullptr, FVector(0, 0, 0), FVector(0, 0, 1)), 0.0f);
		FRadialDamageEvent Blast;
		// Centred on the piece itself with an outer radius of 500, so distance cannot be the
		// reason why the health stays unchanged.
		Blast.Origin = Client->GetPieceTransform(Id).GetTranslation();
		Blast.Params = FRadialDamageParams(100.0f, 0.0f, 500.0f, 1.0f);
		Client->TakeDamage(100.0f, Blast, nullptr, nullptr);
		Client->QueuePieceEvent(ETavrinPieceEventType::Damaged, Before);
		EXPECT_EQ(Client->GetPendingEventCount(), 0);
		EXPECT_EQ(Client->GetPieceCount(), Count);
		EXPECT_EQ(Client->FindPiece(Id)->Health, Before.Health);
		EXPECT_EQ(Client->FindPiece(Id)->Tier, Before.Tier);
	}
}

TEST(TavrinBuildingNetwork, ADedicatedServersBuildingAppearsIdenticallyOnTwoClients)
{
	FContent Content;
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.AddClient();
	Host.Step();
	TArray<int32> Ids;
	ATavrinBuilding* Server = BuildOnServer(Host, Content, Ids);
	// Ids follow the order of adding, so Ids[0] and Ids[1] are the foundations, Ids[2] the wooden
	// wall and Ids[3] the stone wall.
	ASSERT_EQ(Ids, (TArray<int32>{ 1, 2, 3, 4 }));
	Host.Step(3);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		ExpectSameAsServer(Server, Host.FindReplica(Client, Server), Client == 0 ? "client 0" : "client 1");
	}
	EXPECT_EQ(Server->GetRenderStats(), TEXT("SM_NetFoundation:2 SM_NetStilt:4 SM_NetWall:1 SM_NetWallStone:1 "));

	// Changes: damage, an upgrade that moves a wall to another mesh, a removal.
	EXPECT_EQ(Server->DamagePiece(Ids[2], 25.0f, nullptr, nullptr), 25.0f);
	// Damage comes first, so the upgrade starts from 125 - 25 = 100 health. The 200 expected below
	// shows that the tier change neither carries the 100 over nor fills the wall up to the stone
	// maximum of 500.
	ASSERT_TRUE(Server->SetPieceTier(Ids[2], 1));
	ASSERT_TRUE(Server->RemovePiece(Ids[3], ETavrinPieceEventType::Demolished));
	Host.Step(3);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		ATavrinBuilding* Replica = Host.FindReplica(Client, Server);
		ExpectSameAsServer(Server, Replica, "after the changes");
		EXPECT_FALSE(Replica->HasPiece(Ids[3]));
		EXPECT_EQ(Replica->GetKnownPieceTier(Ids[2]), 1);
		EXPECT_EQ(Replica->FindPiece(Ids[2])->Health, 200.0f);
	}
	// The wooden wall's batch stays listed with 0 instances after its last piece left. The single
	// stone wall is the upgraded Ids[2], as the original one was removed. The replicas matched
	// these stats above, so they keep the empty batch as well.
	EXPECT_EQ(Server->GetRenderStats(), TEXT("SM_NetFoundation:2 SM_NetStilt:4 SM_NetWall:0 SM_NetWallStone:1 "));

	// Events are multicast to the clients and played there, never on the dedicated server.
	const int32 ServerSounds = FWorldSoundLog::Get(Host.GetServerWorld()).Num();
	// Taken after the steps that delivered the earlier changes, so the difference below counts
	// just the event sends: 3 sends times 2 clients is 6.
	const int32 CallsBefore = FNetTestAccess::GetClassStats(Host.GetServerWorld()->GetNetDriver(), ATavrinBuilding::StaticClass()).Messages;
	const int32 ClientSounds = FWorldSoundLog::Get(Host.GetClientWorld(1)).Num();
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Server->QueuePieceEvent(ETavrinPieceEventType::Damaged, *Server->FindPiece(Ids[0]));
	}
	Host.Step(2);
	EXPECT_EQ(Server->GetPendingEventCount(), 0);
	EXPECT_EQ(FWorldSoundLog::Get(Host.GetServerWorld()).Num(), ServerSounds);
	EXPECT_GT(FWorldSoundLog::Get(Host.GetClientWorld(1)).Num(), ClientSounds);
	// Three sends of 48, 48 and 4 events to each of the two clients, and nothing else changed.
	EXPECT_EQ(FNetTestAccess::GetClassStats(Host.GetServerWorld()->GetNetDriver(), ATavrinBuilding::StaticClass()).Messages - CallsBefore, 6);

	ExpectClientChangesNothing(Host.FindReplica(0, Server), Ids[0], Content.Wall);
	// Gives anything the client might have sent time to reach the server and the other client
	// before both are compared.
	Host.Step(2);
	ExpectSameAsServer(Server, Host.FindReplica(1, Server), "after the client's attempts");
	EXPECT_EQ(Server->GetPieceCount(), 3);
}

TEST(TavrinBuildingNetwork, AListenHostAndItsClientDrawTheSameBuilding)
{
	FContent Content;
	FNetworkHost Host(NM_ListenServer);
	Host.AddClient();
	Host.Step();
	TArray<int32> Ids;
	ATavrinBuilding* Server = BuildOnServer(Host, Content, Ids);
	Host.Step(3);
	ATavrinBuilding* Replica = Host.FindReplica(0, Server);
	ExpectSameAsServer(Server, Replica, "client");
	// One component per mesh in use, not per piece: foundation, stilt, wooden wall and stone wall.
	EXPECT_EQ(Server->GetRenderComponentCount(), 4) << "the host draws its own building";

	// A burst of events leaves the server in batches and the building settles afterwards.
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Server->QueuePieceEvent(ETavrinPieceEventType::Damaged, *Server->FindPiece(Ids[0]));
	}
	// Queueing by itself sends nothing; the events wait in the building until the host steps.
	EXPECT_EQ(Server->GetPendingEventCount(), 100);
	Host.Step(2);
	EXPECT_EQ(Server->GetPendingEventCount(), 0);
	// With the queue empty, neither building may go on ticking, or every idle building would cost
	// time each frame.
	EXPECT_FALSE(Server->IsActorTickEnabled());
	EXPECT_FALSE(Replica->IsActorTickEnabled());

	ASSERT_TRUE(Server->RemovePiece(Ids[0], ETavrinPieceEventType::Destroyed));
	Host.Step(3);
	ExpectSameAsServer(Server, Replica, "after a removal");
	// Uses Ids[1] because Ids[0] has just been removed and the helper needs a piece that exists.
	ExpectClientChangesNothing(Replica, Ids[1], Content.Wall);
}

// A piece whose definition a client has not loaded yet is an item there but not drawn or linked; once
// the reference resolves the item is delivered again and the piece is added, whether or not the server
// changes it meanwhile.
TEST(TavrinBuildingNetwork, APieceWhoseDefinitionArrivesLateIsAddedWhenItResolves)
{
	// Each round builds its own host and content, so nothing resolved in the first can help the
	// second.
	for (const bool bServerChangesThePieces : { true, false })
	{
		SCOPED_TRACE(bServerChangesThePieces ? "the server changes the pieces" : "the server sends nothing new");
		FContent Content;
		FNetworkHost Host(NM_DedicatedServer);
		Host.AddClient();
		Host.Step();
		const FString WallPath = Content.Wall->GetPathName();
		// Must happen before the building is spawned; otherwise the client could resolve the wall
		// definition with the first delivery.
		FNetTestAccess::MakeAssetPathUnavailable(Host.GetClientWorld(0)->GetNetDriver(), WallPath);

		TArray<int32> Ids;
		ATavrinBuilding* Server = BuildOnServer(Host, Content, Ids);
		Host.Step(3);
		ATavrinBuilding* Replica = Host.FindReplica(0, Server);
		ASSERT_NE(Replica, nullptr);
		EXPECT_EQ(Replica->GetPieceCount(), 4) << "the items are there";
		// The count includes unresolved items, whereas the known tier is -1 for them, so a piece
		// count alone does not tell whether pieces are usable on a client.
		EXPECT_EQ(Replica->GetKnownPieceTier(Ids[2]), -1) << "but a piece without its definition is not known";
		EXPECT_EQ(Replica->GetRenderStats(), TEXT("SM_NetFoundation:2 SM_NetStilt:4 "));

		FNetTestAccess::ReleaseAssetPath(Host.GetClientWorld(0)->GetNetDriver(), WallPath);
		if (bServerChangesThePieces)
		{
			// Both walls use the withheld definition, so both records are changed. In the other
			// round the release alone has to bring them in.
			Server->DamagePiece(Ids[2], 1.0f, nullptr, nullptr);
			Server->DamagePiece(Ids[3], 1.0f, nullptr, nullptr);
		}
		Host.Step(3);
		EXPECT_EQ(Replica->GetKnownPieceTier(Ids[2]), 0);
		ExpectSameAsServer(Server, Replica, "after the definition resolved");
	}
}

TEST(TavrinBuildingNetwork, ActorBackedPiecesRegisterOnClientsAndDrawNoInstances)
{
	FTierSetup Wood;
	Wood.Mesh = Mesh(TEXT("SM_NetCupboardWood"));
	FTierSetup Metal;
	Metal.Mesh = Mesh(TEXT("SM_NetCupboardMetal"));
	UTavrinPieceDefinition* Cupboard = Definition(TEXT("PD_NetCupboard"), { Wood, Metal }, FVector(50, 50, 100));
	// The actor class is what sets this piece apart: it is shown by its own replicated actor, and
	// its tier meshes never become instances in the building.
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.Step();
	ATavrinBuilding* Server = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(10, 20, 0), FRotator(0, 15, 0));
	const int32 Id = Server->AddPiece(Cupboard, 0, FTransform(FRotator(0, 40, 0), FVector(100, 0, 0)) * Server->GetActorTransform(), {}, true, -1.0f, 0);
	ASSERT_GT(Id, 0);
	Host.Step(3);
	ATavrinBuilding* Replica = Host.FindReplica(0, Server);
	ASSERT_NE(Replica, nullptr);
	ATavrinPieceActor* ClientActor = Replica->GetPieceActor(Id);
	ASSERT_NE(ClientActor, nullptr) << "the replicated piece actor entered itself into its building";
	// Reaches the actor by two routes, through the building's look-up by id and through the host's
	// replica of the server's actor, to rule out a second actor for the same piece.
	EXPECT_EQ(ClientActor, Host.FindReplica(0, Server->GetPieceActor(Id)));
	// The actor is compared with the transform derived from the record, within 1e-3 rather than
	// bit by bit.
	EXPECT_TRUE(ClientActor->GetActorTransform().Equals(Replica->GetPieceTransform(Id), 1e-3f));

	// The upgrade of an actor-backed piece redraws nothing on any machine.
	ASSERT_TRUE(Server->SetPieceTier(Id, 1));
	Host.Step(3);
	EXPECT_EQ(Replica->GetKnownPieceTier(Id), 1);
	// Zero components on both sides, although each tier has a mesh; the actor itself takes over
	// the new tier, as checked below.
	EXPECT_EQ(Server->GetRenderComponentCount(), 0);
	EXPECT_EQ(Replica->GetRenderComponentCount(), 0);
	EXPECT_EQ(ClientActor->GetTier(), 1);

	ASSERT_TRUE(Server->RemovePiece(Id, ETavrinPieceEventType::Demolished));
	Host.Step(3);
	EXPECT_EQ(Replica->GetPieceCount(), 0);
	// Asks the building again instead of using ClientActor, which must not be touched once the
	// piece is gone.
	EXPECT_EQ(Replica->GetPieceActor(Id), nullptr);
}

// A client removes by swap; a listener that looks pieces up while a removal is announced must not
// leave the look-ups stale for the piece that moved into the freed slot.
TEST(TavrinBuildingNetwork, LookUpsDuringAClientRemovalStayRightAfterTheSwap)
{
	FContent Content;
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.Step();
	TArray<int32> Ids;
	ATavrinBuilding* Server = BuildOnServer(Host, Content, Ids);
	Host.Step(3);
	ATavrinBuilding* Replica = Host.FindReplica(0, Server);
	ASSERT_NE(Replica, nullptr);
	UTavrinBuildingTestListener* Listener = NewObject<UTavrinBuildingTestListener>();
	// Attached after the first delivery, so the four additions are not journaled and the removal
	// must be the single entry.
	Listener->Listen(Replica);

	// Removes the first piece added, which leaves later ones to fill the freed slot; taking the
	// last would move nothing.
	ASSERT_TRUE(Server->RemovePiece(Ids[0], ETavrinPieceEventType::Demolished));
	Host.Step(2);
	ASSERT_EQ(Listener->Journal.Num(), 1);
	for (int32 Index = 1; Index < Ids.Num(); ++Index)
	{
		const FTavrinPiece* Piece = Replica->FindPiece(Ids[Index]);
		ASSERT_NE(Piece, nullptr) << Ids[Index];
		// A stale look-up could still return a valid pointer, but to another piece's record, so
		// the id is checked as well as the null case.
		EXPECT_EQ(Piece->Id, Ids[Index]);
		FTavrinPiece Copy;
		EXPECT_TRUE(Replica->GetPiece(Ids[Index], Copy)) << Ids[Index];
	}
	EXPECT_FALSE(Replica->HasPiece(Ids[0]));
	ExpectSameAsServer(Server, Replica, "after the removal");
}

// Piece actors over the network, a dedicated server with two clients: each client ties the actor
// to its building once both are there, whichever arrives first, and redraws it when its tier
// changes.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinWard.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// The server's connection to one client. The tests pass the same index here and to
	// FindReplica, so connections must stay in the order in which the clients were added.
	UNetConnection* ToClient(const FNetworkHost& Host, int32 Client)
	{
		return Host.GetServerWorld()->GetNetDriver()->GetClientConnections()[Client];
	}

	class TavrinPieceActorNetwork : public ::testing::Test
	{
	protected:
		FNetworkHost Host{ NM_DedicatedServer };
		UStaticMesh* Wood = nullptr;
		UStaticMesh* Stone = nullptr;
		UTavrinPieceDefinition* Cupboard = nullptr;
		ATavrinBuilding* Building = nullptr;

		void SetUp() override
		{
			// Two clients are needed: the first has its building held back, while the second shows
			// the undisturbed order at the same time.
			Host.AddClient();
			Host.AddClient();
			Host.Step();
			FTierSetup First;
			First.Mesh = Wood = Mesh(TEXT("SM_NetCupboardWood"));
			FTierSetup Second;
			Second.Mesh = Stone = Mesh(TEXT("SM_NetCupboardStone"));
			Cupboard = Definition(TEXT("PD_NetCupboard"), { First, Second });
			// The piece actor base is abstract, so the definition has to name a concrete class
			// before AddPiece can make an actor for the piece.
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(500.0f, 250.0f, 0.0f), FRotator(0.0f, 30.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
		}

		// Adds a tier 0 cupboard at an offset in the building's own space. The offset is composed
		// with the building's transform, because AddPiece takes a world transform and the building
		// is moved and turned by 30 degrees.
		int32 AddCupboard(const FVector& Local)
		{
			const FTransform World = FTransform(Local) * Building->GetActorTransform();
			return Building->AddPiece(Cupboard, 0, World, TArray<float>(), true, -1.0f, 0);
		}
	};
}

TEST_F(TavrinPieceActorNetwork, APieceActorThatArrivesBeforeItsBuildingRegistersOnceItResolves)
{
	// The hold must come before the first step after SetUp. The building was spawned there without
	// a step, so client 0 has not received it yet.
	FNetTestAccess::HoldActor(ToClient(Host, 0), Building);
	const int32 Id = AddCupboard(FVector(100.0f, 0.0f, 0.0f));
	ASSERT_GT(Id, 0);
	ATavrinPieceActor* Actor = Building->GetPieceActor(Id);
	ASSERT_NE(Actor, nullptr);
	EXPECT_EQ(Actor->GetBuilding(), Building);
	Host.Step(3);

	ASSERT_EQ(Host.FindReplica(0, Building), nullptr);
	ATavrinPieceActor* Early = Host.FindReplica(0, Actor);
	ASSERT_NE(Early, nullptr);
	// The actor already knows its piece id and shows its mesh, so drawing does not wait for the
	// building; only the link to it is open.
	EXPECT_EQ(Early->GetBuilding(), nullptr) << "its building has not arrived";
	EXPECT_EQ(Early->GetPieceId(), Id);
	EXPECT_EQ(Early->Mesh->GetStaticMesh(), Wood);

	// The other client was not held back: there the actor is registered already.
	ATavrinBuilding* Other = Host.FindReplica(1, Building);
	ASSERT_NE(Other, nullptr);
	// Client 1 has had the same number of steps, so the missing link on client 0 comes from the
	// hold alone.
	EXPECT_EQ(Other->GetPieceActor(Id), Host.FindReplica(1, Actor));

	FNetTestAccess::ReleaseActor(ToClient(Host, 0), Building);
	Host.Step(3);
	ATavrinBuilding* Late = Host.FindReplica(0, Building);
	ASSERT_NE(Late, nullptr);
	// The link is checked from both ends: the actor must resolve its building, and the building
	// must find the actor by piece id.
	EXPECT_EQ(Early->GetBuilding(), Late);
	EXPECT_EQ(Late->GetPieceActor(Id), Early);
	EXPECT_TRUE(Early->GetActorLocation().Equals(Actor->GetActorLocation(), 0.1f)) << "placed from the piece record";
	EXPECT_TRUE(Early->GetActorRotation().Equals(Actor->GetActorRotation(), 0.01f));
}

TEST_F(TavrinPieceActorNetwork, ATierChangeShowsOnTheServerAtOnceAndOnClientsAfterReplication)
{
	const int32 Id = AddCupboard(FVector(0.0f, 0.0f, 0.0f));
	ATavrinPieceActor* Actor = Building->GetPieceActor(Id);
	ASSERT_NE(Actor, nullptr);
	Host.Step(3);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		const ATavrinPieceActor* Replica = Host.FindReplica(Client, Actor);
		ASSERT_NE(Replica, nullptr) << Client;
		EXPECT_EQ(Replica->Mesh->GetStaticMesh(), Wood) << Client;
		EXPECT_EQ(Host.FindReplica(Client, Building)->GetPieceActor(Id), Replica) << Client;
	}

	// No step follows until the client check below, so the server's new mesh and the client's old
	// one are seen at the same moment.
	ASSERT_TRUE(Building->SetPieceTier(Id, 1));
	EXPECT_EQ(Actor->GetTier(), 1);
	EXPECT_EQ(Actor->Mesh->GetStaticMesh(), Stone);
	EXPECT_EQ(Host.FindReplica(0, Actor)->Mesh->GetStaticMesh(), Wood) << "not before replication";

	Host.Step(2);
	for (int32 Client = 0; Client < 2; ++Client)
	{
		const ATavrinPieceActor* Replica = Host.FindReplica(Client, Actor);
		EXPECT_EQ(Replica->GetTier(), 1) << Client;
		EXPECT_EQ(Replica->Mesh->GetStaticMesh(), Stone) << Client;
	}
}

// The map's prefab spawner over the network, as a map load leaves one in every world: the server's
// raises the Rival's fort when play begins and every client receives it, whole and owned by the
// spawner's owner id; a client's own spawner, which has authority over its local copy, spawns
// nothing; no world of the game shows a preview.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/World.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPrefab.h"
#include "Data/TavrinPrefabSpawner.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinRivalFort.h"
#include "World/TavrinGroundTestUtils.h"

namespace
{
	const FTransform FortSite(FRotator(0.0f, 90.0f, 0.0f), FVector(2000.0f, -500.0f, 0.0f));

	// The map's instance: ground and the spawner, made in one world before its play reaches them.
	ATavrinPrefabSpawner* LayOutMap(UWorld* World, UTavrinPrefab* Fort)
	{
		TavrinGroundTest::SpawnGround(World, FVector::ZeroVector);
		ATavrinPrefabSpawner* Spawner = World->SpawnActorDeferred<ATavrinPrefabSpawner>(ATavrinPrefabSpawner::StaticClass(), FortSite);
		Spawner->Prefab = Fort;
		Spawner->OwnerId = TEXT("Rival");
		Spawner->FinishSpawning(FortSite);
		return Spawner;
	}

	int32 PreviewCount(const ATavrinPrefabSpawner* Spawner)
	{
		TArray<UInstancedStaticMeshComponent*> Previews;
		Spawner->GetComponents(Previews);
		return Previews.Num();
	}
}

TEST(TavrinPrefabSpawnerNetwork, TheServersSpawnerRaisesTheFortForEveryClientAndAClientsSpawnsNothing)
{
	UTavrinPrefab* Fort = LoadObject<UTavrinPrefab>(nullptr, TavrinRivalFort::AssetPath());
	ASSERT_NE(Fort, nullptr);
	for (const ENetMode Mode : { NM_DedicatedServer, NM_ListenServer })
	{
		SCOPED_TRACE(Mode == NM_DedicatedServer ? TEXT("dedicated server, two clients") : TEXT("listen host, one client"));
		FNetworkHost Host(Mode);
		const int32 Clients = Mode == NM_DedicatedServer ? 2 : 1;
		for (int32 Client = 0; Client < Clients; ++Client)
		{
			Host.AddClient();
		}
		Host.Step();

		ATavrinPrefabSpawner* ServerSpawner = LayOutMap(Host.GetServerWorld(), Fort);
		TArray<ATavrinPrefabSpawner*> ClientSpawners;
		for (int32 Client = 0; Client < Clients; ++Client)
		{
			ClientSpawners.Add(LayOutMap(Host.GetClientWorld(Client), Fort));
		}
		const TArray<ATavrinBuilding*> OnServer = UTavrinBuildingSubsystem::Get(Host.GetServerWorld())->GetAllBuildings();
		ASSERT_EQ(OnServer.Num(), 1);
		ATavrinBuilding* Building = OnServer[0];
		ASSERT_EQ(Building->GetPieceCount(), Fort->GetPieceCount());
		EXPECT_EQ(PreviewCount(ServerSpawner), 0);
		Host.Step(4);

		for (int32 Client = 0; Client < Clients; ++Client)
		{
			SCOPED_TRACE(Client);
			UWorld* World = Host.GetClientWorld(Client);
			EXPECT_TRUE(ClientSpawners[Client]->HasAuthority()) << "a map's actor is the client's own";
			EXPECT_TRUE(ClientSpawners[Client]->SpawnPrefab().IsEmpty());
			EXPECT_EQ(PreviewCount(ClientSpawners[Client]), 0);

			const TArray<ATavrinBuilding*> Known = UTavrinBuildingSubsystem::Get(World)->GetAllBuildings();
			ATavrinBuilding* Copy = Host.FindReplica(Client, Building);
			ASSERT_NE(Copy, nullptr);
			EXPECT_EQ(Known.Num(), 1) << "only the server's fort";
			EXPECT_EQ(Copy->GetPieceCount(), Fort->GetPieceCount());
			EXPECT_EQ(Copy->GetOwnerId(), TEXT("Rival"));
			EXPECT_TRUE(Copy->GetActorLocation().Equals(Building->GetActorLocation(), 0.1f));
			for (const int32 Id : Building->GetPieceIds())
			{
				const ATavrinPieceActor* Actor = Building->GetPieceActor(Id);
				if (Actor)
				{
					EXPECT_NE(Host.FindReplica(Client, Actor), nullptr) << Id;
				}
			}
		}

		// The lock's state came from the prefab and travelled: locked, the Rival its manager.
		for (const int32 Id : Building->GetPieceIds())
		{
			const ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(Id));
			if (!Lock)
			{
				continue;
			}
			const ATavrinCodeLock* Copy = Host.FindReplica(0, Lock);
			ASSERT_NE(Copy, nullptr);
			EXPECT_TRUE(Copy->Lock->IsLocked());
			EXPECT_EQ(Copy->Lock->AuthorizedIds, TArray<FString>({ TEXT("Rival") }));
		}
	}
}

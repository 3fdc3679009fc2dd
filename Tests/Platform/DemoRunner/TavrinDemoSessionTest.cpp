// The scripted session's map and first stages: the demonstration map laid out on a listen host and
// two clients as a map load would leave it (the same buildings and checksum everywhere, the fort raised
// once, by the server), and the session itself, whose players gather through their devices only and
// whose log is the same from run to run, and a session whose client never gets the server's buildings
// fails naming that client.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "CollisionQueryParams.h"
#include "Components/BoxComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPrefabSpawner.h"
#include "Player/TavrinExampleResourcePile.h"
#include "Player/TavrinTestChest.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "TavrinDemoMap.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionStages.h"

namespace
{
	template <class T>
	TArray<T*> All(UWorld* World)
	{
		TArray<T*> Found;
		for (TActorIterator<T> It(World); It; ++It)
		{
			Found.Add(*It);
		}
		return Found;
	}

	// The ground's height under (X, Y), by a trace down on the static world.
	bool TraceGround(UWorld* World, float X, float Y, float& OutZ)
	{
		FHitResult Hit;
		const bool bHit = World->LineTraceSingleByChannel(Hit, FVector(X, Y, 5000.0f), FVector(X, Y, -5000.0f), ECC_WorldStatic, FCollisionQueryParams());
		OutZ = Hit.ImpactPoint.Z;
		return bHit;
	}
}

TEST(TavrinDemoMap, AListenHostAndTwoClientsSeeTheSameMap)
{
	FNetworkHost Host(NM_ListenServer);
	Host.AddClient();
	Host.AddClient();
	const TArray<FTavrinDemoMapActors> Map = TavrinDemoMap::LayOutSession(Host);
	ASSERT_EQ(Map.Num(), 3);
	ASSERT_NE(Map[0].Spawner, nullptr) << "the fort's prefab is in the project's content";
	Host.Step(4);
	for (int32 Client = 0; Client < Host.GetNumClients(); ++Client)
	{
		EXPECT_EQ(TavrinDemoMap::DressArrivals(Host.GetClientWorld(Client)), TavrinDemoMap::PileSpots().Num());
		EXPECT_EQ(TavrinDemoMap::DressArrivals(Host.GetClientWorld(Client)), 0) << "a pile is dressed once";
	}

	const FString OnServer = UTavrinBuildingLibrary::GetWorldChecksum(Host.GetServerWorld());
	EXPECT_FALSE(OnServer.StartsWith(TEXT("pieces=0 "))) << *OnServer;
	for (int32 Machine = 0; Machine < 3; ++Machine)
	{
		SCOPED_TRACE(Machine == 0 ? FString(TEXT("host")) : FString::Printf(TEXT("client %d"), Machine));
		UWorld* World = Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1);
		EXPECT_EQ(UTavrinBuildingLibrary::GetWorldChecksum(World), OnServer);

		// The fort once, from the server's spawner, whole and the Rival's; no spawner keeps a preview.
		const TArray<ATavrinBuilding*> Buildings = UTavrinBuildingSubsystem::Get(World)->GetAllBuildings();
		ASSERT_EQ(Buildings.Num(), 1);
		EXPECT_EQ(Buildings[0]->OwnerId, TEXT("Rival"));
		EXPECT_EQ(Buildings[0]->GetPieceCount(), Map[Machine].Spawner->Prefab->GetPieceCount());
		TArray<UInstancedStaticMeshComponent*> Previews;
		Map[Machine].Spawner->GetComponents(Previews);
		EXPECT_EQ(Previews.Num(), 0);

		// The piles, replicated from the server, with what the map gives them.
		const TArray<ATavrinExampleResourcePile*> Piles = All<ATavrinExampleResourcePile>(World);
		ASSERT_EQ(Piles.Num(), TavrinDemoMap::PileSpots().Num());
		for (const FTavrinDemoPileSpot& Spot : TavrinDemoMap::PileSpots())
		{
			const ATavrinExampleResourcePile* const* Pile = Piles.FindByPredicate([&Spot](const ATavrinExampleResourcePile* Each) { return Each->GetActorLocation().Equals(Spot.Location, 0.01f); });
			ASSERT_NE(Pile, nullptr) << Spot.ItemId;
			EXPECT_EQ((*Pile)->ItemId, FName(Spot.ItemId));
			EXPECT_EQ((*Pile)->Amount, Spot.Amount);
			EXPECT_NE((*Pile)->Mesh->GetStaticMesh(), nullptr);
		}

		// The chest: each world's own, its box as its root where the map puts it.
		const TArray<ATavrinTestChest*> Chests = All<ATavrinTestChest>(World);
		ASSERT_EQ(Chests.Num(), 1);
		EXPECT_FALSE(Chests[0]->GetIsReplicated());
		EXPECT_EQ(Chests[0], Map[Machine].Chest);
		const UBoxComponent* Box = Cast<UBoxComponent>(Chests[0]->GetRootComponent());
		ASSERT_NE(Box, nullptr);
		EXPECT_TRUE(Box->GetComponentLocation().Equals(TavrinDemoMap::ChestLocation(), 0.01f));

		// Level ground over the flat area, hills beyond it.
		float Z = 0.0f;
		ASSERT_TRUE(TraceGround(World, 500.0f, -700.0f, Z));
		EXPECT_NEAR(Z, 0.0f, 0.01f);
		const float HillX = TavrinDemoMap::FlatHalfSize() + 2000.0f;
		ASSERT_TRUE(TraceGround(World, HillX, 0.0f, Z));
		EXPECT_NEAR(Z, TavrinDemoMap::GroundHeightAt(HillX, 0.0f), 1.0f);
		EXPECT_GT(Z, 100.0f);
	}
}

TEST(TavrinDemoSession, EveryPlayerGathersThroughItsDeviceAndTwoRunsLogTheSame)
{
	const TavrinDemoSession::FResult First = TavrinDemoSession::Run(2);
	EXPECT_EQ(First.ExitCode, 0) << *First.Log;
	EXPECT_TRUE(First.Log.Contains(TEXT("client 2: arrived at (-1000, 600) with Wood 600, Stone 300, IronIngot 80"))) << *First.Log;
	// What each player gathers: the host Wood, the clients Stone and IronIngot, from what they start with.
	const TCHAR* const Gathered[] = {
		TEXT("host: walked to the Wood pile, faced it and pressed E: Wood 600 -> 650, paid"),
		TEXT("client 1: walked to the Stone pile, faced it and pressed E: Stone 300 -> 350, paid"),
		TEXT("client 2: walked to the IronIngot pile, faced it and pressed E: IronIngot 80 -> 130, paid"),
	};
	for (const TCHAR* Line : Gathered)
	{
		EXPECT_TRUE(First.Log.Contains(Line)) << Line << "\n" << *First.Log;
	}
	EXPECT_TRUE(First.Log.Contains(TEXT("after gathering: checksums agree on 3 machines: pieces="))) << *First.Log;

	const TavrinDemoSession::FResult Second = TavrinDemoSession::Run(2);
	EXPECT_EQ(Second.Log, First.Log);
	EXPECT_EQ(Second.ExitCode, First.ExitCode);
}

TEST(TavrinDemoSession, AGatherThatNeverReachesTheServerFailsTheStageNamingIt)
{
	FTavrinDemoSession Session(2);
	ASSERT_TRUE(TavrinDemoStages::Arrive(Session)) << *Session.GetFailure();
	// Client 2's calls stay on its machine: its E is pressed and heard there, but the server never pays.
	UNetConnection* ToServer = Session.GetWorld(2)->GetNetDriver()->GetServerConnection();
	ASSERT_NE(ToServer, nullptr);
	FNetTestAccess::HoldRemoteCalls(ToServer, true);
	const int32 Start = Session.GetHostSteps();

	EXPECT_FALSE(TavrinDemoStages::Gather(Session));
	EXPECT_TRUE(Session.GetFailure().StartsWith(TEXT("every player gathers once: not reached within 600 steps"))) << *Session.GetFailure();
	EXPECT_EQ(Session.GetHostSteps() - Start, 600) << "the wait is counted in host steps";
	EXPECT_TRUE(Session.GetLog().Contains(TEXT("client 2: walked to the IronIngot pile, faced it and pressed E: IronIngot 80 -> 80, not paid"))) << *Session.GetLog();
	EXPECT_TRUE(Session.GetLog().Contains(TEXT("client 1: walked to the Stone pile, faced it and pressed E: Stone 300 -> 350, paid"))) << *Session.GetLog();
}

TEST(TavrinDemoSession, AClientWhoseBuildingUpdatesAreHeldFailsTheSessionNamingThatClient)
{
	int32 Held = 0;
	const TavrinDemoSession::FResult Result = TavrinDemoSession::Run(2, [&Held](FTavrinDemoSession& Session)
	{
		// Client 1's connection on the server: no building of the server's opens or changes there.
		UNetConnection* ToClient = Session.GetHost().GetServerControllerOf(0)->GetNetConnection();
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(Session.GetWorld(0))->GetAllBuildings())
		{
			FNetTestAccess::HoldActor(ToClient, Building);
			++Held;
		}
	});
	ASSERT_GT(Held, 0) << "the fort stands on the server before the first step";
	EXPECT_EQ(Result.ExitCode, 1) << *Result.Log;
	TArray<FString> Lines;
	Result.Log.ParseIntoArrayLines(Lines);
	ASSERT_GE(Lines.Num(), 2);
	EXPECT_TRUE(Lines[Lines.Num() - 2].StartsWith(TEXT("FAILED: "))) << *Result.Log;
	// The report names the held client, and only it, beside the building count each has.
	const FString& Machines = Lines.Last();
	EXPECT_TRUE(Machines.StartsWith(TEXT("at the failure: checksums differ from the host's (pieces="))) << *Machines;
	EXPECT_TRUE(Machines.Contains(TEXT(": client 1 (pieces=0 "))) << *Machines;
	EXPECT_FALSE(Machines.Contains(TEXT("client 2"))) << *Machines;
	EXPECT_FALSE(Result.Log.Contains(TEXT("checksums agree on 3 machines"))) << *Result.Log;
}

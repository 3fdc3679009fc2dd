// The aim and the ghost over the network, on a dedicated server with two clients and on a listen
// host with one client: with build mode on for every copy of every player's builder, only a
// player's own machine traces its aim and makes a ghost; the server's copies of remote players and
// the simulated copies on other machines do neither.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Physics/PhysicsTestAccess.h"
#include "UObject/UnrealType.h"
#include "TavrinBuilderAimTestUtils.h"
#include "TavrinBuilderTestUtils.h"

#include <ostream>

#include <gtest/gtest.h>

namespace
{
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	void PrintTo(const FTopology& Topology, std::ostream* Out)
	{
		*Out << Topology.Name;
	}

	UStaticMeshComponent* GhostOf(const UTavrinBuilderComponent* Builder)
	{
		const FObjectProperty* Property = FindFProperty<FObjectProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("Ghost"));
		check(Property);
		return Cast<UStaticMeshComponent>(Property->GetObjectPropertyValue_InContainer(Builder));
	}

	int32 MeshComponentsOf(const AActor* Actor)
	{
		TArray<UStaticMeshComponent*> Meshes;
		Actor->GetComponents<UStaticMeshComponent>(Meshes);
		return Meshes.Num();
	}

	class TavrinBuilderAimNetwork : public ::testing::TestWithParam<FTopology>
	{
	};
}

TEST_P(TavrinBuilderAimNetwork, OnlyThePlayersOwnMachineTracesItsAimAndShowsAGhost)
{
	FNetworkHost Host(GetParam().Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.BuilderTestGameMode"));
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		Host.AddClient();
	}
	Host.Step(2);
	TavrinBuilderTest::FCatalogue Catalogue;
	Catalogue.WallA->Tiers[0].Mesh = TavrinBuilderAimTest::CollidingMesh(TEXT("SM_AimNetworkWall"));

	TArray<const ABuilderTestPawn*> Players;
	if (APlayerController* HostController = Host.GetHostController())
	{
		Players.Add(Cast<ABuilderTestPawn>(HostController->GetPawn()));
	}
	for (int32 Client = 0; Client < GetParam().Clients; ++Client)
	{
		Players.Add(Cast<ABuilderTestPawn>(Host.GetServerControllerOf(Client)->GetPawn()));
	}

	// Machine 1 (the first client) lets its own player work; every other machine's own player
	// stays idle, so that any trace there comes from a copy that is not local.
	const int32 Machines = 1 + Host.GetNumClients();
	const int32 WorkingMachine = 1;
	struct FCopy
	{
		int32 Machine;
		const ABuilderTestPawn* Pawn;
		int32 MeshComponents;
	};
	TArray<FCopy> Copies;
	for (int32 Machine = 0; Machine < Machines; ++Machine)
	{
		for (const ABuilderTestPawn* Player : Players)
		{
			ASSERT_NE(Player, nullptr);
			const ABuilderTestPawn* Copy = Machine == 0 ? Player : Host.FindReplica(Machine - 1, Player);
			ASSERT_NE(Copy, nullptr) << "machine " << Machine;
			Copy->Builder->PieceSet = Catalogue.Set;
			Copy->Builder->SetBuildMode(true);
			Copy->Builder->SelectPiece(Catalogue.WallA);
			if (Copy->Builder->IsLocalBuilder() && Machine != WorkingMachine)
			{
				Copy->Builder->SetComponentTickEnabled(false);
			}
			Copies.Add({ Machine, Copy, MeshComponentsOf(Copy) });
		}
	}

	auto World = [&Host](int32 Machine) { return Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1); };
	TArray<int64> TracesBefore;
	for (int32 Machine = 0; Machine < Machines; ++Machine)
	{
		TracesBefore.Add(FPhysicsTestAccess::GetLineTraceCount(World(Machine)));
	}
	Host.Step(3);
	for (int32 Machine = 0; Machine < Machines; ++Machine)
	{
		const int64 Traces = FPhysicsTestAccess::GetLineTraceCount(World(Machine)) - TracesBefore[Machine];
		if (Machine == WorkingMachine)
		{
			EXPECT_GE(Traces, 3) << "machine " << Machine;
		}
		else
		{
			EXPECT_EQ(Traces, 0) << "machine " << Machine;
		}
	}

	int32 Ghosts = 0;
	for (const FCopy& Copy : Copies)
	{
		const bool bWorking = Copy.Machine == WorkingMachine && Copy.Pawn->Builder->IsLocalBuilder();
		Ghosts += bWorking ? 1 : 0;
		EXPECT_EQ(GhostOf(Copy.Pawn->Builder) != nullptr, bWorking) << "machine " << Copy.Machine << ", " << Copy.Pawn->GetName();
		EXPECT_EQ(MeshComponentsOf(Copy.Pawn), Copy.MeshComponents + (bWorking ? 1 : 0)) << "machine " << Copy.Machine << ", " << Copy.Pawn->GetName();
	}
	EXPECT_EQ(Ghosts, 1);
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuilderAimNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });

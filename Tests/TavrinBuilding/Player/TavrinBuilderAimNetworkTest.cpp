// The aim and the ghost over the network: on a dedicated server with two clients, in build mode on
// every copy of every player's builder, only the player's own machine traces its aim and makes a
// ghost; the server and the simulated copies on other clients do neither.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Physics/PhysicsTestAccess.h"
#include "UObject/UnrealType.h"
#include "TavrinBuilderAimTestUtils.h"
#include "TavrinBuilderTestUtils.h"

#include <gtest/gtest.h>

namespace
{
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
}

TEST(TavrinBuilderAimNetwork, OnlyThePlayersOwnMachineTracesItsAimAndShowsAGhost)
{
	FNetworkHost Host(NM_DedicatedServer, TEXT("?game=/Script/TavrinBuildingTestTypes.BuilderTestGameMode"));
	Host.AddClient();
	Host.AddClient();
	Host.Step(2);
	TavrinBuilderTest::FCatalogue Catalogue;
	Catalogue.WallA->Tiers[0].Mesh = TavrinBuilderAimTest::CollidingMesh(TEXT("SM_AimNetworkWall"));

	const ABuilderTestPawn* Players[] = {
		Cast<ABuilderTestPawn>(Host.GetServerControllerOf(0)->GetPawn()),
		Cast<ABuilderTestPawn>(Host.GetServerControllerOf(1)->GetPawn()),
	};
	ASSERT_TRUE(Players[0] && Players[1]);
	struct FCopy
	{
		const TCHAR* Name;
		UWorld* World;
		const ABuilderTestPawn* Pawn;
	};
	const FCopy Copies[] = {
		{ TEXT("server, player 0"), Host.GetServerWorld(), Players[0] },
		{ TEXT("server, player 1"), Host.GetServerWorld(), Players[1] },
		{ TEXT("client 0, own player"), Host.GetClientWorld(0), Host.FindReplica(0, Players[0]) },
		{ TEXT("client 0, simulated player 1"), Host.GetClientWorld(0), Host.FindReplica(0, Players[1]) },
		{ TEXT("client 1, simulated player 0"), Host.GetClientWorld(1), Host.FindReplica(1, Players[0]) },
	};
	TArray<int32> MeshCounts;
	for (const FCopy& Copy : Copies)
	{
		ASSERT_NE(Copy.Pawn, nullptr) << Copy.Name;
		Copy.Pawn->Builder->PieceSet = Catalogue.Set;
		Copy.Pawn->Builder->SetBuildMode(true);
		Copy.Pawn->Builder->SelectPiece(Catalogue.WallA);
		MeshCounts.Add(MeshComponentsOf(Copy.Pawn));
	}
	// Client 1's own player stays idle, so that any trace there would come from a simulated copy.
	Host.FindReplica(1, Players[1])->Builder->SetComponentTickEnabled(false);

	const int64 TracesBefore[] = {
		FPhysicsTestAccess::GetLineTraceCount(Host.GetServerWorld()),
		FPhysicsTestAccess::GetLineTraceCount(Host.GetClientWorld(0)),
		FPhysicsTestAccess::GetLineTraceCount(Host.GetClientWorld(1)),
	};
	Host.Step(3);
	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(Host.GetServerWorld()), TracesBefore[0]);
	EXPECT_GE(FPhysicsTestAccess::GetLineTraceCount(Host.GetClientWorld(0)), TracesBefore[1] + 3);
	EXPECT_EQ(FPhysicsTestAccess::GetLineTraceCount(Host.GetClientWorld(1)), TracesBefore[2]);

	for (int32 Index = 0; Index < int32(UE_ARRAY_COUNT(Copies)); ++Index)
	{
		const FCopy& Copy = Copies[Index];
		const bool bOwn = Index == 2;
		EXPECT_EQ(GhostOf(Copy.Pawn->Builder) != nullptr, bOwn) << Copy.Name;
		EXPECT_EQ(MeshComponentsOf(Copy.Pawn), MeshCounts[Index] + (bOwn ? 1 : 0)) << Copy.Name;
	}
}

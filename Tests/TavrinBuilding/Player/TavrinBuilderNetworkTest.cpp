// The builder component over the network, on a dedicated server with two clients and on a listen
// host with one client: every player's pawn carries a builder. The four replicated properties reach
// every machine; the local builder is the owning client's (and the host's own), and only there run
// the per-frame work and the interface sounds; selection and modes stay on the machine that made
// them, and a client's edit of its own copy reaches nobody.
#include "CoreMinimal.h"
#include "Engine/WorldSoundLog.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "TavrinBuilderTestUtils.h"

#include <ostream>

#include <gtest/gtest.h>

using namespace TavrinBuilderTest;

namespace
{
	struct FSessionKind
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	void PrintTo(const FSessionKind& Kind, std::ostream* Out)
	{
		*Out << Kind.Name;
	}

	// One machine's copy of one player's builder.
	struct FCopy
	{
		UWorld* World = nullptr;
		UTavrinBuilderComponent* Builder = nullptr;
		// The player plays on this machine.
		bool bOwnMachine = false;
	};

	class TavrinBuilderNetwork : public ::testing::TestWithParam<FSessionKind>
	{
	protected:
		FNetworkHost Host{ GetParam().Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.BuilderTestGameMode") };
		FCatalogue Catalogue;
		// Every player's pawn as the server has it: the host's first, then the clients' in order.
		TArray<APawn*> Players;
		// Which client plays each of them; -1 for the host.
		TArray<int32> PlayedOn;

		void SetUp() override
		{
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host.AddClient();
			}
			Host.Step(2);
			if (APlayerController* HostController = Host.GetHostController())
			{
				Players.Add(HostController->GetPawn());
				PlayedOn.Add(-1);
			}
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Players.Add(Host.GetServerControllerOf(Client)->GetPawn());
				PlayedOn.Add(Client);
			}
			for (const APawn* Pawn : Players)
			{
				ASSERT_NE(Cast<ABuilderTestPawn>(Pawn), nullptr);
			}
		}

		int32 Machines() const { return 1 + Host.GetNumClients(); }
		UWorld* MachineWorld(int32 Machine) const { return Machine == 0 ? Host.GetServerWorld() : Host.GetClientWorld(Machine - 1); }

		FCopy CopyOf(int32 Machine, int32 Player) const
		{
			FCopy Copy;
			Copy.World = MachineWorld(Machine);
			const APawn* Pawn = Machine == 0 ? Players[Player] : Host.FindReplica(Machine - 1, Players[Player]);
			const ABuilderTestPawn* BuilderPawn = Cast<ABuilderTestPawn>(Pawn);
			Copy.Builder = BuilderPawn ? BuilderPawn->Builder : nullptr;
			Copy.bOwnMachine = PlayedOn[Player] == Machine - 1;
			return Copy;
		}

		// Every copy of every player's builder, on every machine.
		TArray<FCopy> AllCopies() const
		{
			TArray<FCopy> Copies;
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				for (int32 Player = 0; Player < Players.Num(); ++Player)
				{
					Copies.Add(CopyOf(Machine, Player));
					EXPECT_NE(Copies.Last().Builder, nullptr) << "machine " << Machine << ", player " << Player;
				}
			}
			return Copies;
		}

		int32 LocalPlayersOn(int32 Machine) const { return PlayedOn.FilterByPredicate([Machine](int32 On) { return On == Machine - 1; }).Num(); }

		void ResetSounds()
		{
			for (int32 Machine = 0; Machine < Machines(); ++Machine)
			{
				FWorldSoundLog::Get(MachineWorld(Machine)).Reset();
			}
		}
	};

	void SetFreeBuild(UTavrinBuilderComponent* Builder, bool bFree)
	{
		// The server's switch has no setter of its own yet; its requests will set it.
		const FBoolProperty* Property = FindFProperty<FBoolProperty>(UTavrinBuilderComponent::StaticClass(), TEXT("bFreeBuild"));
		ASSERT_NE(Property, nullptr);
		Property->SetPropertyValue_InContainer(Builder, bFree);
	}
}

TEST_P(TavrinBuilderNetwork, TheFourReplicatedPropertiesReachEveryClient)
{
	for (int32 Player = 0; Player < Players.Num(); ++Player)
	{
		UTavrinBuilderComponent* Builder = CopyOf(0, Player).Builder;
		Builder->TeamId = 10 + Player;
		Builder->PlayerIdOverride = FString::Printf(TEXT("Player_%d"), Player);
		Builder->bAllowTestResources = true;
		SetFreeBuild(Builder, true);
		// Neither edited nor replicated: stays each machine's own.
		Builder->MaxBuildDistance = 123.0f;
	}
	Host.Step(2);
	for (int32 Machine = 1; Machine < Machines(); ++Machine)
	{
		for (int32 Player = 0; Player < Players.Num(); ++Player)
		{
			SCOPED_TRACE(testing::Message() << "client " << Machine - 1 << ", player " << Player);
			const UTavrinBuilderComponent* Copy = CopyOf(Machine, Player).Builder;
			ASSERT_NE(Copy, nullptr);
			EXPECT_EQ(Copy->TeamId, 10 + Player);
			EXPECT_EQ(Copy->PlayerIdOverride, FString::Printf(TEXT("Player_%d"), Player));
			EXPECT_TRUE(Copy->bAllowTestResources);
			EXPECT_TRUE(Copy->IsFreeBuild());
			EXPECT_EQ(Copy->MaxBuildDistance, 0.0f);
			EXPECT_EQ(Copy->GetBuilderId().PlayerId, FString::Printf(TEXT("Player_%d"), Player));
		}
	}
}

TEST_P(TavrinBuilderNetwork, OnlyThePlayersOwnMachineRunsTheLocalWorkAndHearsIt)
{
	const TArray<FCopy> Copies = AllCopies();
	for (const FCopy& Copy : Copies)
	{
		EXPECT_EQ(Copy.Builder->IsLocalBuilder(), Copy.bOwnMachine) << Copy.World->GetName() << " " << Copy.Builder->GetOwner()->GetName();
		// Build mode on every copy while its set is empty, so only a tick can select anything.
		Copy.Builder->PieceSet = Catalogue.Empty;
		Copy.Builder->SetBuildMode(true);
	}
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		EXPECT_EQ(Heard(MachineWorld(Machine), Catalogue.BuildModeSound), LocalPlayersOn(Machine)) << "machine " << Machine;
	}

	ResetSounds();
	for (const FCopy& Copy : Copies)
	{
		Copy.Builder->PieceSet = Catalogue.Set;
	}
	Host.Step();
	for (const FCopy& Copy : Copies)
	{
		EXPECT_EQ(Copy.Builder->GetSelectedPiece(), Copy.bOwnMachine ? Catalogue.WallA : nullptr) << Copy.World->GetName() << " " << Copy.Builder->GetOwner()->GetName();
	}
	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		EXPECT_EQ(Heard(MachineWorld(Machine), Catalogue.SelectSound), LocalPlayersOn(Machine)) << "machine " << Machine;
	}
}

TEST_P(TavrinBuilderNetwork, SelectionAndModesStayOnTheMachineThatMadeThem)
{
	// The server changes everything on its copies; a client then changes its own player's copy,
	// the replicated team included.
	for (int32 Player = 0; Player < Players.Num(); ++Player)
	{
		UTavrinBuilderComponent* Builder = CopyOf(0, Player).Builder;
		Builder->PieceSet = Catalogue.Set;
		Builder->SetBuildMode(true);
		Builder->SelectPiece(Catalogue.WallC);
		Builder->SetTier(5);
		Builder->SetToolMode(ETavrinToolMode::Demolish);
		Builder->SetUIOpen(true);
		Builder->TeamId = 7;
	}
	const int32 Editor = Players.Num() - 1;
	const int32 EditingClient = PlayedOn[Editor];
	UTavrinBuilderComponent* Edited = CopyOf(EditingClient + 1, Editor).Builder;
	Host.Step(2);
	Edited->PieceSet = Catalogue.Set;
	Edited->SelectPiece(Catalogue.Floor);
	Edited->SetTier(2);
	Edited->SetToolMode(ETavrinToolMode::Repair);
	Edited->TeamId = 99;
	Host.Step(3);

	for (int32 Machine = 0; Machine < Machines(); ++Machine)
	{
		for (int32 Player = 0; Player < Players.Num(); ++Player)
		{
			SCOPED_TRACE(testing::Message() << "machine " << Machine << ", player " << Player);
			const UTavrinBuilderComponent* Copy = CopyOf(Machine, Player).Builder;
			if (Machine == 0)
			{
				EXPECT_TRUE(Copy->IsInBuildMode());
				EXPECT_EQ(Copy->GetSelectedPiece(), Catalogue.WallC);
				EXPECT_EQ(Copy->GetSelectedTier(), 5);
				EXPECT_EQ(Copy->GetToolMode(), ETavrinToolMode::Demolish);
				EXPECT_TRUE(Copy->IsUIOpen());
				EXPECT_EQ(Copy->TeamId, 7);
			}
			else if (Copy == Edited)
			{
				EXPECT_FALSE(Copy->IsInBuildMode());
				EXPECT_EQ(Copy->GetSelectedPiece(), Catalogue.Floor);
				EXPECT_EQ(Copy->GetSelectedTier(), 2);
				EXPECT_EQ(Copy->GetToolMode(), ETavrinToolMode::Repair);
				EXPECT_EQ(Copy->TeamId, 99);
			}
			else
			{
				EXPECT_FALSE(Copy->IsInBuildMode());
				EXPECT_EQ(Copy->GetSelectedPiece(), nullptr);
				EXPECT_EQ(Copy->GetSelectedTier(), 0);
				EXPECT_EQ(Copy->GetToolMode(), ETavrinToolMode::Place);
				EXPECT_FALSE(Copy->IsUIOpen());
				EXPECT_EQ(Copy->TeamId, 7) << "the server's team, not the editing client's";
			}
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Sessions, TavrinBuilderNetwork,
	::testing::Values(FSessionKind{ "DedicatedServerTwoClients", NM_DedicatedServer, 2 }, FSessionKind{ "ListenHostOneClient", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FSessionKind>& Info) { return std::string(Info.param.Name); });

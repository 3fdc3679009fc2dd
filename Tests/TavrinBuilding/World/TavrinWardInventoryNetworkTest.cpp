// A player stocks a tool cupboard from his own resources and takes them back, on a dedicated
// server with two clients and on a listen host with one: the automatic cost adapter finds the
// resource component on the player's pawn, the server moves the items, and the owning client's
// counts and every client's stock follow, while no other client learns the player's counts.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinWard.h"
#include "InventoryTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinInventoryTestUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace TavrinBuildingTest;
using namespace TavrinInventoryTest;

namespace
{
	// Runs ward deposits and withdrawals on a live network host, then compares the server's state
	// with what each client holds. An FTopology row fixes the net mode and the client count; SetUp
	// builds the host, takes the pawn of client 0 as the acting player and places the ward on a
	// building he owns. The tests change server state through Act, and ExpectEveryMachineFollows
	// steps the host before it reads the clients' replicas. Ward and Pawn point at server objects,
	// so they are of use only while Host lives.
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		int32 Clients;
	};

	class TavrinWardInventoryNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TUniquePtr<FNetworkHost> Host;
		ATavrinWard* Ward = nullptr;
		AInventoryTestPawn* Pawn = nullptr;
		UTavrinCostAdapter* Adapter = nullptr;
		FTavrinBuilderId Who;
		const FName Wood = FName(TEXT("Wood"));
		const FName Stone = FName(TEXT("Stone"));

		void SetUp() override
		{
			// The game option selects the test game mode; the cast below needs players to get an
			// AInventoryTestPawn from it.
			Host = MakeUnique<FNetworkHost>(GetParam().Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.InventoryTestGameMode"));
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			// The clients must have joined and been given pawns before the server's controller for
			// client 0 is asked for one.
			Host->Step(3);
			Pawn = Cast<AInventoryTestPawn>(Host->GetServerControllerOf(0)->GetPawn());
			ASSERT_NE(Pawn, nullptr);
			Who = UTavrinBuilderComponent::GetBuilderIdForActor(Pawn);
			ASSERT_FALSE(Who.PlayerId.IsEmpty());

			UTavrinPieceDefinition* Cupboard = SimpleDefinition(TEXT("PD_NetInventoryWard"));
			// The actor class makes the building spawn a ward for this piece, which GetPieceActor
			// then returns.
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			ATavrinBuilding* Building = Host->GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(300.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			// Owning the building is what entitles the player to withdraw, since no test here puts
			// him on the ward's list; -1 means no team.
			Building->SetOwnerInfo(Who.PlayerId, -1);
			Ward = Cast<ATavrinWard>(Building->GetPieceActor(Add(Building, Cupboard, FVector(300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true)));
			ASSERT_NE(Ward, nullptr);
			Adapter = NewObject<UTavrinCostAdapter_Auto>();
			Host->Step(3);
		}

		void TearDown() override
		{
			Host.Reset();
		}

		// Calls the server's ward directly with the server's pawn, so the tests cover the move and
		// its replication, not a client's request.
		ETavrinResult Act(ETavrinWardAction Action, FName ItemId, int32 Count)
		{
			return Ward->PerformAction(Who, Pawn, Adapter, Action, ItemId, Count);
		}

		// After a step: the owning client holds the server's counts, every other client none, and
		// every client the server's stock. The counts a client's screens read through the adapter
		// are its copy's: found there, and empty but not free on another's machine.
		void ExpectEveryMachineFollows(const char* When)
		{
			// One step has to be enough for a change to reach the clients.
			Host->Step();
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				AInventoryTestPawn* PawnCopy = Host->FindReplica(Client, Pawn);
				const ATavrinWard* WardCopy = Host->FindReplica(Client, Ward);
				ASSERT_NE(PawnCopy, nullptr) << When;
				ASSERT_NE(WardCopy, nullptr) << When;
				// Held still prints an emptied resource, as in "Stone=0", so the empty string for
				// the other clients means that no entry arrived at all, not that the counts are
				// zero.
				EXPECT_EQ(Held(PawnCopy->Resources), Client == 0 ? Held(Pawn->Resources) : FString()) << When << ": client " << Client;
				EXPECT_EQ(Listed(WardCopy->GetStored()), Listed(Ward->GetStored())) << When << ": client " << Client;
				for (const FName Item : { Wood, Stone })
				{
					EXPECT_EQ(Adapter->GetItemCount(PawnCopy, Item), Client == 0 ? Pawn->Resources->GetResource(Item) : 0) << When << ": client " << Client;
				}
				EXPECT_FALSE(Adapter->IsFree(PawnCopy)) << When << ": client " << Client;
			}
		}
	};
}

TEST_P(TavrinWardInventoryNetwork, DepositsAndWithdrawalsMoveTheItemsBetweenThePlayerAndTheCupboard)
{
	ASSERT_EQ(Held(Pawn->Resources), TEXT("Wood=600,Stone=300,IronIngot=80"));
	// Each row starts from the state the one before it left, so rows cannot be reordered alone.
	// Wood goes 600 - 250 = 350, then 350 + 100 = 450, while the stock goes 250, then 150. An
	// emptied resource stays with the player as "Stone=0" but drops out of the stock.
	const struct
	{
		const char* Name;
		ETavrinWardAction Action;
		FName ItemId;
		int32 Count;
		ETavrinResult Expected;
		const TCHAR* Resources;
		const TCHAR* Stored;
	} Steps[] = {
		{ "deposit part of the wood", ETavrinWardAction::Deposit, Wood, 250, ETavrinResult::Ok, TEXT("Wood=350,Stone=300,IronIngot=80"), TEXT("Wood=250") },
		{ "deposit more stone than held: all of it", ETavrinWardAction::Deposit, Stone, 1000, ETavrinResult::Ok, TEXT("Wood=350,Stone=0,IronIngot=80"), TEXT("Wood=250,Stone=300") },
		{ "deposit an item not held", ETavrinWardAction::Deposit, FName(TEXT("Amber")), 5, ETavrinResult::CannotAfford, TEXT("Wood=350,Stone=0,IronIngot=80"), TEXT("Wood=250,Stone=300") },
		{ "withdraw some wood", ETavrinWardAction::Withdraw, Wood, 100, ETavrinResult::Ok, TEXT("Wood=450,Stone=0,IronIngot=80"), TEXT("Wood=150,Stone=300") },
		{ "withdraw more stone than stored: all of it", ETavrinWardAction::Withdraw, Stone, 500, ETavrinResult::Ok, TEXT("Wood=450,Stone=300,IronIngot=80"), TEXT("Wood=150") },
		{ "withdraw an item not stored", ETavrinWardAction::Withdraw, Stone, 1, ETavrinResult::CannotAfford, TEXT("Wood=450,Stone=300,IronIngot=80"), TEXT("Wood=150") },
	};
	for (const auto& Step : Steps)
	{
		EXPECT_EQ(Act(Step.Action, Step.ItemId, Step.Count), Step.Expected) << Step.Name;
		EXPECT_EQ(Held(Pawn->Resources), Step.Resources) << Step.Name;
		EXPECT_EQ(Listed(Ward->GetStored()), Step.Stored) << Step.Name;
		ExpectEveryMachineFollows(Step.Name);
	}
}

TEST_P(TavrinWardInventoryNetwork, AWithdrawalKeepsWhatTheResourceCountsHaveNoRoomFor)
{
	ASSERT_EQ(Act(ETavrinWardAction::Deposit, Wood, 150), ETavrinResult::Ok);
	// The counts stop at the int32 limit: only 10 more Wood fit.
	Pawn->Resources->AddResource(Wood, MAX_int32);
	// The add before this stops at the limit instead of wrapping round, so taking 10 off leaves
	// room for exactly 10.
	ASSERT_TRUE(Pawn->Resources->RemoveResource(Wood, 10));
	ASSERT_EQ(Pawn->Resources->GetResource(Wood), MAX_int32 - 10);

	// A partial move still answers Ok: 50 leave the stock of 150, 10 fit, and 40 go back, which
	// makes 140.
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 50), ETavrinResult::Ok);
	EXPECT_EQ(Pawn->Resources->GetResource(Wood), MAX_int32);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 140) << "the 40 that did not fit are back";
	ExpectEveryMachineFollows("a withdrawal that partly fits");

	// With no room left nothing moves, and only then is the answer InventoryFull.
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 50), ETavrinResult::InventoryFull);
	EXPECT_EQ(Pawn->Resources->GetResource(Wood), MAX_int32);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 140) << "all 50 are back";
	ExpectEveryMachineFollows("a withdrawal that does not fit");
}

// Only the dedicated server row has a second client, so only it checks that a non-owner receives
// no counts. Name becomes part of the test name, where gtest allows letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinWardInventoryNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });

// The tool actions over the network, on a dedicated server with two clients and on a listen host
// with one (acting as the host's own player there): a client's rule check agrees with the server's
// except for the two clocks only the server keeps; a repair and a demolish reach every machine,
// and their refunds only the acting player; a client's own server bodies change nothing anywhere.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/PlayerController.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "InventoryTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "Player/TavrinInventoryTestUtils.h"
#include "TavrinToolActionsTestUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace TavrinBuildingTest;
using TavrinToolTest::ContextFor;
using TavrinToolTest::FEconomyScope;
using TavrinToolTest::Line;
using TavrinToolTest::Lines;
using TavrinToolTest::Tiered;

namespace
{
	// One row of the parameterised suite. The fixture reads it through GetParam(), so each test
	// body below runs once per row and must hold for both network shapes.
	struct FTopology
	{
		const char* Name;
		ENetMode Mode;
		// Remote clients to join. A listen host's own player is not counted, so the row with 1
		// client still has two players.
		int32 Clients;
	};

	// Brings up a server with its clients, picks the acting player and gives him an empty
	// building. Building, Actor and ActorController are the server's objects; a test reaches a
	// client's version of them through FindReplica, and the two must not be mixed up when an
	// expectation is about one machine.
	class TavrinToolActionsNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		// Declared before Host, so it is destroyed after it. The tests write their timing rules
		// through it before they act.
		FEconomyScope Economy;
		TUniquePtr<FNetworkHost> Host;
		ATavrinBuilding* Building = nullptr;
		// The player who acts: the host's own on a listen server, the first client's otherwise.
		AInventoryTestPawn* Actor = nullptr;
		APlayerController* ActorController = nullptr;
		// Builder id of the acting player. It owns Building, and the client test passes it from a
		// client as a claimed identity.
		FTavrinBuilderId Who;
		UTavrinPieceDefinition* Wall = nullptr;

		// The order matters: clients join, the network steps, and after that a pawn and a builder
		// id can be read and used as the building's owner. A failed ASSERT here skips the test
		// body, but TearDown still runs.
		void SetUp() override
		{
			Host = MakeUnique<FNetworkHost>(GetParam().Mode, TEXT("?game=/Script/TavrinBuildingTestTypes.InventoryTestGameMode"));
			for (int32 Client = 0; Client < GetParam().Clients; ++Client)
			{
				Host->AddClient();
			}
			// Lets the joins finish; the next lines need a controller that already has its pawn on
			// the server.
			Host->Step(3);
			// A dedicated server has no host controller, so the first client's server-side
			// controller stands in there. The test bodies can then use one Actor without asking
			// which topology they run in.
			ActorController = Host->GetHostController() ? Host->GetHostController() : Host->GetServerControllerOf(0);
			Actor = Cast<AInventoryTestPawn>(ActorController->GetPawn());
			ASSERT_NE(Actor, nullptr);
			Who = UTavrinBuilderComponent::GetBuilderIdForActor(Actor);
			ASSERT_FALSE(Who.PlayerId.IsEmpty());
			Building = Host->GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			// Ownership is what lets Who upgrade and demolish in the tests, while the id
			// "Stranger" is refused.
			Building->SetOwnerInfo(Who.PlayerId, -1);
			Wall = TavrinToolTest::ThreeTiers(TEXT("PD_NetToolWall"));
		}

		// Takes the host down while the fixture's other members still exist, instead of leaving it
		// to the destructor.
		void TearDown() override
		{
			Host.Reset();
		}

		// Adds to the server's building, from where the piece reaches the clients by replication
		// once the host steps. A Health of -1 gives the piece full health, which is 250 for Wall.
		int32 AddPiece(UTavrinPieceDefinition* Definition, const FVector& Location, int32 Tier = 0, float Health = -1.0f)
		{
			return Add(Building, Definition, Location, 0.0f, 0, Tier, Health, true);
		}

		// Every player's pawn as the server has it.
		TArray<AInventoryTestPawn*> ServerPawns() const
		{
			TArray<AInventoryTestPawn*> Pawns;
			// The host's pawn, if there is one, comes first and the clients' pawns follow in
			// client order, so an index names the same player for the whole of a test.
			if (const APlayerController* HostController = Host->GetHostController())
			{
				Pawns.Add(Cast<AInventoryTestPawn>(HostController->GetPawn()));
			}
			for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
			{
				Pawns.Add(Cast<AInventoryTestPawn>(Host->GetServerControllerOf(Client)->GetPawn()));
			}
			return Pawns;
		}
	};
}

// Runs one table of requests through the server's rules and through each client's rules on its
// replica of the building. A row states a separate client answer just where a clock decides on the
// server; other rows must match in both result and cost.
TEST_P(TavrinToolActionsNetwork, AClientsCheckAgreesWithTheServersButForTheServersClocks)
{
	// When the table is checked the pieces have stood for about 6 s, so this window has closed for
	// each of them.
	Economy->DemolishWindow = 2.0f;
	UTavrinPieceDefinition* OneTier = Tiered(TEXT("PD_NetToolOneTier"), { { Line(TEXT("Wood"), 10) } });
	const int32 Single = AddPiece(OneTier, FVector(0.0f, 0.0f, 0.0f));
	const int32 Fresh = AddPiece(Wall, FVector(400.0f, 0.0f, 0.0f));
	// Leaves 0.4 missing of 250, within the half point that still counts as undamaged. The next
	// piece lacks 0.6 and is repairable.
	const int32 Almost = AddPiece(Wall, FVector(800.0f, 0.0f, 0.0f), 0, 249.6f);
	const int32 Short = AddPiece(Wall, FVector(1200.0f, 0.0f, 0.0f), 0, 249.4f);
	const int32 Hit = AddPiece(Wall, FVector(1600.0f, 0.0f, 0.0f));
	for (int32 Second = 0; Second < 3; ++Second)
	{
		Host->StepWithDelta(1.0f);
	}
	// Hit three seconds after placement and three before the check, so the repair block is still
	// running. It leaves 150 of 250: 10 wood x 0.4 missing x a repair share of 0.4 is 1.6, rounded
	// up to the 2 wood a client quotes.
	ASSERT_EQ(Building->DamagePiece(Hit, 100.0f, nullptr, nullptr), 100.0f);
	for (int32 Second = 0; Second < 3; ++Second)
	{
		Host->StepWithDelta(1.0f);
	}

	// The same adapter objects go to the server's and the clients' checks, so a differing answer
	// cannot come from differing inventories.
	UFakeInventoryAdapter* Rich = NewObject<UFakeInventoryAdapter>();
	UFakeInventoryAdapter* Poor = NewObject<UFakeInventoryAdapter>();
	for (const TCHAR* Item : { TEXT("Wood"), TEXT("Stone"), TEXT("Metal") })
	{
		Rich->Counts.Add(FName(Item), 100);
	}
	FTavrinBuilderId Stranger;
	Stranger.PlayerId = TEXT("Stranger");
	FTavrinBuilderId Admin = Who;
	Admin.bAdmin = true;
	// A marker outside the expected results, meaning that the client must answer as the server
	// does. A null ClientCost says the same for the cost.
	const ETavrinResult Same = ETavrinResult(255);
	// Fresh is past its window in all rows, so "a stranger's demolish" also fixes an order:
	// NoPermission has to win over DemolishExpired. The rows with 3 s old damage show that a
	// stranger gets the same repair answers as the owner.
	const struct
	{
		const char* Name;
		ETavrinToolMode Mode;
		int32 PieceId;
		int32 TargetTier;
		FTavrinBuilderId By;
		UFakeInventoryAdapter* Inventory;
		ETavrinResult Server;
		const TCHAR* ServerCost;
		ETavrinResult Client;
		const TCHAR* ClientCost;
	} Cases[] = {
		{ "one tier", ETavrinToolMode::Upgrade, Single, -1, Who, Rich, ETavrinResult::AtMaxTier, TEXT(""), Same, nullptr },
		{ "the next tier", ETavrinToolMode::Upgrade, Fresh, -1, Who, Rich, ETavrinResult::Ok, TEXT("Stone=3"), Same, nullptr },
		{ "past the last tier", ETavrinToolMode::Upgrade, Fresh, 7, Who, Rich, ETavrinResult::Ok, TEXT("Metal=5"), Same, nullptr },
		{ "the current tier", ETavrinToolMode::Upgrade, Fresh, 0, Who, Rich, ETavrinResult::AlreadyAtTier, TEXT(""), Same, nullptr },
		{ "an unaffordable upgrade", ETavrinToolMode::Upgrade, Fresh, -1, Who, Poor, ETavrinResult::CannotAfford, TEXT("Stone=3"), Same, nullptr },
		{ "a stranger's upgrade", ETavrinToolMode::Upgrade, Fresh, -1, Stranger, Rich, ETavrinResult::NoPermission, TEXT(""), Same, nullptr },
		{ "249.6 of 250", ETavrinToolMode::Repair, Almost, -1, Who, Rich, ETavrinResult::NotDamaged, TEXT(""), Same, nullptr },
		{ "249.4 of 250", ETavrinToolMode::Repair, Short, -1, Who, Rich, ETavrinResult::Ok, TEXT("Wood=1"), Same, nullptr },
		{ "an unaffordable repair", ETavrinToolMode::Repair, Short, -1, Who, Poor, ETavrinResult::CannotAfford, TEXT("Wood=1"), Same, nullptr },
		{ "damaged 3 s ago", ETavrinToolMode::Repair, Hit, -1, Who, Rich, ETavrinResult::RecentlyDamaged, TEXT(""), ETavrinResult::Ok, TEXT("Wood=2") },
		{ "damaged 3 s ago, by a stranger", ETavrinToolMode::Repair, Hit, -1, Stranger, Rich, ETavrinResult::RecentlyDamaged, TEXT(""), ETavrinResult::Ok, TEXT("Wood=2") },
		{ "past the demolish window", ETavrinToolMode::Demolish, Fresh, -1, Who, Poor, ETavrinResult::DemolishExpired, TEXT(""), ETavrinResult::Ok, TEXT("Wood=5") },
		{ "past the window, as an admin", ETavrinToolMode::Demolish, Fresh, -1, Admin, Poor, ETavrinResult::Ok, TEXT("Wood=5"), Same, nullptr },
		{ "a stranger's demolish", ETavrinToolMode::Demolish, Fresh, -1, Stranger, Rich, ETavrinResult::NoPermission, TEXT(""), Same, nullptr },
		{ "the place tool", ETavrinToolMode::Place, Fresh, -1, Who, Rich, ETavrinResult::InvalidRequest, TEXT(""), Same, nullptr },
	};

	const UTavrinBuildingSubsystem* ServerRules = UTavrinBuildingSubsystem::Get(Host->GetServerWorld());
	ASSERT_NE(ServerRules, nullptr);
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// No builder actor is given, which leaves distance out of the check; the rows are about
		// rules, money and clocks.
		const FTavrinPlacementContext Context = ContextFor(Case.By, nullptr, Case.Inventory);
		TArray<FTavrinItemCost> Cost;
		EXPECT_EQ(ServerRules->CheckAction(Case.Mode, Building, Case.PieceId, Case.TargetTier, Context, Cost), Case.Server);
		EXPECT_EQ(Lines(Cost), Case.ServerCost);
		for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
		{
			SCOPED_TRACE(Client);
			UWorld* ClientWorld = Host->GetClientWorld(Client);
			// Guards the comparison: a world that did not run as a client would apply the server's
			// clocks and prove nothing about clients.
			ASSERT_EQ(ClientWorld->GetNetMode(), NM_Client);
			const UTavrinBuildingSubsystem* ClientRules = UTavrinBuildingSubsystem::Get(ClientWorld);
			ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
			ASSERT_NE(ClientRules, nullptr);
			ASSERT_NE(Copy, nullptr);
			TArray<FTavrinItemCost> ClientCost;
			EXPECT_EQ(ClientRules->CheckAction(Case.Mode, Copy, Case.PieceId, Case.TargetTier, Context, ClientCost), Case.Client == Same ? Case.Server : Case.Client);
			EXPECT_EQ(Lines(ClientCost), Case.ClientCost ? Case.ClientCost : Case.ServerCost);
		}
	}
	// Asking for a price must not charge or hand out anything, on any machine.
	EXPECT_TRUE(Rich->RemoveRequests.IsEmpty() && Rich->AddRequests.IsEmpty());

	// Replication carries no damage or placement time, but a client does not read them even when
	// its record holds them: the two clocks stay the server's.
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
		FTavrinPiece* Record = Copy->FindPiece(Hit);
		ASSERT_NE(Record, nullptr);
		// Damage stamped as of now would block a repair if the client looked at it.
		Record->LastDamageTime = Host->GetClientWorld(Client)->GetTimeSeconds();
		// Placement this far back lies well outside the 2 s window, so a client that read it would
		// answer DemolishExpired below.
		Record->PlacedTime = -100.0f;
		TArray<FTavrinItemCost> Cost;
		const FTavrinPlacementContext Context = ContextFor(Who, nullptr, Rich);
		const UTavrinBuildingSubsystem* ClientRules = UTavrinBuildingSubsystem::Get(Host->GetClientWorld(Client));
		EXPECT_EQ(ClientRules->CheckAction(ETavrinToolMode::Repair, Copy, Hit, -1, Context, Cost), ETavrinResult::Ok) << Client;
		EXPECT_EQ(ClientRules->CheckAction(ETavrinToolMode::Demolish, Copy, Hit, -1, Context, Cost), ETavrinResult::Ok) << Client;
	}
}

// Damages a wall, then repairs it and demolishes a cupboard with a lock and stock on the server.
// Afterwards health, pieces, actors, sounds and held items are compared on each machine against
// the state recorded before.
TEST_P(TavrinToolActionsNetwork, RepairAndDemolishReachEveryMachineAndRefundOnlyTheActingPlayer)
{
	// The wall is damaged moments before the repair, which the block would otherwise refuse.
	Economy->RepairBlockedAfterDamage = 0.0f;
	UTavrinPieceDefinition* Cupboard = Tiered(TEXT("PD_NetToolCupboard"), { { Line(TEXT("Wood"), 100) } });
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	UTavrinPieceDefinition* LockPiece = Tiered(TEXT("PD_NetToolLock"), { { Line(TEXT("IronIngot"), 4) } });
	LockPiece->ActorClass = ATavrinCodeLock::StaticClass();
	const int32 WallId = AddPiece(Wall, FVector(400.0f, 0.0f, 0.0f));
	const int32 WardId = AddPiece(Cupboard, FVector(0.0f, 0.0f, 0.0f));
	const int32 LockId = AddPiece(LockPiece, FVector(0.0f, 0.0f, 100.0f));
	ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(WardId));
	ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Building->GetPieceActor(LockId));
	ASSERT_NE(Ward, nullptr);
	ASSERT_NE(Lock, nullptr);
	// Fitting ties the lock to the cupboard: the demolish below names the cupboard alone, yet the
	// lock piece must go and be refunded with it.
	Ward->SetFittedLock(Lock);
	Ward->AddStored(FName(TEXT("Stone")), 5);
	ASSERT_EQ(Building->DamagePiece(WallId, 125.0f, nullptr, nullptr), 125.0f);
	// The clients need the actors and the damaged health first, or the later checks could pass
	// without any change having arrived.
	Host->Step(3);
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		ASSERT_NE(Host->FindReplica(Client, Ward), nullptr) << Client;
		ASSERT_NE(Host->FindReplica(Client, Lock), nullptr) << Client;
		ASSERT_EQ(Host->FindReplica(Client, Building)->FindPiece(WallId)->Health, 125.0f) << Client;
		// Emptied after the setup, so a repair sound found later was played by the repair itself.
		FWorldSoundLog::Get(Host->GetClientWorld(Client)).Reset();
	}
	const USoundBase* RepairSound = UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind::Repair);
	// With a null sound the search further down would accept any log entry that has no sound.
	ASSERT_NE(RepairSound, nullptr);
	const TArray<AInventoryTestPawn*> Pawns = ServerPawns();
	TArray<FString> HeldBefore;
	for (const AInventoryTestPawn* Pawn : Pawns)
	{
		HeldBefore.Add(TavrinInventoryTest::Held(Pawn->Resources));
	}

	UTavrinBuildingSubsystem* Rules = UTavrinBuildingSubsystem::Get(Host->GetServerWorld());
	// This adapter works on the pawn's real resource component, so charge and refund show up in
	// the counts that replicate.
	const FTavrinPlacementContext Context = ContextFor(Who, Actor, NewObject<UTavrinCostAdapter_Auto>());
	EXPECT_EQ(Rules->ServerRepair(Building, WallId, Context, ActorController), ETavrinResult::Ok);
	EXPECT_EQ(Rules->ServerDemolish(Building, WardId, Context), ETavrinResult::Ok);
	Host->Step(3);

	EXPECT_EQ(Building->FindPiece(WallId)->Health, 250.0f);
	EXPECT_EQ(Building->GetPieceIds(), TArray<int32>({ WallId }));
	// The wall's repair cost 2 wood; the cupboard gave back 50 wood, its lock 2 ingots, its stock 5 stone.
	for (int32 Index = 0; Index < Pawns.Num(); ++Index)
	{
		// Reckoned from 600 wood, 300 stone and 80 ingots: 600 - 2 + 50 = 648, 300 + 5 = 305 and
		// 80 + 2 = 82. Other players must hold exactly what they held before.
		const FString Expected = Pawns[Index] == Actor ? FString(TEXT("Wood=648,Stone=305,IronIngot=82")) : HeldBefore[Index];
		EXPECT_EQ(TavrinInventoryTest::Held(Pawns[Index]->Resources), Expected) << "player " << Index;
	}
	for (int32 Client = 0; Client < Host->GetNumClients(); ++Client)
	{
		SCOPED_TRACE(Client);
		const ATavrinBuilding* Copy = Host->FindReplica(Client, Building);
		ASSERT_NE(Copy, nullptr);
		EXPECT_EQ(Copy->GetPieceIds(), TArray<int32>({ WallId }));
		EXPECT_EQ(Copy->FindPiece(WallId)->Health, 250.0f);
		EXPECT_EQ(Host->FindReplica(Client, Ward), nullptr);
		EXPECT_EQ(Host->FindReplica(Client, Lock), nullptr);
		const TArray<FWorldSoundLogEntry>& Sounds = FWorldSoundLog::Get(Host->GetClientWorld(Client)).GetEntries();
		EXPECT_TRUE(Sounds.ContainsByPredicate([RepairSound](const FWorldSoundLogEntry& Entry) { return Entry.Sound == RepairSound; })) << "the Repaired event was played";
		// The acting player's own client follows his counts; no other client learns them.
		const AInventoryTestPawn* PawnCopy = Host->FindReplica(Client, Actor);
		ASSERT_NE(PawnCopy, nullptr);
		// On a listen host the acting pawn belongs to the host, so no client owns it; on a
		// dedicated server it belongs to client 0, as SetUp chose.
		const bool bOwnsActor = !Host->GetHostController() && Client == 0;
		EXPECT_EQ(TavrinInventoryTest::Held(PawnCopy->Resources), bOwnsActor ? TavrinInventoryTest::Held(Actor->Resources) : FString());
	}
	EXPECT_FALSE(IsValid(Ward));
	EXPECT_FALSE(IsValid(Lock));
}

// Calls the server bodies directly on a client's subsystem and replica, first with a real
// inventory and then with a recording one. The client's copy is checked at once, the server's
// state after further steps.
TEST_P(TavrinToolActionsNetwork, AClientsOwnRepairAndDemolishChangeNothingAnywhere)
{
	UTavrinPieceDefinition* Cupboard = Tiered(TEXT("PD_NetToolClientCupboard"), { { Line(TEXT("Wood"), 100) } });
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	// Placed already damaged instead of being hit, so no recent damage stands in the way of the
	// repair.
	const int32 WallId = AddPiece(Wall, FVector(400.0f, 0.0f, 0.0f), 0, 125.0f);
	const int32 WardId = AddPiece(Cupboard, FVector(0.0f, 0.0f, 0.0f));
	ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(WardId));
	ASSERT_NE(Ward, nullptr);
	Ward->AddStored(FName(TEXT("Stone")), 5);
	Host->Step(3);

	UWorld* ClientWorld = Host->GetClientWorld(0);
	UTavrinBuildingSubsystem* ClientRules = UTavrinBuildingSubsystem::Get(ClientWorld);
	ATavrinBuilding* Copy = Host->FindReplica(0, Building);
	ATavrinWard* WardCopy = Host->FindReplica(0, Ward);
	AInventoryTestPawn* OwnPawn = Cast<AInventoryTestPawn>(Host->GetClientController(0)->GetPawn());
	ASSERT_NE(ClientRules, nullptr);
	ASSERT_NE(Copy, nullptr);
	ASSERT_NE(WardCopy, nullptr);
	ASSERT_NE(OwnPawn, nullptr);
	const FString HeldBefore = TavrinInventoryTest::Held(OwnPawn->Resources);
	// Shows that the counts have reached the owning client; comparing two blanks later would prove
	// nothing.
	ASSERT_FALSE(HeldBefore.IsEmpty());
	UFakeInventoryAdapter* Recording = NewObject<UFakeInventoryAdapter>();
	Recording->Counts.Add(FName(TEXT("Wood")), 100);

	// The client claims the owner's id; its checks pass, its bodies still change nothing.
	for (UTavrinCostAdapter* Adapter : { static_cast<UTavrinCostAdapter*>(NewObject<UTavrinCostAdapter_Auto>()), static_cast<UTavrinCostAdapter*>(Recording) })
	{
		const FTavrinPlacementContext Context = ContextFor(Who, OwnPawn, Adapter);
		TArray<FTavrinItemCost> Cost;
		// These must pass. Otherwise the NoPiece answers below could come from the check and not
		// from the bodies refusing to act on a client.
		ASSERT_EQ(ClientRules->CheckAction(ETavrinToolMode::Repair, Copy, WallId, -1, Context, Cost), ETavrinResult::Ok);
		ASSERT_EQ(ClientRules->CheckAction(ETavrinToolMode::Demolish, Copy, WardId, -1, Context, Cost), ETavrinResult::Ok);
		EXPECT_EQ(ClientRules->ServerRepair(Copy, WallId, Context, Host->GetClientController(0)), ETavrinResult::NoPiece);
		EXPECT_EQ(ClientRules->ServerDemolish(Copy, WardId, Context), ETavrinResult::NoPiece);
		EXPECT_EQ(Copy->FindPiece(WallId)->Health, 125.0f);
		EXPECT_TRUE(Copy->HasPiece(WardId));
		// The second pass of the loop starts from this same stock, so a loss in the first would
		// show there as well.
		EXPECT_EQ(Lines(WardCopy->GetStored()), TEXT("Stone=5")) << "the stock is put back";
	}
	EXPECT_TRUE(Recording->RemoveRequests.IsEmpty());
	EXPECT_TRUE(Recording->AddRequests.IsEmpty());
	EXPECT_EQ(TavrinInventoryTest::Held(OwnPawn->Resources), HeldBefore);

	// Gives anything a client might have sent time to arrive before the server's state is read.
	Host->Step(3);
	EXPECT_EQ(Building->FindPiece(WallId)->Health, 125.0f);
	EXPECT_TRUE(Building->HasPiece(WardId));
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Stone=5"));
	EXPECT_EQ(Lines(WardCopy->GetStored()), TEXT("Stone=5"));
	// Read from client 0's own pawn and not from Actor, which on a listen host is the host's pawn.
	EXPECT_EQ(TavrinInventoryTest::Held(Cast<AInventoryTestPawn>(Host->GetServerControllerOf(0)->GetPawn())->Resources), HeldBefore);
}

// The lambda supplies the test name suffix. Google Test requires these to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinToolActionsNetwork,
	::testing::Values(FTopology{ "DedicatedServer", NM_DedicatedServer, 2 }, FTopology{ "ListenHost", NM_ListenServer, 1 }),
	[](const ::testing::TestParamInfo<FTopology>& Info) { return std::string(Info.param.Name); });

// The three tools on a placed piece in a standalone game world, where every test of the rule
// check runs, the server's clocks included: the check's order and answers, what it costs and gives
// back, and what repair and demolish change, charge and hand out, a cupboard's stock and fitted
// lock included. A refused action leaves piece, stock and inventory as they were.
#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "ToolActionTestTypes.h"
#include "WorldSeamTestTypes.h"
#include "TavrinEvaluationTestUtils.h"
#include "TavrinToolActionsTestUtils.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinToolTest;
using TavrinWardTest::Who;

namespace
{
	// Extends the ward fixture, whose World, Building and Inventory it uses, with the subsystem
	// under test and two priced definitions. Inventory records each removal and addition asked of
	// it, which is how the tests prove that something was not charged or handed out.
	class TavrinToolActions : public TavrinWardTest::FWardTest
	{
	protected:
		FEconomyScope Economy;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		// Costs 10 wood and has no second tier, so an upgrade has no target.
		UTavrinPieceDefinition* OneTier = nullptr;
		// Tiers cost 10 wood, 3 stone and 5 metal, each in its own item, so a cost line shows
		// which tier was priced. Full health is 250.
		UTavrinPieceDefinition* Three = nullptr;

		void SetUp() override
		{
			// Must come first: the subsystem is looked up from the world that the base fixture
			// sets up.
			FWardTest::SetUp();
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			OneTier = Tiered(TEXT("PD_ToolOneTier"), { { Line(TEXT("Wood"), 10) } });
			Three = ThreeTiers();
		}

		// Replaces the counts but leaves the recorded requests alone. Request totals therefore
		// keep adding up within a test, even across several calls.
		void Stock(int64 Count)
		{
			Inventory->Counts.Reset();
			for (const TCHAR* Item : { TEXT("Wood"), TEXT("Stone"), TEXT("Metal") })
			{
				Inventory->Counts.Add(FName(Item), Count);
			}
		}

		// Places a piece on a fresh spot of a grid 400 apart with 40 columns, in Building unless
		// another one is passed. Health -1 means full health.
		int32 AddAt(UTavrinPieceDefinition* Definition, int32 Tier = 0, float Health = -1.0f, ATavrinBuilding* Into = nullptr)
		{
			// Static, so the spots keep advancing across calls and tests in the same run and two
			// calls do not share a place. Slot 1 gives (400, 0) and slot 41 gives (400, 400).
			static int32 Slot = 0;
			++Slot;
			const FVector Location(400.0f * float(Slot % 40), 400.0f * float(Slot / 40), 0.0f);
			return Add(Into ? Into : Building, Definition, Location, 0.0f, 0, Tier, Health, true);
		}

		// The ordinary request of these tests: the owner with his team, no builder actor and hence
		// no distance limit. Passing false stands for free building, which neither charges nor
		// refunds.
		FTavrinPlacementContext Owner(bool bCheckCost = true) const
		{
			return ContextFor(Who(TEXT("Owner"), 3), nullptr, Inventory, bCheckCost);
		}
	};
}

// Each row gets a new piece and one call of CheckAction. The table fixes the result, the cost
// reported with it, and that asking changes neither piece nor inventory.
TEST_F(TavrinToolActions, CheckActionAnswersEachToolInItsOrder)
{
	const ETavrinToolMode Upgrade = ETavrinToolMode::Upgrade;
	const ETavrinToolMode Repair = ETavrinToolMode::Repair;
	const ETavrinToolMode Demolish = ETavrinToolMode::Demolish;
	// The cost column follows a pattern: it is filled for Ok and for CannotAfford, so the player
	// can be told the price he lacks, and empty for the other refusals.
	const struct
	{
		const char* Name;
		ETavrinToolMode Mode;
		bool bThreeTiers;
		int32 Tier;
		float Health;
		// Negative values ask for the next tier and values past the end are cut to the last one.
		// With three tiers, 7 becomes tier 2 and costs its 5 metal alone, without the 3 stone of
		// the tier skipped.
		int32 TargetTier;
		FTavrinBuilderId By;
		// True stocks 100 of each item, false stocks none.
		bool bRich;
		bool bCheckCost;
		ETavrinResult Expected;
		const TCHAR* Cost;
	} Cases[] = {
		{ "one tier has nowhere to go", Upgrade, false, 0, -1.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::AtMaxTier, TEXT("") },
		{ "-1 asks for the next tier", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "a target past the last tier takes the last", Upgrade, true, 0, -1.0f, 7, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Metal=5") },
		{ "the current tier", Upgrade, true, 0, -1.0f, 0, Who(TEXT("Owner")), true, true, ETavrinResult::AlreadyAtTier, TEXT("") },
		{ "INT32_MIN asks for the next tier", Upgrade, true, 0, -1.0f, MIN_int32, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "INT32_MAX takes the last tier", Upgrade, true, 0, -1.0f, MAX_int32, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Metal=5") },
		{ "at the last tier INT32_MAX goes nowhere", Upgrade, true, 2, -1.0f, MAX_int32, Who(TEXT("Owner")), true, true, ETavrinResult::AtMaxTier, TEXT("") },
		{ "a lower target", Upgrade, true, 1, -1.0f, 0, Who(TEXT("Owner")), true, true, ETavrinResult::AlreadyAtTier, TEXT("") },
		{ "an upgrade the builder cannot pay", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Owner")), false, true, ETavrinResult::CannotAfford, TEXT("Stone=3") },
		{ "free building does not test the cost", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Owner")), false, false, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "a stranger may not upgrade", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Stranger")), true, true, ETavrinResult::NoPermission, TEXT("") },
		{ "a team mate may", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Mate"), 3), true, true, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "the owner in other letter case", Upgrade, true, 0, -1.0f, -1, Who(TEXT("oWNER")), true, true, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "an admin stranger", Upgrade, true, 0, -1.0f, -1, Who(TEXT("Stranger"), -1, true), true, true, ETavrinResult::Ok, TEXT("Stone=3") },
		{ "half a point short of full health is not damaged", Repair, true, 0, 249.6f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::NotDamaged, TEXT("") },
		{ "more than half a point short is", Repair, true, 0, 249.4f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Wood=1") },
		{ "full health", Repair, true, 0, -1.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::NotDamaged, TEXT("") },
		{ "a stranger may repair", Repair, true, 0, 125.0f, -1, Who(TEXT("Stranger")), true, true, ETavrinResult::Ok, TEXT("Wood=2") },
		{ "the repaired tier's own cost", Repair, true, 1, 125.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Stone=1") },
		{ "a repair the builder cannot pay", Repair, true, 0, 125.0f, -1, Who(TEXT("Owner")), false, true, ETavrinResult::CannotAfford, TEXT("Wood=2") },
		{ "a demolish gives back", Demolish, true, 0, -1.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::Ok, TEXT("Wood=5") },
		{ "a demolish never fails for cost", Demolish, true, 0, -1.0f, -1, Who(TEXT("Owner")), false, true, ETavrinResult::Ok, TEXT("Wood=5") },
		{ "a stranger may not demolish", Demolish, true, 0, -1.0f, -1, Who(TEXT("Stranger")), true, true, ETavrinResult::NoPermission, TEXT("") },
		{ "the place tool", ETavrinToolMode::Place, true, 0, 125.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::InvalidRequest, TEXT("") },
		{ "a mode past the enumeration", ETavrinToolMode(4), true, 0, 125.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::InvalidRequest, TEXT("") },
		{ "the largest mode value", ETavrinToolMode(255), true, 0, 125.0f, -1, Who(TEXT("Owner")), true, true, ETavrinResult::InvalidRequest, TEXT("") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Stock(Case.bRich ? 100 : 0);
		// A new piece per row keeps the clocks out of the table: it was placed just now and its
		// lowered health was set at placement, not by damage.
		const int32 Id = AddAt(Case.bThreeTiers ? Three : OneTier, Case.Tier, Case.Health);
		ASSERT_GT(Id, 0);
		// A copy by value, since a pointer into the building would show the later state and make
		// the comparison empty.
		const FTavrinPiece Before = *Building->FindPiece(Id);
		// Filled beforehand, so a check that appended to the list or left it alone would show
		// "Left=99" in the result.
		TArray<FTavrinItemCost> Cost = { Line(TEXT("Left"), 99) };
		const FTavrinPlacementContext Context = ContextFor(Case.By, nullptr, Inventory, Case.bCheckCost);

		EXPECT_EQ(Subsystem->CheckAction(Case.Mode, Building, Id, Case.TargetTier, Context, Cost), Case.Expected);
		EXPECT_EQ(Lines(Cost), Case.Cost);
		const FTavrinPiece* After = Building->FindPiece(Id);
		ASSERT_NE(After, nullptr);
		EXPECT_EQ(After->Tier, Before.Tier);
		EXPECT_EQ(After->Health, Before.Health);
		// The requests are not cleared between rows, so this covers the rows before it too.
		EXPECT_EQ(Inventory->RemoveRequests.Num() + Inventory->AddRequests.Num(), 0);
	}
}

// Tries ids that are out of range, removed or taken from another building, with each tool, both
// price queries and both server bodies. All must answer in the same way and leave the real pieces
// untouched.
TEST_F(TavrinToolActions, IdsThatNameNoPieceOfTheBuildingAnswerNoPiece)
{
	Stock(100);
	// Damaged and affordable, so a repair that fell back to this piece by mistake would succeed
	// and be noticed.
	const int32 Kept = AddAt(Three, 0, 125.0f);
	const int32 Gone = AddAt(Three, 0, 125.0f);
	ASSERT_TRUE(Building->RemovePiece(Gone, ETavrinPieceEventType::Demolished));
	ATavrinBuilding* Other = World.SpawnBuilding(FVector(5000.0f, 0.0f, 0.0f));
	Other->SetOwnerInfo(TEXT("Owner"), 3);
	int32 OthersId = 0;
	// Ids are counted per building. Adding to the other one until its id passes Gone + 1 yields an
	// id that exists there but not here: with Gone at 2 the loop ends at 4.
	while (OthersId <= Gone + 1)
	{
		OthersId = AddAt(Three, 0, 125.0f, Other);
	}
	ASSERT_EQ(Building->FindPiece(OthersId), nullptr);

	for (const int32 Id : { 0, -1, MIN_int32, MAX_int32, Gone, OthersId })
	{
		// The place tool is included because it answers InvalidRequest on a real piece. NoPiece
		// here shows that the piece is looked up before the mode is judged.
		for (const ETavrinToolMode Mode : { ETavrinToolMode::Upgrade, ETavrinToolMode::Repair, ETavrinToolMode::Demolish, ETavrinToolMode::Place })
		{
			SCOPED_TRACE(FString::Printf(TEXT("id %d, mode %d"), Id, int32(Mode)));
			TArray<FTavrinItemCost> Cost = { Line(TEXT("Left"), 99) };
			EXPECT_EQ(Subsystem->CheckAction(Mode, Building, Id, -1, Owner(), Cost), ETavrinResult::NoPiece);
			EXPECT_TRUE(Cost.IsEmpty());
		}
		EXPECT_TRUE(Subsystem->GetRepairCost(Building, Id).IsEmpty()) << Id;
		EXPECT_TRUE(Subsystem->GetDemolishRefund(Building, Id).IsEmpty()) << Id;
		EXPECT_EQ(Subsystem->ServerRepair(Building, Id, Owner(), nullptr), ETavrinResult::NoPiece) << Id;
		EXPECT_EQ(Subsystem->ServerDemolish(Building, Id, Owner()), ETavrinResult::NoPiece) << Id;
	}
	TArray<FTavrinItemCost> Cost;
	// A null building is answered like an unknown id, even when the id itself is valid elsewhere.
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Repair, nullptr, Kept, -1, Owner(), Cost), ETavrinResult::NoPiece);
	EXPECT_TRUE(Subsystem->GetRepairCost(nullptr, Kept).IsEmpty());
	EXPECT_EQ(Subsystem->ServerDemolish(nullptr, Kept, Owner()), ETavrinResult::NoPiece);

	// Nothing was charged, handed out or changed by any of them.
	EXPECT_EQ(Inventory->RemoveRequests.Num() + Inventory->AddRequests.Num(), 0);
	EXPECT_EQ(Building->FindPiece(Kept)->Health, 125.0f);
	// Ids in a new building run 1, 2, 3 and so on, so the last id equals the count as long as
	// nothing was removed.
	EXPECT_EQ(Other->GetPieceCount(), OthersId);
}

// A demolish is the probe, because it needs the owner's permission but no money. Each row changes
// the builder's place, the limit or the builder's id.
TEST_F(TavrinToolActions, ReachIsMeasuredFromThePiecesWorldLocationPlusItsBoundingRadius)
{
	// A box whose centre stands 120 above the piece's origin: its reach is 120 + 70.
	UTavrinPieceDefinition* Raised = Tiered(TEXT("PD_ToolRaised"), { { Line(TEXT("Wood"), 10) } });
	// Half sizes 20, 30 and 60 give a half diagonal of 70, since 400 + 900 + 3600 = 4900.
	Raised->Boxes[0].Extent = FVector(20.0f, 30.0f, 60.0f);
	Raised->Boxes[0].Center = FVector(0.0f, 0.0f, 120.0f);
	ASSERT_EQ(Raised->GetBoundingRadius(), 190.0f);
	// The building stands away from the world origin, so a distance taken from the piece's place
	// within the building, 300 instead of 1300, would give wrong answers.
	ATavrinBuilding* Away = World.SpawnBuilding(FVector(1000.0f, 0.0f, 0.0f));
	Away->SetOwnerInfo(TEXT("Owner"), 3);
	const int32 Id = Add(Away, Raised, FVector(1300.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASSERT_EQ(Away->GetPieceTransform(Id).GetTranslation(), FVector(1300.0f, 0.0f, 0.0f));

	// The distance is 490, equal to 300 + 190. The limit itself still counts as within reach.
	AActor* AtLimit = TavrinEvaluationTest::ActorAt(World.Get(), FVector(1300.0f + 300.0f + 190.0f, 0.0f, 0.0f));
	AActor* PastLimit = TavrinEvaluationTest::ActorAt(World.Get(), FVector(1300.0f, 300.0f + 190.0f + 0.5f, 0.0f));
	// A plain actor has no root component and reports its location as zero. That is 1300 from the
	// piece, far beyond 490.
	AActor* Rootless = World.Get()->SpawnActor<AActor>();
	const struct
	{
		const char* Name;
		AActor* Builder;
		float MaxDistance;
		FTavrinBuilderId By;
		ETavrinResult Expected;
	} Cases[] = {
		{ "exactly at reach plus radius", AtLimit, 300.0f, Who(TEXT("Owner")), ETavrinResult::Ok },
		{ "half a unit past it", PastLimit, 300.0f, Who(TEXT("Owner")), ETavrinResult::TooFar },
		{ "distance before permission", PastLimit, 300.0f, Who(TEXT("Stranger")), ETavrinResult::TooFar },
		{ "a builder without a root stands at the world origin", Rootless, 300.0f, Who(TEXT("Owner")), ETavrinResult::TooFar },
		{ "no reach limit", PastLimit, 0.0f, Who(TEXT("Owner")), ETavrinResult::Ok },
		{ "no builder actor", nullptr, 300.0f, Who(TEXT("Owner")), ETavrinResult::Ok },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FTavrinPlacementContext Context = ContextFor(Case.By, Case.Builder, Inventory);
		// Zero switches the limit off, as the row with the builder at 490.5 shows.
		Context.MaxDistance = Case.MaxDistance;
		TArray<FTavrinItemCost> Cost;
		EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Demolish, Away, Id, -1, Context, Cost), Case.Expected);
	}
}

// One wall is damaged right after it is placed, so both clocks start together and the ticks age
// them alike: 3 s first, then 8.5 s.
TEST_F(TavrinToolActions, TheServersClocksBlockARepairAfterDamageAndADemolishAfterItsWindow)
{
	Stock(100);
	const int32 Wall = AddAt(Three);
	ASSERT_GT(Building->DamagePiece(Wall, 100.0f, nullptr, nullptr), 0.0f);
	// Six ticks of half a second.
	World.Tick(0.5f, 6);
	TArray<FTavrinItemCost> Cost;
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Repair, Building, Wall, -1, Owner(), Cost), ETavrinResult::RecentlyDamaged) << "damaged 3 s ago";
	EXPECT_TRUE(Cost.IsEmpty());
	// The server body has to apply the same refusal as the check, and do so before it takes any
	// payment.
	EXPECT_EQ(Subsystem->ServerRepair(Building, Wall, Owner(), nullptr), ETavrinResult::RecentlyDamaged);
	EXPECT_EQ(Building->FindPiece(Wall)->Health, 150.0f);
	EXPECT_TRUE(Inventory->RemoveRequests.IsEmpty());
	// Eleven more ticks add 5.5 s, enough for the repair block to have run out. The cost is 10
	// wood x 0.4 missing x 0.4, which is 1.6 and rounds up to 2.
	World.Tick(0.5f, 11);
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Repair, Building, Wall, -1, Owner(), Cost), ETavrinResult::Ok) << "damaged 8.5 s ago";
	EXPECT_EQ(Lines(Cost), TEXT("Wood=2"));

	// Set when the wall is already 8.5 s old: the window is read at the time of the request, not
	// fixed at placement.
	Economy->DemolishWindow = 5.0f;
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Demolish, Building, Wall, -1, Owner(), Cost), ETavrinResult::DemolishExpired) << "placed 8.5 s ago";
	EXPECT_TRUE(Cost.IsEmpty());
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Wall, Owner()), ETavrinResult::DemolishExpired);
	EXPECT_TRUE(Building->HasPiece(Wall));
	// An admin may demolish after the window. The refund still follows the health: 10 wood x 0.6 x
	// a refund share of 0.5 is 3.
	const FTavrinPlacementContext Admin = ContextFor(Who(TEXT("Owner"), 3, true), nullptr, Inventory);
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Demolish, Building, Wall, -1, Admin, Cost), ETavrinResult::Ok);
	EXPECT_EQ(Lines(Cost), TEXT("Wood=3")) << "60 % health left";
	const int32 Fresh = AddAt(Three);
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Demolish, Building, Fresh, -1, Owner(), Cost), ETavrinResult::Ok) << "placed just now";
	// Zero means that a demolish has no time limit, not that it has expired at once.
	Economy->DemolishWindow = 0.0f;
	EXPECT_EQ(Subsystem->CheckAction(ETavrinToolMode::Demolish, Building, Wall, -1, Owner(), Cost), ETavrinResult::Ok) << "no window";
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty());
}

// Prices are read through the two query functions, which take no builder, so permission, distance
// and clocks play no part.
TEST_F(TavrinToolActions, RepairCostsAndDemolishRefundsFollowTheHealth)
{
	UTavrinPieceDefinition* WoodWall = Tiered(TEXT("PD_ToolWoodWall"), { { Line(TEXT("Wood"), 10) } });
	UTavrinPieceDefinition* StoneWall = Tiered(TEXT("PD_ToolStoneWall"), { { Line(TEXT("Stone"), 3) } });
	// Repairs charge cost x missing health x 0.4, rounded up; refunds give cost x remaining health
	// x 0.5, rounded down. At 25 of 250, 3 stone cost 3 x 0.9 x 0.4 = 1.08, so 2, while the refund
	// of 0.15 falls to zero and its line disappears.
	const struct
	{
		const char* Name;
		UTavrinPieceDefinition* Piece;
		float Health;
		const TCHAR* Repair;
		const TCHAR* Refund;
	} Cases[] = {
		{ "10 wood at half health", WoodWall, 125.0f, TEXT("Wood=2"), TEXT("Wood=2") },
		{ "10 wood at 1 % missing: rounded up", WoodWall, 247.5f, TEXT("Wood=1"), TEXT("Wood=4") },
		{ "10 wood at full health", WoodWall, -1.0f, TEXT(""), TEXT("Wood=5") },
		{ "3 stone at full health: rounded down", StoneWall, -1.0f, TEXT(""), TEXT("Stone=1") },
		{ "3 stone at 10 %", StoneWall, 25.0f, TEXT("Stone=2"), TEXT("") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const int32 Id = AddAt(Case.Piece, 0, Case.Health);
		EXPECT_EQ(Lines(Subsystem->GetRepairCost(Building, Id)), Case.Repair);
		EXPECT_EQ(Lines(Subsystem->GetDemolishRefund(Building, Id)), Case.Refund);
	}
}

// ScaleCost multiplies each line on its own and rounds with a small allowance, so that float noise
// does not add or lose a whole item. Lines that end at zero or below, or are not a number, are
// dropped.
TEST_F(TavrinToolActions, ScaleCostRoundsEachLineWithItsAllowanceAndDropsEmptyLines)
{
	// Zero and negative counts are included to show that they yield no line, whichever way the
	// rounding goes.
	const TArray<FTavrinItemCost> Cost = { Line(TEXT("Wood"), 10), Line(TEXT("Stone"), 3), Line(TEXT("Metal"), 0), Line(TEXT("Cloth"), -4), Line(TEXT("Rope"), 1000) };
	// Used for the negative factor, because -4 x -1 would be a positive 4 and blur what the row
	// tests.
	const TArray<FTavrinItemCost> Positive = { Line(TEXT("Wood"), 10), Line(TEXT("Stone"), 3) };
	// The allowance at work: 10 x 0.1001 = 1.001 rounds up to 1, yet 1000 x 0.1001 = 100.1 goes to
	// 101. Downwards, 0.999 becomes 1 while 99.9 becomes 99. Products too large for int32 stop at
	// 2147483647 instead of wrapping.
	const struct
	{
		const char* Name;
		const TArray<FTavrinItemCost>& Lines;
		float Factor;
		bool bRoundUp;
		const TCHAR* Expected;
	} Cases[] = {
		{ "10 x 0.2 stays 2 either way up", Cost, 0.2f, true, TEXT("Wood=2 Stone=1 Rope=200") },
		{ "and down", Cost, 0.2f, false, TEXT("Wood=2 Rope=200") },
		{ "a trace above a whole count rounds up to it, not past it", Cost, 0.1001f, true, TEXT("Wood=1 Stone=1 Rope=101") },
		{ "a trace below a whole count rounds down to it", Cost, 0.0999f, false, TEXT("Wood=1 Rope=99") },
		{ "zero", Cost, 0.0f, true, TEXT("") },
		{ "negative", Positive, -1.0f, true, TEXT("") },
		{ "not a number", Cost, NAN, true, TEXT("") },
		{ "past the int32 range keeps the largest count", Cost, 1.0e9f, false, TEXT("Wood=2147483647 Stone=2147483647 Rope=2147483647") },
		{ "infinity", Cost, INFINITY, true, TEXT("Wood=2147483647 Stone=2147483647 Rope=2147483647") },
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(Lines(UTavrinBuildingSubsystem::ScaleCost(Case.Lines, Case.Factor, Case.bRoundUp)), Case.Expected);
	}
}

// Follows one repair through its effects, namely health, charge, pending event and delegate, then
// shows that a needless, an unaffordable and a free repair each leave out the right part of them.
TEST_F(TavrinToolActions, ARepairPaysOnceRestoresFullHealthAndIsAnnounced)
{
	Stock(10);
	const int32 Wall = AddAt(Three, 0, 125.0f);
	UToolActionListener* Listener = NewObject<UToolActionListener>();
	Subsystem->OnPieceRepaired.AddDynamic(Listener, &UToolActionListener::HandleRepaired);
	APlayerController* Instigator = World.Get()->SpawnActor<APlayerController>();
	// Compared by difference, since adding the piece may already have queued events.
	const int32 EventsBefore = Building->GetPendingEventCount();
	const float LastDamage = Building->FindPiece(Wall)->LastDamageTime;

	EXPECT_EQ(Subsystem->ServerRepair(Building, Wall, Owner(), Instigator), ETavrinResult::Ok);
	EXPECT_EQ(Building->FindPiece(Wall)->Health, 250.0f);
	// A repair must not count as damage, or it would start the block against the next repair.
	EXPECT_EQ(Building->FindPiece(Wall)->LastDamageTime, LastDamage);
	// Half of 250 is missing: 10 wood x 0.5 x 0.4 = 2.
	EXPECT_EQ(Lines(Inventory->RemoveRequests), TEXT("Wood=2"));
	EXPECT_EQ(Inventory->CountOf(FName(TEXT("Wood"))), 8);
	EXPECT_EQ(Building->GetPendingEventCount(), EventsBefore + 1);
	EXPECT_EQ(Listener->Repaired, TArray<FString>({ FString::Printf(TEXT("%d by %s"), Wall, *Instigator->GetName()) }));

	// A second repair finds nothing to do and charges nothing.
	EXPECT_EQ(Subsystem->ServerRepair(Building, Wall, Owner(), Instigator), ETavrinResult::NotDamaged);
	EXPECT_EQ(Inventory->CountOf(FName(TEXT("Wood"))), 8);
	EXPECT_EQ(Listener->Repaired.Num(), 1);

	// Without the means: refused, nothing changes.
	const int32 Poor = AddAt(Three, 0, 125.0f);
	Stock(0);
	EXPECT_EQ(Subsystem->ServerRepair(Building, Poor, Owner(), Instigator), ETavrinResult::CannotAfford);
	EXPECT_EQ(Building->FindPiece(Poor)->Health, 125.0f);
	EXPECT_EQ(Building->GetPendingEventCount(), EventsBefore + 1);

	// Free building repairs without charging.
	EXPECT_EQ(Subsystem->ServerRepair(Building, Poor, Owner(false), nullptr), ETavrinResult::Ok);
	EXPECT_EQ(Building->FindPiece(Poor)->Health, 250.0f);
	// Still the one request from the first repair, so the free repair did not ask the adapter for
	// anything.
	EXPECT_EQ(Inventory->RemoveRequests.Num(), 1);
	// The listener writes "none" when no controller was given; a null instigator is a valid call.
	EXPECT_EQ(Listener->Repaired.Last(), FString::Printf(TEXT("%d by none"), Poor));
	Subsystem->OnPieceRepaired.RemoveDynamic(Listener, &UToolActionListener::HandleRepaired);
}

// The adapter removes the piece while it is being charged, as game code run by a payment could.
// ServerRepair has to look for the piece again after paying, give the cost back and answer
// NoPiece.
TEST_F(TavrinToolActions, APieceThatLeavesDuringThePaymentIsNotRepairedAndTheCostComesBack)
{
	UPieceTakingAdapter* Taking = NewObject<UPieceTakingAdapter>();
	Taking->Counts.Add(FName(TEXT("Wood")), 10);
	const int32 Wall = AddAt(Three, 0, 125.0f);
	// Armed after the wall is added, because the adapter needs the id of the piece it will take
	// away.
	Taking->Building = Building;
	Taking->PieceToRemove = Wall;
	UToolActionListener* Listener = NewObject<UToolActionListener>();
	Subsystem->OnPieceRepaired.AddDynamic(Listener, &UToolActionListener::HandleRepaired);

	EXPECT_EQ(Subsystem->ServerRepair(Building, Wall, ContextFor(Who(TEXT("Owner")), nullptr, Taking), nullptr), ETavrinResult::NoPiece);
	EXPECT_FALSE(Building->HasPiece(Wall));
	EXPECT_EQ(Lines(Taking->RemoveRequests), TEXT("Wood=2"));
	// The repayment must match the charge line for line; the final count of 10 alone would not
	// show that a payment had taken place.
	EXPECT_EQ(Lines(Taking->AddRequests), TEXT("Wood=2"));
	EXPECT_EQ(Taking->CountOf(FName(TEXT("Wood"))), 10);
	// A repair that did not happen must not be announced.
	EXPECT_TRUE(Listener->Repaired.IsEmpty());
	Subsystem->OnPieceRepaired.RemoveDynamic(Listener, &UToolActionListener::HandleRepaired);
}

// Demolishes four walls' worth of cases against one recording inventory, so the request list at
// the end is the sum of them all, and the listener shows which pieces left, in which order and
// why.
TEST_F(TavrinToolActions, ADemolishRefundsOnceAndRemovesThePieceAsDemolished)
{
	USubsystemEventListener* Listener = NewObject<USubsystemEventListener>();
	Subsystem->OnPieceRemoved.AddDynamic(Listener, &USubsystemEventListener::HandleRemoved);
	Stock(0);
	// Second tier at half health: 3 stone x 0.5 x 0.5 = 0.75, which rounds down to nothing. The
	// demolish must still go through.
	const int32 Wall = AddAt(Three, 1, 125.0f);
	const int32 Guarded = AddAt(Three);
	const int32 Free = AddAt(Three);

	EXPECT_EQ(Subsystem->ServerDemolish(Building, Guarded, ContextFor(Who(TEXT("Stranger")), nullptr, Inventory)), ETavrinResult::NoPermission);
	EXPECT_TRUE(Building->HasPiece(Guarded));
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Wall, Owner()), ETavrinResult::Ok) << "an empty inventory still takes a refund";
	// The piece is already gone, so a repeated request cannot collect a second refund.
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Wall, Owner()), ETavrinResult::NoPiece);
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty()) << "3 stone at half health and half the share round to none";
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Free, Owner(false)), ETavrinResult::Ok);
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty()) << "free building refunds nothing";
	const int32 Full = AddAt(Three);
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Full, Owner()), ETavrinResult::Ok);
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Full, Owner()), ETavrinResult::NoPiece);
	// The single refund of the whole test: 10 wood at full health x 0.5.
	EXPECT_EQ(Lines(Inventory->AddRequests), TEXT("Wood=5"));
	EXPECT_EQ(Inventory->CountOf(FName(TEXT("Wood"))), 5);

	Subsystem->OnPieceRemoved.RemoveDynamic(Listener, &USubsystemEventListener::HandleRemoved);
	// Guarded is missing from the list, as its demolish was refused; the repeated requests added
	// no second entry.
	EXPECT_EQ(Listener->RemovedIds, (TArray<int32>{ Wall, Free, Full }));
	EXPECT_EQ(Listener->Reasons, (TArray<ETavrinPieceEventType>{ ETavrinPieceEventType::Demolished, ETavrinPieceEventType::Demolished, ETavrinPieceEventType::Demolished }));
	EXPECT_TRUE(Inventory->RemoveRequests.IsEmpty());
}

// Goes through all eight combinations of charging, stock return and adapter. The pieces must leave
// in the same way each time; what varies is what is handed back.
TEST_F(TavrinToolActions, ACupboardWithALockAndStockHandsBackWhatItsConditionsAllow)
{
	UTavrinPieceDefinition* Cupboard = Tiered(TEXT("PD_ToolCupboard"), { { Line(TEXT("Wood"), 100) } });
	Cupboard->ActorClass = ATavrinWard::StaticClass();
	UTavrinPieceDefinition* LockPiece = Tiered(TEXT("PD_ToolLock"), { { Line(TEXT("Metal"), 4) } });
	LockPiece->ActorClass = ATavrinCodeLock::StaticClass();

	for (const bool bCheckCost : { false, true })
	{
		for (const bool bRefundStored : { false, true })
		{
			for (const bool bAdapter : { false, true })
			{
				SCOPED_TRACE(FString::Printf(TEXT("bCheckCost %d, bRefundStoredOnDemolish %d, adapter %d"), bCheckCost, bRefundStored, bAdapter));
				// A new building for each combination, so the count of zero at the end speaks for
				// this cupboard and lock alone.
				ATavrinBuilding* Base = World.SpawnBuilding();
				Base->SetOwnerInfo(TEXT("Owner"), 3);
				const int32 WardId = Add(Base, Cupboard, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
				const int32 LockId = Add(Base, LockPiece, FVector(0.0f, 0.0f, 100.0f));
				ATavrinWard* Ward = Cast<ATavrinWard>(Base->GetPieceActor(WardId));
				ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Base->GetPieceActor(LockId));
				ASSERT_NE(Ward, nullptr);
				ASSERT_NE(Lock, nullptr);
				// Because of this link the demolish of the cupboard also removes the lock and adds
				// its refund.
				Ward->SetFittedLock(Lock);
				Ward->bRefundStoredOnDemolish = bRefundStored;
				Ward->AddStored(FName(TEXT("Wood")), 30);
				Ward->AddStored(FName(TEXT("Stone")), 5);
				UFakeInventoryAdapter* Recording = NewObject<UFakeInventoryAdapter>();
				USubsystemEventListener* Listener = NewObject<USubsystemEventListener>();
				Subsystem->OnPieceRemoved.AddDynamic(Listener, &USubsystemEventListener::HandleRemoved);

				// Without an adapter there is nobody to hand anything to. The demolish is still
				// expected to succeed, with refund and stock both lost.
				const FTavrinPlacementContext Context = ContextFor(Who(TEXT("Owner")), nullptr, bAdapter ? Recording : nullptr, bCheckCost);
				EXPECT_EQ(Subsystem->ServerDemolish(Base, WardId, Context), ETavrinResult::Ok);
				Subsystem->OnPieceRemoved.RemoveDynamic(Listener, &USubsystemEventListener::HandleRemoved);

				TArray<FString> Expected;
				// The build refund depends on bCheckCost: half of 100 wood and half of the lock's
				// 4 metal.
				if (bAdapter && bCheckCost)
				{
					Expected.Add(TEXT("Wood=50 Metal=2"));
				}
				// The stock depends on its own switch and not on bCheckCost, so free building
				// still returns what was stored. It comes back in full, without the refund share.
				if (bAdapter && bRefundStored)
				{
					Expected.Add(TEXT("Wood=30 Stone=5"));
				}
				// The build refund comes before the stock, and the two are not merged: wood
				// appears as 50 and again as 30.
				EXPECT_EQ(Lines(Recording->AddRequests), FString::Join(Expected, TEXT(" ")));
				// The cupboard is reported first and its lock second, both with the demolished
				// reason.
				EXPECT_EQ(Listener->RemovedIds, (TArray<int32>{ WardId, LockId }));
				EXPECT_EQ(Listener->Reasons, (TArray<ETavrinPieceEventType>{ ETavrinPieceEventType::Demolished, ETavrinPieceEventType::Demolished }));
				EXPECT_EQ(Base->GetPieceCount(), 0);
				EXPECT_FALSE(IsValid(Ward));
				EXPECT_FALSE(IsValid(Lock));
			}
		}
	}
}

// The permission check has to come before the stock is taken out; otherwise a refused stranger
// could empty the cupboard or have its content handed to him.
TEST_F(TavrinToolActions, ARefusedCupboardDemolishKeepsItsStock)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	Ward->AddStored(Wood, 30);
	Stock(0);
	EXPECT_EQ(Subsystem->ServerDemolish(Building, Ward->GetPieceId(), ContextFor(Who(TEXT("Stranger")), nullptr, Inventory)), ETavrinResult::NoPermission);
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Wood=30"));
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty());
}

// Blueprint graphs bind to these functions by name and parameter, so a rename or a changed
// signature fails here before it breaks them.
TEST_F(TavrinToolActions, TheToolFunctionsAreReflectedWithTheirFlagsAndParameters)
{
	const UClass* Class = UTavrinBuildingSubsystem::StaticClass();
	const struct
	{
		const TCHAR* Name;
		// Flags that must be present; the check accepts further ones.
		EFunctionFlags Flags;
		TArray<FString> Parameters;
	} Functions[] = {
		{ TEXT("CheckAction"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const | FUNC_HasOutParms), { TEXT("Mode"), TEXT("Building"), TEXT("PieceId"), TEXT("TargetTier"), TEXT("Context"), TEXT("OutCost"), TEXT("ReturnValue") } },
		{ TEXT("GetRepairCost"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const), { TEXT("Building"), TEXT("PieceId"), TEXT("ReturnValue") } },
		{ TEXT("GetDemolishRefund"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Const), { TEXT("Building"), TEXT("PieceId"), TEXT("ReturnValue") } },
	};
	for (const auto& Function : Functions)
	{
		const UFunction* Found = Class->FindFunctionByName(FName(Function.Name));
		ASSERT_NE(Found, nullptr) << Function.Name;
		EXPECT_TRUE(Found->HasAllFunctionFlags(Function.Flags)) << Function.Name;
		TArray<FString> Parameters;
		// The iterator yields the parameters in declaration order with the return value last, so a
		// change of order fails as well.
		for (TFieldIterator<FProperty> It(Found); It; ++It)
		{
			Parameters.Add(It->GetName());
		}
		EXPECT_EQ(Parameters, Function.Parameters) << Function.Name;
	}
	// Not found by reflection means not callable from a Blueprint: charging and demolishing stay
	// in the hands of native code.
	for (const TCHAR* Native : { TEXT("ScaleCost"), TEXT("ServerRepair"), TEXT("ServerDemolish") })
	{
		EXPECT_EQ(Class->FindFunctionByName(FName(Native)), nullptr) << Native << " stays native";
	}
}

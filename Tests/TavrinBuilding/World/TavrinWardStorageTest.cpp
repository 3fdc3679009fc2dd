// The cupboard's stock: storing and taking out, deposits from and withdrawals into a player's
// inventory, stocking up for the upkeep, and counts at the int32 limits, where nothing may wrap and
// nothing taken from a player may be dropped.
#include "CoreMinimal.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinWardTest;

namespace
{
	// Moves items between a cupboard placed anew for each test and the fixture's inventory, then
	// compares the counts left on both sides, so that an item lost or doubled on the way shows up.
	// AddStored and RemoveStored change the stock directly, while Act sends a request through
	// PerformAction, which checks it and talks to the inventory. Room, bFree and BonusOnArrival on
	// the inventory decide how a delivery ends, and MaxStoredPerItem limits what the cupboard
	// accepts.
	class TavrinWardStorage : public FWardTest
	{
	protected:
		ATavrinWard* Ward = nullptr;
		// The short Act acts as this player. A newly placed cupboard lets this id withdraw without
		// a call to Authorize, while the id Stranger is refused.
		const FTavrinBuilderId Owner = Who(TEXT("Owner"));

		void SetUp() override
		{
			FWardTest::SetUp();
			Ward = PlaceWard();
			// A fatal failure in SetUp makes gtest skip the test body, so the tests use Ward
			// without checking it again.
			ASSERT_NE(Ward, nullptr);
		}

		ETavrinResult Act(ETavrinWardAction Action, FName ItemId, int32 Count, const FTavrinBuilderId& By)
		{
			return Ward->PerformAction(By, nullptr, Inventory, Action, ItemId, Count);
		}

		ETavrinResult Act(ETavrinWardAction Action, FName ItemId, int32 Count)
		{
			return Act(Action, ItemId, Count, Owner);
		}

		// Takes the rates per day as a braced list and hands them to the cupboard as one map.
		void SetRates(std::initializer_list<TPair<FName, float>> Rates)
		{
			TMap<FName, float> Map;
			for (const TPair<FName, float>& Rate : Rates)
			{
				Map.Add(Rate.Key, Rate.Value);
			}
			Ward->SetUpkeep(Map, 1);
		}
	};
}

TEST_F(TavrinWardStorage, StoresOneEntryPerItemAndForgetsItemsTakenOutWhole)
{
	EXPECT_EQ(Ward->AddStored(Wood, 5), 5);
	EXPECT_EQ(Ward->AddStored(Stone, 2), 2);
	// Both calls return the number of items really moved. This one joins the first Wood entry, so
	// Wood reads 8 and keeps its place before Stone.
	EXPECT_EQ(Ward->AddStored(Wood, 3), 3);
	EXPECT_EQ(Ward->AddStored(Wood, 0), 0);
	EXPECT_EQ(Ward->AddStored(Wood, -4), 0);
	EXPECT_EQ(Ward->AddStored(NAME_None, 4), 0);
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Wood=8 Stone=2"));

	EXPECT_EQ(Ward->RemoveStored(Wood, 0), 0);
	EXPECT_EQ(Ward->RemoveStored(FName(TEXT("Metal")), 1), 0);
	EXPECT_EQ(Ward->RemoveStored(Wood, 3), 3);
	// Only 5 of the 8 are left after the 3 above. Taking them removes the entry itself rather than
	// leaving one with a count of 0.
	EXPECT_EQ(Ward->RemoveStored(Wood, 50), 5);
	EXPECT_EQ(Lines(Ward->GetStored()), TEXT("Stone=2"));
	EXPECT_EQ(Ward->GetStoredCount(Wood), 0);

	Ward->MaxStoredPerItem = 10;
	// 2 are held under a cap of 10, so 8 of the 20 go in.
	EXPECT_EQ(Ward->AddStored(Stone, 20), 8) << "up to the cap";
	EXPECT_EQ(Ward->AddStored(Stone, 1), 0);
	Ward->ClearStored();
	EXPECT_TRUE(Ward->GetStored().IsEmpty());
}

TEST_F(TavrinWardStorage, DepositTakesOnlyWhatTheCapLeavesRoomFor)
{
	Ward->MaxStoredPerItem = 10;
	Ward->AddStored(Wood, 8);
	Inventory->Counts.Add(Wood, 20);
	// Anyone may deposit.
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, Wood, 5, Who(TEXT("Stranger"))), ETavrinResult::Ok);
	// 8 held and a cap of 10 leave room for 2, so 2 of the 5 requested leave the player: 20
	// becomes 18.
	EXPECT_EQ(Ward->GetStoredCount(Wood), 10);
	EXPECT_EQ(Inventory->CountOf(Wood), 18);

	// With the cupboard full, the deposit has to stop before RemoveItems; items taken first would
	// have nowhere to go.
	const int32 Requests = Inventory->RemoveRequests.Num();
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, Wood, 5), ETavrinResult::CannotAfford);
	EXPECT_EQ(Inventory->RemoveRequests.Num(), Requests) << "nothing is asked of the player";
	EXPECT_EQ(Inventory->CountOf(Wood), 18);
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, Stone, 5), ETavrinResult::CannotAfford) << "none in the inventory";
}

TEST_F(TavrinWardStorage, DepositAndWithdrawRefuseMissingAdaptersCountsAndItems)
{
	Ward->AddStored(Wood, 10);
	Inventory->Counts.Add(Wood, 10);
	// A missing item id is an invalid request for a deposit, but for a withdrawal it is just an
	// item with no stock, hence CannotAfford. The stranger's row also has a zero count and no
	// adapter, so NoPermission shows which check comes first.
	const struct
	{
		const char* Name;
		ETavrinWardAction Action;
		FName ItemId;
		int32 Count;
		bool bAdapter;
		FTavrinBuilderId By;
		ETavrinResult Expected;
	} Cases[] = {
		{ "deposit 0", ETavrinWardAction::Deposit, Wood, 0, true, Owner, ETavrinResult::InvalidRequest },
		{ "deposit -5", ETavrinWardAction::Deposit, Wood, -5, true, Owner, ETavrinResult::InvalidRequest },
		{ "deposit INT32_MIN", ETavrinWardAction::Deposit, Wood, MIN_int32, true, Owner, ETavrinResult::InvalidRequest },
		{ "deposit without item", ETavrinWardAction::Deposit, NAME_None, 5, true, Owner, ETavrinResult::InvalidRequest },
		{ "deposit without adapter", ETavrinWardAction::Deposit, Wood, 5, false, Owner, ETavrinResult::InvalidRequest },
		{ "withdraw 0", ETavrinWardAction::Withdraw, Wood, 0, true, Owner, ETavrinResult::InvalidRequest },
		{ "withdraw -5", ETavrinWardAction::Withdraw, Wood, -5, true, Owner, ETavrinResult::InvalidRequest },
		{ "withdraw INT32_MIN", ETavrinWardAction::Withdraw, Wood, MIN_int32, true, Owner, ETavrinResult::InvalidRequest },
		{ "withdraw without adapter", ETavrinWardAction::Withdraw, Wood, 5, false, Owner, ETavrinResult::InvalidRequest },
		{ "withdraw by a stranger: rights first", ETavrinWardAction::Withdraw, Wood, 0, false, Who(TEXT("Stranger")), ETavrinResult::NoPermission },
		{ "withdraw of an item not stored", ETavrinWardAction::Withdraw, Stone, 5, true, Owner, ETavrinResult::CannotAfford },
		{ "withdraw without item", ETavrinWardAction::Withdraw, NAME_None, 5, true, Owner, ETavrinResult::CannotAfford },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Ward->PerformAction(Case.By, nullptr, Case.bAdapter ? Inventory : nullptr, Case.Action, Case.ItemId, Case.Count), Case.Expected) << Case.Name;
		EXPECT_EQ(Ward->GetStoredCount(Wood), 10) << Case.Name;
		EXPECT_EQ(Inventory->CountOf(Wood), 10) << Case.Name;
	}
	// No refusal may reach the inventory at all, not even with a request that it turns down.
	EXPECT_TRUE(Inventory->RemoveRequests.IsEmpty());
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty());
}

TEST_F(TavrinWardStorage, WithdrawKeepsWhatDidNotArrive)
{
	Ward->AddStored(Wood, 100);
	Inventory->Counts.Add(Wood, 7);
	Inventory->Room = 30;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 50), ETavrinResult::Ok);
	// The arrival is the inventory's count after the delivery less the count before it: 37 - 7 =
	// 30. Of the 50 taken from the stock 20 return, and 100 - 50 + 20 leaves 70.
	EXPECT_EQ(Inventory->CountOf(Wood), 37);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 70) << "the 20 that did not fit are back";

	Inventory->Room = 0;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 50), ETavrinResult::InventoryFull);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 70) << "all 50 are back";
	EXPECT_EQ(Inventory->CountOf(Wood), 37);
}

TEST_F(TavrinWardStorage, WithdrawPutsBackWhatDidNotArriveEvenAboveACapLoweredSince)
{
	Ward->AddStored(Wood, 50);
	// The withdrawal first empties the stock. Putting the items back under the cap of 10 would
	// keep 10 and lose 40, so the return must ignore the cap.
	Ward->MaxStoredPerItem = 10;
	Inventory->Room = 0;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 50), ETavrinResult::InventoryFull);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 50) << "none of the player's items is lost";
}

TEST_F(TavrinWardStorage, WithdrawInAFreeModeTrustsTheAdapter)
{
	Ward->AddStored(Wood, 20);
	// In a free mode the count is no measure of what arrived, so nothing is put back: 20 - 15
	// leaves 5, although Room lets nothing in.
	Inventory->bFree = true;
	Inventory->Room = 0;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 15), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 5) << "what the free inventory did not take is gone";
	EXPECT_EQ(Inventory->AddRequests.Num(), 1);
}

TEST_F(TavrinWardStorage, FillStocksUpForTheFillDaysFromTheInventory)
{
	// No rates: nothing to fill, and that is fine.
	EXPECT_EQ(Act(ETavrinWardAction::Fill, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Act(ETavrinWardAction::TestFill, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_TRUE(Ward->GetStored().IsEmpty());

	// 7 days of 2.5 Wood is 18; 7 of 1 Stone is 7.
	SetRates({ { Wood, 2.5f }, { Stone, 1.0f } });
	// With 3 held, Fill needs 15 more to reach 18, and the player's 100 become 85. It answers Ok
	// when at least one item moved, even though Stone is missing.
	Ward->AddStored(Wood, 3);
	Inventory->Counts.Add(Wood, 100);
	EXPECT_EQ(Act(ETavrinWardAction::Fill, NAME_None, 0, Who(TEXT("Stranger"))), ETavrinResult::Ok) << "Wood at least";
	EXPECT_EQ(Ward->GetStoredCount(Wood), 18);
	EXPECT_EQ(Ward->GetStoredCount(Stone), 0);
	EXPECT_EQ(Inventory->CountOf(Wood), 85);
	EXPECT_EQ(Act(ETavrinWardAction::Fill, NAME_None, 0), ETavrinResult::CannotAfford) << "no Stone to take";
	EXPECT_EQ(Ward->PerformAction(Owner, nullptr, nullptr, ETavrinWardAction::Fill, NAME_None, 0), ETavrinResult::CannotAfford) << "no adapter";

	// TestFill makes the stock up without an inventory, so a null adapter is fine here, while Fill
	// has nothing to take from.
	EXPECT_EQ(Ward->PerformAction(Owner, nullptr, nullptr, ETavrinWardAction::TestFill, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Stone), 7);
	EXPECT_EQ(Act(ETavrinWardAction::TestFill, NAME_None, 0), ETavrinResult::CannotAfford) << "already full";
}

TEST_F(TavrinWardStorage, FillTakesNoMoreThanTheCapAndNothingWithoutAnItemId)
{
	// 7 days of 10 Wood is 70, but the cap stops the stock at 25. The entry without an id has to
	// be skipped before the inventory is asked, because AddStored refuses NAME_None and items
	// taken for it would be lost.
	SetRates({ { Wood, 10.0f }, { NAME_None, 5.0f } });
	Ward->MaxStoredPerItem = 25;
	Inventory->Counts.Add(Wood, 100);
	Inventory->Counts.Add(NAME_None, 100);
	EXPECT_EQ(Act(ETavrinWardAction::Fill, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 25);
	EXPECT_EQ(Inventory->CountOf(Wood), 75) << "only what the cupboard can hold is taken";
	EXPECT_EQ(Inventory->CountOf(NAME_None), 100) << "an item without id is never taken";
}

TEST_F(TavrinWardStorage, CountsAtTheInt32LimitsNeverWrapAndNothingTakenIsDropped)
{
	EXPECT_EQ(Ward->AddStored(Wood, MAX_int32), MAX_int32);
	EXPECT_EQ(Ward->AddStored(Wood, 1), 0);
	EXPECT_EQ(Ward->GetStoredCount(Wood), MAX_int32);
	EXPECT_EQ(Ward->AddStored(Stone, MAX_int32), MAX_int32);
	// The total needs int64: two full stocks make 4294967294, about twice what int32 holds.
	EXPECT_EQ(Ward->GetStoredTotal(), int64(MAX_int32) * 2);

	// Deposit: the room under the int32 limit bounds what is taken.
	Ward->RemoveStored(Wood, 10);
	Inventory->Counts.Add(Wood, MAX_int32);
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, Wood, MAX_int32), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Wood), MAX_int32);
	// Removing 10 made room for just 10, so the player loses 10 and not the full amount requested.
	EXPECT_EQ(Inventory->CountOf(Wood), int64(MAX_int32) - 10);
	EXPECT_EQ(Act(ETavrinWardAction::Deposit, Wood, MAX_int32), ETavrinResult::CannotAfford);
	EXPECT_EQ(Inventory->CountOf(Wood), int64(MAX_int32) - 10);

	// Withdraw: bounded by the stock; the whole stock arrives.
	Inventory->Counts.Empty();
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, MAX_int32), ETavrinResult::Ok);
	EXPECT_EQ(Inventory->CountOf(Wood), MAX_int32);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 0);

	// Fill: a rate of 1e30 a day wants more than any count; the stock stops at the limit.
	SetRates({ { Stone, 1.0e30f } });
	// This leaves room for 5, and 5 is all that Fill may take. The 7e30 wanted must be limited
	// before it becomes an integer, since converting a float outside the integer's range is
	// undefined in C++.
	Ward->RemoveStored(Stone, 5);
	Inventory->Counts.Add(Stone, MAX_int32);
	EXPECT_EQ(Act(ETavrinWardAction::Fill, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Stone), MAX_int32);
	EXPECT_EQ(Inventory->CountOf(Stone), int64(MAX_int32) - 5);
	EXPECT_EQ(Act(ETavrinWardAction::TestFill, NAME_None, 0), ETavrinResult::CannotAfford);
	EXPECT_EQ(Ward->GetStoredCount(Stone), MAX_int32);
}

TEST_F(TavrinWardStorage, WithdrawMeasuresArrivalsBeyondTheInt32Range)
{
	// An inventory in debt that merges a huge stack on arrival: its counts go from INT32_MIN to
	// INT32_MAX, a difference no int32 holds.
	Ward->AddStored(Wood, 5);
	Inventory->Counts.Add(Wood, MIN_int32);
	// The difference between the two counts is 4294967295. Held in an int32 it would wrap to -1,
	// look as if nothing had arrived, and put the 5 back in the stock although the player has
	// them.
	Inventory->BonusOnArrival = int64(MAX_int32) * 4;
	EXPECT_EQ(Act(ETavrinWardAction::Withdraw, Wood, 5), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 0) << "all 5 arrived";
}

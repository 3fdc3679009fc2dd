// The cupboard requests a player makes on the server: the list, the deposits and withdrawals, and
// stocking up for the upkeep. Values arrive as the client sent them, so every count and action is
// checked here; a refused request changes nothing.
#include "World/TavrinWard.h"

#include "Player/TavrinCostAdapter.h"

namespace
{
	TArray<FTavrinItemCost> OneLine(FName ItemId, int32 Count)
	{
		TArray<FTavrinItemCost> Lines;
		FTavrinItemCost& Line = Lines.AddDefaulted_GetRef();
		Line.ItemId = ItemId;
		Line.Count = Count;
		return Lines;
	}
}

ETavrinResult ATavrinWard::PerformAction(const FTavrinBuilderId& Who, AActor* Builder, UTavrinCostAdapter* CostAdapter, ETavrinWardAction Action, FName ItemId, int32 Count)
{
	// The fitted lock shuts a player out of everything, whatever he asks.
	if (IsBlockedByLock(Who))
	{
		return ETavrinResult::NoPermission;
	}
	switch (Action)
	{
	case ETavrinWardAction::Authorize:
		if (!bAnyoneCanAuthorize && !IsAuthorized(Who))
		{
			return ETavrinResult::NoPermission;
		}
		if (!Who.PlayerId.IsEmpty())
		{
			Authorize(Who.PlayerId);
		}
		return ETavrinResult::Ok;
	case ETavrinWardAction::Deauthorize:
		// A player can always take himself off the list.
		Deauthorize(Who.PlayerId);
		return ETavrinResult::Ok;
	case ETavrinWardAction::ClearList:
		if (!IsAuthorized(Who))
		{
			return ETavrinResult::NoPermission;
		}
		ClearAuthorized();
		return ETavrinResult::Ok;
	case ETavrinWardAction::Deposit:
		return Deposit(Builder, CostAdapter, ItemId, Count);
	case ETavrinWardAction::Withdraw:
		return Withdraw(Who, Builder, CostAdapter, ItemId, Count);
	case ETavrinWardAction::Fill:
		return Fill(Builder, CostAdapter, false);
	case ETavrinWardAction::TestFill:
		return Fill(Builder, CostAdapter, true);
	default:
		return ETavrinResult::InvalidRequest;
	}
}

ETavrinResult ATavrinWard::Deposit(AActor* Builder, UTavrinCostAdapter* CostAdapter, FName ItemId, int32 Count)
{
	if (!CostAdapter || Count <= 0 || ItemId.IsNone())
	{
		return ETavrinResult::InvalidRequest;
	}
	// Only what the stock can hold is taken from the player, so nothing is taken and then dropped.
	const int64 Have = CostAdapter->GetItemCount(Builder, ItemId);
	const int64 Taken = FMath::Min3(Have, int64(Count), GetRoomFor(ItemId));
	if (Taken < 1)
	{
		return ETavrinResult::CannotAfford;
	}
	if (!CostAdapter->RemoveItems(Builder, OneLine(ItemId, int32(Taken))))
	{
		return ETavrinResult::CannotAfford;
	}
	AddStored(ItemId, int32(Taken));
	return ETavrinResult::Ok;
}

ETavrinResult ATavrinWard::Withdraw(const FTavrinBuilderId& Who, AActor* Builder, UTavrinCostAdapter* CostAdapter, FName ItemId, int32 Count)
{
	if (!IsAuthorized(Who))
	{
		return ETavrinResult::NoPermission;
	}
	if (!CostAdapter || Count < 1)
	{
		return ETavrinResult::InvalidRequest;
	}
	const int32 Removed = RemoveStored(ItemId, Count);
	if (Removed < 1)
	{
		return ETavrinResult::CannotAfford;
	}
	const int64 Before = CostAdapter->GetItemCount(Builder, ItemId);
	CostAdapter->AddItems(Builder, OneLine(ItemId, Removed));
	if (CostAdapter->IsFree(Builder))
	{
		return ETavrinResult::Ok;
	}
	// In 64 bits: a foreign inventory may answer anything, and the difference of two int32 counts
	// does not fit one.
	const int64 Arrived = int64(CostAdapter->GetItemCount(Builder, ItemId)) - Before;
	const int32 Kept = Arrived < 0 ? 0 : int32(FMath::Min(Arrived, int64(Removed)));
	if (Kept < Removed)
	{
		// Back without the per-item cap: the stock held them a moment ago, even when it stands
		// above a cap lowered since or a count loaded from a save.
		AddToStock(ItemId, Removed - Kept, 0);
	}
	return Kept >= 1 ? ETavrinResult::Ok : ETavrinResult::InventoryFull;
}

ETavrinResult ATavrinWard::Fill(AActor* Builder, UTavrinCostAdapter* CostAdapter, bool bTestResources)
{
	bool bAnyFilled = false;
	for (const TPair<FName, float>& Rate : UpkeepRates)
	{
		const int64 Want = int64(CeilToCount(Rate.Value * FillDays)) - GetStoredCount(Rate.Key);
		// An item without id could be taken from the player but never stored.
		if (Want <= 0 || Rate.Key.IsNone())
		{
			continue;
		}
		if (bTestResources)
		{
			bAnyFilled |= AddStored(Rate.Key, int32(Want)) > 0;
			continue;
		}
		if (!CostAdapter)
		{
			continue;
		}
		const int64 Have = CostAdapter->GetItemCount(Builder, Rate.Key);
		const int64 Taken = FMath::Min3(Have, Want, GetRoomFor(Rate.Key));
		if (Taken >= 1 && CostAdapter->RemoveItems(Builder, OneLine(Rate.Key, int32(Taken))))
		{
			AddStored(Rate.Key, int32(Taken));
			bAnyFilled = true;
		}
	}
	return (!bAnyFilled && UpkeepRates.Num() > 0) ? ETavrinResult::CannotAfford : ETavrinResult::Ok;
}

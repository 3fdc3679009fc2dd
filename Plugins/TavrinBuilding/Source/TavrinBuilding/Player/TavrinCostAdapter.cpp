#include "Player/TavrinCostAdapter.h"

#include "GameFramework/Actor.h"

// The base charges nothing and owns nothing: every count is 0, so only an empty cost is affordable.

FText UTavrinCostAdapter::GetItemName_Implementation(FName ItemId) const
{
	return FText::FromName(ItemId);
}

bool UTavrinCostAdapter::IsFree_Implementation(AActor* /*Builder*/) const
{
	return false;
}

void UTavrinCostAdapter::AddItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& /*Items*/)
{
}

bool UTavrinCostAdapter::RemoveItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& /*Items*/)
{
	return false;
}

int32 UTavrinCostAdapter::GetItemCount_Implementation(AActor* /*Builder*/, FName /*ItemId*/) const
{
	return 0;
}

bool UTavrinCostAdapter::CanAfford(AActor* Builder, const TArray<FTavrinItemCost>& Items) const
{
	if (IsFree(Builder))
	{
		return true;
	}
	// Summed in 64 bits so that lines near the int32 limit cannot wrap into an affordable total.
	// Costs name a few items: their sums stay off the heap, since counts are asked every frame.
	TArray<TPair<FName, int64>, TInlineAllocator<8>> Needed;
	for (const FTavrinItemCost& Line : Items)
	{
		if (Line.ItemId.IsNone() || Line.Count <= 0)
		{
			continue;
		}
		TPair<FName, int64>* Entry = Needed.FindByPredicate([&Line](const TPair<FName, int64>& Each)
		{
			return Each.Key == Line.ItemId;
		});
		if (Entry)
		{
			Entry->Value += Line.Count;
		}
		else
		{
			Needed.Emplace(Line.ItemId, Line.Count);
		}
	}
	for (const TPair<FName, int64>& Entry : Needed)
	{
		if (static_cast<int64>(GetItemCount(Builder, Entry.Key)) < Entry.Value)
		{
			return false;
		}
	}
	return true;
}

bool UTavrinCostAdapter::Pay(AActor* Builder, const TArray<FTavrinItemCost>& Items)
{
	if (IsFree(Builder))
	{
		return true;
	}
	if (!CanAfford(Builder, Items))
	{
		return false;
	}
	TArray<FTavrinItemCost> Lines;
	for (const FTavrinItemCost& Line : Items)
	{
		if (!Line.ItemId.IsNone() && Line.Count > 0)
		{
			Lines.Add(Line);
		}
	}
	return Lines.Num() == 0 || RemoveItems(Builder, Lines);
}

/*
 * Keeps item counts in a map for two inventories: one adds and removes whole cost lists, the other
 * handles a single item by name.
 */
#include "InventoryBenchmarkTypes.h"

void UBenchInterfaceInventory::TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	for (const FTavrinItemCost& Line : Items)
	{
		Counts.FindOrAdd(Line.ItemId) += Line.Count;
	}
}

bool UBenchInterfaceInventory::TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	for (const FTavrinItemCost& Line : Items)
	{
		// All lines are checked before the second loop subtracts, so a shortfall found here leaves
		// Counts untouched.
		if (TavrinGetItemCount_Implementation(Line.ItemId) < Line.Count)
		{
			return false;
		}
	}
	for (const FTavrinItemCost& Line : Items)
	{
		Counts.FindOrAdd(Line.ItemId) -= Line.Count;
	}
	return true;
}

int32 UBenchInterfaceInventory::TavrinGetItemCount_Implementation(FName ItemId) const
{
	const int32* Held = Counts.Find(ItemId);
	return Held ? *Held : 0;
}

int32 UBenchNamedInventory::GetItemCountById(FName ItemId) const
{
	const int32* Held = Counts.Find(ItemId);
	return Held ? *Held : 0;
}

int32 UBenchNamedInventory::RemoveItemById(FName ItemId, int32 Count)
{
	int32& Held = Counts.FindOrAdd(ItemId);
	// Takes no more than is held: asking for 5 with 3 held removes 3 and returns 3.
	const int32 Removed = FMath::Min(Count, Held);
	Held -= Removed;
	return Removed;
}

int32 UBenchNamedInventory::AddItemById(FName ItemId, int32 Count)
{
	Counts.FindOrAdd(ItemId) += Count;
	return Count;
}

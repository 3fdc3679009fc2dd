/*
 * Supplies inventories of different shapes for tests of how the building code finds and calls one.
 * One implements the inventory interface, while the others offer functions with the same three
 * names but differ in id type, parameters or return type. The fakes write their calls as text into
 * Calls, so a test can tell which function was reached and with which arguments. A pawn with a
 * resource component covers the case of built-in resources.
 */
#include "InventoryTestTypes.h"

#include "Components/SceneComponent.h"

namespace
{
	FString Lines(const TArray<FTavrinItemCost>& Items)
	{
		FString Text;
		for (const FTavrinItemCost& Line : Items)
		{
			// The comma depends on whether Text is still empty, so 5 Wood and 2 Stone become
			// "Wood=5,Stone=2" and an empty list becomes "".
			Text += FString::Printf(TEXT("%s%s=%d"), Text.IsEmpty() ? TEXT("") : TEXT(","), *Line.ItemId.ToString(), Line.Count);
		}
		return Text;
	}
}

void UFakeInterfaceInventory::TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	Calls.Add(TEXT("Add:") + Lines(Items));
}

bool UFakeInterfaceInventory::TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	Calls.Add(TEXT("Remove:") + Lines(Items));
	// The result is whatever the test set. No stock is kept here, so nothing is taken in either
	// case.
	return bRemoveSucceeds;
}

int32 UFakeInterfaceInventory::TavrinGetItemCount_Implementation(FName ItemId) const
{
	// Count queries are logged from a const method as well, so a test sees reads in sequence with
	// changes.
	Calls.Add(TEXT("Count:") + ItemId.ToString());
	return Answer;
}

int32 UFakeNamedInventory::GetItemCountById(FName ItemId) const
{
	Calls.Add(TEXT("Count:") + ItemId.ToString());
	const int32* Held = Counts.Find(ItemId);
	return Held ? *Held : 0;
}

int32 UFakeNamedInventory::RemoveItemById(FName ItemId, int32 Count)
{
	Calls.Add(FString::Printf(TEXT("Remove:%s=%d"), *ItemId.ToString(), Count));
	int32& Held = Counts.FindOrAdd(ItemId);
	// Removes what is there and returns that amount: asking for 5 with 3 held returns 3 and leaves
	// 0. An unknown item gains an entry of 0 and returns 0.
	const int32 Removed = FMath::Min(Count, Held);
	Held -= Removed;
	return Removed;
}

int32 UFakeNamedInventory::AddItemById(FName ItemId, int32 Count)
{
	Calls.Add(FString::Printf(TEXT("Add:%s=%d"), *ItemId.ToString(), Count));
	Counts.FindOrAdd(ItemId) += Count;
	return Count;
}

int32 UFakeNamedInventoryWithStringIds::GetItemCountById(const FString& ItemId) const
{
	Calls.Add(TEXT("Count:") + ItemId);
	// A fixed answer that depends on no stored stock, so a caller that takes this number has
	// really called the function with string ids.
	return 1000;
}

int32 UFakeNamedInventoryWithStringIds::RemoveItemById(const FString& ItemId, int32 Count)
{
	Calls.Add(FString::Printf(TEXT("Remove:%s=%d"), *ItemId, Count));
	return Count;
}

int32 UFakeNamedInventoryWithStringIds::AddItemById(const FString& ItemId, int32 Count)
{
	Calls.Add(FString::Printf(TEXT("Add:%s=%d"), *ItemId, Count));
	return Count;
}

int32 UFakeNamedInventoryWithoutCounts::GetItemCountById(FName ItemId) const
{
	Calls.Add(TEXT("Count:") + ItemId.ToString());
	return 1000;
}

// Takes no count, and its return value of 1000 says nothing about how many were asked for.
int32 UFakeNamedInventoryWithoutCounts::RemoveItemById(FName ItemId)
{
	Calls.Add(TEXT("Remove:") + ItemId.ToString());
	return 1000;
}

int32 UFakeNamedInventoryWithoutCounts::AddItemById(FName ItemId)
{
	Calls.Add(TEXT("Add:") + ItemId.ToString());
	return 1000;
}

// Returns a bool where the other fakes return a number, and needs a second name besides the item.
bool UFakeNamedInventoryOfOtherLayout::GetItemCountById(FName ItemId, FName Bag) const
{
	Calls.Add(FString::Printf(TEXT("Count:%s/%s"), *ItemId.ToString(), *Bag.ToString()));
	return true;
}

// Count comes before the item id here, but the log puts the item first: count 5, Wood, slot 2
// gives "Remove:Wood=5/2".
int32 UFakeNamedInventoryOfOtherLayout::RemoveItemById(int32 Count, FName ItemId, int32 Slot)
{
	Calls.Add(FString::Printf(TEXT("Remove:%s=%d/%d"), *ItemId.ToString(), Count, Slot));
	return Count;
}

// A name sits between the item and the count, so arguments passed by position as item and count
// would not fit. Wood, bag Main, count 5, slot 2 logs "Add:Wood=5/Main/2".
int32 UFakeNamedInventoryOfOtherLayout::AddItemById(FName ItemId, FName Bag, int32 Count, int32 Slot)
{
	Calls.Add(FString::Printf(TEXT("Add:%s=%d/%s/%d"), *ItemId.ToString(), Count, *Bag.ToString(), Slot));
	return Count;
}

AInventoryTestPawn::AInventoryTestPawn()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	Resources = CreateDefaultSubobject<UTavrinResourceComponent>(TEXT("Resources"));
	Resources->StartingResources = {
		{ FName(TEXT("Wood")), 600 },
		{ FName(TEXT("Stone")), 300 },
		{ FName(TEXT("IronIngot")), 80 },
	};
}

AInventoryTestGameMode::AInventoryTestGameMode()
{
	DefaultPawnClass = AInventoryTestPawn::StaticClass();
}

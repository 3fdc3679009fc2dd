/*
 * Acts as an in-memory inventory that logs requests and can limit, or add to, what arrives.
 */
#include "FakeInventoryAdapter.h"

int64 UFakeInventoryAdapter::CountOf(FName ItemId) const
{
	const int64* Count = Counts.Find(ItemId);
	return Count ? *Count : 0;
}

bool UFakeInventoryAdapter::IsFree_Implementation(AActor* /*Builder*/) const
{
	return bFree;
}

int32 UFakeInventoryAdapter::GetItemCount_Implementation(AActor* /*Builder*/, FName ItemId) const
{
	// Counts are kept in 64 bits and clamped to the 32-bit answer, so 3000000000 is reported as
	// 2147483647 instead of wrapping.
	return int32(FMath::Clamp(CountOf(ItemId), int64(MIN_int32), int64(MAX_int32)));
}

void UFakeInventoryAdapter::AddItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& Items)
{
	for (const FTavrinItemCost& Line : Items)
	{
		AddRequests.Add(Line);
		int64 Arriving = FMath::Max(int64(Line.Count), int64(0));
		// A negative Room means no limit. With Room 5, lines of 3 and 4 bring in 3 and 2, leaving
		// Room at 0.
		if (Room >= 0)
		{
			Arriving = FMath::Min(Arriving, Room);
			Room -= Arriving;
		}
		if (Arriving > 0)
		{
			Counts.FindOrAdd(Line.ItemId) += Arriving + BonusOnArrival;
		}
	}
}

bool UFakeInventoryAdapter::RemoveItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& Items)
{
	RemoveRequests.Append(Items);
	// Checking comes before taking, so one short line leaves the counts untouched.
	for (const FTavrinItemCost& Line : Items)
	{
		if (CountOf(Line.ItemId) < Line.Count)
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

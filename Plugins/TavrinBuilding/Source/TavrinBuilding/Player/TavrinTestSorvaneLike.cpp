/*
 * A map-backed item store: adding and removing both create a missing entry at 0, while a count
 * query leaves the map unchanged.
 */
#include "Player/TavrinTestSorvaneLike.h"

namespace
{
	int32 Saturated(int64 Value)
	{
		return int32(FMath::Clamp<int64>(Value, MIN_int32, MAX_int32));
	}
}

UTavrinTestSorvaneLike::UTavrinTestSorvaneLike()
{
	PrimaryComponentTick.bCanEverTick = false;
}

int32 UTavrinTestSorvaneLike::AddItemById(FName ItemId, int32 Count)
{
	int32& Entry = Counts.FindOrAdd(ItemId);
	Entry = Saturated(int64(Entry) + int64(Count));
	return Count;
}

int32 UTavrinTestSorvaneLike::GetItemCountById(FName ItemId) const
{
	const int32* Entry = Counts.Find(ItemId);
	return Entry ? *Entry : 0;
}

int32 UTavrinTestSorvaneLike::RemoveItemById(FName ItemId, int32 Count)
{
	int32& Entry = Counts.FindOrAdd(ItemId);
	// With 3 held, a request for 5 takes 3, leaves 0 and answers 3.
	const int32 Removed = FMath::Min(Count, Entry);
	Entry = Saturated(int64(Entry) - int64(Removed));
	return Removed;
}

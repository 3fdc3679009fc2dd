/*
 * Answers the cost questions with constants, ignoring builder and items: free is true, removal
 * succeeds, and the count is FreeItemCount.
 */
#include "Player/TavrinCostAdapter_Free.h"

bool UTavrinCostAdapter_Free::IsFree_Implementation(AActor* /*Builder*/) const
{
	return true;
}

bool UTavrinCostAdapter_Free::RemoveItems_Implementation(AActor* /*Builder*/, const TArray<FTavrinItemCost>& /*Items*/)
{
	return true;
}

int32 UTavrinCostAdapter_Free::GetItemCount_Implementation(AActor* /*Builder*/, FName /*ItemId*/) const
{
	return FreeItemCount;
}

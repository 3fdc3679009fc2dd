// Stands in for the other product's inventory, which the automatic cost adapter reaches only
// through the three item functions it calls by name. Removing more than is held takes what there
// is and answers how much, which the adapter reads as a failed payment.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "TavrinTestSorvaneLike.generated.h"

UCLASS(Transient, HideDropdown)
class TAVRINBUILDING_API UTavrinTestSorvaneLike : public UActorComponent
{
	GENERATED_BODY()

public:
	UTavrinTestSorvaneLike();

	// Answers Count. There is no floor: a negative Count lowers the entry, below 0 too.
	UFUNCTION()
	int32 AddItemById(FName ItemId, int32 Count);

	UFUNCTION()
	int32 GetItemCountById(FName ItemId) const;

	// Takes the smaller of Count and what is held, and answers what it took.
	UFUNCTION()
	int32 RemoveItemById(FName ItemId, int32 Count);

	// Counts by item id; empty at start. Sums are made in 64 bits and held to the int32 range, so
	// that a count at the limit saturates instead of wrapping.
	TMap<FName, int32> Counts;
};

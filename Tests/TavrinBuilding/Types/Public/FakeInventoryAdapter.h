// An inventory that the test holds itself, behind the cost adapter: counts per item, a limit on
// what may still arrive (a full inventory), extra items on arrival (a foreign inventory that
// merges stacks and answers counts the building system did not cause), and a free-mode switch.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinCostAdapter.h"
#include "FakeInventoryAdapter.generated.h"

UCLASS()
class UFakeInventoryAdapter : public UTavrinCostAdapter
{
	GENERATED_BODY()

public:
	// Kept in 64 bits so that a test can stand an inventory beyond what an int32 count reports.
	TMap<FName, int64> Counts;

	// How many more items AddItems accepts in all; negative means no limit.
	int64 Room = -1;

	// Added to an item's count whenever some of it arrives.
	int64 BonusOnArrival = 0;

	bool bFree = false;

	// Every line RemoveItems and AddItems were handed, in call order.
	TArray<FTavrinItemCost> RemoveRequests;
	TArray<FTavrinItemCost> AddRequests;

	int64 CountOf(FName ItemId) const;

	virtual bool IsFree_Implementation(AActor* Builder) const override;
	virtual int32 GetItemCount_Implementation(AActor* Builder, FName ItemId) const override;
	virtual void AddItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
	virtual bool RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
};

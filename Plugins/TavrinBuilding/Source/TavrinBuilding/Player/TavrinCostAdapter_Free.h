// The adapter of free building: every builder can pay anything and nothing is taken.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinCostAdapter.h"
#include "TavrinCostAdapter_Free.generated.h"

UCLASS(EditInlineNew, DefaultToInstanced)
class TAVRINBUILDING_API UTavrinCostAdapter_Free : public UTavrinCostAdapter
{
	GENERATED_BODY()

public:
	// What every item counts: more than any cost asks, small enough to show.
	static constexpr int32 FreeItemCount = 999999;

	virtual bool IsFree_Implementation(AActor* Builder) const override;
	virtual bool RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
	virtual int32 GetItemCount_Implementation(AActor* Builder, FName ItemId) const override;
};

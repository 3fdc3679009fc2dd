// An inventory that building can take costs from, refund into and count: a game's own inventory
// takes part by implementing this, natively or in script, without deriving from framework classes.
// Callers reach it only through the Execute_ dispatchers, after testing that the object implements
// it.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Interface.h"
#include "Data/TavrinPieceRecords.h"
#include "TavrinInventoryInterface.generated.h"

UINTERFACE(BlueprintType)
class TAVRINBUILDING_API UTavrinInventoryInterface : public UInterface
{
	GENERATED_BODY()
};

class TAVRINBUILDING_API ITavrinInventoryInterface
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Inventory")
	void TavrinAddItems(const TArray<FTavrinItemCost>& Items);

	// True when every line was removed.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Inventory")
	bool TavrinRemoveItems(const TArray<FTavrinItemCost>& Items);

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Inventory")
	int32 TavrinGetItemCount(FName ItemId) const;
};

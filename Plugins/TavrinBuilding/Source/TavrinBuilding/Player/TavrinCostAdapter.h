// The seam through which the building system reads and changes a player's resources. A game plugs
// its own inventory in by subclassing (natively or in script); a builder component holds one
// instanced adapter, edited inline, and the settings name the class used when it holds none.
//
// Every caller, CanAfford and Pay included, goes through the reflected events, so that a script
// subclass's override is what the system sees.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Data/TavrinPieceRecords.h"
#include "TavrinCostAdapter.generated.h"

class AActor;

UCLASS(Abstract, Blueprintable, EditInlineNew, DefaultToInstanced)
class TAVRINBUILDING_API UTavrinCostAdapter : public UObject
{
	GENERATED_BODY()

public:
	// The text a cost line shows for the item.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Cost")
	FText GetItemName(FName ItemId) const;

	// Whether the builder pays nothing at all.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Cost")
	bool IsFree(AActor* Builder) const;

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Cost")
	void AddItems(AActor* Builder, const TArray<FTavrinItemCost>& Items);

	// True when every line was taken.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, Category = "Cost")
	bool RemoveItems(AActor* Builder, const TArray<FTavrinItemCost>& Items);

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Cost")
	int32 GetItemCount(AActor* Builder, FName ItemId) const;

	// Lines of one item are summed; lines without an id or with nothing to pay ask for nothing.
	UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Cost")
	bool CanAfford(AActor* Builder, const TArray<FTavrinItemCost>& Items) const;

	// Takes the lines as they stand, only when the whole cost is affordable.
	UFUNCTION(BlueprintCallable, Category = "Cost")
	bool Pay(AActor* Builder, const TArray<FTavrinItemCost>& Items);
};

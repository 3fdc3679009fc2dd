// Inventories the automatic cost adapter's benchmarks find: a native implementer of the inventory
// interface and another product's inventory offering its functions by name. Both hold one count
// per item, as a game's inventory would.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Player/TavrinInventoryInterface.h"
#include "InventoryBenchmarkTypes.generated.h"

UCLASS()
class UBenchInterfaceInventory : public UActorComponent, public ITavrinInventoryInterface
{
	GENERATED_BODY()

public:
	virtual void TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	virtual bool TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	virtual int32 TavrinGetItemCount_Implementation(FName ItemId) const override;

	TMap<FName, int32> Counts;
};

UCLASS()
class UBenchNamedInventory : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	int32 GetItemCountById(FName ItemId) const;

	UFUNCTION()
	int32 RemoveItemById(FName ItemId, int32 Count);

	UFUNCTION()
	int32 AddItemById(FName ItemId, int32 Count);

	TMap<FName, int32> Counts;
};

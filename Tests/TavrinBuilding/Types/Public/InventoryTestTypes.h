// Inventories of the kinds the automatic cost adapter looks for, each answering with counts of its
// own and recording what it was asked: a native implementer of the inventory interface, another
// product's inventory offering its item functions by name, two by-name inventories of the wrong
// shape, one whose functions take more parameters than the item and the count, and a pawn carrying a resource component for the multiplayer tests.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Player/TavrinInventoryInterface.h"
#include "Player/TavrinResourceComponent.h"
#include "InventoryTestTypes.generated.h"

UCLASS()
class UFakeInterfaceInventory : public UActorComponent, public ITavrinInventoryInterface
{
	GENERATED_BODY()

public:
	virtual void TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	virtual bool TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	virtual int32 TavrinGetItemCount_Implementation(FName ItemId) const override;

	// What every item counts; removals succeed while bRemoveSucceeds.
	int32 Answer = 0;
	bool bRemoveSucceeds = true;
	// "Add:Wood=30,Stone=5", "Remove:...", "Count:Wood", in call order.
	mutable TArray<FString> Calls;
};

// The other product's inventory: removing more than is held takes what there is and says how much.
UCLASS()
class UFakeNamedInventory : public UActorComponent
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
	mutable TArray<FString> Calls;
};

// The item is not passed as a name.
UCLASS()
class UFakeNamedInventoryWithStringIds : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	int32 GetItemCountById(const FString& ItemId) const;

	UFUNCTION()
	int32 RemoveItemById(const FString& ItemId, int32 Count);

	UFUNCTION()
	int32 AddItemById(const FString& ItemId, int32 Count);

	mutable TArray<FString> Calls;
};

// Adding and removing take no count.
UCLASS()
class UFakeNamedInventoryWithoutCounts : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	int32 GetItemCountById(FName ItemId) const;

	UFUNCTION()
	int32 RemoveItemById(FName ItemId);

	UFUNCTION()
	int32 AddItemById(FName ItemId);

	mutable TArray<FString> Calls;
};

// The item and the count stand among other parameters, and counting answers a bool.
UCLASS()
class UFakeNamedInventoryOfOtherLayout : public UActorComponent
{
	GENERATED_BODY()

public:
	UFUNCTION()
	bool GetItemCountById(FName ItemId, FName Bag) const;

	UFUNCTION()
	int32 RemoveItemById(int32 Count, FName ItemId, int32 Slot);

	UFUNCTION()
	int32 AddItemById(FName ItemId, FName Bag, int32 Count, int32 Slot);

	mutable TArray<FString> Calls;
};

// A player's pawn with the inventory games without one of their own use.
UCLASS()
class AInventoryTestPawn : public APawn
{
	GENERATED_BODY()

public:
	AInventoryTestPawn();

	UPROPERTY()
	UTavrinResourceComponent* Resources = nullptr;
};

UCLASS()
class AInventoryTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AInventoryTestGameMode();
};

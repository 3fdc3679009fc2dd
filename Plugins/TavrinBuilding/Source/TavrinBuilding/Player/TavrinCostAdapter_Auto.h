// The default cost adapter: it forwards to whatever inventory it finds on or around the builder.
// It keeps no state, because the builder's inventory may change between calls: every event looks
// for the inventory again.
//
// The builder's actor, its pawn and its controller (each followed by its components), then the
// player state with its components, are searched in that order, three times: for an object that
// implements the inventory interface (other than a resource component), then for one offering
// "GetItemCountById", "RemoveItemById" and "AddItemById" by name (another product's inventory), then
// for a resource component.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinCostAdapter.h"
#include "TavrinCostAdapter_Auto.generated.h"

UCLASS(EditInlineNew, DefaultToInstanced)
class TAVRINBUILDING_API UTavrinCostAdapter_Auto : public UTavrinCostAdapter
{
	GENERATED_BODY()

public:
	// Display form of the id: "IronIngot" reads "Iron Ingot".
	virtual FText GetItemName_Implementation(FName ItemId) const override;
	// Only without any inventory, and only when the settings let such a builder build for free.
	virtual bool IsFree_Implementation(AActor* Builder) const override;
	virtual void AddItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
	// A by-name inventory is asked for every line even after one falls short; what it took stays taken.
	virtual bool RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
	virtual int32 GetItemCount_Implementation(AActor* Builder, FName ItemId) const override;

protected:
	enum class EInventoryKind : uint8
	{
		None,
		Interface,
		ByName
	};

	struct FInventory
	{
		UObject* Object = nullptr;
		EInventoryKind Kind = EInventoryKind::None;
	};

	// Room for a player's actors and their usual components without a heap allocation per call.
	using FCandidates = TArray<UObject*, TInlineAllocator<32>>;

	static FInventory ResolveInventory(AActor* Builder);
	static void GatherInventoryCandidates(AActor* Builder, FCandidates& OutCandidates);
	// Skips an actor that is null, pending destruction or listed already, with its components.
	static void AddCandidateWithComponents(AActor* Candidate, FCandidates& OutCandidates);
	// Calls a by-name inventory function: the item goes to its first name parameter, the count (when
	// passed) to its first int32 parameter. A function without those is not called; 0 unless it
	// returns an int32.
	static int32 CallInventoryFunction(UObject* Object, FName FunctionName, FName ItemId, int32 Count, bool bPassCount);
};

// A simple inventory for games without one of their own: item counts held on the server, given
// their starting values when play begins there, and replicated to the owning player only (whose
// HUD and cost lines read them). The automatic cost adapter finds it on or around the builder.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/ActorComponent.h"
#include "Data/TavrinPieceRecords.h"
#include "Player/TavrinInventoryInterface.h"
#include "TavrinResourceComponent.generated.h"

UCLASS(ClassGroup = (Tavrin), meta = (BlueprintSpawnableComponent))
class TAVRINBUILDING_API UTavrinResourceComponent : public UActorComponent, public ITavrinInventoryInterface
{
	GENERATED_BODY()

public:
	UTavrinResourceComponent();

	// Given to the owner once, on the server, when play begins with no counts held yet.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Resources")
	TArray<FTavrinItemCost> StartingResources;

	// Display texts by item id, for scripts and widgets.
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Resources")
	TMap<FName, FText> DisplayNames;

	// Counts never go below 0 nor past the int32 maximum; None is never an item. Native calls make
	// no authority test: the framework makes them on the server only.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Resources")
	void AddResource(FName ItemId, int32 Count);

	// False, with nothing changed, when fewer than Count are held.
	UFUNCTION(BlueprintCallable, BlueprintAuthorityOnly, Category = "Resources")
	bool RemoveResource(FName ItemId, int32 Count);

	UFUNCTION(BlueprintPure, Category = "Resources")
	int32 GetResource(FName ItemId) const;

	UFUNCTION(BlueprintPure, Category = "Resources")
	const TArray<FTavrinItemCost>& GetResources() const { return Resources; }

	virtual void TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	// All or nothing: each line is checked alone against what is held before any is taken.
	virtual bool TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items) override;
	virtual int32 TavrinGetItemCount_Implementation(FName ItemId) const override;

	virtual void BeginPlay() override;
	virtual void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

protected:
	// One entry per item id in order of first addition; an entry that falls to 0 stays.
	UPROPERTY(Replicated)
	TArray<FTavrinItemCost> Resources;

private:
	// Counts change in 64 bits, so that no sum or negation of int32 counts can wrap.
	void ChangeCount(FName ItemId, int64 Delta);
};

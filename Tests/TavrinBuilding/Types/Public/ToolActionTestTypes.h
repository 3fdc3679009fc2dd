// Reflected stand-ins of the tool-action tests: a listener of the subsystem's repair event, and an
// inventory whose payment removes the piece being paid for, as a script adapter's side effects may.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Controller.h"
#include "Data/TavrinBuilding.h"
#include "FakeInventoryAdapter.h"
#include "ToolActionTestTypes.generated.h"

UCLASS()
class UToolActionListener : public UObject
{
	GENERATED_BODY()

public:
	// One line per event: "<piece id> by <instigator name or none>".
	TArray<FString> Repaired;

	UFUNCTION()
	void HandleRepaired(ATavrinBuilding* Building, int32 PieceId, AController* Instigator);
};

UCLASS()
class UPieceTakingAdapter : public UFakeInventoryAdapter
{
	GENERATED_BODY()

public:
	// Removed from its building while the payment is taken.
	ATavrinBuilding* Building = nullptr;
	int32 PieceToRemove = 0;

	virtual bool RemoveItems_Implementation(AActor* Builder, const TArray<FTavrinItemCost>& Items) override;
};

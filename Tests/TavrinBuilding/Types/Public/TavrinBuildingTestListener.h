// A script-like listener of a building's piece events, for tests that check what a listener sees
// and may do while the building broadcasts.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Data/TavrinBuilding.h"
#include "TavrinBuildingTestListener.generated.h"

UCLASS()
class UTavrinBuildingTestListener : public UObject
{
	GENERATED_BODY()

public:
	// One line per event: what the listener found in the building at that moment.
	TArray<FString> Journal;

	// Removed by the listener itself when it hears of the first removal; 0 for none.
	int32 PieceToRemove = 0;

	void Listen(ATavrinBuilding* Building);

	// Also journals additions, with every id the building holds and whether it can be found.
	void ListenForAdds(ATavrinBuilding* Building);

	UFUNCTION()
	void HandleRemoved(ATavrinBuilding* Building, int32 PieceId);

	UFUNCTION()
	void HandleChanged(ATavrinBuilding* Building, int32 PieceId);

	UFUNCTION()
	void HandleAdded(ATavrinBuilding* Building, int32 PieceId);
};

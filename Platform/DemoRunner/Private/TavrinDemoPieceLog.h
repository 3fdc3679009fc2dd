// What one machine's copy of a building reported through its piece events (added, changed,
// removed), so that the demonstration can show what each world saw happen and in which step.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Data/TavrinBuilding.h"
#include "TavrinDemoPieceLog.generated.h"


UCLASS(Transient)
class DEMORUNNER_API UTavrinDemoPieceLog : public UObject
{
	GENERATED_BODY()

public:
	// Starts listening to the building's three piece events.
	void Watch(ATavrinBuilding* Building);

	// The entries since the last call, as "added 3", "changed 7", "removed 12", in arrival order.
	TArray<FString> TakeEntries();

	UFUNCTION()
	void HandleAdded(ATavrinBuilding* Building, int32 PieceId);

	UFUNCTION()
	void HandleChanged(ATavrinBuilding* Building, int32 PieceId);

	UFUNCTION()
	void HandleRemoved(ATavrinBuilding* Building, int32 PieceId);

private:
	TArray<FString> Entries;
};

// The working records of one upkeep pass: which pieces each tool cupboard pays for, what they cost
// it per day, and which pieces no cupboard covers. They live for one pass only and hold every actor
// weakly, since decay and the listeners it wakes may destroy cupboards and buildings mid-pass.
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class ATavrinBuilding;
class ATavrinWard;

// One piece of one building, named by id so that a removal mid-pass is noticed, not misread.
struct TAVRINBUILDING_API FTavrinUpkeepPieceRef
{
	TWeakObjectPtr<ATavrinBuilding> Building;
	int32 PieceId = 0;
};

// What one cupboard pays for in a pass.
struct TAVRINBUILDING_API FTavrinUpkeepAccumulator
{
	TWeakObjectPtr<ATavrinWard> Ward;

	// Items per day.
	TMap<FName, float> Rates;

	int32 CoveredCount = 0;

	TArray<FTavrinUpkeepPieceRef> Covered;
};

// Every live cupboard's accumulator, in the order the cupboards registered.
using FTavrinUpkeepWardMap = TMap<TWeakObjectPtr<ATavrinWard>, FTavrinUpkeepAccumulator>;

// The data asset that scales a tool's damage per tier. The settings name the project's table by
// soft reference; a piece set may bring its own.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/DataAsset.h"
#include "TavrinDamageTable.generated.h"

// The rules arrive with the tool damage types they refer to; until then a table scales nothing.
UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinDamageTable : public UPrimaryDataAsset
{
	GENERATED_BODY()
};

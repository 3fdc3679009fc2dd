// The seam through which the building system reads and changes a player's resources. A game plugs
// its own inventory in by subclassing; a builder component holds one instanced adapter, edited
// inline, and the settings name the class used when it holds none.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "TavrinCostAdapter.generated.h"

UCLASS(Abstract, EditInlineNew, DefaultToInstanced)
class TAVRINBUILDING_API UTavrinCostAdapter : public UObject
{
	GENERATED_BODY()
};

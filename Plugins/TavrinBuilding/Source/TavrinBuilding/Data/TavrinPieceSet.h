// The data asset a game hands to its builders: the pieces they may build and the presentation
// overrides of the settings. The settings name the default set by soft reference.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Engine/DataAsset.h"
#include "TavrinPieceSet.generated.h"

// The catalogue and the overrides arrive together with the piece definitions they list; until
// then a set is an empty asset that every look-up treats as naming nothing.
UCLASS(BlueprintType)
class TAVRINBUILDING_API UTavrinPieceSet : public UPrimaryDataAsset
{
	GENERATED_BODY()
};

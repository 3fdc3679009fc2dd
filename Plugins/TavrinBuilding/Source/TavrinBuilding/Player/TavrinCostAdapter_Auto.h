// The default cost adapter: it forwards to whatever inventory it finds on or around the builder.
// It keeps no state, because the builder's inventory may change between calls.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Player/TavrinCostAdapter.h"
#include "TavrinCostAdapter_Auto.generated.h"

UCLASS(EditInlineNew, DefaultToInstanced)
class TAVRINBUILDING_API UTavrinCostAdapter_Auto : public UTavrinCostAdapter
{
	GENERATED_BODY()
};

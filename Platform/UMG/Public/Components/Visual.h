// The base of widgets and slots.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "Visual.generated.h"

UCLASS(BlueprintType, Abstract)
class UMG_API UVisual : public UObject
{
	GENERATED_BODY()

public:
	/** Lets go of what drawing the widget made; nothing is kept here. */
	virtual void ReleaseSlateResources(bool /*bReleaseChildren*/) {}
};

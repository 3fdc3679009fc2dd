// The place of one child in a panel: the child and the layout data its panel reads.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/Visual.h"
#include "PanelSlot.generated.h"

class UPanelWidget;
class UWidget;

UCLASS(BlueprintType)
class UMG_API UPanelSlot : public UVisual
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintReadOnly, Category = "Slot")
	UPanelWidget* Parent = nullptr;

	UPROPERTY(BlueprintReadOnly, Category = "Slot")
	UWidget* Content = nullptr;

	/** Applies the slot's properties to the layout; the layout reads them every frame. */
	virtual void SynchronizeProperties() {}
};

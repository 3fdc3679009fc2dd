// A panel that places each child by its slot's anchors and offsets.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelWidget.h"
#include "CanvasPanel.generated.h"

class UCanvasPanelSlot;

UCLASS()
class UMG_API UCanvasPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	UCanvasPanelSlot* AddChildToCanvas(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};

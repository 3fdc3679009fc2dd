// A panel whose children lie over each other, later ones on top.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelWidget.h"
#include "Overlay.generated.h"

class UOverlaySlot;

UCLASS()
class UMG_API UOverlay : public UPanelWidget
{
	GENERATED_BODY()

public:
	UOverlaySlot* AddChildToOverlay(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};

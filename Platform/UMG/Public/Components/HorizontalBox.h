// A panel that stacks its children from left to right.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelWidget.h"
#include "HorizontalBox.generated.h"

class UHorizontalBoxSlot;

UCLASS()
class UMG_API UHorizontalBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	UHorizontalBoxSlot* AddChildToHorizontalBox(UWidget* Content);

protected:
	virtual UClass* GetSlotClass() const override;
};

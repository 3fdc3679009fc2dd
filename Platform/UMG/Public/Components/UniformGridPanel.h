// A panel of equal cells: every column as wide as the widest child, every row as high as the highest.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelWidget.h"
#include "Layout/Margin.h"
#include "UniformGridPanel.generated.h"

class UUniformGridSlot;

UCLASS()
class UMG_API UUniformGridPanel : public UPanelWidget
{
	GENERATED_BODY()

public:
	/** Padding around every child within its cell. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout")
	FMargin SlotPadding;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout")
	float MinDesiredSlotWidth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Child Layout")
	float MinDesiredSlotHeight = 0.0f;

	void SetSlotPadding(FMargin InSlotPadding) { SlotPadding = InSlotPadding; }
	void SetMinDesiredSlotWidth(float InMinDesiredSlotWidth) { MinDesiredSlotWidth = InMinDesiredSlotWidth; }
	void SetMinDesiredSlotHeight(float InMinDesiredSlotHeight) { MinDesiredSlotHeight = InMinDesiredSlotHeight; }

	UUniformGridSlot* AddChildToUniformGrid(UWidget* Content, int32 InRow = 0, int32 InColumn = 0);

protected:
	virtual UClass* GetSlotClass() const override;
};

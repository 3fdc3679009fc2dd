// A child's cell in a uniform grid, and its alignment within the cell.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelSlot.h"
#include "Types/SlateEnums.h"
#include "UniformGridSlot.generated.h"

UCLASS()
class UMG_API UUniformGridSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	/** Row 0, column 0, at the top left of the cell. */
	UUniformGridSlot();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EHorizontalAlignment> HorizontalAlignment = HAlign_Left;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	TEnumAsByte<EVerticalAlignment> VerticalAlignment = VAlign_Top;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	int32 Row = 0;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	int32 Column = 0;

	void SetRow(int32 InRow) { Row = InRow; }
	void SetColumn(int32 InColumn) { Column = InColumn; }
	void SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment) { HorizontalAlignment = InHorizontalAlignment; }
	void SetVerticalAlignment(EVerticalAlignment InVerticalAlignment) { VerticalAlignment = InVerticalAlignment; }
};

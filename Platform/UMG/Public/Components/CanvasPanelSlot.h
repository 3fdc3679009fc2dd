// A canvas child's place: anchors in the parent, offsets from them, alignment, auto-size, z-order.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"
#include "Widgets/Layout/Anchors.h"
#include "CanvasPanelSlot.generated.h"

USTRUCT(BlueprintType)
struct UMG_API FAnchorData
{
	GENERATED_BODY()

	/**
	 * Per axis: with a point anchor, Left/Top is the position and Right/Bottom the size; with a
	 * stretched anchor, the distances from the minimum and maximum anchors.
	 */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FMargin Offsets;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FAnchors Anchors;

	/** The point of the child placed at its position, as a fraction of its size. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Layout")
	FVector2D Alignment = FVector2D(0.0f, 0.0f);

	bool operator==(const FAnchorData& Other) const
	{
		return Offsets == Other.Offsets && Anchors == Other.Anchors && Alignment == Other.Alignment;
	}
	bool operator!=(const FAnchorData& Other) const { return !(*this == Other); }
};

UCLASS()
class UMG_API UCanvasPanelSlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	/** At (0, 0) of the top-left anchor, 100 x 30, aligned at its top left, not auto-sized. */
	UCanvasPanelSlot();

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	FAnchorData LayoutData;

	/** The child takes its desired size instead of the offsets' size (point-anchored axes). */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	bool bAutoSize = false;

	/** Children draw in increasing z-order; equal ones in the order they were added. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Layout")
	int32 ZOrder = 0;

	void SetLayout(const FAnchorData& InLayoutData) { LayoutData = InLayoutData; }
	FAnchorData GetLayout() const { return LayoutData; }
	void SetPosition(FVector2D InPosition);
	FVector2D GetPosition() const { return FVector2D(LayoutData.Offsets.Left, LayoutData.Offsets.Top); }
	void SetSize(FVector2D InSize);
	FVector2D GetSize() const { return FVector2D(LayoutData.Offsets.Right, LayoutData.Offsets.Bottom); }
	void SetOffsets(FMargin InOffset) { LayoutData.Offsets = InOffset; }
	FMargin GetOffsets() const { return LayoutData.Offsets; }
	void SetAnchors(FAnchors InAnchors) { LayoutData.Anchors = InAnchors; }
	FAnchors GetAnchors() const { return LayoutData.Anchors; }
	void SetAlignment(FVector2D InAlignment) { LayoutData.Alignment = InAlignment; }
	FVector2D GetAlignment() const { return LayoutData.Alignment; }
	void SetAutoSize(bool InbAutoSize) { bAutoSize = InbAutoSize; }
	bool GetAutoSize() const { return bAutoSize; }
	void SetZOrder(int32 InZOrder) { ZOrder = InZOrder; }
	int32 GetZOrder() const { return ZOrder; }
	void SetMinimum(FVector2D InMinimumAnchors) { LayoutData.Anchors.Minimum = InMinimumAnchors; }
	void SetMaximum(FVector2D InMaximumAnchors) { LayoutData.Anchors.Maximum = InMaximumAnchors; }
};

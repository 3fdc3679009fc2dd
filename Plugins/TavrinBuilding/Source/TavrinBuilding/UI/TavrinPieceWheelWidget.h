// The piece wheel drawn over the screen while the player holds the wheel key. The builder owns
// the wheel's state (items, hover, paging); this widget only draws it, every frame the wheel is
// open: slots on a ring around a centre disc, a cursor dot, a breadcrumb, the hovered item's title
// and details, and a usage hint.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "UI/TavrinWheelItem.h"
#include "UI/TavrinWheelStyle.h"
#include "TavrinPieceWheelWidget.generated.h"

class UBorder;
class USizeBox;
class UTavrinBuilderComponent;

UCLASS()
class TAVRINBUILDING_API UTavrinPieceWheelWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	// The most slots the ring holds; further items are not drawn.
	static constexpr int32 MaxWheelSlots = 16;

	UFUNCTION(BlueprintCallable, Category = "Wheel")
	void SetBuilder(UTavrinBuilderComponent* InBuilder);

	// Sizes and places the first Count slots on the style's ring and collapses the others.
	void LayoutSlots(int32 Count, const FTavrinWheelStyle& Style);

	// The details shown under the title for Item; bOutAffordable is false for a piece whose cost
	// the player cannot pay. Empty without a builder.
	FText MakeItemInfo(const FTavrinWheelItem& Item, bool& bOutAffordable) const;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	struct FWheelSlot
	{
		USizeBox* SlotBox = nullptr;
		UBorder* Face = nullptr;
		UImage* IconImage = nullptr;
		UTextBlock* LabelText = nullptr;
	};

	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;

	UPROPERTY(Transient)
	UImage* Ring = nullptr;

	UPROPERTY(Transient)
	UImage* CenterDisc = nullptr;

	UPROPERTY(Transient)
	UImage* CursorDot = nullptr;

	UPROPERTY(Transient)
	UTextBlock* CenterCrumb = nullptr;

	UPROPERTY(Transient)
	UTextBlock* CenterTitle = nullptr;

	UPROPERTY(Transient)
	UTextBlock* CenterInfo = nullptr;

	UPROPERTY(Transient)
	UTextBlock* HintText = nullptr;

	UPROPERTY(Transient)
	UTexture2D* CircleTexture = nullptr;

	TWeakObjectPtr<UTavrinBuilderComponent> Builder;

	TArray<FWheelSlot> WheelSlots;

	// The item count the slots were laid out for; -1 until the first tick lays them out.
	int32 LaidOutCount = -1;

	float SlotSize = 104.0f;

	void BuildTree();
	void AddSlot();
	void DrawSlots(const TArray<FTavrinWheelItem>& Items, int32 Count, int32 Hovered);
	FText MakeCrumb() const;
	static FText MakeHint(const FTavrinWheelStyle& Style, int32 Level);
};

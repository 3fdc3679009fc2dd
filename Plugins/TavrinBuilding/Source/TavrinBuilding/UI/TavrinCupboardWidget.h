// The tool-cupboard screen: how long the stock keeps the covered pieces protected, what it costs a
// day, how many pieces it pays for, whether the player may build here, the stock of up to five
// items with deposit and withdraw buttons, and the list and filling buttons. It changes nothing
// itself: every change is a cupboard request of the player's builder, and the screen learns the
// outcome from the cupboard's replicated figures on its next refresh.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Data/TavrinTypes.h"
#include "UI/TavrinWidgetBlocks.h"
#include "TavrinCupboardWidget.generated.h"

class ATavrinWard;
class UHorizontalBox;
class UTavrinBuilderComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTavrinScreenClosedSignature);

// One stock row of the screen. The widgets belong to the screen's widget tree.
struct FTavrinCupboardRow
{
	UHorizontalBox* RowBox = nullptr;
	UTextBlock* NameText = nullptr;
	UTextBlock* AmountText = nullptr;
	// The item the row shows since the last refresh; its buttons deposit and withdraw this one.
	FName ItemId;
};

UCLASS()
class TAVRINBUILDING_API UTavrinCupboardWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	// Asks the owner to close the screen; the screen never removes itself.
	UPROPERTY(BlueprintAssignable, Category = "Cupboard")
	FTavrinScreenClosedSignature OnClosed;

	// Shows the cupboard for the builder's player and takes the keyboard focus.
	UFUNCTION(BlueprintCallable, Category = "Cupboard")
	void Setup(UTavrinBuilderComponent* InBuilder, ATavrinWard* InWard);

	UFUNCTION(BlueprintCallable, Category = "Cupboard")
	void Close();

	static constexpr int32 RowCount = 5;

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	// One cupboard request through the builder, which runs it at once with authority and sends it
	// otherwise. Nothing without both the builder and the cupboard.
	void SendAction(ETavrinWardAction Action, FName ItemId, int32 Count);

private:
	void BuildWidgetTree();

	// Brings every line, row and button up to the cupboard's current figures.
	void Refresh();

	// The items the rows show, in order and each once: the upkeep's, the stock's, then those that
	// the builder's pieces cost.
	TArray<FName> GatherItemIds() const;

	// A positive amount deposits, anything else withdraws its size.
	void SendRowAmount(int32 RowIndex, int32 Amount);

	void SendAuthorizeToggle();

	// The builder's player is on the cupboard's own list (the owner and the team need not be).
	bool IsBuilderListed() const;

	UPROPERTY(Transient)
	TArray<UTavrinButtonAction*> Actions;

	UPROPERTY(Transient)
	UTextBlock* Protected = nullptr;

	UPROPERTY(Transient)
	UTextBlock* Cost = nullptr;

	UPROPERTY(Transient)
	UTextBlock* Covered = nullptr;

	UPROPERTY(Transient)
	UTextBlock* Authorized = nullptr;

	UPROPERTY(Transient)
	UTextBlock* AuthorizeLabel = nullptr;

	// Collapsed while test resources are not allowed.
	UPROPERTY(Transient)
	UButton* TestFillButton = nullptr;

	// The first row's "+10"; it takes the keyboard focus.
	UPROPERTY(Transient)
	UButton* FirstButton = nullptr;

	TWeakObjectPtr<UTavrinBuilderComponent> Builder;
	TWeakObjectPtr<ATavrinWard> Ward;
	FTavrinCupboardRow Rows[RowCount];
};

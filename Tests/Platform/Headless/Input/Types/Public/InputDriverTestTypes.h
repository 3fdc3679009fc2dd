// User widgets for the input driver and frame tests: each writes what reached it into a shared log.
#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "InputDriverTestTypes.generated.h"

/** "<widget>:<what>" entries of every test widget, in the order they came. */
struct FInputDriverTestLog
{
	static TArray<FString>& Get();
	static void Add(const UObject* Widget, const FString& What);
	static FString Joined();
};

/**
 * A full-screen canvas ("Root") holding a button ("Button", at (100, 100), 200 x 50) and a slot at
 * (400, 100), 300 x 200 where another test widget may be put ("Inner"). Keys listed in
 * PreviewHandled or KeyDownHandled are answered as handled.
 */
UCLASS()
class UInputDriverTestWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	UCanvasPanel* Root = nullptr;
	UPROPERTY(Transient)
	UButton* Button = nullptr;

	TArray<FKey> PreviewHandled;
	TArray<FKey> KeyDownHandled;
	/** Removes itself from its parent on its next tick. */
	bool bRemoveOnTick = false;
	/** Hides Inner on its next tick. */
	bool bHideInnerOnTick = false;
	/** Removes itself from its parent when its button is clicked. */
	bool bRemoveOnClick = false;
	UPROPERTY(Transient)
	UUserWidget* Inner = nullptr;

	/** Puts Widget into the inner slot. */
	void SetInner(UUserWidget* Widget);

	UFUNCTION()
	void HandleClicked();

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeDestruct() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
};

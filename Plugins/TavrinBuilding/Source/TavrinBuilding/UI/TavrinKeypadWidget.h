// The code-lock screen on the owning client: enter the code, set the owner or the guest code, or
// manage the lock. It never checks a code: every action is a lock request of the player's builder,
// and the screen shows the answer that comes back. It holds no code beyond the digits being typed.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "Blueprint/UserWidget.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "Data/TavrinTypes.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinWidgetBlocks.h"
#include "TavrinKeypadWidget.generated.h"

class UTavrinBuilderComponent;
class UTavrinCodeLockComponent;

// Which page the keypad shows; never leaves the screen, so it stays out of reflection.
enum class ETavrinKeypadMode : uint8
{
	EnterCode = 0,
	SetCode = 1,
	GuestCode = 2,
	Manage = 3
};

UCLASS()
class TAVRINBUILDING_API UTavrinKeypadWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	// Asks the owner to close the screen; the screen never removes itself.
	UPROPERTY(BlueprintAssignable, Category = "Keypad")
	FTavrinScreenClosedSignature OnClosed;

	// Shows the lock for the builder's player, on the page his rights on the lock call for, and
	// listens for the answers to his lock requests.
	UFUNCTION(BlueprintCallable, Category = "Keypad")
	void Setup(UTavrinBuilderComponent* InBuilder, UTavrinCodeLockComponent* InLock);

	// Digits outside 0..9, digits on the management page and digits beyond the code length are
	// ignored.
	UFUNCTION(BlueprintCallable, Category = "Keypad")
	void PressDigit(int32 Digit);

	// Sends the typed code once it has the lock's length; otherwise says how long it must be.
	UFUNCTION(BlueprintCallable, Category = "Keypad")
	void PressConfirm();

	// Empties the entry; on the guest-code page, and on the change-code page with nothing typed,
	// goes back to the management page instead.
	UFUNCTION(BlueprintCallable, Category = "Keypad")
	void PressClear();

	UFUNCTION(BlueprintCallable, Category = "Keypad")
	void Close();

	// The answer to a lock request; answers about any other lock are ignored.
	UFUNCTION()
	void HandleResult(UTavrinCodeLockComponent* InLock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds);

protected:
	virtual void NativeOnInitialized() override;
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	virtual void NativeDestruct() override;
	// Enter is taken before the focused key button sees it: a focused button would take it as its
	// own press and type that key's digit instead of confirming.
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	void BuildWidgetTree();

	// Brings the title, the pages, the display and the message line up to the lock and the entry.
	void Refresh();

	void SetMode(ETavrinKeypadMode NewMode);

	// The digits of a code on the shown lock; 4 without one.
	int32 GetCodeLength() const;

	void Beep();

private:
	// One lock request for the shown lock, with the code for the code actions.
	void Send(ETavrinLockAction Action, const FString& Code);

	// The management buttons need both the builder and the lock.
	bool HasBuilderAndLock() const;

	// World seconds; 0 without a world.
	float GetNow() const;

	// Gives the page shown the keyboard: the "1" key on the code pages; the close button on the
	// management page, which collapses the keys, so that its close keys still reach the screen.
	void FocusPage();

	UPROPERTY(Transient)
	TArray<UTavrinButtonAction*> Actions;

	UPROPERTY(Transient)
	UTextBlock* Title = nullptr;

	UPROPERTY(Transient)
	UTextBlock* Display = nullptr;

	// The last answer, or the lock-out countdown.
	UPROPERTY(Transient)
	UTextBlock* MessageText = nullptr;

	UPROPERTY(Transient)
	UUniformGridPanel* Keys = nullptr;

	UPROPERTY(Transient)
	UVerticalBox* ManageBox = nullptr;

	UPROPERTY(Transient)
	UTextBlock* LockButtonLabel = nullptr;

	// The "1" key; it takes the keyboard focus.
	UPROPERTY(Transient)
	UButton* FirstKey = nullptr;

	// Shown only while the lock has a guest code.
	UPROPERTY(Transient)
	UButton* ClearGuestButton = nullptr;

	// The "Close  [Esc]" button; it holds the keyboard on the management page.
	TWeakObjectPtr<UButton> CloseKey;

	TWeakObjectPtr<UTavrinBuilderComponent> Builder;
	TWeakObjectPtr<UTavrinCodeLockComponent> Lock;
	ETavrinKeypadMode Mode = ETavrinKeypadMode::EnterCode;
	// The digits typed so far; the only place a code is held on this machine.
	FString EnteredCode;
	FText Message;
	bool bMessageIsError = false;
	// World seconds until which the player is locked out; 0 when he is not.
	float LockedOutUntil = 0.0f;
};

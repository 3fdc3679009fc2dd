/*
 * Runs the code keypad as a small state machine: Mode picks either a digit page, for entering a
 * code or setting the main or guest code, or a page of management buttons, and Refresh draws the
 * current one. Digits gather in EnteredCode until PressConfirm sends them through the builder. The
 * answer comes back to HandleResult through the builder's OnLockResult, perhaps inside the very
 * same call, and sets the message, changes the page or asks for the screen to be closed. Setup
 * binds that delegate and chooses the first page; NativeDestruct unbinds it.
 */
#include "UI/TavrinKeypadWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "InputCoreTypes.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "UI/TavrinScreenParts.h"
#include "UI/TavrinWidgetBlocks.h"
#include "World/TavrinCodeLockComponent.h"

namespace
{
	// The digit of a number key of the main row or the number pad; -1 for any other key.
	int32 DigitOfKey(const FKey& Key)
	{
		// A key's position in these two tables is the digit returned, so both have to stay in
		// order from zero to nine.
		static const FKey* const Row[] = { &EKeys::Zero, &EKeys::One, &EKeys::Two, &EKeys::Three, &EKeys::Four,
			&EKeys::Five, &EKeys::Six, &EKeys::Seven, &EKeys::Eight, &EKeys::Nine };
		static const FKey* const Pad[] = { &EKeys::NumPadZero, &EKeys::NumPadOne, &EKeys::NumPadTwo, &EKeys::NumPadThree,
			&EKeys::NumPadFour, &EKeys::NumPadFive, &EKeys::NumPadSix, &EKeys::NumPadSeven, &EKeys::NumPadEight, &EKeys::NumPadNine };
		for (int32 Digit = 0; Digit < 10; ++Digit)
		{
			if (Key == *Row[Digit] || Key == *Pad[Digit])
			{
				return Digit;
			}
		}
		return -1;
	}
}

// The tree is built once per instance and knows no particular lock, so a later Setup can point the
// same widget at another one.
void UTavrinKeypadWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	BuildWidgetTree();
}

void UTavrinKeypadWidget::BuildWidgetTree()
{
	UTexture2D* PanelTexture = nullptr;
	UBorder* Root = MakeScreenRoot(WidgetTree, FMargin(22.0f, 18.0f, 22.0f, 18.0f), PanelTexture);
	if (!Root)
	{
		// With no root, Title and FirstKey stay null, which Refresh and FocusPage test for.
		return;
	}
	const FTavrinTheme& Theme = UTavrinSettings::Get()->Theme;
	UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>();
	Root->SetContent(Column);

	auto AddCentred = [Column](UTextBlock* Text, const FMargin& Padding)
	{
		Text->SetJustification(ETextJustify::Center);
		UVerticalBoxSlot* TextSlot = Column->AddChildToVerticalBox(Text);
		TextSlot->SetHorizontalAlignment(HAlign_Center);
		TextSlot->SetPadding(Padding);
	};
	Title = MakeText(WidgetTree, 17, Theme.Accent, true);
	AddCentred(Title, FMargin(0.0f));
	Display = MakeText(WidgetTree, 34, Theme.Text, true);
	AddCentred(Display, FMargin(0.0f, 10.0f, 0.0f, 10.0f));
	MessageText = MakeText(WidgetTree, 13, Theme.TextDim, false);
	AddCentred(MessageText, FMargin(0.0f, 0.0f, 0.0f, 10.0f));

	// The minimum slot size keeps the keys large enough to hit, since a single character would
	// otherwise let the whole grid shrink.
	Keys = WidgetTree->ConstructWidget<UUniformGridPanel>();
	Keys->SetSlotPadding(FMargin(4.0f));
	Keys->SetMinDesiredSlotWidth(76.0f);
	Keys->SetMinDesiredSlotHeight(62.0f);
	Column->AddChildToVerticalBox(Keys)->SetHorizontalAlignment(HAlign_Center);
	// Inside this lambda Column is the grid column number and hides the vertical box of the same
	// name outside it.
	auto AddKey = [this, PanelTexture](const FText& Label, TFunction<void()> Callback, int32 Row, int32 Column)
	{
		UButton* Key = MakeButton(WidgetTree, this, Actions, Label, MoveTemp(Callback), 20, PanelTexture, nullptr);
		UUniformGridSlot* KeySlot = Keys->AddChildToUniformGrid(Key, Row, Column);
		KeySlot->SetHorizontalAlignment(HAlign_Fill);
		KeySlot->SetVerticalAlignment(VAlign_Fill);
		return Key;
	};
	for (int32 Digit = 1; Digit <= 9; ++Digit)
	{
		// Three keys to a row, counted from zero: 5 lands in row 1, column 1, and 7 in row 2,
		// column 0. Digit is captured by value, so each key keeps its own number after the loop
		// moves on.
		UButton* Key = AddKey(FText::AsNumber(Digit), [this, Digit]() { PressDigit(Digit); }, (Digit - 1) / 3, (Digit - 1) % 3);
		if (Digit == 1)
		{
			FirstKey = Key;
		}
	}
	AddKey(NSLOCTEXT("Tavrin", "KeyClear", "C"), [this]() { PressClear(); }, 3, 0);
	AddKey(FText::AsNumber(0), [this]() { PressDigit(0); }, 3, 1);
	AddKey(NSLOCTEXT("Tavrin", "KeyOk", "OK"), [this]() { PressConfirm(); }, 3, 2);

	// Shares the column with Keys; Refresh collapses one of the two, so the pages take turns in
	// the same place.
	ManageBox = WidgetTree->ConstructWidget<UVerticalBox>();
	Column->AddChildToVerticalBox(ManageBox)->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 2.0f));
	auto AddManageButton = [this, PanelTexture](const FText& Label, TFunction<void()> Callback, UTextBlock** OutLabel)
	{
		UButton* Button = MakeButton(WidgetTree, this, Actions, Label, MoveTemp(Callback), 14, PanelTexture, OutLabel);
		UVerticalBoxSlot* ButtonSlot = ManageBox->AddChildToVerticalBox(Button);
		ButtonSlot->SetHorizontalAlignment(HAlign_Fill);
		ButtonSlot->SetPadding(FMargin(0.0f, 3.0f, 0.0f, 3.0f));
		return Button;
	};
	AddManageButton(NSLOCTEXT("Tavrin", "ManageLock", "Unlock"), [this]()
	{
		if (HasBuilderAndLock())
		{
			// The lock's state is read at the press, so the request fits the lock as it is then
			// and not the "Unlock" caption given above, which Refresh rewrites.
			Send(Lock->IsLocked() ? ETavrinLockAction::Unlock : ETavrinLockAction::Lock, FString());
		}
	}, &LockButtonLabel);
	AddManageButton(NSLOCTEXT("Tavrin", "ManageChange", "Change code"), [this]()
	{
		if (HasBuilderAndLock())
		{
			// Nothing is sent yet. This opens the digit page, and the request follows from
			// PressConfirm once a full code is typed.
			SetMode(ETavrinKeypadMode::SetCode);
		}
	}, nullptr);
	AddManageButton(NSLOCTEXT("Tavrin", "ManageGuest", "Set guest code"), [this]()
	{
		if (HasBuilderAndLock())
		{
			SetMode(ETavrinKeypadMode::GuestCode);
		}
	}, nullptr);
	ClearGuestButton = AddManageButton(NSLOCTEXT("Tavrin", "ManageClearGuest", "Remove guest code"), [this]()
	{
		if (HasBuilderAndLock())
		{
			Send(ETavrinLockAction::ClearGuestCode, FString());
		}
	}, nullptr);
	AddManageButton(NSLOCTEXT("Tavrin", "ManageClearList", "Clear authorized players"), [this]()
	{
		if (HasBuilderAndLock())
		{
			Send(ETavrinLockAction::ClearAuthorized, FString());
		}
	}, nullptr);

	UButton* CloseButton = MakeButton(WidgetTree, this, Actions, NSLOCTEXT("Tavrin", "KeypadClose", "Close  [Esc]"), [this]() { Close(); }, 13, PanelTexture, nullptr);
	// The close button lies outside both Keys and ManageBox, so no page change hides it. FocusPage
	// relies on that for the management page.
	CloseKey = CloseButton;
	UVerticalBoxSlot* CloseSlot = Column->AddChildToVerticalBox(CloseButton);
	CloseSlot->SetHorizontalAlignment(HAlign_Fill);
	CloseSlot->SetPadding(FMargin(0.0f, 10.0f, 0.0f, 0.0f));
}

void UTavrinKeypadWidget::Setup(UTavrinBuilderComponent* InBuilder, UTavrinCodeLockComponent* InLock)
{
	// A widget used again for another builder has to let go of the old one first, or that
	// builder's results would still reach HandleResult.
	if (UTavrinBuilderComponent* Old = Builder.Get())
	{
		Old->OnLockResult.RemoveDynamic(this, &UTavrinKeypadWidget::HandleResult);
	}
	Builder = InBuilder;
	Lock = InLock;
	if (InBuilder && !InBuilder->OnLockResult.IsAlreadyBound(this, &UTavrinKeypadWidget::HandleResult))
	{
		InBuilder->OnLockResult.AddDynamic(this, &UTavrinKeypadWidget::HandleResult);
	}
	// Cleared before a page is chosen, because SetMode refreshes at once and would draw the
	// previous lock's message or countdown.
	EnteredCode.Empty();
	Message = FText::GetEmpty();
	bMessageIsError = false;
	LockedOutUntil = 0.0f;

	// The same rights the lock applies on the server; here they only choose the page.
	const FTavrinBuilderId Who = InBuilder ? InBuilder->GetBuilderId() : FTavrinBuilderId();
	// A player who may manage the lock skips code entry: a lock with a code opens on the
	// management page, one without asks for a code to set. Everyone else gets the entry page, even
	// if the lock has no code yet.
	if (InLock && InLock->CanManage(Who))
	{
		SetMode(InLock->HasCode() ? ETavrinKeypadMode::Manage : ETavrinKeypadMode::SetCode);
	}
	else
	{
		Mode = ETavrinKeypadMode::EnterCode;
		EnteredCode.Empty();
		Refresh();
	}
	// The entry branch sets Mode directly and needs this call for its focus; after SetMode it
	// merely repeats the same choice.
	FocusPage();
}

// Digits past the code length are dropped without a beep: with "1234" typed and a length of 4,
// pressing 5 changes nothing. The keyboard can call this on the management page too, hence the
// test of Mode.
void UTavrinKeypadWidget::PressDigit(int32 Digit)
{
	if (Mode == ETavrinKeypadMode::Manage || Digit < 0 || Digit > 9)
	{
		return;
	}
	if (EnteredCode.Len() < GetCodeLength())
	{
		EnteredCode.AppendChar(TCHAR('0' + Digit));
		Beep();
		Refresh();
	}
}

void UTavrinKeypadWidget::PressConfirm()
{
	// The Enter key reaches this method in every mode, including the management page, which has no
	// entry to confirm.
	if (!HasBuilderAndLock() || Mode == ETavrinKeypadMode::Manage)
	{
		return;
	}
	if (EnteredCode.Len() == GetCodeLength())
	{
		// The action is fixed before sending, because an answer given inside Send may already
		// switch Mode.
		const ETavrinLockAction Action = Mode == ETavrinKeypadMode::SetCode ? ETavrinLockAction::SetCode
			: Mode == ETavrinKeypadMode::GuestCode ? ETavrinLockAction::SetGuestCode
			: ETavrinLockAction::EnterCode;
		// The entry is gone before the request runs: a host answers at once, inside this call.
		const FString Code = MoveTemp(EnteredCode);
		EnteredCode.Empty();
		Send(Action, Code);
	}
	else
	{
		// A short entry is kept, so a player who confirmed "12" can go on with the two digits
		// still needed.
		Message = FText::Format(NSLOCTEXT("Tavrin", "KeypadNeedDigits", "The code has {0} digits"), FText::AsNumber(GetCodeLength()));
		bMessageIsError = true;
	}
	// Where the answer comes later, this redraw shows the emptied entry while waiting. Where it
	// came inside Send, it draws the state HandleResult left behind.
	Refresh();
}

void UTavrinKeypadWidget::PressClear()
{
	// Decided before the entry is emptied, as the test looks at it. On the guest page one press
	// goes back at once. When changing a code with "12" typed, the first press empties the entry
	// and the second goes back. A lock without a code has no management page to return to, so
	// there the key just clears.
	const bool bBackToManage = Mode == ETavrinKeypadMode::GuestCode
		|| (Mode == ETavrinKeypadMode::SetCode && Lock.IsValid() && Lock->HasCode() && EnteredCode.IsEmpty());
	EnteredCode.Empty();
	if (bBackToManage)
	{
		Mode = ETavrinKeypadMode::Manage;
		// Focus may move ahead of the Refresh below because its target, the close button, is
		// visible on both pages.
		FocusPage();
	}
	else
	{
		Beep();
	}
	Refresh();
}

void UTavrinKeypadWidget::Close()
{
	OnClosed.Broadcast();
}

void UTavrinKeypadWidget::HandleResult(UTavrinCodeLockComponent* InLock, ETavrinLockAction Action, ETavrinLockResult Result, float LockoutSeconds)
{
	// The delegate belongs to the builder, not to a lock, so an answer about a lock this screen no
	// longer shows has to be ignored.
	if (!InLock || InLock != Lock.Get())
	{
		return;
	}
	const float Now = GetNow();
	// A server's figure is shown only as a real, bounded wait: no countdown from nothing, from
	// NaN or from infinity, and none longer than any lock-out the project can start.
	const float MaxSeconds = FMath::Max(UTavrinSettings::Get()->LockLockoutMaxSeconds, 0.0f);
	const bool bCountdown = FMath::IsFinite(LockoutSeconds) && LockoutSeconds > 0.0f;
	// Set ahead of the switch because SetMode refreshes from inside it and would otherwise colour
	// the new message by the previous result.
	bMessageIsError = Result != ETavrinLockResult::Ok;
	switch (Result)
	{
	case ETavrinLockResult::Ok:
		switch (Action)
		{
		case ETavrinLockAction::EnterCode:
			OnClosed.Broadcast();
			// Listeners may have taken the screen down during the broadcast, so nothing is drawn
			// after it.
			return;
		case ETavrinLockAction::SetCode:
			Message = NSLOCTEXT("Tavrin", "KeypadCodeSet", "Code set. The lock is locked.");
			// The message is set first, so the redraw inside SetMode already shows it. SetMode
			// also moves the focus off the digit keys, which this page collapses.
			SetMode(ETavrinKeypadMode::Manage);
			break;
		case ETavrinLockAction::SetGuestCode:
			Message = NSLOCTEXT("Tavrin", "KeypadGuestSet", "Guest code set.");
			SetMode(ETavrinKeypadMode::Manage);
			break;
		case ETavrinLockAction::ClearGuestCode:
			Message = NSLOCTEXT("Tavrin", "KeypadGuestCleared", "Guest code removed.");
			break;
		case ETavrinLockAction::ClearAuthorized:
			Message = NSLOCTEXT("Tavrin", "KeypadListCleared", "Only you are authorized now.");
			break;
		// Locking and unlocking need no words of their own, since the title and the lock button
		// show the new state after the refresh.
		default:
			Message = FText::GetEmpty();
			break;
		}
		break;
	case ETavrinLockResult::WrongCode:
		Message = NSLOCTEXT("Tavrin", "KeypadWrong", "Wrong code");
		if (bCountdown)
		{
			// The end time is kept on the local game clock: at 100 s a lock-out of 5 s ends at
			// 105, and one of 900 s under a limit of 60 ends at 160. "Wrong code" stays stored and
			// appears once the countdown is over.
			LockedOutUntil = Now + FMath::Min(LockoutSeconds, MaxSeconds);
		}
		break;
	case ETavrinLockResult::LockedOut:
		// Message is left alone, because Refresh shows the countdown in its place until the time
		// has passed.
		if (bCountdown)
		{
			LockedOutUntil = Now + FMath::Min(LockoutSeconds, MaxSeconds);
		}
		break;
	case ETavrinLockResult::InvalidCode:
		Message = NSLOCTEXT("Tavrin", "KeypadInvalid", "That is not a valid code");
		break;
	case ETavrinLockResult::NoPermission:
		Message = NSLOCTEXT("Tavrin", "KeypadNoPermission", "You can't change this lock");
		break;
	case ETavrinLockResult::NoCodeSet:
		Message = NSLOCTEXT("Tavrin", "KeypadNoCode", "No code set yet");
		break;
	case ETavrinLockResult::TooFar:
		Message = NSLOCTEXT("Tavrin", "KeypadTooFar", "Too far away");
		break;
	default:
		Message = FText::GetEmpty();
		break;
	}
	Refresh();
}

void UTavrinKeypadWidget::Refresh()
{
	const UTavrinCodeLockComponent* Shown = Lock.Get();
	// A null Title means the tree was not built. If the lock is gone, the last drawing stays as it
	// is.
	if (!Title || !Shown)
	{
		return;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	switch (Mode)
	{
	case ETavrinKeypadMode::SetCode:
		Title->SetText(Shown->HasCode() ? NSLOCTEXT("Tavrin", "KeypadTitleChange", "NEW CODE") : NSLOCTEXT("Tavrin", "KeypadTitleSet", "SET A CODE"));
		break;
	case ETavrinKeypadMode::GuestCode:
		Title->SetText(NSLOCTEXT("Tavrin", "KeypadTitleGuest", "GUEST CODE"));
		break;
	case ETavrinKeypadMode::Manage:
		Title->SetText(Shown->IsLocked() ? NSLOCTEXT("Tavrin", "KeypadTitleLocked", "CODE LOCK - LOCKED") : NSLOCTEXT("Tavrin", "KeypadTitleOpen", "CODE LOCK - UNLOCKED"));
		break;
	default:
		Title->SetText(NSLOCTEXT("Tavrin", "KeypadTitleEnter", "ENTER THE CODE"));
		break;
	}

	const bool bManage = Mode == ETavrinKeypadMode::Manage;
	Keys->SetVisibility(bManage ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	// The display is plain text, so it is shown without catching the pointer.
	Display->SetVisibility(bManage ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	ManageBox->SetVisibility(bManage ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	ClearGuestButton->SetVisibility(Shown->HasGuestCode() ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	if (LockButtonLabel)
	{
		LockButtonLabel->SetText(Shown->IsLocked() ? NSLOCTEXT("Tavrin", "ManageUnlock", "Unlock") : NSLOCTEXT("Tavrin", "ManageLockIt", "Lock"));
	}

	const int32 Length = GetCodeLength();
	FString Symbols;
	for (int32 Position = 0; Position < Length; ++Position)
	{
		if (Position > 0)
		{
			Symbols.AppendChar(TEXT(' '));
		}
		// When a code is being set the digits are readable, so the player can check them; when one
		// is entered they are masked. With "12" typed and a length of 4 this gives "1 2 _ _" or "*
		// * _ _".
		if (Position < EnteredCode.Len())
		{
			Symbols.AppendChar(Mode == ETavrinKeypadMode::EnterCode ? TCHAR('*') : EnteredCode[Position]);
		}
		else
		{
			Symbols.AppendChar(TEXT('_'));
		}
	}
	Display->SetText(FText::FromString(Symbols));

	const float Now = GetNow();
	if (Now < LockedOutUntil)
	{
		// Rounding up makes 4.2 s read as 5, so the last second shows 1 and not 0. The wait is
		// held to the setting's present value again, which also covers a limit lowered since the
		// lock-out began.
		const float Remaining = FMath::Clamp(LockedOutUntil - Now, 0.0f, FMath::Max(Settings->LockLockoutMaxSeconds, 0.0f));
		MessageText->SetText(FText::Format(NSLOCTEXT("Tavrin", "KeypadLockedOut", "Locked out for {0} s"), FText::AsNumber(FMath::CeilToInt(Remaining))));
		MessageText->SetColorAndOpacity(FSlateColor(Settings->Theme.Bad));
	}
	else
	{
		MessageText->SetText(Message);
		MessageText->SetColorAndOpacity(FSlateColor(bMessageIsError ? Settings->Theme.Bad : Settings->Theme.Good));
	}
}

void UTavrinKeypadWidget::SetMode(ETavrinKeypadMode NewMode)
{
	Mode = NewMode;
	EnteredCode.Empty();
	// The refresh has to come before the focus: a key on a page that is still collapsed could not
	// take it. Message is not touched here, so text set just before a page change survives.
	Refresh();
	FocusPage();
}

void UTavrinKeypadWidget::FocusPage()
{
	// A focused widget that its page collapses no longer takes keys: the keyboard would fall to the
	// game, which ignores it while the screen is open, and Esc, E and the gamepad could not close it.
	UButton* Target = Mode == ETavrinKeypadMode::Manage ? CloseKey.Get() : FirstKey;
	if (Target)
	{
		Target->SetKeyboardFocus();
	}
}

int32 UTavrinKeypadWidget::GetCodeLength() const
{
	const UTavrinCodeLockComponent* Shown = Lock.Get();
	// With no lock, 4 is a stand-by length that keeps callers working with a usable number.
	return Shown ? Shown->GetCodeLength() : 4;
}

void UTavrinKeypadWidget::Beep()
{
	// Without a sound for this kind the key press is simply silent. Playback is 2D, so the volume
	// does not depend on where the player stands.
	if (USoundBase* Sound = UTavrinPieceSet::GetSound(nullptr, ETavrinSoundKind::LockBeep))
	{
		UGameplayStatics::PlaySound2D(this, Sound, 1.0f, 1.0f);
	}
}

// HandleResult may run before this returns, so a caller has to finish with its own entry and mode
// before calling it.
void UTavrinKeypadWidget::Send(ETavrinLockAction Action, const FString& Code)
{
	if (HasBuilderAndLock())
	{
		Builder->RequestLockAction(Lock.Get(), Action, Code);
	}
}

bool UTavrinKeypadWidget::HasBuilderAndLock() const
{
	return Builder.IsValid() && Lock.IsValid();
}

// Game time stops while the game is paused, and the countdown stops with it. LockedOutUntil is set
// from this same clock, which is what makes the two comparable.
float UTavrinKeypadWidget::GetNow() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0f;
}

void UTavrinKeypadWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The steady refresh is what makes the countdown run down and lets its message give way when
	// the time is up; no timer is involved.
	if (KeepScreenShowing(Lock.IsValid(), OnClosed))
	{
		Refresh();
	}
}

void UTavrinKeypadWidget::NativeDestruct()
{
	// The widget object can outlive its removal from the screen, so the binding is dropped here.
	// Showing it again takes a new Setup, which binds the delegate afresh.
	if (UTavrinBuilderComponent* Player = Builder.Get())
	{
		Player->OnLockResult.RemoveDynamic(this, &UTavrinKeypadWidget::HandleResult);
	}
	// Typed digits do not outlive the screen being shown.
	EnteredCode.Empty();
	Super::NativeDestruct();
}

// Preview events arrive before the focused button gets the key. Without this step a button would
// treat Enter as a click, so with the focus on "1" it would type a 1 and not confirm the code.
FReply UTavrinKeypadWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Enter)
	{
		PressConfirm();
		return FReply::Handled();
	}
	return Super::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

FReply UTavrinKeypadWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	const int32 Digit = DigitOfKey(Key);
	if (Digit >= 0)
	{
		// The key counts as handled even when PressDigit drops it, on the management page or with
		// a full entry, so number keys do not travel on to other handlers.
		PressDigit(Digit);
		return FReply::Handled();
	}
	if (Key == EKeys::Enter)
	{
		PressConfirm();
		return FReply::Handled();
	}
	if (Key == EKeys::BackSpace)
	{
		// Backspace does the same as the C key: it empties the whole entry, not just the last
		// digit, and can lead back to the management page.
		PressClear();
		return FReply::Handled();
	}
	// Checked after the keypad's own keys, so those keep their meaning here; whatever is still
	// unclaimed goes to the base class.
	if (HandleScreenCloseKey(InKeyEvent, OnClosed))
	{
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

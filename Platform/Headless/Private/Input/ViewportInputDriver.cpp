/*
 * Routes key and mouse events for one local player to widgets or to the game. Keys follow the
 * focus: the path from the focused widget to its root gets them first, and what nothing there
 * handles goes to the player controller. Mouse presses are hit-tested against the viewport's
 * widgets unless the capture mode gives the mouse to the game. A press is remembered, as a pressed
 * button or a mouse button kept from the game, and its release is matched against that, so a down
 * needs its up.
 */
#include "Input/ViewportInputDriver.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Button.h"
#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/Events.h"
#include "Layout/WidgetRenderTransform.h"

namespace
{
	bool IsAcceptKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}

	/**
	 * Keeps every user widget on a routing path open for its handlers: one that a handler removes
	 * from the live tree is destructed when the routing is over, not while its handler still runs.
	 */
	class FHandlerScope
	{
	public:
		explicit FHandlerScope(const TArray<UWidget*>& Path)
		{
			for (UWidget* Widget : Path)
			{
				if (UUserWidget* UserWidget = Cast<UUserWidget>(Widget))
				{
					UserWidgets.Add(UserWidget);
					FWidgetTestAccess::BeginHandler(UserWidget);
				}
			}
		}
		~FHandlerScope()
		{
			// Handlers are closed in the reverse of the order in which they were opened.
			for (int32 Index = UserWidgets.Num() - 1; Index >= 0; --Index)
			{
				FWidgetTestAccess::EndHandler(UserWidgets[Index]);
			}
		}
		// A copy would end every handler a second time.
		FHandlerScope(const FHandlerScope&) = delete;
		FHandlerScope& operator=(const FHandlerScope&) = delete;

	private:
		TArray<UUserWidget*> UserWidgets;
	};

	/** The widgets pointer input can reach below (and including) Widget, in drawing order. */
	void GatherHitCandidates(UWidget* Widget, const FVector2D& Point, UWidget*& OutTopmost)
	{
		const ESlateVisibility Visibility = Widget->GetVisibility();
		// These three hide the whole subtree from the pointer. SelfHitTestInvisible isn't among
		// them: such a widget can't be hit, but its children can.
		if (Visibility == ESlateVisibility::Collapsed || Visibility == ESlateVisibility::Hidden || Visibility == ESlateVisibility::HitTestInvisible)
		{
			return;
		}
		if (Visibility == ESlateVisibility::Visible && FWidgetRenderTransform::HitTest(Widget, Point))
		{
			// Children come after their parent and later siblings after earlier ones, each hit
			// overwriting the last, so the topmost widget remains. Children are tested even when
			// the parent is missed.
			OutTopmost = Widget;
		}
		TArray<UWidget*> Children;
		FWidgetTestAccess::GetChildWidgets(Widget, Children);
		for (UWidget* Child : Children)
		{
			if (Child)
			{
				GatherHitCandidates(Child, Point, OutTopmost);
			}
		}
	}
}

FViewportInputDriver::FViewportInputDriver(APlayerController* InPlayer)
	: Player(InPlayer)
{
}

UGameViewportClient* FViewportInputDriver::GetViewport() const
{
	APlayerController* Controller = Player.Get();
	if (!Controller || !Controller->IsLocalPlayerController())
	{
		return nullptr;
	}
	UWorld* World = Controller->GetWorld();
	return World ? World->GetGameViewport() : nullptr;
}

UWidget* FViewportInputDriver::GetValidFocus() const
{
	UGameViewportClient* Viewport = GetViewport();
	UWidget* Focused = Viewport ? Cast<UWidget>(Viewport->GetFocusedWidget()) : nullptr;
	// Although the method is const, it clears the viewport's focus when the widget has left the
	// live tree or is no longer drawn.
	if (Focused && (!FWidgetTestAccess::IsInLiveTree(Focused) || !FWidgetTestAccess::IsDrawn(Focused)))
	{
		Viewport->SetFocusedWidget(nullptr);
		return nullptr;
	}
	return Focused;
}

bool FViewportInputDriver::IsGameCapture() const
{
	const UGameViewportClient* Viewport = GetViewport();
	if (!Viewport)
	{
		return false;
	}
	const EMouseCaptureMode Mode = Viewport->GetMouseCaptureMode();
	return Mode == EMouseCaptureMode::CapturePermanently || Mode == EMouseCaptureMode::CapturePermanently_IncludingInitialMouseDown;
}

bool FViewportInputDriver::IsInsideViewport(const FVector2D& Position) const
{
	const UGameViewportClient* Viewport = GetViewport();
	if (!Viewport || !FMath::IsFinite(Position.X) || !FMath::IsFinite(Position.Y))
	{
		return false;
	}
	FVector2D Size;
	Viewport->GetViewportSize(Size);
	// The right and bottom edges lie outside: with a width of 1280, X 1279 is inside and 1280 is
	// not.
	return Position.X >= 0.f && Position.Y >= 0.f && Position.X < Size.X && Position.Y < Size.Y;
}

// The path runs from the widget up to its root. Walking it forwards bubbles an event outwards;
// walking it backwards tunnels inwards. A null widget gives an empty path.
TArray<UWidget*> FViewportInputDriver::GetPath(UWidget* Widget)
{
	TArray<UWidget*> Path;
	for (UWidget* Current = Widget; Current; Current = FWidgetTestAccess::GetParentWidget(Current))
	{
		Path.Add(Current);
	}
	return Path;
}

UButton* FViewportInputDriver::FindButton(const TArray<UWidget*>& Path)
{
	for (UWidget* Widget : Path)
	{
		if (UButton* Button = Cast<UButton>(Widget))
		{
			return Button;
		}
	}
	return nullptr;
}

FKeyEvent FViewportInputDriver::MakeKeyEvent(const FKey& Key, bool bRepeat) const
{
	const FModifierKeysState Modifiers(HeldModifiers.Contains(EKeys::LeftShift), HeldModifiers.Contains(EKeys::RightShift),
		HeldModifiers.Contains(EKeys::LeftControl), HeldModifiers.Contains(EKeys::RightControl),
		HeldModifiers.Contains(EKeys::LeftAlt), HeldModifiers.Contains(EKeys::RightAlt),
		HeldModifiers.Contains(EKeys::LeftCommand), HeldModifiers.Contains(EKeys::RightCommand), false);
	return FKeyEvent(Key, Modifiers, 0, bRepeat, 0, 0);
}

void FViewportInputDriver::SendToGame(const FKey& Key, EInputEvent Event) const
{
	// GetViewport returns null without a valid local controller, so a viewport here also means
	// that Player can be used below.
	const UGameViewportClient* Viewport = GetViewport();
	if (Viewport && !Viewport->IgnoreInput())
	{
		Player->InputKey(Key, Event, Event == IE_Released ? 0.f : 1.f, Key.IsGamepadKey());
	}
}

UWidget* FViewportInputDriver::FindHitWidget(const FVector2D& Position) const
{
	const UGameViewportClient* Viewport = GetViewport();
	if (!Viewport || !IsInsideViewport(Position))
	{
		return nullptr;
	}
	UWidget* Topmost = nullptr;
	for (UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Viewport))
	{
		if (Widget)
		{
			GatherHitCandidates(Widget, Position, Topmost);
		}
	}
	return Topmost;
}

// ---- keys

void FViewportInputDriver::KeyDown(const FKey& Key, bool bRepeat)
{
	if (!GetViewport() || !Key.IsValid())
	{
		return;
	}
	// Recorded before the event is made, so a modifier's own press already shows it as held. KeyUp
	// removes it first, so its release doesn't.
	if (Key.IsModifierKey())
	{
		HeldModifiers.Add(Key);
	}
	const EInputEvent GameEvent = bRepeat ? IE_Repeat : IE_Pressed;
	UWidget* Focused = GetValidFocus();
	if (!Focused)
	{
		SendToGame(Key, GameEvent);
		return;
	}
	const TArray<UWidget*> Path = GetPath(Focused);
	const FKeyEvent Event = MakeKeyEvent(Key, bRepeat);
	FHandlerScope Scope(Path);
	// Previews run from the root inwards, and one that handles the key stops it before the focused
	// widget sees it.
	for (int32 Index = Path.Num() - 1; Index >= 0; --Index)
	{
		UUserWidget* UserWidget = Cast<UUserWidget>(Path[Index]);
		if (UserWidget && FWidgetTestAccess::PreviewKeyDown(UserWidget, Event).IsEventHandled())
		{
			return;
		}
	}
	// Now the key bubbles from the focused widget outwards, and the first taker ends the routing.
	for (UWidget* Widget : Path)
	{
		UButton* Button = Cast<UButton>(Widget);
		if (Button && IsAcceptKey(Key))
		{
			if (Button->GetIsEnabled())
			{
				// A repeat of a held key finds the button already pressed and doesn't press it
				// again. The click waits for KeyUp.
				if (!Button->IsPressed())
				{
					FWidgetTestAccess::SetPressed(Button, true);
				}
				KeyPressedButton = Button;
				KeyPressedKey = Key;
				return;
			}
			// A disabled button doesn't swallow the key; its parents still get a chance at it.
			continue;
		}
		UUserWidget* UserWidget = Cast<UUserWidget>(Widget);
		if (UserWidget && FWidgetTestAccess::KeyDown(UserWidget, Event).IsEventHandled())
		{
			return;
		}
	}
	SendToGame(Key, GameEvent);
}

void FViewportInputDriver::KeyUp(const FKey& Key)
{
	if (!GetViewport() || !Key.IsValid())
	{
		return;
	}
	HeldModifiers.Remove(Key);
	if (UButton* Pressed = KeyPressedButton.Get())
	{
		// Only the key that pressed the button releases it. After Enter went down, a SpaceBar
		// release takes the normal route below.
		if (Key == KeyPressedKey)
		{
			// Forgotten before the click, so input sent from a click handler doesn't meet the old
			// press.
			KeyPressedButton.Reset();
			// The release clicks only while the button still has the focus and is drawn.
			const bool bClicks = GetValidFocus() == Pressed && Pressed->IsPressed();
			// bClicks had to be worked out first, since it reads the pressed state that this call
			// clears.
			FWidgetTestAccess::SetPressed(Pressed, false);
			if (bClicks)
			{
				FHandlerScope Scope(GetPath(Pressed));
				FWidgetTestAccess::Click(Pressed);
			}
			return;
		}
	}
	UWidget* Focused = GetValidFocus();
	if (Focused)
	{
		const TArray<UWidget*> Path = GetPath(Focused);
		const FKeyEvent Event = MakeKeyEvent(Key, false);
		FHandlerScope Scope(Path);
		for (UWidget* Widget : Path)
		{
			UUserWidget* UserWidget = Cast<UUserWidget>(Widget);
			if (UserWidget && FWidgetTestAccess::KeyUp(UserWidget, Event).IsEventHandled())
			{
				return;
			}
		}
	}
	SendToGame(Key, IE_Released);
}

// Down and up happen in one call, so no frame passes while the key is held.
void FViewportInputDriver::PressKey(const FKey& Key)
{
	KeyDown(Key, false);
	KeyUp(Key);
}

// ---- mouse

void FViewportInputDriver::SetHoveredButton(UButton* Button)
{
	UButton* Previous = HoveredButton.Get();
	// Staying on the same button changes nothing, so its hover state isn't dropped and set again
	// on each move.
	if (Previous == Button)
	{
		return;
	}
	if (Previous)
	{
		FWidgetTestAccess::SetHovered(Previous, false);
	}
	HoveredButton = Button;
	if (Button)
	{
		FWidgetTestAccess::SetHovered(Button, true);
	}
}

void FViewportInputDriver::MouseMove(const FVector2D& Position)
{
	if (!GetViewport())
	{
		return;
	}
	if (FMath::IsFinite(Position.X) && FMath::IsFinite(Position.Y))
	{
		CursorPosition = Position;
	}
	// Nothing is hovered while the game has the mouse. A position that isn't finite hits nothing,
	// so it clears the hover while CursorPosition keeps its last value.
	SetHoveredButton(IsGameCapture() ? nullptr : FindButton(GetPath(FindHitWidget(Position))));
}

void FViewportInputDriver::MouseButtonDown(const FKey& Button, const FVector2D& Position)
{
	UGameViewportClient* Viewport = GetViewport();
	if (!Viewport || !Button.IsMouseButton() || !IsInsideViewport(Position))
	{
		return;
	}
	CursorPosition = Position;
	if (IsGameCapture())
	{
		// The first press under game capture takes the mouse. With CapturePermanently that press
		// only captures, and KeptFromGame remembers it so that its release is withheld too; the
		// other permanent mode lets it through to the game.
		if (!Viewport->bMouseCaptured)
		{
			Viewport->bMouseCaptured = true;
			if (Viewport->GetMouseCaptureMode() == EMouseCaptureMode::CapturePermanently)
			{
				KeptFromGame.Add(Button);
				return;
			}
		}
		SendToGame(Button, IE_Pressed);
		return;
	}
	const TArray<UWidget*> Path = GetPath(FindHitWidget(Position));
	// Only the left button can press a widget. Other buttons, and a left press on a disabled
	// button, count as a press on the game: the focus is cleared and the key is sent.
	UButton* Target = Button == EKeys::LeftMouseButton ? FindButton(Path) : nullptr;
	if (Target && Target->GetIsEnabled())
	{
		Target->SetKeyboardFocus();
		FWidgetTestAccess::SetPressed(Target, true);
		PointerPressedButton = Target;
		return;
	}
	Viewport->SetFocusedWidget(nullptr);
	// The viewport holds the mouse while the button is down over the game.
	if (Viewport->GetMouseCaptureMode() != EMouseCaptureMode::NoCapture)
	{
		Viewport->bMouseCaptured = true;
	}
	SendToGame(Button, IE_Pressed);
}

void FViewportInputDriver::MouseButtonUp(const FKey& Button, const FVector2D& Position)
{
	UGameViewportClient* Viewport = GetViewport();
	if (!Viewport || !Button.IsMouseButton())
	{
		return;
	}
	// The game was not told of this press, so it must not get the release either.
	if (KeptFromGame.Remove(Button) > 0)
	{
		return;
	}
	if (Button == EKeys::LeftMouseButton)
	{
		if (UButton* Pressed = PointerPressedButton.Get())
		{
			// The pressed button has the mouse until its release; an up elsewhere clicks nothing.
			PointerPressedButton.Reset();
			// The release is hit-tested afresh, so dragging off the button and letting go gives no
			// click, while dragging back onto it does.
			const bool bOver = FindButton(GetPath(FindHitWidget(Position))) == Pressed;
			const bool bClicks = bOver && Pressed->IsPressed() && FWidgetTestAccess::IsDrawn(Pressed) && FWidgetTestAccess::IsInLiveTree(Pressed);
			FWidgetTestAccess::SetPressed(Pressed, false);
			if (bClicks)
			{
				FHandlerScope Scope(GetPath(Pressed));
				FWidgetTestAccess::Click(Pressed);
			}
			return;
		}
	}
	// A release away from the viewport reaches it only while it holds the mouse.
	const bool bReaches = IsInsideViewport(Position) || Viewport->bMouseCaptured;
	// bReaches is taken before this because it reads the flag cleared here. Under game capture the
	// mouse stays held after the release.
	if (!IsGameCapture())
	{
		Viewport->bMouseCaptured = false;
	}
	if (bReaches)
	{
		SendToGame(Button, IE_Released);
	}
}

void FViewportInputDriver::Click(const FVector2D& Position)
{
	MouseButtonDown(EKeys::LeftMouseButton, Position);
	MouseButtonUp(EKeys::LeftMouseButton, Position);
}

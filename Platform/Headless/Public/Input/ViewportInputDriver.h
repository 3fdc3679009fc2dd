// What a window's input would be on one local player's viewport: keys down (with repeat) and up,
// mouse moves and mouse buttons down and up, routed as the engine's UI routes them.
//
// Keys: when a widget has the player's keyboard focus (and is still in a live tree and drawn), a key
// down first tunnels from the top of its tree down to it (NativeOnPreviewKeyDown of each user widget
// on the way), then bubbles from it up its ancestors (NativeOnKeyDown); a focused button takes Enter,
// SpaceBar and Gamepad_FaceButton_Bottom itself (pressed on the key down, clicked on its key up). A
// key nothing handled reaches the game (APlayerController::InputKey: IE_Pressed, IE_Repeat, IE_Released).
// There is no focus navigation: Tab and the arrows reach the game like any other key. A widget taking
// the focus from the game (by a click or SetKeyboardFocus) releases the keys the game holds.
//
// Mouse: in game-only input the viewport holds the mouse and widgets get no pointer input; the mouse
// down that makes it hold the mouse reaches the game only when the input mode lets it (its release
// then does too). In game-and-UI input a mouse down goes to the topmost hit-testable widget under the
// point (SelfHitTestInvisible lets its children be hit, HitTestInvisible, Hidden and Collapsed take
// nothing below them) and up its ancestors: the first button on that path takes the left button
// (focus and press on the down, a click on an up over it); when none does, the game gets the focus
// and the mouse key. Points outside the viewport or not finite hit nothing and reach nothing.
//
// One driver per viewport: it keeps which button a press went to and which mouse downs were kept
// from the game. Handlers run inside the call, so a widget they remove is destructed once they return.
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "Engine/EngineBaseTypes.h"

class APlayerController;
class UButton;
class UGameViewportClient;
class UUserWidget;
class UWidget;

class HEADLESS_API FViewportInputDriver
{
public:
	/** The driver of Player's viewport; does nothing for a controller that is not a local player's. */
	explicit FViewportInputDriver(APlayerController* InPlayer);

	void KeyDown(const FKey& Key, bool bRepeat = false);
	void KeyUp(const FKey& Key);
	/** A key pressed and released. */
	void PressKey(const FKey& Key);

	void MouseMove(const FVector2D& Position);
	void MouseButtonDown(const FKey& Button, const FVector2D& Position);
	void MouseButtonUp(const FKey& Button, const FVector2D& Position);
	/** The left button pressed and released at Position. */
	void Click(const FVector2D& Position);

	/** The topmost widget a mouse down at Position would go to, or none (in game-and-UI input). */
	UWidget* FindHitWidget(const FVector2D& Position) const;

protected:
	APlayerController* GetPlayerController() const { return Player.Get(); }
	UGameViewportClient* GetViewport() const;
	/** Whether the viewport holds the mouse for the game (game-only input). */
	bool IsGameCapture() const;

private:
	/** The focused widget, after taking the focus from one that left the live tree or is not drawn. */
	UWidget* GetValidFocus() const;
	bool IsInsideViewport(const FVector2D& Position) const;
	/** Widget and its ancestors, Widget first. */
	static TArray<UWidget*> GetPath(UWidget* Widget);
	static UButton* FindButton(const TArray<UWidget*>& Path);
	void SetHoveredButton(UButton* Button);
	struct FKeyEvent MakeKeyEvent(const FKey& Key, bool bRepeat) const;
	/** Hands a key or mouse event to the game, unless the viewport ignores input. */
	void SendToGame(const FKey& Key, EInputEvent Event) const;

	TWeakObjectPtr<APlayerController> Player;
	FVector2D CursorPosition = FVector2D::ZeroVector;
	/** The button the left mouse button pressed, until its release. */
	TWeakObjectPtr<UButton> PointerPressedButton;
	/** The button an accept key pressed, and that key, until its release. */
	TWeakObjectPtr<UButton> KeyPressedButton;
	FKey KeyPressedKey;
	TWeakObjectPtr<UButton> HoveredButton;
	/** Mouse buttons whose down was kept from the game: their release is kept from it too. */
	TSet<FKey> KeptFromGame;
	/** The modifier keys held, for the key events' modifier state. */
	TSet<FKey> HeldModifiers;
};

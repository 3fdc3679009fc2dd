// Keys by name, and the names of the keys the engine knows (EKeys).
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "InputCoreTypes.generated.h"

/** A key of the keyboard, the mouse or a gamepad, known by its name ("Enter", "LeftMouseButton"). */
USTRUCT(BlueprintType)
struct INPUTCORE_API FKey
{
	GENERATED_BODY()

	FKey() {}
	FKey(const FName InName) : KeyName(InName) {}
	FKey(const TCHAR* InName) : KeyName(InName) {}

	/** Whether the key is one the engine knows (one of EKeys). */
	bool IsValid() const;
	bool IsModifierKey() const;
	bool IsGamepadKey() const;
	bool IsMouseButton() const;
	/** An axis (mouse movement, sticks) rather than a button. */
	bool IsAxis1D() const;
	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	FText GetDisplayName(bool bLongDisplayName = true) const;

	friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }
	friend bool operator!=(const FKey& A, const FKey& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
	UPROPERTY(EditAnywhere, Category = "Input")
	FName KeyName;
};

// Every key the engine names, with what it is: KeyOp(Name, Flags). Flags: 0 a plain key, 1 a modifier,
// 2 a gamepad key, 4 a mouse button, 8 an axis.
#define TAVRIN_INPUT_KEYS(KeyOp) \
	KeyOp(AnyKey, 0) KeyOp(MouseX, 8) KeyOp(MouseY, 8) KeyOp(MouseScrollUp, 0) KeyOp(MouseScrollDown, 0) KeyOp(MouseWheelAxis, 8) \
	KeyOp(LeftMouseButton, 4) KeyOp(RightMouseButton, 4) KeyOp(MiddleMouseButton, 4) KeyOp(ThumbMouseButton, 4) KeyOp(ThumbMouseButton2, 4) \
	KeyOp(BackSpace, 0) KeyOp(Tab, 0) KeyOp(Enter, 0) KeyOp(Pause, 0) KeyOp(CapsLock, 0) KeyOp(Escape, 0) KeyOp(SpaceBar, 0) \
	KeyOp(PageUp, 0) KeyOp(PageDown, 0) KeyOp(End, 0) KeyOp(Home, 0) KeyOp(Left, 0) KeyOp(Up, 0) KeyOp(Right, 0) KeyOp(Down, 0) KeyOp(Insert, 0) KeyOp(Delete, 0) \
	KeyOp(Zero, 0) KeyOp(One, 0) KeyOp(Two, 0) KeyOp(Three, 0) KeyOp(Four, 0) KeyOp(Five, 0) KeyOp(Six, 0) KeyOp(Seven, 0) KeyOp(Eight, 0) KeyOp(Nine, 0) \
	KeyOp(A, 0) KeyOp(B, 0) KeyOp(C, 0) KeyOp(D, 0) KeyOp(E, 0) KeyOp(F, 0) KeyOp(G, 0) KeyOp(H, 0) KeyOp(I, 0) KeyOp(J, 0) KeyOp(K, 0) KeyOp(L, 0) KeyOp(M, 0) \
	KeyOp(N, 0) KeyOp(O, 0) KeyOp(P, 0) KeyOp(Q, 0) KeyOp(R, 0) KeyOp(S, 0) KeyOp(T, 0) KeyOp(U, 0) KeyOp(V, 0) KeyOp(W, 0) KeyOp(X, 0) KeyOp(Y, 0) KeyOp(Z, 0) \
	KeyOp(NumPadZero, 0) KeyOp(NumPadOne, 0) KeyOp(NumPadTwo, 0) KeyOp(NumPadThree, 0) KeyOp(NumPadFour, 0) \
	KeyOp(NumPadFive, 0) KeyOp(NumPadSix, 0) KeyOp(NumPadSeven, 0) KeyOp(NumPadEight, 0) KeyOp(NumPadNine, 0) \
	KeyOp(Multiply, 0) KeyOp(Add, 0) KeyOp(Subtract, 0) KeyOp(Decimal, 0) KeyOp(Divide, 0) \
	KeyOp(F1, 0) KeyOp(F2, 0) KeyOp(F3, 0) KeyOp(F4, 0) KeyOp(F5, 0) KeyOp(F6, 0) KeyOp(F7, 0) KeyOp(F8, 0) KeyOp(F9, 0) KeyOp(F10, 0) KeyOp(F11, 0) KeyOp(F12, 0) \
	KeyOp(NumLock, 0) KeyOp(ScrollLock, 0) \
	KeyOp(LeftShift, 1) KeyOp(RightShift, 1) KeyOp(LeftControl, 1) KeyOp(RightControl, 1) KeyOp(LeftAlt, 1) KeyOp(RightAlt, 1) \
	KeyOp(LeftCommand, 1) KeyOp(RightCommand, 1) \
	KeyOp(Semicolon, 0) KeyOp(Equals, 0) KeyOp(Comma, 0) KeyOp(Underscore, 0) KeyOp(Hyphen, 0) KeyOp(Period, 0) KeyOp(Slash, 0) KeyOp(Tilde, 0) \
	KeyOp(LeftBracket, 0) KeyOp(Backslash, 0) KeyOp(RightBracket, 0) KeyOp(Apostrophe, 0) \
	KeyOp(Gamepad_LeftX, 10) KeyOp(Gamepad_LeftY, 10) KeyOp(Gamepad_RightX, 10) KeyOp(Gamepad_RightY, 10) \
	KeyOp(Gamepad_LeftTriggerAxis, 10) KeyOp(Gamepad_RightTriggerAxis, 10) \
	KeyOp(Gamepad_LeftThumbstick, 2) KeyOp(Gamepad_RightThumbstick, 2) KeyOp(Gamepad_Special_Left, 2) KeyOp(Gamepad_Special_Right, 2) \
	KeyOp(Gamepad_FaceButton_Bottom, 2) KeyOp(Gamepad_FaceButton_Right, 2) KeyOp(Gamepad_FaceButton_Left, 2) KeyOp(Gamepad_FaceButton_Top, 2) \
	KeyOp(Gamepad_LeftShoulder, 2) KeyOp(Gamepad_RightShoulder, 2) KeyOp(Gamepad_LeftTrigger, 2) KeyOp(Gamepad_RightTrigger, 2) \
	KeyOp(Gamepad_DPad_Up, 2) KeyOp(Gamepad_DPad_Down, 2) KeyOp(Gamepad_DPad_Right, 2) KeyOp(Gamepad_DPad_Left, 2)

/** The keys the engine knows, by name. */
struct INPUTCORE_API EKeys
{
#define TAVRIN_DECLARE_KEY(Name, Flags) static const FKey Name;
	TAVRIN_INPUT_KEYS(TAVRIN_DECLARE_KEY)
#undef TAVRIN_DECLARE_KEY

	/** The key that names none ("None"). */
	static const FKey Invalid;

	/** Every known key, in the order above. */
	static void GetAllKeys(TArray<FKey>& OutKeys);
};

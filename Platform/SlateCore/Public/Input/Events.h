// Input events as widgets receive them: keys (with repeat) and pointer buttons and moves.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Containers/Set.h"
#include "GenericPlatform/GenericApplication.h"
#include "InputCoreTypes.h"
#include "Events.generated.h"

// Base of the key and pointer events. It has no setters, so the modifiers, user index and repeat
// flag stay as constructed unless the whole event is assigned over.
USTRUCT(BlueprintType)
struct SLATECORE_API FInputEvent
{
	GENERATED_BODY()

	FInputEvent() {}
	FInputEvent(const FModifierKeysState& InModifierKeys, const int32 InUserIndex, const bool bInIsRepeat)
		: ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
	{
	}

	/** A key held long enough for the platform to send it again. */
	bool IsRepeat() const { return bIsRepeat; }
	// The modifier queries read the state stored with the event, not the live keyboard, so they
	// still answer for the moment it describes when it is handled later.
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	bool IsCommandDown() const { return ModifierKeys.IsCommandDown(); }
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	uint32 GetUserIndex() const { return UserIndex; }

protected:
	FModifierKeysState ModifierKeys;
	// A default-constructed event belongs to user 0 and is no repeat.
	uint32 UserIndex = 0;
	bool bIsRepeat = false;
};

// Adds a key and two numeric codes to the base. The three are stored as given: nothing here
// derives one from another or checks that they agree.
USTRUCT(BlueprintType)
struct SLATECORE_API FKeyEvent : public FInputEvent
{
	GENERATED_BODY()

	FKeyEvent() {}
	FKeyEvent(const FKey InKey, const FModifierKeysState& InModifierKeys, const uint32 InUserIndex, const bool bInIsRepeat,
		const uint32 InCharacterCode, const uint32 InKeyCode)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
	{
	}

	FKey GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// Carries both the current and the previous position, so a receiver can measure a move without
// remembering the last event.
USTRUCT(BlueprintType)
struct SLATECORE_API FPointerEvent : public FInputEvent
{
	GENERATED_BODY()

	FPointerEvent() {}
	// Takes no user or repeat argument: the base gets user 0 and false, so IsRepeat is false for
	// pointer events built this way.
	FPointerEvent(uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
		const TSet<FKey>& InPressedButtons, FKey InEffectingButton, float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FInputEvent(InModifierKeys, 0, false)
		, ScreenSpacePosition(InScreenSpacePosition)
		, LastScreenSpacePosition(InLastScreenSpacePosition)
		, PressedButtons(InPressedButtons)
		, EffectingButton(InEffectingButton)
		, PointerIndex(InPointerIndex)
		, WheelDelta(InWheelDelta)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	// Moving from (100, 50) to (110, 45) gives (10, -5), which is right and up, as screen Y grows
	// downwards.
	FVector2D GetCursorDelta() const { return ScreenSpacePosition - LastScreenSpacePosition; }
	// Looks in the set stored with the event, so an empty set answers false for any button.
	bool IsMouseButtonDown(FKey MouseButton) const { return PressedButtons.Contains(MouseButton); }
	/** The button that went down or up, for a button event. */
	FKey GetEffectingButton() const { return EffectingButton; }
	float GetWheelDelta() const { return WheelDelta; }
	uint32 GetPointerIndex() const { return PointerIndex; }
	// The reference points into the event; copy the set to keep it longer than the event lives.
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }

private:
	FVector2D ScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D LastScreenSpacePosition = FVector2D::ZeroVector;
	TSet<FKey> PressedButtons;
	FKey EffectingButton;
	uint32 PointerIndex = 0;
	float WheelDelta = 0.0f;
};

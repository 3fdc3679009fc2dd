// A local player's input: the state of every key it has heard of, and what its devices reported since
// the controller's last tick (key events in the order they came, axis values summed per key).
//
// Keys are bound directly on input components; no action or axis mappings come from configuration, and
// an axis value reaches its bindings as the device reported it (dead zones, sensitivity and smoothing
// are the device's part here). A value that is not finite is dropped where it arrives.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "PlayerInput.generated.h"

class APlayerController;
class UInputComponent;

UCLASS(Transient)
class ENGINE_API UPlayerInput : public UObject
{
	GENERATED_BODY()

public:
	UPlayerInput();

	/** Keeps a key event for the next ProcessInputStack. False for a key the engine does not know. */
	virtual bool InputKey(FKey Key, EInputEvent Event, float AmountDepressed, bool bGamepad);
	/**
	 * Adds Delta to the key's axis value for the next ProcessInputStack (mouse movement sums its
	 * samples; a stick reports its position once a frame). A non-finite Delta is dropped.
	 */
	virtual bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);

	/** Whether the key is held, as of the last ProcessInputStack. */
	bool IsPressed(FKey InKey) const;
	/** The key's value as of the last ProcessInputStack: an axis its frame value, a button 1 while held. */
	float GetKeyValue(FKey InKey) const;

	/**
	 * Lets go of every key held, a press still kept included: each gets its release, whose bindings
	 * run at the next ProcessInputStack, and from now on every key reads up and 0 (the axis samples
	 * not yet processed are dropped).
	 */
	virtual void FlushPressedKeys();

	/**
	 * The frame's input: key states take the kept events, then the bindings of the stack (the last
	 * component first, as the engine's stack is walked from the top) run: every key binding matching
	 * an event, in the order the events came, then every axis binding with its key's frame value.
	 * While paused only the bindings that run when paused run. The events and axis sums are spent.
	 */
	void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, const float DeltaTime, const bool bGamePaused);

	APlayerController* GetOuterAPlayerController() const;

private:
	struct FKeptEvent
	{
		FKey Key;
		TEnumAsByte<EInputEvent> Event = IE_Pressed;
	};
	struct FKeyState
	{
		bool bDown = false;
		float Value = 0.f;
	};

	TArray<FKeptEvent> KeptEvents;
	/** Axis deltas reported since the last frame, per key. */
	TMap<FKey, float> AxisSums;
	TMap<FKey, FKeyState> KeyStates;
};

// A scripted device for one local player: keys, mouse, sticks and pointer clicks, frame by frame, routed
// as the viewport input driver routes a window's input (the focused widget first, then the game), so
// that a test or the demonstration plays a character only through its input bindings.
//
// A script is a queue of frames; Frame(0) is the coming one. BeginFrame, called once before each frame
// of the player's world, runs the coming frame's steps in the order they were queued (key downs and ups,
// clicks, helper steps), then feeds the controller every axis value of that frame: the axes held
// (a stick kept at a position until it is set again) plus the frame's one-off movements (the mouse).
// Mouse axes reach the game only while the viewport holds the mouse (game-only input); with the
// pointer free the mouse moves the pointer, as on a desktop. Values are those the bindings receive
// (no dead zone or sensitivity is applied on the way), and a value that is not finite reaches nothing.
//
// The helpers produce input, never direct calls: TurnToward moves the look axes by what the view needs
// to face a point; PickOnWheel holds the wheel key, points the stick at a slot and confirms, twice;
// WalkTo turns toward a point and holds the forward key until the pawn is there.
// Their keys default to the demonstration character's (mouse look at 2.5 degrees per unit on both axes,
// Q, the right stick and the bottom face button); SetLookScheme and SetWheelScheme change them.
#pragma once

#include "CoreMinimal.h"
#include "Input/ViewportInputDriver.h"
#include "Containers/ArrayView.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class FNetworkHost;
class UWidget;
class UWorld;
class FScriptedInputSource;

/** One frame of a script: what the player's devices do in that frame, in order. */
class HEADLESS_API FScriptedInputFrame
{
public:
	/** A key goes down (held until Release). */
	FScriptedInputFrame& Press(const FKey& Key);
	FScriptedInputFrame& Release(const FKey& Key);
	/** A key goes down and up within the frame (a scroll notch, a quick press). */
	FScriptedInputFrame& Tap(const FKey& Key);
	/** Adds Value to the axis in this frame only (the mouse moved; a stick held for one frame). */
	FScriptedInputFrame& Axis(const FKey& Key, float Value);
	/** From this frame on the axis reports Value every frame (0 lets a stick go). */
	FScriptedInputFrame& HoldAxis(const FKey& Key, float Value);
	/** A left click at a viewport position. */
	FScriptedInputFrame& Click(const FVector2D& Position);
	/** A left click on the drawn widget showing exactly Text (see FindWidgetWithText); nothing when there is none. */
	FScriptedInputFrame& ClickText(const FString& Text);
	/** Moves the look axes by what the view needs, at that frame, to face Point. */
	FScriptedInputFrame& TurnToward(const FVector& Point);
	/** Any other step, run when the frame comes. */
	FScriptedInputFrame& Run(TFunction<void(FScriptedInputSource&)> Step);

private:
	friend class FScriptedInputSource;
	TArray<TFunction<void(FScriptedInputSource&)>> Steps;
};

class HEADLESS_API FScriptedInputSource : public FViewportInputDriver
{
public:
	/** The keys the look helper moves, and how many degrees of view one unit of each turns. */
	struct FLookScheme
	{
		FKey YawAxis = EKeys::MouseX;
		float YawDegreesPerUnit = 2.5f;
		FKey PitchAxis = EKeys::MouseY;
		/** Upward degrees per unit: a binding that turns mouse Y up into pitch input down is positive. */
		float PitchDegreesPerUnit = 2.5f;
	};
	/** The keys the wheel helper uses. */
	struct FWheelScheme
	{
		FKey WheelKey = EKeys::Q;
		FKey StickX = EKeys::Gamepad_RightX;
		FKey StickY = EKeys::Gamepad_RightY;
		FKey ConfirmKey = EKeys::Gamepad_FaceButton_Bottom;
	};

	/** The source of Player's viewport; does nothing for a controller that is not a local player's. */
	explicit FScriptedInputSource(APlayerController* InPlayer);

	/** The frame FramesFromNow frames ahead (0: the coming frame), queued up to it as needed. */
	FScriptedInputFrame& Frame(int32 FramesFromNow = 0);
	/** The first frame after everything queued. */
	FScriptedInputFrame& Then() { return Frame(Frames.Num()); }
	/** How many frames of the script are still to come. */
	int32 GetQueuedFrames() const { return Frames.Num(); }
	bool IsIdle() const { return Frames.Num() == 0; }

	/**
	 * Appends what picks a piece on a two-level wheel: the wheel key down, the stick at category slot
	 * CategorySlot of CategoryCount (slot i centred i x 360 / count degrees clockwise from the top),
	 * confirm, the stick let go, the stick at PieceSlot of PieceCount, confirm, the wheel key up. The
	 * slots are those of the pages shown. Returns the number of frames appended.
	 */
	int32 PickOnWheel(int32 CategorySlot, int32 CategoryCount, int32 PieceSlot, int32 PieceCount);

	/**
	 * Appends a walk: every frame the view's yaw turns toward Point and the forward key is held, until
	 * the pawn stands within AcceptRadius of it (measured flat) or MaxFrames have passed; a walk that
	 * stops getting closer (another pawn in the way) holds the side-step key for a while as well. The
	 * keys go up at the end. Frames queued after it wait until the walk is over.
	 */
	void WalkTo(const FVector& Point, float AcceptRadius, int32 MaxFrames);

	/** The keys the walk helper holds. */
	struct FWalkScheme
	{
		FKey ForwardKey = EKeys::W;
		FKey SideStepKey = EKeys::D;
	};
	void SetWalkScheme(const FWalkScheme& InScheme) { WalkScheme = InScheme; }

	void SetLookScheme(const FLookScheme& InScheme) { LookScheme = InScheme; }
	const FLookScheme& GetLookScheme() const { return LookScheme; }
	void SetWheelScheme(const FWheelScheme& InScheme) { WheelScheme = InScheme; }

	/** The device's part of the coming frame (see above); call it once before each frame of the world. */
	void BeginFrame();

	// ---- what a device does at once (between frames; it reaches the controller's next tick)

	/** Adds Value to the axis for the coming frame. */
	void MoveAxis(const FKey& Key, float Value);
	/** The axis reports Value every frame from the coming one on; 0 lets it go. */
	void SetHeldAxis(const FKey& Key, float Value);
	/** Moves the look axes, for the coming frame, by what the view needs to face Point. */
	void LookToward(const FVector& Point);
	/** Clicks the drawn widget showing exactly Text; false when there is none. */
	bool ClickWidgetWithText(const FString& Text);

	/**
	 * The topmost drawn widget on Player's viewport whose text is exactly Text, or the button it sits
	 * in (the first button above it), so that a click on its centre presses that button.
	 */
	static UWidget* FindWidgetWithText(const APlayerController* Player, const FString& Text);
	/** Where Widget is drawn: the centre of its laid-out rectangle through its render transforms. */
	static FVector2D GetDrawnCentre(const UWidget* Widget);

	/** Frames of a network session: every source's BeginFrame, then one host step, Count times. */
	static void RunFrames(FNetworkHost& Host, TArrayView<FScriptedInputSource* const> Sources, int32 Count = 1);
	/** Frames of a standalone world (its tick, then its viewports), each after the sources' BeginFrame. */
	static void RunFrames(UWorld* World, TArrayView<FScriptedInputSource* const> Sources, float DeltaSeconds, int32 Count = 1);

private:
	APlayerController* GetLocalPlayer() const;
	struct FWalk;
	/** One frame of a walk; queues the next ahead of the rest of the script. */
	void StepWalk(const TSharedRef<FWalk>& Walk);
	/** Whether mouse movement reaches the game now: the viewport holds the mouse. */
	bool DoesMouseReachGame() const;

	TArray<FScriptedInputFrame> Frames;
	/** Axes held at a value across frames, in the order they were first held. */
	TArray<TPair<FKey, float>> HeldAxes;
	/** The coming frame's one-off axis movements, summed per key, in the order they came. */
	TArray<TPair<FKey, float>> FrameAxes;
	FLookScheme LookScheme;
	FWheelScheme WheelScheme;
	FWalkScheme WalkScheme;
};

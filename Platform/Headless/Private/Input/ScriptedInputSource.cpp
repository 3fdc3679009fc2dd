/*
 * Plays scripted player input one frame at a time. Frames is a queue of step lists: BeginFrame
 * takes the first entry, runs its steps, then sends the axis values to the local controller. Keys
 * and clicks go out at once through the FViewportInputDriver base, while axis moves gather in
 * FrameAxes until the steps have run. RunFrames begins a frame on every source before it steps the
 * host or the world, so input arrives ahead of that step. A walk keeps going by queueing a new
 * frame from within its own step.
 */
#include "Input/ScriptedInputSource.h"
#include "Input/InputTestAccess.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/Widget.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalFrame.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Layout/WidgetRenderTransform.h"
#include "Net/NetworkHost.h"
#include "Math/NumericLimits.h"

namespace
{
	bool IsMouseAxis(const FKey& Key)
	{
		return Key == EKeys::MouseX || Key == EKeys::MouseY || Key == EKeys::MouseWheelAxis;
	}

	// With bReplace the value overwrites the key's entry, as held axes need. Without it values add
	// up, so two moves of 0.5 in one frame become 1.
	void AddTo(TArray<TPair<FKey, float>>& Values, const FKey& Key, float Value, bool bReplace)
	{
		for (TPair<FKey, float>& Pair : Values)
		{
			if (Pair.Key == Key)
			{
				Pair.Value = bReplace ? Value : Pair.Value + Value;
				return;
			}
		}
		Values.Add(TPair<FKey, float>(Key, Value));
	}

	// Searches depth first and lets later matches overwrite earlier ones, so the last match
	// visited wins. An undrawn widget ends the descent and hides its whole subtree.
	void FindText(UWidget* Widget, const FString& Text, UWidget*& OutTopmost)
	{
		if (!Widget || !FWidgetTestAccess::IsDrawn(Widget))
		{
			return;
		}
		const UTextBlock* TextBlock = Cast<UTextBlock>(Widget);
		if (TextBlock && TextBlock->GetText().ToString() == Text)
		{
			OutTopmost = Widget;
		}
		TArray<UWidget*> Children;
		FWidgetTestAccess::GetChildWidgets(Widget, Children);
		for (UWidget* Child : Children)
		{
			FindText(Child, Text, OutTopmost);
		}
	}

	/** The angle of slot Slot of Count, clockwise from the top, as a stick direction (X right, Y up). */
	FVector2D SlotDirection(int32 Slot, int32 Count)
	{
		// Slot 0 gives (0, 1), straight up, and slot 1 of 4 is 90 degrees, giving (1, 0). A count
		// below 1 is taken as 1 to keep the division valid.
		const float Radians = FMath::DegreesToRadians(360.f * Slot / FMath::Max(Count, 1));
		return FVector2D(FMath::Sin(Radians), FMath::Cos(Radians));
	}
}

// ---- frames of a script

FScriptedInputFrame& FScriptedInputFrame::Press(const FKey& Key)
{
	return Run([Key](FScriptedInputSource& Source) { Source.KeyDown(Key); });
}

FScriptedInputFrame& FScriptedInputFrame::Release(const FKey& Key)
{
	return Run([Key](FScriptedInputSource& Source) { Source.KeyUp(Key); });
}

FScriptedInputFrame& FScriptedInputFrame::Tap(const FKey& Key)
{
	return Run([Key](FScriptedInputSource& Source) { Source.PressKey(Key); });
}

FScriptedInputFrame& FScriptedInputFrame::Axis(const FKey& Key, float Value)
{
	return Run([Key, Value](FScriptedInputSource& Source) { Source.MoveAxis(Key, Value); });
}

FScriptedInputFrame& FScriptedInputFrame::HoldAxis(const FKey& Key, float Value)
{
	return Run([Key, Value](FScriptedInputSource& Source) { Source.SetHeldAxis(Key, Value); });
}

FScriptedInputFrame& FScriptedInputFrame::Click(const FVector2D& Position)
{
	return Run([Position](FScriptedInputSource& Source) { Source.FViewportInputDriver::Click(Position); });
}

FScriptedInputFrame& FScriptedInputFrame::ClickText(const FString& Text)
{
	return Run([Text](FScriptedInputSource& Source) { Source.ClickWidgetWithText(Text); });
}

FScriptedInputFrame& FScriptedInputFrame::TurnToward(const FVector& Point)
{
	return Run([Point](FScriptedInputSource& Source) { Source.LookToward(Point); });
}

FScriptedInputFrame& FScriptedInputFrame::Run(TFunction<void(FScriptedInputSource&)> Step)
{
	// Steps run in the order they were added; returning the frame lets calls be chained.
	Steps.Add(MoveTemp(Step));
	return *this;
}

// ---- the source

FScriptedInputSource::FScriptedInputSource(APlayerController* InPlayer)
	: FViewportInputDriver(InPlayer)
{
}

APlayerController* FScriptedInputSource::GetLocalPlayer() const
{
	APlayerController* Player = GetPlayerController();
	return Player && Player->IsLocalPlayerController() ? Player : nullptr;
}

FScriptedInputFrame& FScriptedInputSource::Frame(int32 FramesFromNow)
{
	const int32 Index = FMath::Max(FramesFromNow, 0);
	// Gaps are filled with empty frames, so asking for frame 3 of an empty script leaves three
	// idle frames before it. The returned reference points into the array, and a later call that
	// adds frames can invalidate it.
	while (Frames.Num() <= Index)
	{
		Frames.AddDefaulted();
	}
	return Frames[Index];
}

// Queues six frames behind those already waiting and returns that number. The wheel key goes down
// in the first and comes up in the last, so it is held through both picks.
int32 FScriptedInputSource::PickOnWheel(int32 CategorySlot, int32 CategoryCount, int32 PieceSlot, int32 PieceCount)
{
	const FVector2D CategoryStick = SlotDirection(CategorySlot, CategoryCount);
	const FVector2D PieceStick = SlotDirection(PieceSlot, PieceCount);
	const int32 Start = Frames.Num();
	Frame(Start).Press(WheelScheme.WheelKey);
	Frame(Start + 1).Axis(WheelScheme.StickX, CategoryStick.X).Axis(WheelScheme.StickY, CategoryStick.Y);
	// The stick is at rest while the category opens, so the wheel sees it come back to the centre.
	Frame(Start + 2).Tap(WheelScheme.ConfirmKey);
	Frame(Start + 3).Axis(WheelScheme.StickX, PieceStick.X).Axis(WheelScheme.StickY, PieceStick.Y);
	Frame(Start + 4).Tap(WheelScheme.ConfirmKey);
	Frame(Start + 5).Release(WheelScheme.WheelKey);
	return Frames.Num() - Start;
}

// The state of one walk, shared by the successive steps so that it outlives each frame taken from
// the queue. The two Down flags record which keys the walk pressed and must still release.
struct FScriptedInputSource::FWalk
{
	FVector Point = FVector::ZeroVector;
	float AcceptRadius = 0.f;
	int32 FramesLeft = 0;
	// Starts at the maximum so that the first measured distance counts as a gain.
	float BestDistance = TNumericLimits<float>::Max();
	int32 FramesWithoutGain = 0;
	int32 SideStepFramesLeft = 0;
	bool bForwardDown = false;
	bool bSideStepDown = false;
};

namespace
{
	/** Frames without getting a unit closer before the walk side-steps, and how long it side-steps. */
	constexpr int32 StuckFrames = 10;
	constexpr int32 SideStepFrames = 15;
}

void FScriptedInputSource::WalkTo(const FVector& Point, float AcceptRadius, int32 MaxFrames)
{
	if (Point.ContainsNaN() || !FMath::IsFinite(AcceptRadius))
	{
		return;
	}
	const TSharedRef<FWalk> Walk = MakeShared<FWalk>();
	Walk->Point = Point;
	Walk->AcceptRadius = FMath::Max(AcceptRadius, 0.f);
	Walk->FramesLeft = FMath::Max(MaxFrames, 0);
	Then().Run([Walk](FScriptedInputSource& Source) { Source.StepWalk(Walk); });
}

// Runs one frame of a walk, then queues itself again until the pawn is missing, close enough or
// out of frames.
void FScriptedInputSource::StepWalk(const TSharedRef<FWalk>& Walk)
{
	const APlayerController* Player = GetLocalPlayer();
	const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	// Height is left out, so a point straight above the pawn counts as reached.
	const FVector ToPoint = Pawn ? FVector(Walk->Point.X - Pawn->GetActorLocation().X, Walk->Point.Y - Pawn->GetActorLocation().Y, 0.f) : FVector::ZeroVector;
	const float Distance = ToPoint.Size();
	// Every ending passes through this branch, so keys the walk still holds get their release.
	if (!Pawn || Distance <= Walk->AcceptRadius || Walk->FramesLeft <= 0)
	{
		if (Walk->bForwardDown)
		{
			KeyUp(WalkScheme.ForwardKey);
		}
		if (Walk->bSideStepDown)
		{
			KeyUp(WalkScheme.SideStepKey);
		}
		return;
	}
	--Walk->FramesLeft;
	if (LookScheme.YawDegreesPerUnit != 0.f)
	{
		// Normalizing takes the short way round: from yaw 170 to -170 the turn is 20 degrees, not
		// -340, and at 2.5 degrees per unit that is 8 units of axis.
		MoveAxis(LookScheme.YawAxis, FRotator::NormalizeAxis(ToPoint.Rotation().Yaw - Player->GetControlRotation().Yaw) / LookScheme.YawDegreesPerUnit);
	}
	if (!Walk->bForwardDown)
	{
		KeyDown(WalkScheme.ForwardKey);
		Walk->bForwardDown = true;
	}
	// Progress means beating the best distance by more than one unit, so jitter against an
	// obstacle doesn't reset the count.
	if (Distance < Walk->BestDistance - 1.f)
	{
		Walk->BestDistance = Distance;
		Walk->FramesWithoutGain = 0;
	}
	else if (++Walk->FramesWithoutGain >= StuckFrames && Walk->SideStepFramesLeft == 0)
	{
		// The count keeps running during a side-step. A pawn that still gains nothing therefore
		// starts another on the frame after the 15 run out, with the key held throughout.
		Walk->SideStepFramesLeft = SideStepFrames;
		Walk->FramesWithoutGain = 0;
	}
	if (Walk->SideStepFramesLeft > 0)
	{
		--Walk->SideStepFramesLeft;
		if (!Walk->bSideStepDown)
		{
			KeyDown(WalkScheme.SideStepKey);
			Walk->bSideStepDown = true;
		}
	}
	else if (Walk->bSideStepDown)
	{
		KeyUp(WalkScheme.SideStepKey);
		Walk->bSideStepDown = false;
	}
	// BeginFrame has already removed the current frame, so inserting at the front makes the walk's
	// next step run before the rest of the script, which waits until the walk ends.
	Frames.Insert(FScriptedInputFrame(), 0);
	Frames[0].Run([Walk](FScriptedInputSource& Source) { Source.StepWalk(Walk); });
}

void FScriptedInputSource::BeginFrame()
{
	if (Frames.Num() > 0)
	{
		// Steps may queue further frames: take this one out first.
		FScriptedInputFrame Coming = MoveTemp(Frames[0]);
		Frames.RemoveAt(0);
		for (TFunction<void(FScriptedInputSource&)>& Step : Coming.Steps)
		{
			Step(*this);
		}
	}
	// Held values are the starting point and this frame's moves add to them: 0.5 held and 0.25
	// moved on one key send 0.75. Working on a copy leaves HeldAxes unchanged.
	TArray<TPair<FKey, float>> Values = HeldAxes;
	for (const TPair<FKey, float>& Moved : FrameAxes)
	{
		AddTo(Values, Moved.Key, Moved.Value, false);
	}
	// Cleared before the early return below, so moves made while input is ignored are dropped
	// rather than saved for a later frame.
	FrameAxes.Reset();
	APlayerController* Player = GetLocalPlayer();
	const UGameViewportClient* Viewport = GetViewport();
	if (!Player || !Viewport || Viewport->IgnoreInput())
	{
		return;
	}
	const bool bMouseReachesGame = DoesMouseReachGame();
	for (const TPair<FKey, float>& Value : Values)
	{
		// Mouse axes need the game to have the mouse; gamepad and other axes pass regardless.
		if (Value.Value != 0.f && (bMouseReachesGame || !IsMouseAxis(Value.Key)))
		{
			Player->InputAxis(Value.Key, Value.Value, 0.f, 1, Value.Key.IsGamepadKey());
		}
	}
}

bool FScriptedInputSource::DoesMouseReachGame() const
{
	return IsGameCapture() || FInputTestAccess::IsMouseCaptured(GetViewport());
}

void FScriptedInputSource::MoveAxis(const FKey& Key, float Value)
{
	if (Key.IsValid() && FMath::IsFinite(Value))
	{
		AddTo(FrameAxes, Key, Value, false);
	}
}

void FScriptedInputSource::SetHeldAxis(const FKey& Key, float Value)
{
	if (!Key.IsValid() || !FMath::IsFinite(Value))
	{
		return;
	}
	// Zero removes the entry instead of storing it, so letting go of an axis leaves nothing to
	// send.
	if (Value == 0.f)
	{
		HeldAxes.RemoveAll([&Key](const TPair<FKey, float>& Pair) { return Pair.Key == Key; });
		return;
	}
	AddTo(HeldAxes, Key, Value, true);
}

void FScriptedInputSource::LookToward(const FVector& Point)
{
	const APlayerController* Player = GetLocalPlayer();
	if (!Player || Point.ContainsNaN())
	{
		return;
	}
	FVector ViewLocation;
	FRotator ViewRotation;
	Player->GetPlayerViewPoint(ViewLocation, ViewRotation);
	const FVector ToPoint = Point - ViewLocation;
	// A point at the eye itself has no direction to turn to.
	if (ToPoint.IsNearlyZero())
	{
		return;
	}
	// The wanted direction is measured from the view point, but the turn is measured from the
	// control rotation.
	const FRotator Wanted = ToPoint.Rotation();
	const FRotator Control = Player->GetControlRotation();
	if (LookScheme.YawDegreesPerUnit != 0.f)
	{
		MoveAxis(LookScheme.YawAxis, FRotator::NormalizeAxis(Wanted.Yaw - Control.Yaw) / LookScheme.YawDegreesPerUnit);
	}
	if (LookScheme.PitchDegreesPerUnit != 0.f)
	{
		MoveAxis(LookScheme.PitchAxis, FRotator::NormalizeAxis(Wanted.Pitch - Control.Pitch) / LookScheme.PitchDegreesPerUnit);
	}
}

UWidget* FScriptedInputSource::FindWidgetWithText(const APlayerController* Player, const FString& Text)
{
	UWidget* Found = nullptr;
	for (UUserWidget* Widget : FWidgetTestAccess::GetViewportWidgets(Player))
	{
		FindText(Widget, Text, Found);
	}
	// Climbs from the text to the nearest enclosing button, so the caller gets the button and not
	// its label. Text outside a button is returned itself.
	for (UWidget* Current = Found; Current; Current = FWidgetTestAccess::GetParentWidget(Current))
	{
		if (Cast<UButton>(Current))
		{
			return Current;
		}
	}
	return Found;
}

FVector2D FScriptedInputSource::GetDrawnCentre(const UWidget* Widget)
{
	if (!Widget)
	{
		// IsInsideViewport rejects a position that isn't finite, so a press there is dropped.
		return FVector2D(NAN, NAN);
	}
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	// The layout geometry gives the centre first; the accumulated render transform then moves it
	// to where the widget is drawn.
	return FWidgetRenderTransform::Accumulated(Widget).TransformPoint(Geometry.GetAbsolutePositionAtCoordinates(FVector2D(0.5f, 0.5f)));
}

// True means that the text was found and a click was sent, not that a button accepted it.
bool FScriptedInputSource::ClickWidgetWithText(const FString& Text)
{
	const UWidget* Widget = FindWidgetWithText(GetLocalPlayer(), Text);
	if (!Widget)
	{
		return false;
	}
	FViewportInputDriver::Click(GetDrawnCentre(Widget));
	return true;
}

void FScriptedInputSource::RunFrames(FNetworkHost& Host, TArrayView<FScriptedInputSource* const> Sources, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		for (FScriptedInputSource* Source : Sources)
		{
			if (Source)
			{
				Source->BeginFrame();
			}
		}
		Host.Step();
	}
}

void FScriptedInputSource::RunFrames(UWorld* World, TArrayView<FScriptedInputSource* const> Sources, float DeltaSeconds, int32 Count)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		for (FScriptedInputSource* Source : Sources)
		{
			if (Source)
			{
				Source->BeginFrame();
			}
		}
		FLocalFrame::Run(World, DeltaSeconds);
	}
}

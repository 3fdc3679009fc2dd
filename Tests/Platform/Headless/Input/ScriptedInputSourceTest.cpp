// The scripted input source: a player's devices frame by frame, routed as the viewport driver routes
// a window's input, and helpers that only produce input (turning the view, clicking a label, the wheel).
#include "Input/ScriptedInputSource.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Camera/CameraComponent.h"
#include "Components/Button.h"
#include "Components/InputComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalFrame.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/InputTestAccess.h"
#include "Kismet/GameplayStatics.h"
#include "InputDriverTestTypes.h"
#include "LookTestTypes.h"
#include "ScriptedInputTestTypes.h"
#include <gtest/gtest.h>

namespace
{
	// Each test gets a fresh world, player and pair of widgets, driven by one source. The raw
	// pointers are set in SetUp and belong to that world, so they must not be used after TearDown
	// has destroyed it.
	class FScriptedInputFixture : public ::testing::Test
	{
	public:
		void SetUp() override
		{
			// The log is one static array for the whole program, so entries left by an earlier
			// test would otherwise show up in this one.
			FInputDriverTestLog::Get().Reset();
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("ScriptedWorld")));
			// The mode has to be in place before play begins and the player is created, since the
			// pawn read below is the one this mode gives.
			World->SetGameMode(FURL(TEXT("?game=/Script/TavrinInputTestTypes.LookTestGameMode")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();
			Player = UGameplayStatics::CreatePlayer(World);
			Pawn = Player->GetPawn<ALookTestPawn>();
			Labels = CreateWidget<UScriptedInputTestWidget>(Player, UScriptedInputTestWidget::StaticClass(), TEXT("Labels"));
			Labels->AddToViewport();
			Focusable = CreateWidget<UInputDriverTestWidget>(Player, UInputDriverTestWidget::StaticClass(), TEXT("Focusable"));
			// Z-order -1 puts this widget beneath Labels, which was added at the default of 0.
			Focusable->AddToViewport(-1);
			Source = MakeUnique<FScriptedInputSource>(Player);
			// One frame runs with nothing queued, and the logs are emptied after it, so that what
			// start-up wrote is not counted by a test.
			Frame();
			ResetLogs();
		}
		void TearDown() override
		{
			// The source was made for a player of this world, so it is released while that player
			// still exists.
			Source.Reset();
			World->DestroyWorld(true);
		}

		void Frame()
		{
			FScriptedInputSource* Sources[] = {Source.Get()};
			FScriptedInputSource::RunFrames(World, Sources, 1.f / 30.f);
		}
		/** What the pawn's bindings ran, axes left out while at 0. */
		FString PawnLog() const
		{
			// Only entries of exactly 0 go: "MouseX=0|RightX=0.5" becomes "RightX=0.5".
			return FString::Join(Pawn->Log.FilterByPredicate([](const FString& Entry) { return !Entry.EndsWith(TEXT("=0")); }), TEXT("|"));
		}
		FString WidgetLog() const
		{
			// Ticks are logged whatever the input does. Without them, an empty string means that
			// no key or click was logged by a widget.
			return FString::Join(FInputDriverTestLog::Get().FilterByPredicate([](const FString& Entry) { return !Entry.EndsWith(TEXT(":tick")); }), TEXT("|"));
		}
		// Both logs only grow, so this is called between checks; otherwise the next comparison
		// would see earlier entries too.
		void ResetLogs()
		{
			Pawn->Log.Reset();
			FInputDriverTestLog::Get().Reset();
		}
		FVector ViewDirection(FVector* OutLocation = nullptr) const
		{
			FVector Location;
			FRotator Rotation;
			Player->GetPlayerViewPoint(Location, Rotation);
			if (OutLocation)
			{
				*OutLocation = Location;
			}
			return Rotation.Vector();
		}

		UWorld* World = nullptr;
		APlayerController* Player = nullptr;
		ALookTestPawn* Pawn = nullptr;
		UScriptedInputTestWidget* Labels = nullptr;
		UInputDriverTestWidget* Focusable = nullptr;
		TUniquePtr<FScriptedInputSource> Source;
	};
}

TEST_F(FScriptedInputFixture, EachFrameRunsItsStepsThenFeedsItsAxes)
{
	ASSERT_NE(Pawn, nullptr);
	// Axis amounts given for the same frame add up, 1 + 0.5 = 1.5, and last for that frame only.
	Source->Frame(0).Press(EKeys::E).Axis(EKeys::MouseX, 1.f).Axis(EKeys::MouseX, 0.5f);
	// A held axis stays until it is set again: 0.5 is fed on frame 1 and on frame 2, which has no
	// steps, and ends with the 0 of frame 3. The release is queued after the axis but is logged
	// first, since axes are fed once the steps have run.
	Source->Frame(1).HoldAxis(EKeys::Gamepad_RightX, 0.5f).Release(EKeys::E);
	Source->Frame(3).HoldAxis(EKeys::Gamepad_RightX, 0.f).Tap(EKeys::MouseScrollUp);
	// The count runs to the highest index used, 3, so the empty frame 2 is included.
	EXPECT_EQ(Source->GetQueuedFrames(), 4);
	const TArray<FString> Expected = {
		TEXT("E pressed|MouseX=1.5"),
		TEXT("E released|RightX=0.5"),
		TEXT("RightX=0.5"),
		TEXT("MouseScrollUp pressed|MouseScrollUp released"),
		TEXT(""),
	};
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		Frame();
		EXPECT_EQ(PawnLog(), Expected[Index]) << "frame " << Index;
		ResetLogs();
	}
	EXPECT_TRUE(Source->IsIdle());

	// A step may queue the frame after it.
	Source->Frame(0).Run([](FScriptedInputSource& Self) { Self.Frame(0).Tap(EKeys::Q); });
	// Frame(0) inside a running step means the next frame, not the current one: this frame logs
	// nothing and the one after it has the tap.
	Frame();
	EXPECT_EQ(PawnLog(), TEXT(""));
	Frame();
	EXPECT_EQ(PawnLog(), TEXT("Q pressed|Q released"));
}

TEST_F(FScriptedInputFixture, RoutesAsTheViewportDriverDoes)
{
	// A focused widget that answers a key down keeps it from the game; the release, which it does
	// not answer, reaches the game.
	Focusable->KeyDownHandled.Add(EKeys::E);
	// The button lies inside Focusable, so keys sent to it pass through that widget's preview and
	// key down handlers.
	Focusable->Button->SetKeyboardFocus();
	Source->Frame(0).Tap(EKeys::E).Tap(EKeys::Q);
	Frame();
	EXPECT_EQ(PawnLog(), TEXT("E released|Q pressed|Q released"));
	EXPECT_EQ(WidgetLog(), TEXT("Focusable:preview E|Focusable:key E|Focusable:preview Q|Focusable:key Q"));
	// The focus is dropped so that no widget holds it during the axis cases below.
	FWidgetTestAccess::ClearFocus(Player);
	ResetLogs();

	struct FCase
	{
		const TCHAR* Name;
		bool bPointerFree;
		bool bIgnoreInput;
		FString Expected;
	};
	const TArray<FCase> Cases = {
		{TEXT("game-only input: the viewport holds the mouse"), false, false, TEXT("MouseX=3|RightX=0.25")},
		{TEXT("the pointer free: the mouse moves the pointer, the stick still plays"), true, false, TEXT("RightX=0.25")},
		{TEXT("a viewport that ignores input passes nothing"), false, true, TEXT("")},
	};
	// Each case sets both the input mode and the ignore flag, so none depends on what the previous
	// one left behind.
	for (const FCase& Case : Cases)
	{
		if (Case.bPointerFree)
		{
			Player->SetInputMode(FInputModeGameAndUI());
		}
		else
		{
			Player->SetInputMode(FInputModeGameOnly());
		}
		FInputTestAccess::GetViewport(Player)->SetIgnoreInput(Case.bIgnoreInput);
		Source->Frame(0).Axis(EKeys::MouseX, 3.f).Axis(EKeys::Gamepad_RightX, 0.25f);
		Frame();
		EXPECT_EQ(PawnLog(), Case.Expected) << Case.Name;
		ResetLogs();
	}
	// The last case left the viewport ignoring input; without this reset the check below would
	// find an empty log whatever the source did with its values.
	FInputTestAccess::GetViewport(Player)->SetIgnoreInput(false);
	Player->SetInputMode(FInputModeGameOnly());

	// Values that are not finite reach nothing, held or not.
	const float Nan = FMath::Sqrt(-1.f);
	// 1e30 * 1e30 is beyond the range of a float and becomes infinity.
	Source->Frame(0).Axis(EKeys::MouseX, Nan).HoldAxis(EKeys::Gamepad_RightY, 1e30f * 1e30f);
	Frame();
	// The second frame covers the held axis, which would be fed again here if it had been kept.
	Frame();
	EXPECT_EQ(PawnLog(), TEXT(""));
	// A NaN once added to the rotation would stay there, as every later sum with it is NaN too.
	EXPECT_FALSE(Player->GetControlRotation().ContainsNaN());
}

TEST_F(FScriptedInputFixture, ClicksAWidgetFoundByItsText)
{
	// Under game-only input the viewport holds the mouse, so the pointer is freed before anything
	// is clicked.
	Player->SetInputMode(FInputModeGameAndUI());
	Player->bShowMouseCursor = true;
	EXPECT_EQ(FScriptedInputSource::FindWidgetWithText(Player, TEXT("Alpha")), Labels->AlphaButton) << "the button the label sits in";
	// No button surrounds this label, so the text block itself is returned.
	EXPECT_EQ(FScriptedInputSource::FindWidgetWithText(Player, TEXT("Plain")), Labels->PlainText);
	EXPECT_EQ(FScriptedInputSource::FindWidgetWithText(Player, TEXT("Missing")), nullptr);

	Source->Frame(0).ClickText(TEXT("Alpha"));
	// Beta's slot spans 800 to 1000 across, but the button is drawn from 1100 to 1300. A click at
	// the middle of the slot, x = 900, would miss it; the middle of the drawn button is x = 1200.
	Source->Frame(1).ClickText(TEXT("Beta"));
	Frame();
	EXPECT_EQ(WidgetLog(), TEXT("AlphaButton:clicked"));
	ResetLogs();
	Frame();
	EXPECT_EQ(WidgetLog(), TEXT("BetaButton:clicked")) << "clicked where it is drawn, not where it was laid out";
	ResetLogs();

	Labels->AlphaButton->SetVisibility(ESlateVisibility::Collapsed);
	// A frame runs so that the collapsed button is gone from the screen before its label is looked
	// up again.
	Frame();
	// Called directly instead of being queued, so that the result can be read; the empty logs
	// below show that a failed search clicks nothing.
	EXPECT_FALSE(Source->ClickWidgetWithText(TEXT("Alpha"))) << "a label that is not drawn is not found";
	EXPECT_FALSE(Source->ClickWidgetWithText(TEXT("Missing")));
	EXPECT_EQ(WidgetLog(), TEXT(""));
	EXPECT_EQ(PawnLog(), TEXT(""));
}

TEST_F(FScriptedInputFixture, TurnsTheViewTowardAPointThroughTheLookAxes)
{
	Pawn->SetActorLocation(FVector::ZeroVector);
	struct FCase
	{
		FVector Point;
		// The usual allowance is 0.05 degrees; the last case has 0.15, which is that plus the 0.1
		// lost to the pitch limit.
		float MaxDegreesOff;
	};
	const TArray<FCase> Cases = {
		{FVector(0.f, 500.f, 70.f), 0.05f},
		{FVector(1000.f, 0.f, 70.f), 0.05f},
		{FVector(-300.f, -300.f, 370.f), 0.05f},
		{FVector(500.f, 0.f, -430.f), 0.05f},
		{FVector(-200.f, 100.f, 70.f), 0.05f},
		// Straight up lies past the camera's pitch limit: the view stops 0.1 degrees short.
		{FVector(0.1f, 0.f, 5000.f), 0.15f},
	};
	// The view is not reset between cases, so each turn starts from where the last one ended: the
	// second, for instance, swings back a quarter turn from +Y to +X.
	for (const FCase& Case : Cases)
	{
		Source->Frame(0).TurnToward(Case.Point);
		Frame();
		FVector Location;
		const FVector Direction = ViewDirection(&Location);
		// The angle between two unit vectors is the arc cosine of their dot product. The clamp
		// keeps a product rounded to just above 1 within the range the arc cosine accepts.
		const float DegreesOff = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(FVector::DotProduct(Direction, (Case.Point - Location).GetSafeNormal()), -1.f, 1.f)));
		EXPECT_LE(DegreesOff, Case.MaxDegreesOff) << *Case.Point.ToString();
		// One moving axis is enough, as a turn purely sideways or purely up leaves the other at 0.
		// Without this check, a rotation set directly on the controller would pass as well.
		EXPECT_TRUE(Pawn->Log.ContainsByPredicate([](const FString& Entry) { return Entry.StartsWith(TEXT("MouseX=")) && Entry != TEXT("MouseX=0"); })
			|| Pawn->Log.ContainsByPredicate([](const FString& Entry) { return Entry.StartsWith(TEXT("MouseY=")) && Entry != TEXT("MouseY=0"); }))
			<< "turned by the look bindings: " << *Case.Point.ToString();
		ResetLogs();
	}

	// From the boom's end the view moves as it turns: a few frames settle it.
	Pawn->FirstPersonCamera->SetActive(false);
	Pawn->ThirdPersonCamera->SetActive(true);
	const FVector Target(800.f, 600.f, 0.f);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Source->Frame(Index).TurnToward(Target);
	}
	// Four frames carry a turn, each aimed from where the view then stands; the fifth has none and
	// lets the view follow the last turn.
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Frame();
	}
	FVector Location;
	const FVector Direction = ViewDirection(&Location);
	// The cosine falls as the angle grows, so a product above cos(0.5°), about 0.99996, means less
	// than half a degree off.
	EXPECT_GT(FVector::DotProduct(Direction, (Target - Location).GetSafeNormal()), FMath::Cos(FMath::DegreesToRadians(0.5f)));
}

TEST_F(FScriptedInputFixture, PicksOnTheWheelWithTheWheelKeyTheStickAndConfirm)
{
	// Six is the number of frames queued: wheel key down, stick and confirm for each of the two
	// picks, wheel key up.
	EXPECT_EQ(Source->PickOnWheel(3, 12, 2, 4), 6);
	struct FExpected
	{
		FString Keys;
		// Slot i of n lies at 360 * i / n degrees clockwise from the top, and the stick is (sin,
		// cos) of that: 3 of 12 gives 90 degrees and (1, 0), 2 of 4 gives 180 degrees and (0, -1).
		FVector2D Stick;
	};
	// Slot 3 of 12 lies a quarter turn clockwise from the top; slot 2 of 4 at the bottom.
	const TArray<FExpected> Frames = {
		{TEXT("Q pressed"), FVector2D::ZeroVector},
		{TEXT(""), FVector2D(1.f, 0.f)},
		{TEXT("Gamepad_FaceButton_Bottom pressed"), FVector2D::ZeroVector},
		{TEXT(""), FVector2D(0.f, -1.f)},
		{TEXT("Gamepad_FaceButton_Bottom pressed"), FVector2D::ZeroVector},
		{TEXT("Q released"), FVector2D::ZeroVector},
	};
	for (int32 Index = 0; Index < Frames.Num(); ++Index)
	{
		Frame();
		// Axis entries are the ones with "=". They are left out here and the stick is compared as
		// numbers below, since a sine or cosine that should be 0 may come out slightly off.
		const FString Keys = FString::Join(Pawn->Log.FilterByPredicate([](const FString& Entry) { return !Entry.Contains(TEXT("=")); }), TEXT("|"));
		EXPECT_EQ(Keys, Frames[Index].Keys) << "frame " << Index;
		EXPECT_NEAR(Pawn->InputComponent->GetAxisKeyValue(EKeys::Gamepad_RightX), Frames[Index].Stick.X, 1e-5f) << "frame " << Index;
		EXPECT_NEAR(Pawn->InputComponent->GetAxisKeyValue(EKeys::Gamepad_RightY), Frames[Index].Stick.Y, 1e-5f) << "frame " << Index;
		ResetLogs();
	}
	EXPECT_TRUE(Source->IsIdle());
}

TEST(ScriptedInputWalk, WalksToAPointOnItsKeysAndAroundAPawnInTheWay)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("WalkWorld")));
	World->SetGameMode(FURL(TEXT("?game=/Script/TavrinInputTestTypes.LookTestWalkerGameMode")));
	World->InitializeActorsForPlay(FURL());
	World->BeginPlay();
	ALookTestWall* Ground = World->SpawnActor<ALookTestWall>(FVector(0.f, 0.f, -50.f), FRotator::ZeroRotator);
	// The extent is half the size, so a box centred at z = -50 has its top at z = 0.
	Ground->Box->SetBoxExtent(FVector(5000.f, 5000.f, 50.f));
	APlayerController* Player = UGameplayStatics::CreatePlayer(World);
	ALookTestWalker* Walker = Player->GetPawn<ALookTestWalker>();
	ASSERT_NE(Walker, nullptr);
	Walker->SetActorLocation(FVector(0.f, 0.f, 100.f));
	FScriptedInputSource Source(Player);
	FScriptedInputSource* Sources[] = {&Source};
	// The walker was placed above the ground; ten frames, a third of a second, pass before the
	// first walk is queued.
	FScriptedInputSource::RunFrames(World, Sources, 1.f / 30.f, 10);

	struct FCase
	{
		const TCHAR* Name;
		FVector Point;
		bool bPawnInTheWay;
	};
	const TArray<FCase> Cases = {
		{TEXT("open ground"), FVector(600.f, 400.f, 0.f), false},
		{TEXT("another pawn standing on the way"), FVector(-400.f, 400.f, 0.f), true},
	};
	for (const FCase& Case : Cases)
	{
		if (Case.bPawnInTheWay)
		{
			const FVector Start = Walker->GetActorLocation();
			// The second walker stands halfway along the straight line, at the first one's height,
			// so walking straight on would run into it.
			World->SpawnActor<ALookTestWalker>(FVector((Start.X + Case.Point.X) / 2.f, (Start.Y + Case.Point.Y) / 2.f, Start.Z), FRotator::ZeroRotator);
		}
		Source.WalkTo(Case.Point, 30.f, 300);
		// Then() puts the tap after the walk, however many frames that takes, so the source is not
		// idle until both are done.
		Source.Then().Tap(EKeys::E);
		int32 Frames = 0;
		// The cap of 400 makes a walk that never ends fail the checks below instead of hanging the
		// test.
		while (!Source.IsIdle() && Frames < 400)
		{
			FScriptedInputSource::RunFrames(World, Sources, 1.f / 30.f);
			++Frames;
		}
		const FVector At = Walker->GetActorLocation();
		// The bound is 30 + 520 / 30, about 47.3 units: the radius asked for plus some 17.3 of
		// slack. Height is left out of the distance.
		EXPECT_LE(FVector::Dist2D(At, Case.Point), 30.f + 520.f / 30.f) << Case.Name << ": " << *At.ToString();
		// Staying under the 300 given to WalkTo shows that the walk ended by arriving, not by
		// running out of frames.
		EXPECT_LT(Frames, 300) << Case.Name;
		// Two more frames let the key releases take effect and the walker come to rest before both
		// are checked.
		FScriptedInputSource::RunFrames(World, Sources, 1.f / 30.f, 2);
		EXPECT_FALSE(Player->IsInputKeyDown(EKeys::W)) << Case.Name << ": the keys go up at the end";
		EXPECT_FALSE(Player->IsInputKeyDown(EKeys::D)) << Case.Name;
		EXPECT_TRUE(Walker->GetVelocity().IsNearlyZero(1.f)) << Case.Name;
	}
	World->DestroyWorld(true);
}

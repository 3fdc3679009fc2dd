/*
 * Checks where mouse input ends up: on a button, in the game or nowhere. Each test sets an input
 * mode, sends presses through the fixture's driver at fixed screen points, and reads the result
 * from the widgets' log and, where it matters, the pawn's log, the focus and the mouse capture.
 * Widget clicks are logged during the driver call itself, while the pawn's bindings wait for the
 * next Frame(), so checks of the pawn's log come after one.
 */
#include "InputDriverFixture.h"
#include "Components/Button.h"
#include "Input/InputTestAccess.h"

using FInputDriverPointer = FInputDriverFixture;

namespace
{
	// Whole entries are compared after splitting at the bars, so a longer entry that merely
	// contains the text does not count. An empty log gives 0.
	int32 CountOf(const FString& Log, const TCHAR* Entry)
	{
		TArray<FString> Entries;
		Log.ParseIntoArray(Entries, TEXT("|"));
		return Entries.FilterByPredicate([Entry](const FString& E) { return E == Entry; }).Num();
	}
}

TEST_F(FInputDriverPointer, InGameAndUIAButtonTakesADownAndClicksOnAnUpOverIt)
{
	Player->SetInputMode(FInputModeGameAndUI());
	Player->bShowMouseCursor = true;
	struct FCase
	{
		const TCHAR* Label;
		FVector2D Down;
		FVector2D Up;
		const TCHAR* Clicked;
		UWidget* FocusAfter; // set below
		const TCHAR* Game;
	};
	// The first case goes up at (650, 230), still inside the inner button: down and up need the
	// same button, not the same point. A press that starts on nothing logs two game entries, one
	// for the down and one for the up.
	TArray<FCase> Cases = {
		{TEXT("down and up on the inner button"), InnerButtonPoint, InnerButtonPoint + FVector2D(100.f, 10.f), TEXT("Inner:clicked"), Inner->Button, TEXT("")},
		{TEXT("down and up on the outer button"), OuterButtonPoint, OuterButtonPoint, TEXT("Outer:clicked"), Outer->Button, TEXT("")},
		{TEXT("down on a button, up outside it"), InnerButtonPoint, NothingPoint, TEXT(""), Inner->Button, TEXT("")},
		{TEXT("down on nothing, up on a button"), NothingPoint, InnerButtonPoint, TEXT(""), nullptr, TEXT("LeftMouseButton key|LeftMouseButton key")},
		{TEXT("on nothing"), NothingPoint, NothingPoint, TEXT(""), nullptr, TEXT("LeftMouseButton key|LeftMouseButton key")},
		{TEXT("outside the viewport"), FVector2D(-5.f, 10.f), FVector2D(1920.f, 10.f), TEXT(""), Outer->Button, TEXT("")},
		{TEXT("not a finite point"), FVector2D(NAN, 10.f), FVector2D(INFINITY, 10.f), TEXT(""), Outer->Button, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		// Starting on the outer button keeps three outcomes apart: a down on the inner button
		// moves the focus, one on nothing clears it to null, and an ignored one leaves it here.
		Outer->Button->SetKeyboardFocus();
		ResetLogs();
		Driver->MouseMove(Case.Down);
		Driver->MouseButtonDown(EKeys::LeftMouseButton, Case.Down);
		Driver->MouseMove(Case.Up);
		Driver->MouseButtonUp(EKeys::LeftMouseButton, Case.Up);
		Frame();
		// Summing both buttons also catches a click on the wrong one, which the count below would
		// miss.
		EXPECT_EQ(CountOf(Log(), TEXT("Inner:clicked")) + CountOf(Log(), TEXT("Outer:clicked")), FString(Case.Clicked).IsEmpty() ? 0 : 1);
		if (!FString(Case.Clicked).IsEmpty())
		{
			EXPECT_EQ(CountOf(Log(), Case.Clicked), 1);
		}
		EXPECT_EQ(Focused(), Case.FocusAfter);
		EXPECT_EQ(PawnLog(), Case.Game) << "what no button took reaches the game";
		EXPECT_FALSE(Inner->Button->IsPressed());
		EXPECT_FALSE(FInputTestAccess::IsMouseCaptured(FInputTestAccess::GetViewport(Player))) << "held only during a down over the game";
	}

	// Only the left button presses buttons; the others reach the game.
	ResetLogs();
	Driver->MouseButtonDown(EKeys::RightMouseButton, InnerButtonPoint);
	Driver->MouseButtonUp(EKeys::RightMouseButton, InnerButtonPoint);
	EXPECT_FALSE(Log().Contains(TEXT("clicked")));
	// The last case left the focus on the outer button, so null shows that a right click clears it
	// even when the point lies over a button.
	EXPECT_EQ(Focused(), nullptr);
}

TEST_F(FInputDriverPointer, HitTestsFollowVisibility)
{
	Player->SetInputMode(FInputModeGameAndUI());
	struct FCase
	{
		ESlateVisibility InnerVisibility;
		bool bInnerButtonHit;
	};
	const TArray<FCase> Cases = {
		{ESlateVisibility::Visible, true},
		{ESlateVisibility::SelfHitTestInvisible, true},
		{ESlateVisibility::HitTestInvisible, false},
		{ESlateVisibility::Hidden, false},
		{ESlateVisibility::Collapsed, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.InnerVisibility));
		Inner->SetVisibility(Case.InnerVisibility);
		Frame();
		ResetLogs();
		// Compared with the button and not with null, because a miss can still return a canvas.
		EXPECT_EQ(Driver->FindHitWidget(InnerButtonPoint) == Inner->Button, Case.bInnerButtonHit);
		Driver->Click(InnerButtonPoint);
		EXPECT_EQ(CountOf(Log(), TEXT("Inner:clicked")), Case.bInnerButtonHit ? 1 : 0);
		Frame();
		EXPECT_EQ(PawnLog(), Case.bInnerButtonHit ? TEXT("") : TEXT("LeftMouseButton key|LeftMouseButton key"));
	}
	// The canvases fill the screen but take no click: a point on no button hits the outer canvas at most.
	EXPECT_EQ(Cast<UButton>(Driver->FindHitWidget(NothingPoint)), nullptr);
	EXPECT_EQ(Driver->FindHitWidget(FVector2D(NAN, NAN)), nullptr);
}

TEST_F(FInputDriverPointer, InGameOnlyTheViewportHoldsTheMouseAndTheCapturingDownIsKeptFromTheGame)
{
	UGameViewportClient* Viewport = FInputTestAccess::GetViewport(Player);
	struct FCase
	{
		bool bConsume;
		const TCHAR* FirstClick;
	};
	for (const FCase& Case : {FCase{true, TEXT("")}, FCase{false, TEXT("LeftMouseButton key|LeftMouseButton key")}})
	{
		SCOPED_TRACE(Case.bConsume);
		// On the second pass the mouse is still captured from the first, so the next check also
		// covers its release.
		Player->SetInputMode(FInputModeGameAndUI());
		EXPECT_FALSE(FInputTestAccess::IsMouseCaptured(Viewport));
		Player->SetInputMode(FInputModeGameOnly().SetConsumeCaptureMouseDown(Case.bConsume));
		EXPECT_FALSE(FInputTestAccess::IsMouseCaptured(Viewport)) << "held from the next click on";
		ResetLogs();
		// The point lies on a button on purpose: in game-only mode it must still log no widget
		// click. With consuming on, the up of this click is missing from the game's log as well as
		// the down.
		Driver->Click(InnerButtonPoint);
		Frame();
		EXPECT_TRUE(FInputTestAccess::IsMouseCaptured(Viewport));
		EXPECT_EQ(PawnLog(), Case.FirstClick);
		EXPECT_FALSE(Log().Contains(TEXT("clicked"))) << "widgets get no pointer input";
		ResetLogs();
		Driver->Click(InnerButtonPoint);
		Frame();
		EXPECT_EQ(PawnLog(), TEXT("LeftMouseButton key|LeftMouseButton key")) << "later clicks reach the game";
		EXPECT_FALSE(Log().Contains(TEXT("clicked")));
	}
	// Switching to game-and-UI lets go of the mouse; buttons take clicks again.
	Player->SetInputMode(FInputModeGameAndUI());
	EXPECT_FALSE(FInputTestAccess::IsMouseCaptured(Viewport));
	ResetLogs();
	Driver->Click(InnerButtonPoint);
	EXPECT_EQ(CountOf(Log(), TEXT("Inner:clicked")), 1);
}

TEST_F(FInputDriverPointer, AScreenRemovedByItsOwnClickIsDestructedAfterTheHandler)
{
	Player->SetInputMode(FInputModeGameAndUI());
	Inner->bRemoveOnClick = true;
	ResetLogs();
	Driver->Click(InnerButtonPoint);
	// No frame runs before this check, so the destruct has to happen within Click itself.
	EXPECT_EQ(Log(), TEXT("Inner:clicked|Inner:removed|Inner:destruct"));
	EXPECT_TRUE(IsValid(Inner)) << "removing never destroys";
	ResetLogs();
	Driver->Click(InnerButtonPoint);
	EXPECT_FALSE(Log().Contains(TEXT("clicked")));
}

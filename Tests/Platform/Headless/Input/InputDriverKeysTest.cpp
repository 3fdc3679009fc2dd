#include "InputDriverFixture.h"
#include "Components/Button.h"

using FInputDriverKeys = FInputDriverFixture;

TEST_F(FInputDriverKeys, KeysTunnelToTheFocusThenBubbleAndWhatIsLeftReachesTheGameATickLater)
{
	Inner->Button->SetKeyboardFocus();
	ASSERT_EQ(Focused(), Inner->Button);
	Inner->PreviewHandled = {EKeys::F};
	Outer->KeyDownHandled = {EKeys::G};

	struct FCase
	{
		FKey Key;
		bool bRepeat;
		const TCHAR* Widgets;
		const TCHAR* Game;
	};
	const TArray<FCase> Cases = {
		// Unhandled: down the path, back up it, then to the game's bindings at the next tick.
		{EKeys::E, false, TEXT("Outer:preview E|Inner:preview E|Inner:key E|Outer:key E"), TEXT("E pressed|E pressed again")},
		{EKeys::E, true, TEXT("Outer:preview E repeat|Inner:preview E repeat|Inner:key E|Outer:key E"), TEXT("E repeat")},
		// Handled on the way down or up: it goes no further.
		{EKeys::F, false, TEXT("Outer:preview F|Inner:preview F"), TEXT("")},
		{EKeys::G, false, TEXT("Outer:preview G|Inner:preview G|Inner:key G|Outer:key G"), TEXT("")},
		// No focus navigation: Tab and the arrows pass like any key.
		{EKeys::Tab, false, TEXT("Outer:preview Tab|Inner:preview Tab|Inner:key Tab|Outer:key Tab"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		ResetLogs();
		Driver->KeyDown(Case.Key, Case.bRepeat);
		EXPECT_EQ(Log(), Case.Widgets) << *Case.Key.ToString();
		EXPECT_EQ(PawnLog(), TEXT("")) << "the game's bindings run at the controller's tick";
		Frame();
		EXPECT_EQ(PawnLog(), Case.Game) << *Case.Key.ToString();
		ResetLogs();
		Driver->KeyUp(Case.Key);
		Frame();
		// The key up of a key the widgets leave (they see no key up here) reaches the game too.
		EXPECT_EQ(PawnLog(), Case.Key == EKeys::E ? TEXT("E released") : TEXT("")) << *Case.Key.ToString();
	}
	EXPECT_EQ(Focused(), Inner->Button) << "keys do not move the focus";

	// A key name the engine does not know reaches nothing, focused or not.
	for (bool bFocused : {true, false})
	{
		if (!bFocused)
		{
			Player->SetInputMode(FInputModeGameOnly());
		}
		ResetLogs();
		Driver->KeyDown(FKey(TEXT("NoSuchKey")));
		Driver->KeyUp(FKey(TEXT("NoSuchKey")));
		Driver->MouseButtonDown(EKeys::E, InnerButtonPoint);
		Frame();
		EXPECT_EQ(Log(), TEXT(""));
		EXPECT_EQ(PawnLog(), TEXT(""));
	}
}

TEST_F(FInputDriverKeys, AFocusedButtonTakesTheAcceptKeysPressingOnDownAndClickingOnUp)
{
	for (const FKey& Key : {EKeys::Enter, EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom})
	{
		Inner->Button->SetKeyboardFocus();
		ResetLogs();
		Driver->KeyDown(Key);
		EXPECT_EQ(Log(), FString::Printf(TEXT("Outer:preview %s|Inner:preview %s"), *Key.ToString(), *Key.ToString())) << "the button answers before the widgets above it";
		EXPECT_TRUE(Inner->Button->IsPressed());
		Driver->KeyDown(Key, true);
		Driver->KeyUp(Key);
		EXPECT_FALSE(Inner->Button->IsPressed());
		Frame();
		EXPECT_EQ(FInputDriverTestLog::Get().FilterByPredicate([](const FString& Entry) { return Entry.Contains(TEXT("clicked")); }),
			TArray<FString>{TEXT("Inner:clicked")}) << *Key.ToString() << ": one click, held or not";
		EXPECT_EQ(PawnLog(), TEXT("")) << *Key.ToString() << " never reaches the game while the button takes it";
	}

	// A widget above that takes the key on its way down keeps it from the button.
	Inner->PreviewHandled = {EKeys::Enter};
	ResetLogs();
	Driver->PressKey(EKeys::Enter);
	EXPECT_FALSE(Log().Contains(TEXT("clicked")));
	// Other keys pass the button by.
	ResetLogs();
	Driver->PressKey(EKeys::E);
	EXPECT_EQ(Log(), TEXT("Outer:preview E|Inner:preview E|Inner:key E|Outer:key E"));
}

TEST_F(FInputDriverKeys, AFocusedWidgetThatLeavesOrIsNoLongerDrawnLosesTheFocus)
{
	struct FCase
	{
		const TCHAR* Label;
		TFunction<void(FInputDriverKeys&)> Change;
		bool bKeepsFocus;
	};
	const TArray<FCase> Cases = {
		{TEXT("hidden"), [](FInputDriverKeys& T) { T.Inner->SetVisibility(ESlateVisibility::Hidden); }, false},
		{TEXT("collapsed parent"), [](FInputDriverKeys& T) { T.Inner->SetVisibility(ESlateVisibility::Collapsed); }, false},
		{TEXT("not hit-testable: still drawn"), [](FInputDriverKeys& T) { T.Inner->SetVisibility(ESlateVisibility::HitTestInvisible); }, true},
		{TEXT("removed from the tree"), [](FInputDriverKeys& T) { T.Inner->RemoveFromParent(); }, false},
		{TEXT("tree off the viewport"), [](FInputDriverKeys& T) { T.Outer->RemoveFromParent(); }, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		if (!Outer->IsInViewport())
		{
			Outer->AddToViewport();
		}
		if (!Inner->GetParent())
		{
			Outer->SetInner(Inner);
		}
		Inner->SetVisibility(ESlateVisibility::Visible);
		Frame();
		Inner->Button->SetKeyboardFocus();
		ASSERT_EQ(Focused(), Inner->Button);
		Case.Change(*this);
		ResetLogs();
		Driver->KeyDown(EKeys::E);
		Driver->KeyUp(EKeys::E);
		Frame();
		if (Case.bKeepsFocus)
		{
			EXPECT_EQ(Focused(), Inner->Button);
			EXPECT_TRUE(Log().Contains(TEXT("Inner:key E")));
		}
		else
		{
			EXPECT_EQ(Focused(), nullptr);
			EXPECT_FALSE(Log().Contains(TEXT("key E")));
			EXPECT_EQ(PawnLog(), TEXT("E pressed|E pressed again|E released")) << "keys go to the game";
		}
	}

	// Without a key, the frame takes the focus from a widget that stopped being drawn.
	Inner->SetVisibility(ESlateVisibility::Visible);
	Inner->Button->SetKeyboardFocus();
	Inner->Button->SetVisibility(ESlateVisibility::Collapsed);
	Frame();
	EXPECT_EQ(Focused(), nullptr);
}

TEST_F(FInputDriverKeys, GameOnlyInputGivesTheFocusToTheGameAndGameAndUIKeepsIt)
{
	Inner->Button->SetKeyboardFocus();
	Player->SetInputMode(FInputModeGameAndUI());
	EXPECT_EQ(Focused(), Inner->Button);
	Player->SetInputMode(FInputModeGameOnly());
	EXPECT_EQ(Focused(), nullptr);
	ResetLogs();
	Driver->KeyDown(EKeys::E);
	Frame();
	EXPECT_EQ(Log(), TEXT(""));
	EXPECT_EQ(PawnLog(), TEXT("E pressed|E pressed again"));
}

TEST_F(FInputDriverKeys, FocusTakenFromTheGameReleasesTheKeysItHolds)
{
	// Held in the game when a screen opens and focuses its button, as a keypad does.
	Player->SetInputMode(FInputModeGameOnly());
	Driver->KeyDown(EKeys::E);
	Frame();
	ASSERT_TRUE(Player->IsInputKeyDown(EKeys::E));
	ResetLogs();
	Player->SetInputMode(FInputModeGameAndUI());
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::E)) << "the mode alone leaves the focus with the game";
	Inner->Button->SetKeyboardFocus();
	ASSERT_EQ(Focused(), Inner->Button);
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::E)) << "let go with the focus";
	Frame();
	EXPECT_EQ(PawnLog(), TEXT("E released"));

	// Keys the focused widgets take never reach the game.
	Inner->PreviewHandled = {EKeys::E};
	ResetLogs();
	Driver->KeyDown(EKeys::E);
	Driver->KeyDown(EKeys::SpaceBar);
	Frame();
	EXPECT_EQ(PawnLog(), TEXT(""));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::E));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::SpaceBar));
	EXPECT_TRUE(Inner->Button->IsPressed());
	Driver->KeyUp(EKeys::SpaceBar);

	// A key the widgets leave is the game's; the focus moving on between widgets or back to the game
	// leaves it held until its own release.
	Inner->PreviewHandled.Reset();
	ResetLogs();
	Driver->KeyDown(EKeys::E);
	Frame();
	ASSERT_TRUE(Player->IsInputKeyDown(EKeys::E));
	Outer->Button->SetKeyboardFocus();
	ASSERT_EQ(Focused(), Outer->Button);
	Player->SetInputMode(FInputModeGameOnly());
	EXPECT_TRUE(Player->IsInputKeyDown(EKeys::E));
	Driver->KeyUp(EKeys::E);
	Frame();
	EXPECT_EQ(PawnLog(), TEXT("E pressed|E pressed again|E released"));
	EXPECT_FALSE(Player->IsInputKeyDown(EKeys::E));
}

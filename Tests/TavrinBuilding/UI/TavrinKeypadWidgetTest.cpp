// The keypad screen: what a player types, confirms and clears, what the screen sends through the
// builder, and how it shows the lock's answers, including the lock-out countdown on this machine's
// clock; the page it opens on; and the keys and the missing lock that close it.
#include "CoreMinimal.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "InputCoreTypes.h"
#include "Sound/SoundWave.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWardTestUtils.h"
#include "TavrinScreenTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinScreenTest;
using TavrinBuilderTest::TSettingScope;

namespace
{
	// Read from the settings at each call, so the colour checks follow the theme in force instead
	// of fixed values.
	const FLinearColor& Good() { return UTavrinSettings::Get()->Theme.Good; }
	const FLinearColor& Bad() { return UTavrinSettings::Get()->Theme.Bad; }

	// Plays a keypad screen against a real lock in a world, without a network. A test gives the
	// lock its state, calls Open, then hands Run a table of steps; what the builder answers and
	// what the screen asks for are both collected in Heard, in the order they came. The player is
	// Alice and the lock's installer is Bob unless a test says otherwise, so by default she is a
	// visitor.
	class TavrinKeypadScreen : public FScreenTest
	{
	protected:
		ATavrinCodeLock* LockActor = nullptr;
		UTavrinCodeLockComponent* Lock = nullptr;
		UTavrinKeypadWidget* Screen = nullptr;
		USoundBase* BeepSound = nullptr;
		// The expected texts and numbers below rest on these values: four places in the display, a
		// lock-out on the third wrong code, 30 s for the first lock-out and 900 s at most. Change
		// one and the step tables must change with it.
		TSettingScope<int32> CodeLength{ &UTavrinSettings::LockCodeLength, 4 };
		TSettingScope<int32> MaxAttempts{ &UTavrinSettings::LockMaxAttempts, 3 };
		TSettingScope<float> LockoutSeconds{ &UTavrinSettings::LockLockoutSeconds, 30.0f };
		TSettingScope<float> LockoutGrowth{ &UTavrinSettings::LockLockoutGrowth, 2.0f };
		TSettingScope<float> LockoutMax{ &UTavrinSettings::LockLockoutMaxSeconds, 900.0f };
		TSettingScope<bool> LockoutAll{ &UTavrinSettings::bLockLockoutAllPlayers, false };

		void SetUp() override
		{
			FScreenTest::SetUp();
			// The keypad beeps with the project's default set's sound.
			UTavrinPieceSet* Sounds = NewObject<UTavrinPieceSet>();
			// A sound object made for this test, so that Beeps can count it apart from other
			// sounds the world logs.
			BeepSound = NewObject<USoundWave>();
			Sounds->LockBeepSound = BeepSound;
			Settings.Settings->DefaultPieceSet = TSoftObjectPtr<UTavrinPieceSet>(Sounds);

			LockActor = World.Get()->SpawnActor<ATavrinCodeLock>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(LockActor, nullptr);
			Lock = LockActor->Lock;
			// With another player as installer and no code yet, Alice has no right to set one;
			// tests that need her as installer overwrite this before they call Open.
			Lock->InstallerId = TEXT("Bob");
			Screen = MakeScreen<UTavrinKeypadWidget>();
			ASSERT_NE(Screen, nullptr);
		}

		// A lock Bob placed and gave the code 4711.
		void BobsCode()
		{
			Lock->InstallerId = TEXT("Bob");
			// The code is set through a lock action in Bob's name, so the lock applies its own
			// rules to it. A failed ASSERT here leaves this helper but not the test that called
			// it, which would go on with a lock without a code.
			ASSERT_EQ(TavrinWardTest::LockAction(LockActor, TavrinWardTest::Who(TEXT("Bob")), ETavrinLockAction::SetCode, TEXT("4711")), ETavrinLockResult::Ok);
		}

		void Open()
		{
			// Setting up may itself bring answers or sounds; both records are emptied afterwards
			// so that the first step of a test sees just what it caused.
			Screen->Setup(Builder, Lock);
			Heard->Take();
			FWorldSoundLog::Get(World.Get()).Reset();
		}

		UTextBlock* Text(const TCHAR* Name) const { return Member<UTextBlock>(Screen, Name); }

		// "keys" while the key pad shows, "manage" while the management buttons do, with "+guest"
		// while the guest code's button shows among them.
		FString Page() const
		{
			const UWidget* Keys = Member<UWidget>(Screen, TEXT("Keys"));
			const UWidget* Manage = Member<UWidget>(Screen, TEXT("ManageBox"));
			const UWidget* ClearGuest = Member<UWidget>(Screen, TEXT("ClearGuestButton"));
			if (!Keys || !Manage || !ClearGuest)
			{
				return TEXT("<none>");
			}
			// Each page needs an exact pair of visibilities, one part Visible and the other
			// Collapsed. Any other mix, such as one of them merely Hidden, is reported as "both or
			// neither" and fails the comparison with a page name.
			const bool bKeys = Keys->GetVisibility() == ESlateVisibility::Visible && Manage->GetVisibility() == ESlateVisibility::Collapsed;
			const bool bManage = Keys->GetVisibility() == ESlateVisibility::Collapsed && Manage->GetVisibility() == ESlateVisibility::Visible;
			FString Shown = bKeys ? TEXT("keys") : bManage ? TEXT("manage") : TEXT("both or neither");
			// The guest button is looked at on the management page alone, so its state while the
			// keys show does not alter the result.
			if (bManage && ClearGuest->GetVisibility() == ESlateVisibility::Visible)
			{
				Shown += TEXT("+guest");
			}
			return Shown;
		}

		// The digits shown, or "-" while the display is collapsed. It never takes the pointer.
		FString Shown() const
		{
			const UTextBlock* Display = Text(TEXT("Display"));
			if (Display && Display->GetVisibility() == ESlateVisibility::Collapsed)
			{
				return TEXT("-");
			}
			// A missing display is given the value Visible here, which differs from the expected
			// one, so it fails the check instead of passing unnoticed.
			EXPECT_EQ(Display ? Display->GetVisibility() : ESlateVisibility::Visible, ESlateVisibility::HitTestInvisible);
			return TextOf(Display);
		}

		// Counts from the last reset of the world's sound log, which Open and each step of Run do.
		int32 Beeps() const { return TavrinBuilderTest::Heard(World.Get(), BeepSound); }

		// One player input: a button's label, "type:<digits>" (their buttons), "key:<key name>" (a
		// key handed to the screen) or "wait:<seconds>" (the world's clock moves on, then a tick).
		void Input(const FString& What)
		{
			// Split leaves Rest holding what follows the prefix and returns false when the prefix
			// is absent, so the text falls through to the next kind and at last to a button label.
			// "type:4711" gives "4711" and clicks the buttons 4, 7, 1 and 1 in turn.
			FString Rest;
			if (What.Split(TEXT("type:"), nullptr, &Rest))
			{
				for (const TCHAR Digit : Rest)
				{
					Click(ButtonLabelled(Screen, FString::Chr(Digit)));
				}
			}
			else if (What.Split(TEXT("key:"), nullptr, &Rest))
			{
				// A step's key must be one the screen handles, even where it changes nothing, as
				// "One" does on the management page. Keys that are left to the game need PressKey
				// directly, as a "key:" step would fail on them.
				EXPECT_TRUE(PressKey(Screen, FKey(*Rest)));
			}
			else if (What.Split(TEXT("wait:"), nullptr, &Rest))
			{
				// The clock moves first and the screen ticks after it, so that the countdown text
				// is worked out from the new time.
				World.Tick(FCString::Atof(*Rest));
				Tick(Screen);
			}
			else
			{
				Click(ButtonLabelled(Screen, What));
			}
		}

		// One input and the whole state expected after it. A null Title marks a step that closes
		// the screen: its answers and beeps are still checked, but not what the screen shows, so
		// the other texts may be null too.
		struct FStep
		{
			const TCHAR* Input;
			const TCHAR* Title;
			const TCHAR* Display;
			const TCHAR* Message;
			// The message's expected colour, Bad or Good. It is checked for an empty message as
			// well, which therefore needs the right value here too.
			bool bBad;
			const TCHAR* Page;
			// The builder's lock answers and the screen's close requests the input brought.
			const TCHAR* Heard;
			// Beeps from this step alone. In the tables below a digit that is taken beeps, and so
			// does C when it stays on the page; a digit beyond the fourth, OK and a C that goes
			// back are silent.
			int32 Beeps;
		};

		// Steps run in order on the same screen and lock, so each starts from what the one before
		// it left; inserting or removing a step can change what the later ones should expect.
		void Run(const TArray<FStep>& Steps)
		{
			for (const FStep& Step : Steps)
			{
				SCOPED_TRACE(Step.Input);
				FWorldSoundLog::Get(World.Get()).Reset();
				Input(Step.Input);
				EXPECT_EQ(Heard->Take(), Step.Heard);
				EXPECT_EQ(Beeps(), Step.Beeps);
				// This comes after the checks of answers and beeps, so a closing step still proves
				// what was sent and that the close was asked for.
				if (!Step.Title)
				{
					continue;
				}
				EXPECT_EQ(TextOf(Text(TEXT("Title"))), Step.Title);
				EXPECT_EQ(Shown(), Step.Display);
				EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), Step.Message);
				ExpectColour(ColourOf(Text(TEXT("MessageText"))), Step.bBad ? Bad() : Good(), Step.Input);
				EXPECT_EQ(Page(), Step.Page);
			}
		}
	};
}

// The guesses are 1234, 1235 and 1236: the short entry stays after the refused OK, 4 completes it
// and 5 is dropped. The third brings 30 s. Seconds are rounded up: after 0.5 s 29.5 are left and
// 30 is shown, after 1 s more 28.5 are left and 29 is shown. The right code is then answered with
// those 28.5 s; 28 s later 0.5 is left, shown as 1, and another 0.5 s ends the wait.
TEST_F(TavrinKeypadScreen, AVisitorTypesGuessesWaitsOutTheLockoutOnHisClockAndOpensWithTheCode)
{
	BobsCode();
	Open();
	EXPECT_EQ(TextOf(Text(TEXT("Title"))), TEXT("ENTER THE CODE"));
	EXPECT_EQ(Shown(), TEXT("_ _ _ _"));
	const TCHAR* const Enter = TEXT("ENTER THE CODE");
	Run({
		{ TEXT("1"), Enter, TEXT("* _ _ _"), TEXT(""), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("2"), Enter, TEXT("* * _ _"), TEXT(""), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("3"), Enter, TEXT("* * * _"), TEXT(""), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("OK"), Enter, TEXT("* * * _"), TEXT("The code has 4 digits"), true, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("4"), Enter, TEXT("* * * *"), TEXT("The code has 4 digits"), true, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("5"), Enter, TEXT("* * * *"), TEXT("The code has 4 digits"), true, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("OK"), Enter, TEXT("_ _ _ _"), TEXT("Wrong code"), true, TEXT("keys"), TEXT("lock EnterCode WrongCode 0"), 0 },
		{ TEXT("type:1235"), Enter, TEXT("* * * *"), TEXT("Wrong code"), true, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("key:Enter"), Enter, TEXT("_ _ _ _"), TEXT("Wrong code"), true, TEXT("keys"), TEXT("lock EnterCode WrongCode 0"), 0 },
		{ TEXT("type:1236"), Enter, TEXT("* * * *"), TEXT("Wrong code"), true, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("OK"), Enter, TEXT("_ _ _ _"), TEXT("Locked out for 30 s"), true, TEXT("keys"), TEXT("lock EnterCode WrongCode 30"), 0 },
		{ TEXT("wait:0.5"), Enter, TEXT("_ _ _ _"), TEXT("Locked out for 30 s"), true, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("wait:1"), Enter, TEXT("_ _ _ _"), TEXT("Locked out for 29 s"), true, TEXT("keys"), TEXT(""), 0 },
		// Even the right code waits; the answer's own remaining seconds keep the countdown.
		{ TEXT("type:4711"), Enter, TEXT("* * * *"), TEXT("Locked out for 29 s"), true, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("OK"), Enter, TEXT("_ _ _ _"), TEXT("Locked out for 29 s"), true, TEXT("keys"), TEXT("lock EnterCode LockedOut 28.5"), 0 },
		{ TEXT("wait:28"), Enter, TEXT("_ _ _ _"), TEXT("Locked out for 1 s"), true, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("wait:0.5"), Enter, TEXT("_ _ _ _"), TEXT("Wrong code"), true, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("type:4711"), Enter, TEXT("* * * *"), TEXT("Wrong code"), true, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("OK"), nullptr, nullptr, nullptr, false, nullptr, TEXT("lock EnterCode Ok 0 | closed"), 0 },
	});
	// Entering the main code does more than close the screen: it makes the visitor a manager of
	// the lock.
	EXPECT_TRUE(Lock->IsManager(Builder->GetBuilderId()));
}

// Digits are shown in clear on the pages that set a code and masked on the page that enters one. A
// message outlives a change of page: "Code set. The lock is locked." stays through the guest code
// page and back until the next answer replaces it, and the answers to Unlock and Lock replace it
// with nothing.
TEST_F(TavrinKeypadScreen, TheInstallerSetsTheCodesAndManagesTheLockPageByPage)
{
	Lock->InstallerId = TEXT("alice");
	Open();
	const TCHAR* const Locked = TEXT("CODE LOCK - LOCKED");
	Run({
		{ TEXT("type:12"), TEXT("SET A CODE"), TEXT("1 2 _ _"), TEXT(""), false, TEXT("keys"), TEXT(""), 2 },
		// Without a code there is no management page to go back to: C only clears.
		{ TEXT("C"), TEXT("SET A CODE"), TEXT("_ _ _ _"), TEXT(""), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("C"), TEXT("SET A CODE"), TEXT("_ _ _ _"), TEXT(""), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("type:4711"), TEXT("SET A CODE"), TEXT("4 7 1 1"), TEXT(""), false, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("OK"), Locked, TEXT("-"), TEXT("Code set. The lock is locked."), false, TEXT("manage"), TEXT("lock SetCode Ok 0"), 0 },
		{ TEXT("key:One"), Locked, TEXT("-"), TEXT("Code set. The lock is locked."), false, TEXT("manage"), TEXT(""), 0 },
		{ TEXT("Set guest code"), TEXT("GUEST CODE"), TEXT("_ _ _ _"), TEXT("Code set. The lock is locked."), false, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("C"), Locked, TEXT("-"), TEXT("Code set. The lock is locked."), false, TEXT("manage"), TEXT(""), 0 },
		{ TEXT("Set guest code"), TEXT("GUEST CODE"), TEXT("_ _ _ _"), TEXT("Code set. The lock is locked."), false, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("type:9999"), TEXT("GUEST CODE"), TEXT("9 9 9 9"), TEXT("Code set. The lock is locked."), false, TEXT("keys"), TEXT(""), 4 },
		{ TEXT("key:Enter"), Locked, TEXT("-"), TEXT("Guest code set."), false, TEXT("manage+guest"), TEXT("lock SetGuestCode Ok 0"), 0 },
		{ TEXT("Change code"), TEXT("NEW CODE"), TEXT("_ _ _ _"), TEXT("Guest code set."), false, TEXT("keys"), TEXT(""), 0 },
		{ TEXT("type:5"), TEXT("NEW CODE"), TEXT("5 _ _ _"), TEXT("Guest code set."), false, TEXT("keys"), TEXT(""), 1 },
		// On a lock with a code, C first clears the digits, then goes back.
		{ TEXT("C"), TEXT("NEW CODE"), TEXT("_ _ _ _"), TEXT("Guest code set."), false, TEXT("keys"), TEXT(""), 1 },
		{ TEXT("key:BackSpace"), Locked, TEXT("-"), TEXT("Guest code set."), false, TEXT("manage+guest"), TEXT(""), 0 },
		{ TEXT("Unlock"), TEXT("CODE LOCK - UNLOCKED"), TEXT("-"), TEXT(""), false, TEXT("manage+guest"), TEXT("lock Unlock Ok 0"), 0 },
		{ TEXT("Lock"), Locked, TEXT("-"), TEXT(""), false, TEXT("manage+guest"), TEXT("lock Lock Ok 0"), 0 },
		{ TEXT("Remove guest code"), Locked, TEXT("-"), TEXT("Guest code removed."), false, TEXT("manage"), TEXT("lock ClearGuestCode Ok 0"), 0 },
		{ TEXT("Clear authorized players"), Locked, TEXT("-"), TEXT("Only you are authorized now."), false, TEXT("manage"), TEXT("lock ClearAuthorized Ok 0"), 0 },
		{ TEXT("key:Escape"), nullptr, nullptr, nullptr, false, nullptr, TEXT("closed"), 0 },
	});
	// What reached the lock was what was typed.
	EXPECT_EQ(TavrinWardTest::LockAction(LockActor, TavrinWardTest::Who(TEXT("Bob")), ETavrinLockAction::EnterCode, TEXT("4711")), ETavrinLockResult::Ok);
	// The guest code 9999 was set and then taken away by the "Remove guest code" step, while the
	// entry just above shows that the main code survived it.
	EXPECT_FALSE(Lock->HasGuestCode());
}

// Without a code, the installer, or anyone if there is no installer, gets the page for setting
// one, and other players the page for entering one. Once there is a code, being a manager decides:
// an installer or a guest who is not in the managers' list must enter it.
TEST_F(TavrinKeypadScreen, TheScreenOpensOnThePageThePlayersRightsOnTheLockCallFor)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bCode;
		const TCHAR* Installer;
		// Managers, Guests and Installer hold one id each, or an empty text for nobody.
		const TCHAR* Managers;
		const TCHAR* Guests;
		const TCHAR* Title;
		const TCHAR* Page;
	};
	const FCase Cases[] = {
		{ TEXT("no code, no installer"), false, TEXT(""), TEXT(""), TEXT(""), TEXT("SET A CODE"), TEXT("keys") },
		{ TEXT("no code, installed by her in other letters"), false, TEXT("ALICE"), TEXT(""), TEXT(""), TEXT("SET A CODE"), TEXT("keys") },
		{ TEXT("no code, installed by another"), false, TEXT("Bob"), TEXT(""), TEXT(""), TEXT("ENTER THE CODE"), TEXT("keys") },
		{ TEXT("a code she manages"), true, TEXT("Bob"), TEXT("alice"), TEXT(""), TEXT("CODE LOCK - LOCKED"), TEXT("manage") },
		{ TEXT("a code she is a guest of"), true, TEXT("Alice"), TEXT("Bob"), TEXT("Alice"), TEXT("ENTER THE CODE"), TEXT("keys") },
		{ TEXT("a code of another's, installed by her"), true, TEXT("Alice"), TEXT("Bob"), TEXT(""), TEXT("ENTER THE CODE"), TEXT("keys") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ATavrinCodeLock* Fresh = World.Get()->SpawnActor<ATavrinCodeLock>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		Fresh->Lock->CodeLengthOverride = 4;
		if (Case.bCode)
		{
			Fresh->Lock->SetCodeDirect(TEXT("4711"));
		}
		// The installer and both lists are written after the code, so that the ids in force are
		// those of the case, whatever setting the code may have put there.
		Fresh->Lock->InstallerId = Case.Installer;
		Fresh->Lock->AuthorizedIds.Reset();
		Fresh->Lock->GuestIds.Reset();
		// Tests the first character: an empty text adds no entry, which is not the same as a list
		// holding an empty id.
		if (*Case.Managers)
		{
			Fresh->Lock->AuthorizedIds.Add(Case.Managers);
		}
		if (*Case.Guests)
		{
			Fresh->Lock->GuestIds.Add(Case.Guests);
		}
		// The same screen is set up again for each lock, so this also shows that the title, page
		// and message of the previous case do not linger.
		Screen->Setup(Builder, Fresh->Lock);
		EXPECT_EQ(TextOf(Text(TEXT("Title"))), Case.Title);
		EXPECT_EQ(Page(), Case.Page);
		EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), TEXT(""));
		Fresh->Destroy();
	}
}

// Answers are handed straight to HandleResult, without a request to the lock, so results that the
// lock would not give in this state can be tried too, including a value outside the listed ones.
TEST_F(TavrinKeypadScreen, EveryAnswerOfTheShownLockHasItsTextAndColourAndOtherLocksAnswersChangeNothing)
{
	BobsCode();
	// Making Alice the manager opens the screen on the management page, and the loop then checks
	// that no answer moves it from there.
	Lock->AuthorizedIds = { TEXT("Alice") };
	Open();
	struct FCase
	{
		ETavrinLockAction Action;
		ETavrinLockResult Result;
		const TCHAR* Message;
		bool bBad;
	};
	// The order matters: the lock-out without seconds expects "Too far away" because the case
	// before it left that text, and the check after the loop expects the text of the last case.
	const FCase Cases[] = {
		{ ETavrinLockAction::ClearGuestCode, ETavrinLockResult::Ok, TEXT("Guest code removed."), false },
		{ ETavrinLockAction::ClearAuthorized, ETavrinLockResult::Ok, TEXT("Only you are authorized now."), false },
		{ ETavrinLockAction::Lock, ETavrinLockResult::Ok, TEXT(""), false },
		{ ETavrinLockAction::Unlock, ETavrinLockResult::Ok, TEXT(""), false },
		{ ETavrinLockAction::Leave, ETavrinLockResult::Ok, TEXT(""), false },
		{ ETavrinLockAction::EnterCode, ETavrinLockResult::WrongCode, TEXT("Wrong code"), true },
		{ ETavrinLockAction::SetCode, ETavrinLockResult::InvalidCode, TEXT("That is not a valid code"), true },
		{ ETavrinLockAction::SetCode, ETavrinLockResult::NoPermission, TEXT("You can't change this lock"), true },
		{ ETavrinLockAction::Lock, ETavrinLockResult::NoCodeSet, TEXT("No code set yet"), true },
		{ ETavrinLockAction::EnterCode, ETavrinLockResult::TooFar, TEXT("Too far away"), true },
		// A lock-out without seconds leaves the message as it was, now as a failure.
		{ ETavrinLockAction::EnterCode, ETavrinLockResult::LockedOut, TEXT("Too far away"), true },
		{ ETavrinLockAction::EnterCode, ETavrinLockResult::NoLock, TEXT(""), true },
		{ ETavrinLockAction::EnterCode, (ETavrinLockResult)200, TEXT(""), true },
		{ ETavrinLockAction::SetGuestCode, ETavrinLockResult::Ok, TEXT("Guest code set."), false },
		{ ETavrinLockAction::SetCode, ETavrinLockResult::Ok, TEXT("Code set. The lock is locked."), false },
	};
	ATavrinCodeLock* Other = World.Get()->SpawnActor<ATavrinCodeLock>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	for (const FCase& Case : Cases)
	{
		// The result is printed as a number, since the value 200 has no name to look up.
		SCOPED_TRACE(FString::Printf(TEXT("%s %s"), *StaticEnum<ETavrinLockAction>()->GetNameStringByValue((int64)Case.Action), *FString::FromInt((int32)Case.Result)));
		// Zero seconds, so that no countdown takes the place of the answer's own text.
		Screen->HandleResult(Lock, Case.Action, Case.Result, 0.0f);
		EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), Case.Message);
		ExpectColour(ColourOf(Text(TEXT("MessageText"))), Case.bBad ? Bad() : Good(), Case.Message);
		EXPECT_EQ(Page(), TEXT("manage"));

		// The same answer about another lock, or about none, is no answer for this screen.
		Screen->HandleResult(Other->Lock, ETavrinLockAction::EnterCode, ETavrinLockResult::TooFar, 30.0f);
		// Chosen to be noticed if it were accepted: a right code would ask to close and 30 s would
		// start a countdown. The unchanged message and the empty record below rule out both.
		Screen->HandleResult(nullptr, ETavrinLockAction::EnterCode, ETavrinLockResult::Ok, 30.0f);
		EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), Case.Message);
		EXPECT_EQ(Heard->Take(), TEXT(""));
	}
	// A code entered right on the page for entering it closes the screen and changes nothing else.
	Screen->HandleResult(Lock, ETavrinLockAction::EnterCode, ETavrinLockResult::Ok, 0.0f);
	EXPECT_EQ(Heard->Take(), TEXT("closed"));
	// The message is still that of the last case in the table, as the right code brings no text of
	// its own.
	EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), TEXT("Code set. The lock is locked."));
}

// Waits that are not finite, are zero or are negative start no countdown. A positive one is
// rounded up to whole seconds, so 0.25 shows as 1, and is cut to the longest lock-out, so 1e30
// shows as 900.
TEST_F(TavrinKeypadScreen, ALockoutIsCountedDownOnlyForAFiniteWaitAndNeverBeyondTheLongestLockout)
{
	BobsCode();
	Open();
	struct FCase
	{
		const TCHAR* Name;
		ETavrinLockResult Result;
		float Seconds;
		const TCHAR* Message;
	};
	const float Infinity = std::numeric_limits<float>::infinity();
	const FCase Cases[] = {
		{ TEXT("NaN"), ETavrinLockResult::WrongCode, std::numeric_limits<float>::quiet_NaN(), TEXT("Wrong code") },
		{ TEXT("infinity"), ETavrinLockResult::LockedOut, Infinity, TEXT("Wrong code") },
		{ TEXT("minus infinity"), ETavrinLockResult::LockedOut, -Infinity, TEXT("Wrong code") },
		{ TEXT("negative"), ETavrinLockResult::WrongCode, -5.0f, TEXT("Wrong code") },
		{ TEXT("zero"), ETavrinLockResult::LockedOut, 0.0f, TEXT("Wrong code") },
		{ TEXT("a fraction"), ETavrinLockResult::WrongCode, 0.25f, TEXT("Locked out for 1 s") },
		{ TEXT("30 s"), ETavrinLockResult::LockedOut, 30.0f, TEXT("Locked out for 30 s") },
		{ TEXT("1e30 s"), ETavrinLockResult::WrongCode, 1e30f, TEXT("Locked out for 900 s") },
		{ TEXT("the largest float"), ETavrinLockResult::LockedOut, std::numeric_limits<float>::max(), TEXT("Locked out for 900 s") },
	};
	// The 1000 s that pass before each case are more than the 900 s a countdown can last here, so
	// none runs on into the next case.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Each case starts after the last countdown is over.
		World.Tick(1000.0f);
		// Puts a known text and colour in place first. A LockedOut answer without a usable wait
		// leaves the message as it was, so those cases can expect "Wrong code" whatever the case
		// before them showed.
		Screen->HandleResult(Lock, ETavrinLockAction::EnterCode, ETavrinLockResult::WrongCode, 0.0f);
		Screen->HandleResult(Lock, ETavrinLockAction::EnterCode, Case.Result, Case.Seconds);
		Tick(Screen);
		EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), Case.Message);
		ExpectColour(ColourOf(Text(TEXT("MessageText"))), Bad(), Case.Name);
	}
}

// One screen takes the keys in turn, so the display carries over from case to case. BackSpace
// clears the whole entry, not one digit. A held number key goes on typing, but a held E is taken
// without closing, so the press that opened the screen cannot shut it again.
TEST_F(TavrinKeypadScreen, KeysTypeConfirmClearAndCloseAndEveryOtherKeyIsLeftToTheGame)
{
	BobsCode();
	Open();
	struct FCase
	{
		const TCHAR* Key;
		bool bRepeat;
		bool bHandled;
		const TCHAR* Display;
		// "closed" is a request and no more: nothing in this test takes the screen away, which is
		// why later cases can go on using it and see the same digits.
		const TCHAR* Heard;
	};
	const FCase Cases[] = {
		{ TEXT("One"), false, true, TEXT("* _ _ _"), TEXT("") },
		{ TEXT("NumPadNine"), false, true, TEXT("* * _ _"), TEXT("") },
		{ TEXT("BackSpace"), false, true, TEXT("_ _ _ _"), TEXT("") },
		{ TEXT("Zero"), false, true, TEXT("* _ _ _"), TEXT("") },
		{ TEXT("NumPadZero"), true, true, TEXT("* * _ _"), TEXT("") },
		{ TEXT("Enter"), false, true, TEXT("* * _ _"), TEXT("") },
		{ TEXT("E"), true, true, TEXT("* * _ _"), TEXT("") },
		{ TEXT("Tab"), false, false, TEXT("* * _ _"), TEXT("") },
		{ TEXT("SpaceBar"), false, false, TEXT("* * _ _"), TEXT("") },
		{ TEXT("F"), false, false, TEXT("* * _ _"), TEXT("") },
		{ TEXT("NoSuchKey"), false, false, TEXT("* * _ _"), TEXT("") },
		{ TEXT("Escape"), false, true, TEXT("* * _ _"), TEXT("closed") },
		{ TEXT("Gamepad_FaceButton_Right"), false, true, TEXT("* * _ _"), TEXT("closed") },
		{ TEXT("E"), false, true, TEXT("* * _ _"), TEXT("closed") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s%s"), Case.Key, Case.bRepeat ? TEXT(" repeated") : TEXT("")));
		EXPECT_EQ(PressKey(Screen, FKey(Case.Key), Case.bRepeat), Case.bHandled);
		EXPECT_EQ(Shown(), Case.Display);
		EXPECT_EQ(Heard->Take(), Case.Heard);
	}
	// Left by the Enter pressed with two digits typed; none of the keys after it changed the
	// message.
	EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), TEXT("The code has 4 digits"));

	// Digits that are no key of the pad are not typed.
	for (const int32 Digit : { -1, 10, MIN_int32, MAX_int32 })
	{
		SCOPED_TRACE(Digit);
		FWorldSoundLog::Get(World.Get()).Reset();
		// Two of the four places are still free, so a digit let through by mistake would show in
		// the display and beep.
		Screen->PressDigit(Digit);
		EXPECT_EQ(Shown(), TEXT("* * _ _"));
		EXPECT_EQ(Beeps(), 0);
	}
}

// The request to close is repeated on each tick while the lock is gone, so an owner that misses
// one gets the next. A missing builder alone does not ask to close.
TEST_F(TavrinKeypadScreen, WithoutItsLockTheScreenSendsNothingAndAsksToCloseOnEveryTick)
{
	BobsCode();
	Open();
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT(""));
	LockActor->Destroy();
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT("closed"));
	Tick(Screen);
	EXPECT_EQ(Heard->Take(), TEXT("closed"));

	ATavrinCodeLock* Other = World.Get()->SpawnActor<ATavrinCodeLock>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	// The lock has no code and Alice is its installer, so a code sent to it by mistake would
	// probably be taken; the check at the end of the test looks for that.
	Other->Lock->InstallerId = TEXT("Alice");
	struct FCase
	{
		const TCHAR* Name;
		UTavrinBuilderComponent* WithBuilder;
		UTavrinCodeLockComponent* WithLock;
	};
	const FCase Cases[] = {
		{ TEXT("neither builder nor lock"), nullptr, nullptr },
		{ TEXT("no builder"), nullptr, Other->Lock },
		{ TEXT("no lock"), Builder, nullptr },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UTavrinKeypadWidget* Fresh = MakeScreen<UTavrinKeypadWidget>();
		ASSERT_NE(Fresh, nullptr);
		Fresh->Setup(Case.WithBuilder, Case.WithLock);
		// Four digits make a full entry, so the confirm is not turned away for its length before
		// it reaches the missing builder or lock.
		Fresh->PressDigit(1);
		Fresh->PressDigit(2);
		Fresh->PressDigit(3);
		Fresh->PressDigit(4);
		Fresh->PressConfirm();
		// Every management button, whatever its label reads now.
		for (UWidget* Widget : WidgetsOf(Fresh))
		{
			if (UButton* Button = Cast<UButton>(Widget))
			{
				const FString Label = LabelOf(Button);
				// Close would put a "closed" of its own in the record, and the other two merely
				// change the page. The remaining buttons are clicked, digits and OK among them.
				if (Label != TEXT("Close  [Esc]") && Label != TEXT("Change code") && Label != TEXT("Set guest code"))
				{
					Click(Button);
				}
			}
		}
		EXPECT_EQ(Heard->Take(), TEXT(""));
		Tick(Fresh);
		// The tick asks to close when there is no lock; with a lock but no builder the screen
		// stays open.
		EXPECT_EQ(Heard->Take(), Case.WithLock ? TEXT("") : TEXT("closed"));
	}
	EXPECT_FALSE(Other->Lock->HasCode());
}

// Setup may be called again on a living screen: it must let go of the builder it had and must not
// listen twice to the one it keeps.
TEST_F(TavrinKeypadScreen, TheScreenHearsOnlyItsCurrentBuilderAndHearsItOnce)
{
	BobsCode();
	UBuilderTestComponent* Earlier = TavrinBuilderTest::AddBuilder<UBuilderTestComponent>(Pawn, Set, TEXT("EarlierBuilder"));
	Earlier->PlayerIdOverride = TEXT("Carol");
	Screen->Setup(Earlier, Lock);
	Screen->Setup(Builder, Lock);
	Screen->Setup(Builder, Lock);
	Heard->Take();

	// The builder it was set up with before no longer reaches it.
	Earlier->RequestLockAction(Lock, ETavrinLockAction::EnterCode, TEXT("4711"));
	// The request carried the right code, so a screen that still heard Carol's builder would have
	// asked to close.
	EXPECT_EQ(Heard->Take(), TEXT(""));
	EXPECT_EQ(TextOf(Text(TEXT("MessageText"))), TEXT(""));

	// Set up twice with the same builder, it still hears each answer once.
	Input(TEXT("type:4711"));
	Input(TEXT("OK"));
	// A single "closed" shows that the repeated Setup did not make the screen handle the answer
	// twice.
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0 | closed"));
}

// The typed digits must not outlast the screen, and an answer that arrives after it has left must
// not reach it.
TEST_F(TavrinKeypadScreen, LeavingTheScreenForgetsTheTypedDigitsAndStopsHearingTheBuilder)
{
	BobsCode();
	Open();
	EXPECT_EQ(FWidgetTestAccess::GetFocusedWidget(Controller), Member<UWidget>(Screen, TEXT("FirstKey")));
	Input(TEXT("type:47"));
	EXPECT_EQ(Shown(), TEXT("* * _ _"));

	Screen->RemoveFromParent();
	Builder->RequestLockAction(Lock, ETavrinLockAction::EnterCode, TEXT("4711"));
	// The answer itself is recorded, as the test's listener still follows the builder, but no
	// "closed" comes with it: the removed screen did not hear the right code being accepted.
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0"));

	// Shown again, the screen has nothing typed.
	Screen->AddToViewport();
	Tick(Screen);
	EXPECT_EQ(Shown(), TEXT("_ _ _ _"));
}

// A focused button takes Enter as its own press; the keypad takes it first, on the key's way down
// to the focused "1", so that Enter confirms instead of typing another 1.
TEST_F(TavrinKeypadScreen, EnterIsTakenOnItsWayToTheFocusedKeyAndConfirms)
{
	BobsCode();
	Open();
	// The test means nothing unless the 1 key has the focus, since that is the widget that would
	// otherwise take Enter as a press.
	ASSERT_EQ(FWidgetTestAccess::GetFocusedWidget(Controller), Member<UWidget>(Screen, TEXT("FirstKey")));
	Input(TEXT("type:4711"));
	const FKeyEvent Enter(EKeys::Enter, FModifierKeysState(), 0, false, 0, 0);
	EXPECT_TRUE(FWidgetTestAccess::PreviewKeyDown(Screen, Enter).IsEventHandled());
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0 | closed"));

	// Every other key goes on down to the focused widget first.
	for (const FKey* Key : { &EKeys::One, &EKeys::BackSpace, &EKeys::Escape, &EKeys::E })
	{
		SCOPED_TRACE(*Key->ToString());
		// Escape and E would close the screen if they were handled at this stage, so the empty
		// record after the loop confirms that they were passed on without effect.
		EXPECT_FALSE(FWidgetTestAccess::PreviewKeyDown(Screen, FKeyEvent(*Key, FModifierKeysState(), 0, false, 0, 0)).IsEventHandled());
	}
	EXPECT_EQ(Heard->Take(), TEXT(""));
}

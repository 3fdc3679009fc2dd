// The keypad screen over the network, played on the players' own keys. On a dedicated server A
// stands at B's locked door and presses E: the code he types leaves his machine only inside the
// lock request that Enter sends, the answers come back to him, and the lock-out counts down on his
// own clock. On a listen host the host's keypad runs the lock's rules at once and sends nothing.
#include "TavrinHudNetworkTestUtils.h"

#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "World/TavrinWardTestUtils.h"

using namespace TavrinHudNetworkTest;

namespace
{
	constexpr int32 A = 0;
	constexpr int32 B = 1;

	// The number keys of a code, as a keyboard has them.
	TArray<FKey> KeysOf(const TCHAR* Digits)
	{
		static const FKey Numbers[] = { EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine };
		TArray<FKey> Keys;
		for (const TCHAR* Digit = Digits; *Digit; ++Digit)
		{
			Keys.Add(Numbers[*Digit - TEXT('0')]);
		}
		return Keys;
	}

	class FKeypadSession : public ::testing::Test
	{
	protected:
		TavrinBuilderTest::FSettingsOverride Settings;
		TavrinBuilderTest::TSettingScope<int32> CodeLength{ &UTavrinSettings::LockCodeLength, 4 };
		TavrinBuilderTest::TSettingScope<int32> MaxAttempts{ &UTavrinSettings::LockMaxAttempts, 3 };
		TavrinBuilderTest::TSettingScope<float> LockoutSeconds{ &UTavrinSettings::LockLockoutSeconds, 30.0f };
		TavrinBuilderTest::TSettingScope<float> LockoutMax{ &UTavrinSettings::LockLockoutMaxSeconds, 900.0f };
		TUniquePtr<FHudSession> Session;
		UScreenTestListener* Heard = nullptr;
		ATavrinCodeLock* Lock = nullptr;

		void Start(ENetMode Mode)
		{
			Session = MakeUnique<FHudSession>(Mode);
			Heard = NewObject<UScreenTestListener>();
			Heard->ListenToBuilder(Session->OwnBuilder(A));
		}

		UTavrinKeypadWidget* Screen() const { return Session->HUD(A)->GetKeypad(); }

		// A fits a new code lock of his own, looks at it and presses E: his keypad opens on it.
		void OpenNewLockOfA()
		{
			int32 LockId = 0;
			ATavrinBuilding* Base = Session->SpawnBuilding(A, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_CodeLock")), FVector(200.0f, 0.0f, 60.0f), LockId);
			ASSERT_NE(Base, nullptr);
			Lock = Cast<ATavrinCodeLock>(Base->GetPieceActor(LockId));
			ASSERT_NE(Lock, nullptr);
			Lock->Lock->InstallerId = FHudSession::NameOf(A);
			Session->LookAt(A, FHudSession::MiddleOf(Base, LockId));
			Session->Host.Step(2);
			Session->Press(A, EKeys::E);
			ASSERT_NE(Screen(), nullptr);
		}

		// A types the digits on his keyboard, then presses Enter when asked; nothing goes between
		// the frames but the keys.
		void Type(const TCHAR* Digits, bool bEnter)
		{
			for (const FKey& Key : KeysOf(Digits))
			{
				Session->Input(A).PressKey(Key);
			}
			if (bEnter)
			{
				Session->Input(A).PressKey(EKeys::Enter);
			}
		}

		FString Message() const { return TextOf(Screen(), TEXT("MessageText")); }
		FString Shown() const { return TextOf(Screen(), TEXT("Display")); }
		FString Title() const { return TextOf(Screen(), TEXT("Title")); }
	};

	class TavrinKeypadNetwork : public FKeypadSession
	{
	protected:
		ATavrinDoor* Door = nullptr;
		ATavrinBuilding* Base = nullptr;
		int32 LockId = 0;

		void SetUp() override
		{
			Start(NM_DedicatedServer);
			// B's door with his code lock on the side facing A, locked with B's code.
			int32 DoorId = 0;
			Base = Session->SpawnBuilding(B, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_Door")), FVector(300.0f, 0.0f, 0.0f), DoorId);
			ASSERT_NE(Base, nullptr);
			Door = Cast<ATavrinDoor>(Base->GetPieceActor(DoorId));
			ASSERT_NE(Door, nullptr);
			const FTavrinPiece* DoorPiece = Base->FindPiece(DoorId);
			FTransform Slot;
			float Nearest = MAX_flt;
			for (const FTavrinSocket& Socket : DoorPiece->Piece->Sockets)
			{
				const FTransform At = Socket.Transform * Base->GetPieceWorldTransform(*DoorPiece);
				if (Socket.Type == FName(TEXT("LockSlot")) && FVector::Dist(At.GetLocation(), Session->Eyes(A)) < Nearest)
				{
					Nearest = FVector::Dist(At.GetLocation(), Session->Eyes(A));
					Slot = At;
				}
			}
			ASSERT_LT(Nearest, MAX_flt) << "the door has a lock slot";
			LockId = Base->AddPiece(TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_CodeLock")), 0, Slot, TArray<float>(), false, -1.0f, 0);
			Lock = Cast<ATavrinCodeLock>(Base->GetPieceActor(LockId));
			ASSERT_NE(Lock, nullptr);
			Lock->Lock->InstallerId = FHudSession::NameOf(B);
			Lock->Lock->SetCodeDirect(TEXT("4711"));
			Session->Host.Step(3);
			ASSERT_EQ(Door->GetFittedLock(), Lock) << "the lock sits on the door";
			ATavrinCodeLock* LockOnA = Session->Copy(1, Lock);
			ASSERT_NE(LockOnA, nullptr);
			ASSERT_TRUE(LockOnA->Lock->HasCode());

			// A looks at the door's leaf, clear of the lock, and presses E.
			Session->LookAt(A, Door->Mesh->GetComponentTransform().TransformPosition(FVector(0.0f, 40.0f, 111.0f)));
			Session->Host.Step();
			Session->Press(A, EKeys::E);
			ASSERT_NE(Screen(), nullptr) << "E at a locked door opens its keypad";
		}
	};
}

TEST_F(TavrinKeypadNetwork, TheTypedCodeTravelsOnlyInTheRequestAndTheAnswerClosesTheScreen)
{
	UHudTestBuilder* OnA = Session->OwnBuilder(A);
	EXPECT_EQ(Title(), TEXT("ENTER THE CODE"));
	EXPECT_EQ(Session->Focused(A), Member<UButton>(Screen(), TEXT("FirstKey"))) << "the 1 key";
	EXPECT_EQ(Session->InputMode(A), TEXT("GameAndUI"));
	EXPECT_TRUE(Session->IsCursorShown(A));
	EXPECT_EQ(Session->HUD(B)->GetKeypad(), nullptr) << "B's machine opened nothing";
	EXPECT_EQ(OnA->SentCalls.Num(), 0) << "opening the keypad sends nothing";
	// Holding the E that opened it keeps it open.
	Session->Input(A).KeyDown(EKeys::E, true);
	Session->Input(A).KeyUp(EKeys::E);
	Session->Host.Step();
	ASSERT_NE(Screen(), nullptr);

	// Enter with the 1 key focused confirms: it does not type a 1.
	OnA->SentCalls.Reset();
	Type(TEXT("4711"), false);
	EXPECT_EQ(Shown(), TEXT("* * * *"));
	Session->Input(A).PressKey(EKeys::Enter);
	EXPECT_EQ(OnA->SentCalls, TArray<FName>({ FName(TEXT("ServerLockAction")) }));
	EXPECT_EQ(Shown(), TEXT("_ _ _ _")) << "the entry is emptied once sent";
	for (const UObject* Holder : { (const UObject*)Screen(), (const UObject*)Session->HUD(A), (const UObject*)OnA })
	{
		EXPECT_FALSE(ReflectedState(Holder).Contains(TEXT("4711"))) << *Holder->GetName();
	}
	EXPECT_EQ(Heard->Take(), TEXT(""));

	Session->Host.Step(3);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0"));
	EXPECT_EQ(Screen(), nullptr) << "the right code closes the screen";
	EXPECT_TRUE(Lock->Lock->IsManager(TavrinWardTest::Who(TEXT("A")))) << "the code reached the server in the request";
	EXPECT_EQ(Session->InputMode(A), TEXT("GameOnly"));
	EXPECT_FALSE(Session->IsCursorShown(A));
	EXPECT_EQ(Session->Focused(A), nullptr);
	EXPECT_EQ(OnA->SentCalls.Num(), 1);
	EXPECT_EQ(Session->OwnBuilder(B)->SentCalls.Num(), 0);
}

TEST_F(TavrinKeypadNetwork, ThreeWrongCodesCountTheLockoutDownOnTheClientsClock)
{
	UHudTestBuilder* OnA = Session->OwnBuilder(A);
	for (const TCHAR* Guess : { TEXT("1111"), TEXT("2222"), TEXT("3333") })
	{
		Type(Guess, true);
		Session->Host.Step(3);
	}
	EXPECT_EQ(OnA->SentCalls.Num(), 3) << "one request per Enter";
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode WrongCode 0 | lock EnterCode WrongCode 0 | lock EnterCode WrongCode 30"));
	EXPECT_EQ(Message(), TEXT("Locked out for 30 s"));
	TavrinScreenTest::ExpectColour(Member<UTextBlock>(Screen(), TEXT("MessageText"))->ColorAndOpacity.GetSpecifiedColor(), UTavrinSettings::Get()->Theme.Bad, TEXT("countdown"));

	// Ten and a half seconds of A's own frames later.
	Session->Host.Step(315);
	EXPECT_EQ(Message(), TEXT("Locked out for 20 s"));
	Session->Host.Step(600);
	EXPECT_EQ(Message(), TEXT("Wrong code"));
	EXPECT_NE(Screen(), nullptr);
	EXPECT_EQ(Session->InputMode(A), TEXT("GameAndUI"));

	Type(TEXT("4711"), true);
	Session->Host.Step(3);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0"));
	EXPECT_EQ(Screen(), nullptr);
	EXPECT_EQ(Session->InputMode(A), TEXT("GameOnly"));
	EXPECT_FALSE(Session->IsCursorShown(A));
	EXPECT_FALSE(OnA->IsUIOpen());
	EXPECT_EQ(Session->Focused(A), nullptr);
}

// B's lock goes on the server while A types at it: A's copy goes with it, and the keypad closes on
// A's next frame, with nothing sent and the mouse given back to the game.
TEST_F(TavrinKeypadNetwork, ALockRemovedOnTheServerClosesTheKeypadOnAsNextFrame)
{
	Type(TEXT("47"), false);
	ASSERT_TRUE(Base->RemovePiece(LockId, ETavrinPieceEventType::Destroyed));
	Session->Host.Step();
	EXPECT_EQ(Session->Copy(1, Lock), nullptr);
	EXPECT_EQ(Screen(), nullptr);
	EXPECT_EQ(Session->InputMode(A), TEXT("GameOnly"));
	EXPECT_FALSE(Session->IsCursorShown(A));
	EXPECT_EQ(Session->Focused(A), nullptr);
	EXPECT_EQ(Session->OwnBuilder(A)->SentCalls.Num(), 0);
}

// The listen host's own keypad runs the lock's rules at once and is answered directly: nothing
// goes over the network.
using TavrinKeypadListenHost = FKeypadSession;

TEST_F(TavrinKeypadListenHost, TheHostsKeypadSendsNoCallAndIsAnsweredAtOnce)
{
	Start(NM_ListenServer);
	OpenNewLockOfA();
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(Title(), TEXT("SET A CODE"));

	UHudTestBuilder* OnHost = Session->OwnBuilder(A);
	OnHost->SentCalls.Reset();
	Type(TEXT("4711"), true);
	EXPECT_EQ(OnHost->SentCalls.Num(), 0);
	EXPECT_EQ(Heard->Take(), TEXT("lock SetCode Ok 0"));
	EXPECT_EQ(Title(), TEXT("CODE LOCK - LOCKED"));
	EXPECT_TRUE(Lock->Lock->HasCode());
	EXPECT_EQ(Session->HUD(B)->GetKeypad(), nullptr) << "the client opened nothing";
}

// The management page collapses the keys, the "1" key that held the keyboard among them: the page
// keeps the keyboard all the same, so every close key still closes it, and a code page reached from
// it takes typed digits again.
TEST_F(TavrinKeypadListenHost, EveryPageKeepsTheKeyboardSoItsCloseKeysAndDigitsReachIt)
{
	Start(NM_ListenServer);
	OpenNewLockOfA();
	ASSERT_FALSE(HasFatalFailure());
	Type(TEXT("4711"), true);
	ASSERT_EQ(Heard->Take(), TEXT("lock SetCode Ok 0"));

	// Each close key on the management page, reached by setting the code, by opening the screen on
	// a managed lock, and by going back from the change-code page with C.
	struct FCase
	{
		const TCHAR* Reached;
		bool bBackFromChangePage;
		FKey CloseKey;
	};
	const FCase Cases[] = {
		{ TEXT("after the code is set"), false, EKeys::Escape },
		{ TEXT("opened on a managed lock"), false, EKeys::E },
		{ TEXT("back from the change-code page"), true, EKeys::Gamepad_FaceButton_Right },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Reached);
		if (!Screen())
		{
			Session->Press(A, EKeys::E);
		}
		ASSERT_NE(Screen(), nullptr);
		if (Case.bBackFromChangePage)
		{
			Session->Click(A, TavrinScreenTest::ButtonLabelled(Screen(), TEXT("Change code")));
			ASSERT_EQ(Title(), TEXT("NEW CODE"));
			Session->Input(A).PressKey(EKeys::BackSpace);
		}
		ASSERT_EQ(Title(), TEXT("CODE LOCK - LOCKED"));
		Session->Input(A).PressKey(Case.CloseKey);
		EXPECT_EQ(Screen(), nullptr);
		EXPECT_EQ(Session->InputMode(A), TEXT("GameOnly"));
		Session->Host.Step();
	}

	// The change-code page takes the digits typed on the keyboard after its button was clicked.
	Session->Press(A, EKeys::E);
	ASSERT_NE(Screen(), nullptr);
	Session->Click(A, TavrinScreenTest::ButtonLabelled(Screen(), TEXT("Change code")));
	Type(TEXT("2580"), false);
	EXPECT_EQ(Shown(), TEXT("2 5 8 0"));
	Session->Input(A).PressKey(EKeys::Enter);
	EXPECT_EQ(Heard->Take(), TEXT("lock SetCode Ok 0"));
	EXPECT_EQ(Title(), TEXT("CODE LOCK - LOCKED"));
}

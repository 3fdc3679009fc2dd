// A client's cupboard screen on a dedicated server, played as A plays it: A looks at B's tool
// cupboard and presses E, and clicks the screen's buttons on his own viewport. Each button sends one
// cupboard request; the screen learns the outcome from the cupboard's replicated stock; a refused
// request changes nothing it shows but the HUD's message; and nothing of it reaches B's machine.
#include "TavrinHudNetworkTestUtils.h"

#include "Components/HorizontalBox.h"
#include "World/TavrinWard.h"
#include "FakeInventoryAdapter.h"
#include "RequestTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"

using namespace TavrinHudNetworkTest;

namespace
{
	const FName Wood(TEXT("Wood"));
	constexpr int32 A = 0;
	constexpr int32 B = 1;

	class TavrinCupboardNetwork : public ::testing::Test
	{
	protected:
		TavrinBuilderTest::FSettingsOverride Settings;
		TavrinBuilderTest::TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, false };
		FHudSession Session{ NM_DedicatedServer };
		UFakeInventoryAdapter* Inventory = nullptr;
		URequestTestListener* AnswersToA = nullptr;
		ATavrinBuilding* Base = nullptr;
		int32 WardId = 0;
		ATavrinWard* Ward = nullptr;

		void SetUp() override
		{
			Settings.Settings->bAllowTestResources = false;
			// A pays from his inventory on the server.
			Inventory = NewObject<UFakeInventoryAdapter>(Session.Players[A]->Builder);
			Inventory->Counts.Add(Wood, 100);
			Session.Players[A]->Builder->CostAdapter = Inventory;
			// B's cupboard, empty, right in front of A; nobody is on its list.
			Base = Session.SpawnBuilding(B, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), FVector(250.0f, 0.0f, 0.0f), WardId);
			ASSERT_NE(Base, nullptr);
			Ward = Cast<ATavrinWard>(Base->GetPieceActor(WardId));
			ASSERT_NE(Ward, nullptr);
			Session.Host.Step(3);
			ASSERT_NE(Session.Copy(1, Ward), nullptr);
			AnswersToA = NewObject<URequestTestListener>();
			AnswersToA->Listen(Session.OwnBuilder(A));
			Session.LookAt(A, FHudSession::MiddleOf(Base, WardId));
			Session.Host.Step();
		}

		UTavrinCupboardWidget* Screen() const { return Session.HUD(A)->GetCupboard(); }

		UButton* Button(const TCHAR* Label) const { return TavrinScreenTest::ButtonLabelled(Screen(), Label); }

		// The first row as A reads it.
		FString FirstRow() const
		{
			for (UWidget* Widget : TavrinScreenTest::WidgetsOf(Screen()))
			{
				const UHorizontalBox* Row = Cast<UHorizontalBox>(Widget);
				if (Row && Row->GetChildrenCount() == 5)
				{
					return TavrinScreenTest::TextOf(Cast<UTextBlock>(Row->GetChildAt(0))) + TEXT("=") + TavrinScreenTest::TextOf(Cast<UTextBlock>(Row->GetChildAt(1)));
				}
			}
			return TEXT("<no row>");
		}

		FString TakeAnswers() const
		{
			const FString Taken = FString::Join(AnswersToA->Heard, TEXT(" | "));
			AnswersToA->Heard.Reset();
			return Taken;
		}

		int32 TutorialProgress(FName Check) const
		{
			for (const FTavrinTutorialStep& Step : Session.HUD(A)->TutorialSteps)
			{
				if (Step.Check == Check)
				{
					return Step.Progress;
				}
			}
			ADD_FAILURE() << "no tutorial step " << *Check.ToString();
			return -1;
		}
	};
}

TEST_F(TavrinCupboardNetwork, EKeyOpensTheScreenOnAsViewportAndSendsNothing)
{
	const int32 CallsToModeOfB = Session.InputModeCalls(B);
	Session.Press(A, EKeys::E);
	ASSERT_NE(Screen(), nullptr);
	EXPECT_EQ(Session.OwnBuilder(A)->SentCalls.Num(), 0) << "opening the cupboard's screen sends nothing";
	EXPECT_EQ(TakeAnswers(), TEXT("cupboard ") + Session.Copy(1, Ward)->GetName());
	EXPECT_EQ(Session.InputMode(A), TEXT("GameAndUI"));
	EXPECT_TRUE(Session.IsCursorShown(A));
	EXPECT_TRUE(Session.OwnBuilder(A)->IsUIOpen());
	EXPECT_EQ(Session.Focused(A), Member<UButton>(Screen(), TEXT("FirstButton")));
	EXPECT_EQ(FirstRow(), TEXT("Wood=0"));
	// B's machine saw none of it.
	EXPECT_EQ(Session.HUD(B)->GetCupboard(), nullptr);
	EXPECT_EQ(Session.InputModeCalls(B), CallsToModeOfB);
	EXPECT_FALSE(Session.IsCursorShown(B));
	EXPECT_EQ(Session.Focused(B), nullptr);

	// Holding the key that opened it keeps it open; a fresh press closes it, and that press reaches
	// no game binding (which would open it again).
	Session.Input(A).KeyDown(EKeys::E, true);
	Session.Input(A).KeyUp(EKeys::E);
	Session.Host.Step(2);
	EXPECT_NE(Screen(), nullptr);
	Session.Press(A, EKeys::E, 2);
	EXPECT_EQ(Screen(), nullptr);
	EXPECT_EQ(Session.InputMode(A), TEXT("GameOnly"));
	EXPECT_FALSE(Session.IsCursorShown(A));
	EXPECT_FALSE(Session.OwnBuilder(A)->IsUIOpen());
	EXPECT_EQ(Session.Focused(A), nullptr);
	EXPECT_EQ(Session.OwnBuilder(A)->SentCalls.Num(), 0);
}

TEST_F(TavrinCupboardNetwork, EachClickSendsOneRequestAndTheRowFollowsTheReplicatedStock)
{
	Session.Press(A, EKeys::E);
	ASSERT_NE(Screen(), nullptr);
	TakeAnswers();
	const int32 MessagesBefore = Session.MessagesSentBy(A);
	const int32 MessagesOfB = Session.MessagesSentBy(B);
	UHudTestBuilder* OnA = Session.OwnBuilder(A);
	ATavrinWard* WardOnA = Session.Copy(1, Ward);

	struct FStep
	{
		const TCHAR* Button;
		const TCHAR* Answers;
		int32 ServerStock;
		const TCHAR* Row;
		int32 DepositProgress;
	};
	const FStep Steps[] = {
		{ TEXT("+10"), TEXT("ward Deposit Ok"), 10, TEXT("Wood=10"), 1 },
		{ TEXT("-100"), TEXT("result Use NoPermission none | ward Withdraw NoPermission"), 10, TEXT("Wood=10"), 1 },
	};
	int32 CallsSent = 0;
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.Button);
		const FString Before = FirstRow();
		const int32 StockOnA = WardOnA->GetStoredCount(Wood);
		OnA->SentCalls.Reset();
		Session.Click(A, Button(Step.Button));
		EXPECT_EQ(OnA->SentCalls, TArray<FName>({ FName(TEXT("ServerWardAction")) }));
		CallsSent += OnA->SentCalls.Num();
		// The screen changes nothing itself: the row waits for the server's stock.
		Session.Host.Step();
		EXPECT_EQ(FirstRow(), Before);
		EXPECT_EQ(WardOnA->GetStoredCount(Wood), StockOnA);
		Session.Host.Step(2);
		EXPECT_EQ(TakeAnswers(), Step.Answers);
		EXPECT_EQ(Ward->GetStoredCount(Wood), Step.ServerStock);
		EXPECT_EQ(FirstRow(), Step.Row);
		EXPECT_EQ(TutorialProgress(FName(TEXT("Deposit"))), Step.DepositProgress);
		EXPECT_NE(Screen(), nullptr) << "the screen stays open";
	}
	EXPECT_EQ(Inventory->CountOf(Wood), 90);
	// The refusal shows as the HUD's message, in the bad colour.
	UTextBlock* Message = Member<UTextBlock>(Session.HUD(A), TEXT("MessageText"));
	ASSERT_NE(Message, nullptr);
	EXPECT_EQ(Message->GetText().ToString(), TEXT("Not your building"));
	TavrinScreenTest::ExpectColour(Message->ColorAndOpacity.GetSpecifiedColor(), UTavrinSettings::Get()->Theme.Bad, TEXT("message"));
	EXPECT_TRUE(FWidgetTestAccess::IsDrawn(Message));
	// All A's machine sent were those requests; B's sent nothing and heard of none of it.
	EXPECT_EQ(Session.MessagesSentBy(A) - MessagesBefore, CallsSent);
	EXPECT_EQ(Session.MessagesSentBy(B), MessagesOfB);
	EXPECT_EQ(Session.OwnBuilder(B)->SentCalls.Num(), 0);
	EXPECT_EQ(Session.HUD(B)->GetCupboard(), nullptr);
	EXPECT_EQ(TextOf(Session.HUD(B), TEXT("MessageText")), TEXT(""));
}

// What no player can aim at or no keyboard has: nothing is hit, nothing is sent, the screen stays.
TEST_F(TavrinCupboardNetwork, ClicksOffTheViewportAndUnknownKeysReachNothing)
{
	Session.Press(A, EKeys::E);
	ASSERT_NE(Screen(), nullptr);
	UWidget* Focus = Session.Focused(A);
	const FVector2D Points[] = { FVector2D(-5.0f, 10.0f), FVector2D(1920.0f, 540.0f), FVector2D(960.0f, 1080.0f), FVector2D(NAN, 540.0f),
		FVector2D(960.0f, INFINITY), FVector2D(-INFINITY, -INFINITY) };
	for (const FVector2D& Point : Points)
	{
		SCOPED_TRACE(*Point.ToString());
		EXPECT_EQ(Session.Input(A).FindHitWidget(Point), nullptr);
		Session.Input(A).MouseMove(Point);
		Session.Input(A).Click(Point);
		Session.Input(A).MouseButtonDown(EKeys::RightMouseButton, Point);
		Session.Input(A).MouseButtonUp(EKeys::RightMouseButton, Point);
	}
	for (const TCHAR* Name : { TEXT("NoSuchKey"), TEXT(""), TEXT("Enter "), TEXT("%s{0}|\n") })
	{
		Session.Input(A).KeyDown(FKey(Name));
		Session.Input(A).KeyUp(FKey(Name));
	}
	Session.Host.Step(2);
	EXPECT_NE(Screen(), nullptr);
	EXPECT_EQ(Session.Focused(A), Focus);
	EXPECT_EQ(Session.InputMode(A), TEXT("GameAndUI"));
	EXPECT_EQ(Session.OwnBuilder(A)->SentCalls.Num(), 0);
	EXPECT_EQ(FirstRow(), TEXT("Wood=0"));

	// The screen still answers its player afterwards.
	Session.Click(A, Button(TEXT("+10")));
	EXPECT_EQ(Session.OwnBuilder(A)->SentCalls, TArray<FName>({ FName(TEXT("ServerWardAction")) }));
}

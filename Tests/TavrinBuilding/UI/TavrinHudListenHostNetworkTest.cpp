// The screens and the HUD's test buttons on a listen host (A) with one client (B), clicked on each
// player's own viewport: the host's run the builder's shared bodies at once and send nothing; the
// client's go to the server as the builder's calls, and what they change shows once it has
// replicated back. Neither player's input reaches the other's machine.
#include "TavrinHudNetworkTestUtils.h"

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

	class TavrinHudListenHostNetwork : public ::testing::Test
	{
	protected:
		TavrinBuilderTest::FSettingsOverride Settings;
		TavrinBuilderTest::TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, false };
		FHudSession Session{ NM_ListenServer };
		TArray<URequestTestListener*> Answers;

		void SetUp() override
		{
			Settings.Settings->bAllowTestResources = true;
			for (int32 Player = 0; Player < Session.Players.Num(); ++Player)
			{
				UFakeInventoryAdapter* Inventory = NewObject<UFakeInventoryAdapter>(Session.Players[Player]->Builder);
				Inventory->Counts.Add(Wood, 100);
				Session.Players[Player]->Builder->CostAdapter = Inventory;
				URequestTestListener* Listener = NewObject<URequestTestListener>();
				Listener->Listen(Session.OwnBuilder(Player));
				Answers.Add(Listener);
			}
			Session.Host.Step();
		}

		FString Take(int32 Player) const
		{
			const FString Taken = FString::Join(Answers[Player]->Heard, TEXT(" | "));
			Answers[Player]->Heard.Reset();
			return Taken;
		}

		UButton* HUDButton(int32 Player, const TCHAR* Label) const { return TavrinScreenTest::ButtonLabelled(Session.HUD(Player), Label); }

		UButton* FreeBuildButton(int32 Player) const
		{
			UTextBlock* Label = Member<UTextBlock>(Session.HUD(Player), TEXT("FreeBuildLabel"));
			return Label ? Cast<UButton>(Label->GetParent()) : nullptr;
		}
	};
}

TEST_F(TavrinHudListenHostNetwork, TheHostsScreenAndTestButtonsRunTheSharedBodiesAtOnce)
{
	int32 WardId = 0;
	ATavrinBuilding* Base = Session.SpawnBuilding(A, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), FVector(250.0f, 0.0f, 0.0f), WardId);
	ASSERT_NE(Base, nullptr);
	ATavrinWard* Ward = Cast<ATavrinWard>(Base->GetPieceActor(WardId));
	ASSERT_NE(Ward, nullptr);
	Session.LookAt(A, FHudSession::MiddleOf(Base, WardId));
	Session.Host.Step(2);
	const int32 CallsToModeOfB = Session.InputModeCalls(B);
	Session.Press(A, EKeys::E);
	UTavrinCupboardWidget* Screen = Session.HUD(A)->GetCupboard();
	ASSERT_NE(Screen, nullptr);
	Take(A);
	UHudTestBuilder* OnHost = Session.OwnBuilder(A);
	OnHost->SentCalls.Reset();

	// The cupboard's deposit: the ward changes and the answer arrives inside the click.
	Session.Click(A, TavrinScreenTest::ButtonLabelled(Screen, TEXT("+10")));
	EXPECT_EQ(Take(A), TEXT("ward Deposit Ok"));
	EXPECT_EQ(Ward->GetStoredCount(Wood), 10);

	// The test panel stands beside the open cupboard screen; free building is on at once and the
	// label says so the next frame.
	Session.Host.Step();
	EXPECT_EQ(VisibilityOf(Session.HUD(A), TEXT("TestPanel")), ESlateVisibility::SelfHitTestInvisible);
	Session.Click(A, FreeBuildButton(A));
	EXPECT_TRUE(OnHost->IsFreeBuild());
	Session.Click(A, HUDButton(A, TEXT("+ Add resources  [F3]")));
	Session.Host.Step();
	EXPECT_EQ(TextOf(Session.HUD(A), TEXT("FreeBuildLabel")), TEXT("Free building: ON  [F2]"));
	EXPECT_EQ(OnHost->SentCalls.Num(), 0) << "the host sends no call for its own requests";
	EXPECT_EQ(Take(A), TEXT("")) << "free building and test resources are answered only when refused";

	// Nothing of it reached the client's machine.
	EXPECT_EQ(Session.HUD(B)->GetCupboard(), nullptr);
	EXPECT_EQ(Session.InputModeCalls(B), CallsToModeOfB);
	EXPECT_FALSE(Session.OwnBuilder(B)->IsFreeBuild());
	EXPECT_EQ(Session.OwnBuilder(B)->SentCalls.Num(), 0);
}

TEST_F(TavrinHudListenHostNetwork, TheClientsTestButtonsGoAsCallsAndShowWhatReplicates)
{
	UHudTestBuilder* OnB = Session.OwnBuilder(B);
	const int32 CallsToModeOfA = Session.InputModeCalls(A);
	// B enters build mode and holds the pointer key: the test panel takes the pointer.
	Session.Press(B, EKeys::B);
	Session.Input(B).KeyDown(EKeys::LeftAlt);
	Session.Host.Step();
	EXPECT_EQ(Session.InputMode(B), TEXT("GameAndUI"));
	EXPECT_TRUE(Session.IsCursorShown(B));
	EXPECT_EQ(VisibilityOf(Session.HUD(B), TEXT("TestPanel")), ESlateVisibility::SelfHitTestInvisible);
	OnB->SentCalls.Reset();
	const int32 MessagesBefore = Session.MessagesSentBy(B);

	Session.Click(B, FreeBuildButton(B));
	EXPECT_EQ(OnB->SentCalls, TArray<FName>({ FName(TEXT("ServerFreeBuild")) }));
	EXPECT_FALSE(OnB->IsFreeBuild()) << "the client's flag waits for the server's";
	Session.Host.Step();
	EXPECT_EQ(TextOf(Session.HUD(B), TEXT("FreeBuildLabel")), TEXT("Free building: off  [F2]"));
	Session.Host.Step(2);
	EXPECT_TRUE(Session.Players[B]->Builder->IsFreeBuild()) << "on the server";
	EXPECT_TRUE(OnB->IsFreeBuild()) << "replicated";
	EXPECT_EQ(TextOf(Session.HUD(B), TEXT("FreeBuildLabel")), TEXT("Free building: ON  [F2]"));

	Session.Click(B, HUDButton(B, TEXT("+ Add resources  [F3]")));
	EXPECT_EQ(OnB->SentCalls, TArray<FName>({ FName(TEXT("ServerFreeBuild")), FName(TEXT("ServerTestResources")) }));
	Session.Host.Step(3);
	EXPECT_EQ(Session.MessagesSentBy(B) - MessagesBefore, 2) << "the client's machine sent those calls and nothing else";
	EXPECT_EQ(Take(B), TEXT(""));

	// Letting the key go gives the mouse back to the game.
	Session.Input(B).KeyUp(EKeys::LeftAlt);
	Session.Host.Step();
	EXPECT_EQ(Session.InputMode(B), TEXT("GameOnly"));
	EXPECT_FALSE(Session.IsCursorShown(B));
	EXPECT_FALSE(OnB->IsUIOpen());

	// The host's player saw none of it.
	EXPECT_EQ(Session.InputModeCalls(A), CallsToModeOfA);
	EXPECT_FALSE(Session.IsCursorShown(A));
	EXPECT_FALSE(Session.OwnBuilder(A)->IsFreeBuild());
	EXPECT_EQ(Session.OwnBuilder(A)->SentCalls.Num(), 0);
}

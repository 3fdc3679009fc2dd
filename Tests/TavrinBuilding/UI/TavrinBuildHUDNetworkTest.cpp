// The build HUD on real machines: a dedicated server with clients A and B, and a listen host (A)
// with one client (B). Each local player's HUD is made by its own pawn's tick, bound to the builder
// on that pawn, and updated by its machine's frame; what each one shows comes from its own world's
// copies of the server's buildings, found by its own builder's aim.
#include "TavrinHudNetworkTestUtils.h"

#include "Misc/DateTime.h"
#include "Misc/UtcClockTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Player/TavrinBuilderTestUtils.h"

using namespace TavrinHudNetworkTest;

namespace
{
	using TavrinBuilderTest::TSettingScope;

	class TavrinBuildHUDNetwork : public ::testing::TestWithParam<FTopology>
	{
	protected:
		TSettingScope<ETavrinUpkeepClock> UpkeepClock{ &UTavrinSettings::UpkeepClock, ETavrinUpkeepClock::RealTime };
		TSettingScope<bool> UpkeepEnabled{ &UTavrinSettings::bUpkeepEnabled, true };
		TSettingScope<bool> DecayEnabled{ &UTavrinSettings::bDecayEnabled, true };
		TSettingScope<bool> DecayOutside{ &UTavrinSettings::bDecayOutsideCupboards, true };
		TSettingScope<float> GraceHours{ &UTavrinSettings::DecayGraceHours, 4.0f };
		TSettingScope<TArray<float>> DecayHours{ &UTavrinSettings::DecayHoursPerTier, TArray<float>{ 24.0f, 48.0f, 96.0f } };
		TSettingScope<ETavrinStabilityMode> Stability{ &UTavrinSettings::StabilityMode, ETavrinStabilityMode::Off };
		TUniquePtr<FHudSession> Session;
		// B owns the wall; everybody else sees another player's.
		const int32 Owner = 1;

		void SetUp() override
		{
			FUtcClockTestAccess::Freeze(FDateTime(2026, 3, 1, 12, 0, 0));
			Session = MakeUnique<FHudSession>(GetParam().Mode);
			ASSERT_EQ(Session->Players.Num(), 2);
		}

		void TearDown() override
		{
			Session.Reset();
			FUtcClockTestAccess::Unfreeze();
		}

		// B's wood wall, set down on the server in front of both players, facing them.
		ATavrinBuilding* SpawnWall(int32& OutPieceId) const { return Session->SpawnBuilding(Owner, Session->Wall, FVector(400.0f, 75.0f, 0.0f), OutPieceId); }

		// Every player enters build mode with his own key and looks at the wall's middle.
		void EveryoneAimsAtTheWall() const
		{
			for (int32 Player = 0; Player < Session->Players.Num(); ++Player)
			{
				Session->LookAt(Player, FVector(400.0f, 75.0f, 150.0f));
				Session->Input(Player).PressKey(EKeys::B);
			}
			Session->Host.Step(2);
		}

		FString Details(int32 Player) const { return TextOf(Session->HUD(Player), TEXT("AimDetails")); }
	};
}

TEST_P(TavrinBuildHUDNetwork, EachLocalPlayerHasItsOwnHUDAndTheDedicatedServerNone)
{
	FHudSession& S = *Session;
	for (int32 Player = 0; Player < S.Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		UTavrinBuildHUDWidget* HUD = S.HUD(Player);
		ASSERT_NE(HUD, nullptr);
		EXPECT_EQ(S.OwnPawn(Player)->HUDsMade, 1) << "made once, on the first tick that could";
		EXPECT_EQ(FWidgetTestAccess::GetViewportWidgets(S.Viewport(Player)), TArray<UUserWidget*>({ HUD })) << "on its own machine's viewport only";
		EXPECT_EQ(HUD->GetOwningPlayer(), S.OwnController(Player));
		EXPECT_TRUE(HUD->bShowTutorial);
		UTavrinBuildHUDWidget* Reference = NewObject<UTavrinBuildHUDWidget>();
		Reference->SetBuilder(S.OwnBuilder(Player));
		Reference->UseDefaultTutorial();
		Reference->SetBuilder(nullptr);
		EXPECT_EQ(HUD->TutorialSteps.Num(), Reference->TutorialSteps.Num()) << "the default tutorial";
		EXPECT_EQ(S.InputMode(Player), TEXT("GameOnly"));
		EXPECT_FALSE(S.IsCursorShown(Player));
		// Every other machine's copy of this player's pawn has none.
		for (int32 Machine = 0; Machine < S.Machines(); ++Machine)
		{
			if (Machine != S.PlayedOn[Player])
			{
				EXPECT_EQ(S.Pawn(Machine, Player)->GetHUDWidget(), nullptr) << "machine " << Machine;
				EXPECT_EQ(S.Pawn(Machine, Player)->HUDsMade, 0) << "machine " << Machine;
			}
		}
	}
	if (GetParam().Mode == NM_DedicatedServer)
	{
		EXPECT_EQ(S.Host.GetServerWorld()->GetGameViewport(), nullptr) << "a dedicated server draws nothing";
	}
}

// A's keys and clicks change A's own builder flags and A's own HUD, on A's machine alone: build mode
// is a local flag and sends nothing; B's machine and the server's copies of A's builder never hear of it.
TEST_P(TavrinBuildHUDNetwork, InputToOneViewportReachesNoOtherMachine)
{
	FHudSession& S = *Session;
	const int32 A = 0;
	const int32 B = 1;
	TArray<int32> MessagesBefore;
	TArray<int32> ModeCallsBefore;
	for (int32 Player = 0; Player < S.Players.Num(); ++Player)
	{
		MessagesBefore.Add(S.MessagesSentBy(Player));
		ModeCallsBefore.Add(S.InputModeCalls(Player));
	}
	S.Press(A, EKeys::B, 2);
	S.Input(A).Click(FVector2D(960.0f, 540.0f));
	S.Input(A).KeyDown(EKeys::E, true);
	S.Input(A).KeyUp(EKeys::E);
	S.Host.Step(2);

	for (int32 Machine = 0; Machine < S.Machines(); ++Machine)
	{
		SCOPED_TRACE(Machine);
		EXPECT_EQ(S.Pawn(Machine, A)->Builder->IsInBuildMode(), Machine == S.PlayedOn[A]) << "A's builder, only where A plays";
		EXPECT_FALSE(S.Pawn(Machine, B)->Builder->IsInBuildMode()) << "B's builder";
	}
	EXPECT_EQ(VisibilityOf(S.HUD(A), TEXT("ModePanel")), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(VisibilityOf(S.HUD(B), TEXT("ModePanel")), ESlateVisibility::Collapsed);
	for (int32 Player = 0; Player < S.Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		EXPECT_EQ(S.MessagesSentBy(Player), MessagesBefore[Player]) << "nothing of it went over the network";
		EXPECT_EQ(S.InputModeCalls(Player), ModeCallsBefore[Player]);
		EXPECT_EQ(S.OwnBuilder(Player)->SentCalls.Num(), 0);
		EXPECT_FALSE(S.IsCursorShown(Player));
		EXPECT_EQ(S.Focused(Player), nullptr);
	}
}

TEST_P(TavrinBuildHUDNetwork, AnotherPlayersWallAndItsDamageTheFrameAfterTheUpdate)
{
	TSettingScope<bool> NoUpkeep{ &UTavrinSettings::bUpkeepEnabled, false };
	TSettingScope<bool> NoDecay{ &UTavrinSettings::bDecayEnabled, false };
	int32 PieceId = 0;
	ATavrinBuilding* Building = SpawnWall(PieceId);
	ASSERT_GT(PieceId, 0);
	Session->Host.Step(2);
	EveryoneAimsAtTheWall();
	const TCHAR* Seen[] = { TEXT("Another player"), TEXT("Yours") };
	for (int32 Player = 0; Player < Session->Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		EXPECT_TRUE(Session->OwnBuilder(Player)->IsInBuildMode());
		EXPECT_EQ(TextOf(Session->HUD(Player), TEXT("AimTitle")), TEXT("Wall  -  Wood"));
		EXPECT_EQ(Details(Player), FString::Printf(TEXT("250 / 250 hp    %s"), Seen[Player]));
	}

	ASSERT_FLOAT_EQ(Building->DamagePiece(PieceId, 90.0f, nullptr, nullptr), 90.0f);
	Session->Host.Step();
	for (int32 Player = 0; Player < Session->Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		EXPECT_EQ(Details(Player), FString::Printf(TEXT("160 / 250 hp    %s"), Seen[Player]));
	}
}

// Before the grace reached clients, a remote client said "decaying" from the start.
TEST_P(TavrinBuildHUDNetwork, EveryHUDCountsTheDecayGraceDown)
{
	int32 PieceId = 0;
	SpawnWall(PieceId);
	ASSERT_GT(PieceId, 0);
	Session->Host.Step(2);
	EveryoneAimsAtTheWall();
	for (int32 Player = 0; Player < Session->Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		EXPECT_TRUE(Details(Player).EndsWith(TEXT("\nNo cupboard: decay starts in 4 h 0 min, gone 24 h 0 min later"))) << *Details(Player);
	}

	// Three hours on, every clock agrees on the hour left, the next frame.
	FUtcClockTestAccess::Advance(FTimespan::FromHours(3.0));
	Session->Host.Step();
	for (int32 Player = 0; Player < Session->Players.Num(); ++Player)
	{
		SCOPED_TRACE(*FHudSession::NameOf(Player));
		EXPECT_TRUE(Details(Player).EndsWith(TEXT("\nNo cupboard: decay starts in 1 h 0 min, gone 24 h 0 min later"))) << *Details(Player);
	}
}

INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuildHUDNetwork, ::testing::Values(DedicatedServer, ListenHost), TopologyName);

// Example characters on a dedicated server with two clients behind a poor link: 3 steps of latency
// each way and 20 % of the unreliable calls lost at both ends. The cupboard screen, the axe and the
// keypad, reached by input only, still answer once each, as on a clean link, on every machine.
#include "TavrinExampleCharacterPlayTestUtils.h"

#include "Data/TavrinSettings.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinCupboardWidget.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinWard.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "UI/TavrinHudNetworkTestUtils.h"
#include "World/TavrinWardTestUtils.h"

using namespace TavrinExampleCharacterPlayTest;

namespace
{
	constexpr int32 LatencySteps = 3;
	constexpr float Loss = 0.2f;
	const FName Wood(TEXT("Wood"));

	int32 DroppedEverywhere(FPlaySession& Session)
	{
		int32 Dropped = 0;
		for (int32 Client = 0; Client < Session.Host.GetNumClients(); ++Client)
		{
			Dropped += FNetTestAccess::GetDroppedUnreliableCount(Session.Host.GetServerControllerOf(Client)->GetNetConnection());
			Dropped += FNetTestAccess::GetDroppedUnreliableCount(Session.World(Client + 1)->GetNetDriver()->GetServerConnection());
		}
		return Dropped;
	}
}

TEST(TavrinExampleCharacterLossy, TheCupboardScreenDepositsOnceThroughLatencyAndLoss)
{
	TavrinBuilderTest::TSettingScope<bool> UpkeepEnabled(&UTavrinSettings::bUpkeepEnabled, false);
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	// The player's own cupboard, empty, in front of him.
	int32 WardId = 0;
	ATavrinBuilding* Base = Session.SpawnBuilding(Player, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), FVector(250.0f, 0.0f, 0.0f), WardId);
	ASSERT_NE(Base, nullptr);
	ATavrinWard* Ward = Cast<ATavrinWard>(Base->GetPieceActor(WardId));
	ASSERT_NE(Ward, nullptr);
	Session.SetLink(LatencySteps, Loss);
	ASSERT_TRUE(Session.FramesUntil(30, [&]() { return Session.Copy(1, Ward) != nullptr && Session.Copy(2, Ward) != nullptr; }));

	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	ATavrinExampleCharacter* OnServer = Session.Players[Player];
	const int32 WoodBefore = OnServer->Resources->GetResource(Wood);
	ASSERT_GE(WoodBefore, 10);
	ASSERT_EQ(Own->Resources->GetResource(Wood), WoodBefore);
	URequestTestListener* Answers = NewObject<URequestTestListener>();
	Answers->Listen(Own->Builder);

	// E at the cupboard opens its screen on the player's own machine, with nothing sent for it.
	Session.Face(Player, Ward->GetActorLocation() + FVector(0.0f, 0.0f, 80.0f));
	Session.Device(Player).Frame(0).Tap(EKeys::E);
	Session.Frames(2);
	ASSERT_NE(Own->GetHUDWidget(), nullptr);
	UTavrinCupboardWidget* Screen = Own->GetHUDWidget()->GetCupboard();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Session.OwnPawn(Other)->GetHUDWidget()->GetCupboard(), nullptr);
	EXPECT_EQ(TavrinHudNetworkTest::FirstRowOf(Screen), TEXT("Wood=0"));
	Answers->Heard.Reset();

	// One click on "+10": one deposit on the server, paid from the player's resources, and the row
	// and the player's own count follow once the server's state has come back through the link.
	// Every row has a "+10": the Wood row's is the first in the screen's tree.
	const UButton* AddTen = TavrinScreenTest::ButtonLabelled(Screen, TEXT("+10"));
	ASSERT_NE(AddTen, nullptr);
	Session.Device(Player).Frame(0).Click(FScriptedInputSource::GetDrawnCentre(AddTen));
	ASSERT_TRUE(Session.FramesUntil(60, [&]() { return Ward->GetStoredCount(Wood) == 10; })) << *FString::Join(Answers->Heard, TEXT(" | "));
	EXPECT_EQ(OnServer->Resources->GetResource(Wood), WoodBefore - 10);
	ASSERT_TRUE(Session.FramesUntil(60, [&]() { return TavrinHudNetworkTest::FirstRowOf(Own->GetHUDWidget()->GetCupboard()) == TEXT("Wood=10"); }));
	ASSERT_TRUE(Session.FramesUntil(60, [&]() { return Own->Resources->GetResource(Wood) == WoodBefore - 10 && Answers->Heard.Num() > 0; }));
	Session.Frames(30);
	EXPECT_EQ(FString::Join(Answers->Heard, TEXT(" | ")), TEXT("ward Deposit Ok"));
	EXPECT_EQ(Ward->GetStoredCount(Wood), 10) << "deposited once";
	for (int32 Machine = 1; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_EQ(Session.Copy(Machine, Ward)->GetStoredCount(Wood), 10) << Machine;
	}
	EXPECT_EQ(OnServer->Resources->GetResource(Wood), WoodBefore - 10);
	EXPECT_EQ(Session.Players[Other]->Resources->GetResource(Wood), WoodBefore);
	EXPECT_GT(DroppedEverywhere(Session), 0) << "the link lost unreliable calls meanwhile";
}

TEST(TavrinExampleCharacterLossy, TheAxeHitsAnotherPlayersWallOnceOnEveryMachineThroughLatencyAndLoss)
{
	TavrinBuilderTest::TSettingScope<ETavrinRaidRule> Rule(&UTavrinSettings::RaidRule, ETavrinRaidRule::Always);
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	int32 WallId = 0;
	ATavrinBuilding* Building = Session.SpawnBuilding(Other, Session.Wall, FVector(200.0f, 0.0f, 0.0f), WallId);
	ASSERT_NE(Building, nullptr);
	Session.SetLink(LatencySteps, Loss);
	Session.Frames(20);
	const float Full = Session.Health(0, Building, WallId);
	ASSERT_GT(Full, 0.0f);
	for (int32 Machine = 1; Machine < Session.Machines(); ++Machine)
	{
		ASSERT_EQ(Session.Health(Machine, Building, WallId), Full) << Machine;
	}

	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	Session.Face(Player, FVector(190.0f, 0.0f, 150.0f));
	Session.Click(Player, EKeys::LeftMouseButton);
	ASSERT_TRUE(Session.FramesUntil(90, [Own]() { return Own->Melee->GetLastHit().Result != ETavrinResult::NoTarget; }));
	const FTavrinMeleeHit Answer = Own->Melee->GetLastHit();
	EXPECT_EQ(Answer.Result, ETavrinResult::Ok);
	EXPECT_GT(Answer.Damage, 0.0f);
	const float After = Full - Answer.Damage;
	EXPECT_NEAR(Session.Health(0, Building, WallId), After, 0.01f);
	ASSERT_TRUE(Session.FramesUntil(30, [&]() { return Session.Health(1, Building, WallId) == Session.Health(0, Building, WallId) && Session.Health(2, Building, WallId) == Session.Health(0, Building, WallId); }));
	Session.Frames(30);
	EXPECT_NEAR(Session.Health(0, Building, WallId), After, 0.01f) << "one click, one hit";
	EXPECT_EQ(Session.Players[Player]->Melee->GetRejectedHits(), 0) << "an honest swing is not refused on a poor link";
	EXPECT_GT(DroppedEverywhere(Session), 0) << "the link lost unreliable calls meanwhile";
}

TEST(TavrinExampleCharacterLossy, TheRightCodeTypedOnTheKeypadLetsThePlayerThroughAnotherPlayersDoor)
{
	TavrinBuilderTest::TSettingScope<int32> CodeLength(&UTavrinSettings::LockCodeLength, 4);
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	const FLockedDoor Made = MakeLockedDoor(Session, Other, TEXT("Other"), TEXT("4711"));
	ASSERT_NE(Made.Lock, nullptr);
	Session.SetLink(LatencySteps, Loss);
	ASSERT_TRUE(Session.FramesUntil(30, [&]() { return Session.Copy(1, Made.Lock) != nullptr && Session.Copy(2, Made.Lock) != nullptr; }));
	ASSERT_EQ(Made.Door->GetFittedLock(), Made.Lock);

	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	UScreenTestListener* Heard = NewObject<UScreenTestListener>();
	Heard->ListenToBuilder(Own->Builder);
	FScriptedInputSource& Device = Session.Device(Player);
	Session.Face(Player, Made.Leaf);
	Device.Frame(0).Tap(EKeys::E);
	ASSERT_TRUE(Session.FramesUntil(10, [Own]() { return Own->GetHUDWidget() && Own->GetHUDWidget()->GetKeypad(); })) << "E at a locked door opens its keypad";

	// The lock's code on the number keys, then Enter: the lock lets the player in and the keypad closes.
	for (const FKey& Key : { EKeys::Four, EKeys::Seven, EKeys::One, EKeys::One, EKeys::Enter })
	{
		Device.Then().Tap(Key);
	}
	ASSERT_TRUE(Session.FramesUntil(60, [&]() { return Heard->Heard.Num() > 0; }));
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode Ok 0"));
	EXPECT_EQ(Own->GetHUDWidget()->GetKeypad(), nullptr);
	EXPECT_TRUE(Made.Lock->Lock->IsAuthorized(TavrinWardTest::Who(TEXT("Player"))));
	EXPECT_FALSE(Made.Lock->Lock->IsAuthorized(TavrinWardTest::Who(TEXT("Someone"))));

	// E at the leaf again opens the door on the server and on both clients; the lock stays locked.
	Device.Frame(0).Tap(EKeys::E);
	ASSERT_TRUE(Session.FramesUntil(60, [&]()
	{
		return Made.Door->IsOpen() && Session.Copy(1, Made.Door)->IsOpen() && Session.Copy(2, Made.Door)->IsOpen();
	}));
	EXPECT_TRUE(Made.Lock->Lock->IsLocked());
	Session.Frames(30);
	EXPECT_TRUE(Made.Door->IsOpen()) << "one press, one swing open";
	EXPECT_EQ(Heard->Take(), TEXT("")) << "the use is answered only when refused";
}

// The example character of a listen host's own player, played through its device on the host's
// viewport beside one client: its wheel and ghost placement, its axe and its keypad. The host's
// requests run the server's bodies at once, so each answer is there within the frame of the key or
// click that made it, and the client sees the outcome once it has replicated.
#include "TavrinExampleCharacterPlayTestUtils.h"

#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinBuildingSubsystem.h"
#include "ExampleCharacterTestTypes.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "World/TavrinWardTestUtils.h"

using namespace TavrinExampleCharacterPlayTest;

namespace
{
	constexpr int32 HostMachine = 0;
	constexpr int32 ClientMachine = 1;

	// How many pieces of the named player's buildings a machine holds.
	int32 PiecesOf(UWorld* World, const TCHAR* OwnerId)
	{
		int32 Count = 0;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			Count += Building->GetOwnerId() == OwnerId ? Building->GetPieceCount() : 0;
		}
		return Count;
	}
}

TEST(TavrinExampleCharacterListenHost, TheHostsWheelGhostAndClickPlaceAFoundationAnsweredWithinTheClick)
{
	FPlaySession Session(NM_ListenServer);
	ASSERT_TRUE(Session.IsReady());
	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	ASSERT_EQ(Own, Session.Players[Player]) << "the host's player has one copy, the server's";
	UTavrinBuilderComponent* Builder = Own->Builder;
	UTavrinPieceSet* Set = Builder->GetPieceSet();
	ASSERT_NE(Set, nullptr);

	const FWheelPick OnWheel = WheelPickOf(Builder, Session.Foundation);
	ASSERT_NE(OnWheel.CategorySlot, INDEX_NONE);
	ASSERT_NE(OnWheel.PieceSlot, INDEX_NONE);

	URequestTestListener* Answers = NewObject<URequestTestListener>();
	Answers->Listen(Builder);
	URequestTestListener* ClientAnswers = NewObject<URequestTestListener>();
	ClientAnswers->Listen(Session.OwnPawn(Other)->Builder);
	const int32 WoodBefore = Own->Resources->GetResource(FName(TEXT("Wood")));

	FScriptedInputSource& Device = Session.Device(Player);
	Device.Frame(0).Tap(EKeys::B);
	Session.Frames(1);
	ASSERT_TRUE(Builder->IsInBuildMode());
	Session.Frames(Device.PickOnWheel(OnWheel.CategorySlot, OnWheel.CategoryCount, OnWheel.PieceSlot, OnWheel.PieceCount) + 2);
	ASSERT_EQ(Builder->GetSelectedPiece(), Session.Foundation);
	Session.Face(Player, FVector(400.0f, 0.0f, 0.0f));
	ASSERT_EQ(Builder->GetCurrentResult(), ETavrinResult::Ok);
	ASSERT_EQ(PiecesOf(Session.World(HostMachine), TEXT("Player")), 0);

	// The click's frame holds the whole request: placed, paid and answered on the host.
	Session.Click(Player, EKeys::LeftMouseButton);
	EXPECT_EQ(FString::Join(Answers->Heard, TEXT(" | ")), FString::Printf(TEXT("result Place Ok %s"), *Session.Foundation->GetName()));
	EXPECT_EQ(PiecesOf(Session.World(HostMachine), TEXT("Player")), 1);
	const int32 WoodAfter = Own->Resources->GetResource(FName(TEXT("Wood")));
	EXPECT_LT(WoodAfter, WoodBefore);

	// The client gets the piece by replication; it heard no answer and its player paid nothing.
	ASSERT_TRUE(Session.FramesUntil(10, [&Session]() { return PiecesOf(Session.World(ClientMachine), TEXT("Player")) == 1; }));
	Session.Frames(10);
	EXPECT_EQ(PiecesOf(Session.World(HostMachine), TEXT("Player")), 1);
	EXPECT_EQ(Own->Resources->GetResource(FName(TEXT("Wood"))), WoodAfter);
	EXPECT_EQ(Session.Players[Other]->Resources->GetResource(FName(TEXT("Wood"))), WoodBefore);
	EXPECT_EQ(ClientAnswers->Heard.Num(), 0);
}

TEST(TavrinExampleCharacterListenHost, TheHostsAxeHitsTheClientsWallWithinTheFrameOfTheHit)
{
	TavrinBuilderTest::TSettingScope<ETavrinRaidRule> Rule(&UTavrinSettings::RaidRule, ETavrinRaidRule::Always);
	FPlaySession Session(NM_ListenServer);
	ASSERT_TRUE(Session.IsReady());
	int32 WallId = 0;
	ATavrinBuilding* Building = Session.SpawnBuilding(Other, Session.Wall, FVector(200.0f, 0.0f, 0.0f), WallId);
	ASSERT_NE(Building, nullptr);
	Session.Frames(10);
	const float Full = Session.Health(HostMachine, Building, WallId);
	ASSERT_GT(Full, 0.0f);
	ASSERT_EQ(Session.Health(ClientMachine, Building, WallId), Full);

	// The third-person view as well: the host's swing is judged from the camera it sees through.
	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	Session.Device(Player).Frame(0).Tap(EKeys::V);
	Session.Face(Player, FVector(190.0f, 0.0f, 150.0f));
	ASSERT_TRUE(Own->ThirdPersonCamera->IsActive());

	Session.Click(Player, EKeys::LeftMouseButton);
	// The frame the answer comes in is the frame the server dealt the damage.
	ASSERT_TRUE(Session.FramesUntil(60, [Own]() { return Own->Melee->GetLastHit().Result != ETavrinResult::NoTarget; }));
	const FTavrinMeleeHit& Answer = Own->Melee->GetLastHit();
	EXPECT_EQ(Answer.Result, ETavrinResult::Ok);
	EXPECT_GT(Answer.Damage, 0.0f);
	EXPECT_NEAR(Session.Health(HostMachine, Building, WallId), Full - Answer.Damage, 0.01f);
	EXPECT_NEAR(Answer.Health, Full - Answer.Damage, 0.01f);
	EXPECT_EQ(Own->Melee->GetRejectedHits(), 0);
	ASSERT_TRUE(Session.FramesUntil(10, [&]() { return Session.Health(ClientMachine, Building, WallId) == Session.Health(HostMachine, Building, WallId); }));
	Session.Frames(30);
	EXPECT_NEAR(Session.Health(HostMachine, Building, WallId), Full - Answer.Damage, 0.01f) << "one click, one hit";
}

TEST(TavrinExampleCharacterListenHost, TheHostsKeypadAnswersAtOnceAndTheRightCodeOpensTheClientsDoor)
{
	TavrinBuilderTest::TSettingScope<int32> CodeLength(&UTavrinSettings::LockCodeLength, 4);
	TavrinBuilderTest::TSettingScope<int32> MaxAttempts(&UTavrinSettings::LockMaxAttempts, 3);
	FPlaySession Session(NM_ListenServer);
	ASSERT_TRUE(Session.IsReady());
	const FLockedDoor Made = MakeLockedDoor(Session, Other, TEXT("Other"), TEXT("4711"));
	ASSERT_NE(Made.Lock, nullptr);
	Session.Frames(5);
	ASSERT_EQ(Made.Door->GetFittedLock(), Made.Lock);
	ASSERT_NE(Session.Copy(ClientMachine, Made.Door), nullptr);

	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	UScreenTestListener* Heard = NewObject<UScreenTestListener>();
	Heard->ListenToBuilder(Own->Builder);
	UScreenTestListener* HeardByClient = NewObject<UScreenTestListener>();
	HeardByClient->ListenToBuilder(Session.OwnPawn(Other)->Builder);

	FScriptedInputSource& Device = Session.Device(Player);
	Session.Face(Player, Made.Leaf);
	Device.Frame(0).Tap(EKeys::E);
	Session.Frames(2);
	ASSERT_NE(Own->GetHUDWidget(), nullptr);
	ASSERT_NE(Own->GetHUDWidget()->GetKeypad(), nullptr) << "E at a locked door opens its keypad";
	EXPECT_EQ(Session.OwnPawn(Other)->GetHUDWidget()->GetKeypad(), nullptr);

	// A code typed on the number keys and sent with Enter is answered in Enter's frame: a wrong one,
	// then the lock's own.
	struct FAttempt
	{
		const TCHAR* What;
		TArray<FKey> Keys;
		const TCHAR* Answer;
		bool bKeypadStays;
	};
	const FAttempt Attempts[] = {
		{ TEXT("wrong"), { EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Enter }, TEXT("lock EnterCode WrongCode 0"), true },
		{ TEXT("right"), { EKeys::Four, EKeys::Seven, EKeys::One, EKeys::One, EKeys::Enter }, TEXT("lock EnterCode Ok 0"), false },
	};
	for (const FAttempt& Attempt : Attempts)
	{
		SCOPED_TRACE(Attempt.What);
		for (const FKey& Key : Attempt.Keys)
		{
			Device.Then().Tap(Key);
		}
		Session.Frames(Device.GetQueuedFrames());
		EXPECT_EQ(Heard->Take(), Attempt.Answer);
		EXPECT_EQ(Own->GetHUDWidget()->GetKeypad() != nullptr, Attempt.bKeypadStays);
		EXPECT_EQ(Made.Lock->Lock->IsAuthorized(TavrinWardTest::Who(TEXT("Player"))), !Attempt.bKeypadStays);
	}
	EXPECT_EQ(HeardByClient->Take(), TEXT(""));
	EXPECT_FALSE(Made.Door->IsOpen());

	// Now on the lock's list, the host's E opens the door: at once on the host, then on the client.
	Device.Frame(0).Tap(EKeys::E);
	Session.Frames(1);
	EXPECT_TRUE(Made.Door->IsOpen());
	EXPECT_TRUE(Session.FramesUntil(10, [&]() { return Session.Copy(ClientMachine, Made.Door)->IsOpen(); }));
	EXPECT_TRUE(Made.Lock->Lock->IsLocked()) << "the code lets its holder in; the lock stays locked";
}

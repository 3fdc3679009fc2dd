// The example character played over the network as a player plays it: a dedicated server with two
// clients, each client's character driven only through its scripted device (keys, mouse buttons,
// the look axes, the wheel), and every outcome read on the server and on both clients.
#include <gtest/gtest.h>

#include "TavrinExampleCharacterPlayTestUtils.h"

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Input/ScriptedInputSource.h"
#include "Net/NetworkHost.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinExampleCharacter.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinMeleeComponent.h"
#include "UI/TavrinKeypadWidget.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinDoor.h"
#include "ExampleCharacterTestTypes.h"
#include "RequestTestTypes.h"
#include "ScreenTestTypes.h"
#include "Player/TavrinBuilderTestUtils.h"
#include "UI/TavrinHudNetworkTestUtils.h"
#include "World/TavrinPlacementNetworkTestUtils.h"
#include "World/TavrinWardTestUtils.h"

using namespace TavrinExampleCharacterPlayTest;

TEST(TavrinExampleCharacterPlayNetwork, ASwingFromTheThirdPersonCameraHitsAnotherPlayersWallOnEveryMachine)
{
	TavrinBuilderTest::TSettingScope<ETavrinRaidRule> Rule(&UTavrinSettings::RaidRule, ETavrinRaidRule::Always);
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	// The other player's wall, its near face 190 units ahead of the player along X.
	int32 WallId = 0;
	ATavrinBuilding* Building = Session.SpawnBuilding(Other, Session.Wall, FVector(200.0f, 0.0f, 0.0f), WallId);
	ASSERT_NE(Building, nullptr);
	ASSERT_GT(WallId, 0);
	Session.Frames(10);
	const float Full = Session.Health(0, Building, WallId);
	ASSERT_GT(Full, 0.0f);
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		ASSERT_EQ(Session.Health(Machine, Building, WallId), Full) << Machine;
	}

	// The view key puts the camera on the boom's end; the look axes then face the wall's middle.
	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	Session.Device(Player).Frame(0).Tap(EKeys::V);
	const FVector WallMiddle(190.0f, 0.0f, 150.0f);
	for (int32 Frame = 1; Frame <= 4; ++Frame)
	{
		Session.Device(Player).Frame(Frame).TurnToward(WallMiddle);
	}
	Session.Frames(6);
	ASSERT_TRUE(Own->ThirdPersonCamera->IsActive());
	FVector ViewLocation;
	FRotator ViewRotation;
	Session.OwnController(Player)->GetPlayerViewPoint(ViewLocation, ViewRotation);
	const float CameraDistance = FVector::Dist(ViewLocation, Own->GetActorLocation());
	EXPECT_NEAR(CameraDistance, 356.0f, 15.0f) << *ViewLocation.ToString();
	EXPECT_GT(FVector::DotProduct(ViewRotation.Vector(), (WallMiddle - ViewLocation).GetSafeNormal()), FMath::Cos(FMath::DegreesToRadians(2.0f)));

	Session.Click(Player, EKeys::LeftMouseButton);
	Session.Frames(30);

	const FTavrinMeleeHit& Answer = Own->Melee->GetLastHit();
	EXPECT_EQ(Answer.Result, ETavrinResult::Ok);
	EXPECT_GT(Answer.Damage, 0.0f);
	EXPECT_EQ(Session.Players[Player]->Melee->GetRejectedHits(), 0);
	const float After = Session.Health(0, Building, WallId);
	EXPECT_LT(After, Full);
	EXPECT_NEAR(After, Full - Answer.Damage, 0.01f);
	for (int32 Machine = 1; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_EQ(Session.Health(Machine, Building, WallId), After) << Machine;
	}
}

namespace
{
	// The buildings a machine holds that the named player owns, each "<piece> <piece> ...".
	TArray<FString> BuildingsOf(UWorld* World, const TCHAR* OwnerId)
	{
		TArray<FString> Found;
		for (const ATavrinBuilding* Building : UTavrinBuildingSubsystem::Get(World)->GetAllBuildings())
		{
			if (Building->GetOwnerId() != OwnerId)
			{
				continue;
			}
			FString Pieces;
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				Pieces += (Pieces.IsEmpty() ? TEXT("") : TEXT(" ")) + (Piece.Piece ? Piece.Piece->GetName() : FString(TEXT("none")));
			}
			Found.Add(Pieces);
		}
		return Found;
	}
}

TEST(TavrinExampleCharacterPlayNetwork, TheWheelTheGhostAndThePlaceButtonPutOnePieceOnEveryMachine)
{
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	UTavrinBuilderComponent* Builder = Own->Builder;
	UTavrinPieceSet* Set = Builder->GetPieceSet();
	ASSERT_NE(Set, nullptr);
	ASSERT_NE(Session.Foundation, nullptr);

	// Where the foundation lies on the wheel the player sees: its category on the first ring, then
	// the piece on the category's ring, which keeps a slot for Back half-way round.
	const FWheelPick OnWheel = WheelPickOf(Builder, Session.Foundation);
	ASSERT_NE(OnWheel.CategorySlot, INDEX_NONE);
	ASSERT_NE(OnWheel.PieceSlot, INDEX_NONE);

	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		ASSERT_EQ(BuildingsOf(Session.World(Machine), TEXT("Player")).Num(), 0) << Machine;
	}
	const int32 WoodBefore = Session.Players[Player]->Resources->GetResource(FName(TEXT("Wood")));
	URequestTestListener* Answers = NewObject<URequestTestListener>();
	Answers->Listen(Builder);
	URequestTestListener* OtherAnswers = NewObject<URequestTestListener>();
	OtherAnswers->Listen(Session.OwnPawn(Other)->Builder);

	// The build-mode key, then the wheel: the foundation's category, then the foundation.
	FScriptedInputSource& Device = Session.Device(Player);
	Device.Frame(0).Tap(EKeys::B);
	Session.Frames(1);
	ASSERT_TRUE(Builder->IsInBuildMode());
	const int32 Picking = Device.PickOnWheel(OnWheel.CategorySlot, OnWheel.CategoryCount, OnWheel.PieceSlot, OnWheel.PieceCount);
	Session.Frames(Picking + 2);
	EXPECT_FALSE(Builder->IsWheelOpen());
	ASSERT_EQ(Builder->GetSelectedPiece(), Session.Foundation) << (Builder->GetSelectedPiece() ? *Builder->GetSelectedPiece()->GetName() : TEXT("none"));
	EXPECT_EQ(Builder->GetToolMode(), ETavrinToolMode::Place);

	// The view turns down to the ground ahead; the ghost shows there, placeable.
	const FVector Ground(400.0f, 0.0f, 0.0f);
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		Device.Frame(Frame).TurnToward(Ground);
	}
	Session.Frames(6);
	FTransform Ghost;
	ASSERT_TRUE(Builder->GetGhostTransform(Ghost));
	EXPECT_LT(FVector::Dist2D(Ghost.GetLocation(), Ground), 200.0f) << *Ghost.GetLocation().ToString();
	ASSERT_EQ(Builder->GetCurrentResult(), ETavrinResult::Ok);
	// Nothing is placed by aiming alone.
	EXPECT_EQ(BuildingsOf(Session.World(0), TEXT("Player")).Num(), 0);

	Session.Click(Player, EKeys::LeftMouseButton);
	Session.Frames(6);

	// One placement, the same on every machine; paid once, on the server and as its owner sees it.
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		EXPECT_EQ(BuildingsOf(Session.World(Machine), TEXT("Player")), TArray<FString>({ Session.Foundation->GetName() })) << Machine;
	}
	const int32 WoodAfter = Session.Players[Player]->Resources->GetResource(FName(TEXT("Wood")));
	EXPECT_LT(WoodAfter, WoodBefore);
	EXPECT_EQ(Own->Resources->GetResource(FName(TEXT("Wood"))), WoodAfter);
	EXPECT_EQ(Session.Players[Other]->Resources->GetResource(FName(TEXT("Wood"))), WoodBefore);
	// One request, answered once, to the player alone.
	EXPECT_EQ(FString::Join(Answers->Heard, TEXT(" | ")), FString::Printf(TEXT("result Place Ok %s"), *Session.Foundation->GetName()));
	EXPECT_EQ(OtherAnswers->Heard.Num(), 0);
	// Later frames place nothing more.
	Session.Frames(10);
	EXPECT_EQ(BuildingsOf(Session.World(0), TEXT("Player")).Num(), 1);
	EXPECT_EQ(Session.Players[Player]->Resources->GetResource(FName(TEXT("Wood"))), WoodAfter);
}

TEST(TavrinExampleCharacterPlayNetwork, EAtAnotherPlayersLockedDoorOpensTheKeypadAndAWrongCodeIsRefused)
{
	TavrinBuilderTest::TSettingScope<int32> CodeLength(&UTavrinSettings::LockCodeLength, 4);
	TavrinBuilderTest::TSettingScope<int32> MaxAttempts(&UTavrinSettings::LockMaxAttempts, 3);
	FPlaySession Session(NM_DedicatedServer);
	ASSERT_TRUE(Session.IsReady());
	// The other player's door, his code lock on the side facing the player, locked with his code.
	const FLockedDoor Made = MakeLockedDoor(Session, Other, TEXT("Other"), TEXT("4711"));
	ATavrinDoor* Door = Made.Door;
	ATavrinCodeLock* Lock = Made.Lock;
	ASSERT_NE(Lock, nullptr);
	Session.Frames(5);
	ASSERT_EQ(Door->GetFittedLock(), Lock);
	for (int32 Machine = 1; Machine < Session.Machines(); ++Machine)
	{
		ASSERT_NE(Session.Copy(Machine, Lock), nullptr) << Machine;
	}

	ATavrinExampleCharacter* Own = Session.OwnPawn(Player);
	UScreenTestListener* Heard = NewObject<UScreenTestListener>();
	Heard->ListenToBuilder(Own->Builder);
	UScreenTestListener* HeardByOther = NewObject<UScreenTestListener>();
	HeardByOther->ListenToBuilder(Session.OwnPawn(Other)->Builder);

	// The player turns to the door's leaf, clear of the lock, and presses E.
	FScriptedInputSource& Device = Session.Device(Player);
	const FVector Leaf = Made.Leaf;
	for (int32 Frame = 0; Frame < 4; ++Frame)
	{
		Device.Frame(Frame).TurnToward(Leaf);
	}
	Device.Frame(5).Tap(EKeys::E);
	Session.Frames(7);
	ASSERT_NE(Own->GetHUDWidget(), nullptr);
	UTavrinKeypadWidget* Keypad = Own->GetHUDWidget()->GetKeypad();
	ASSERT_NE(Keypad, nullptr) << "E at a locked door opens its keypad";
	EXPECT_EQ(Session.OwnPawn(Other)->GetHUDWidget()->GetKeypad(), nullptr);

	// A wrong code typed on the keyboard's number keys and sent with Enter, then another pressed on
	// the keypad's own keys where the screen draws them, sent with its OK key.
	for (const FKey& Key : { EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Enter })
	{
		Device.Then().Tap(Key);
	}
	Session.Frames(Device.GetQueuedFrames() + 4);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode WrongCode 0")) << "typed";
	ASSERT_NE(Own->GetHUDWidget()->GetKeypad(), nullptr);
	for (const TCHAR* Label : { TEXT("5"), TEXT("6"), TEXT("7"), TEXT("8"), TEXT("OK") })
	{
		Device.Then().Run([Label](FScriptedInputSource& Source) { EXPECT_TRUE(Source.ClickWidgetWithText(Label)) << Label; });
	}
	Session.Frames(Device.GetQueuedFrames() + 4);
	EXPECT_EQ(Heard->Take(), TEXT("lock EnterCode WrongCode 0")) << "pressed on the keypad";

	EXPECT_EQ(TavrinHudNetworkTest::TextOf(Own->GetHUDWidget()->GetKeypad(), TEXT("MessageText")), TEXT("Wrong code"));
	for (int32 Machine = 0; Machine < Session.Machines(); ++Machine)
	{
		const ATavrinCodeLock* Copy = Session.Copy(Machine, Lock);
		ASSERT_NE(Copy, nullptr) << Machine;
		EXPECT_FALSE(Copy->Lock->IsAuthorized(TavrinWardTest::Who(TEXT("Player")))) << Machine;
	}
}

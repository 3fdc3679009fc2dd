// What the builder makes of the player's aim each frame: the aimed piece, its lock, the use and
// keypad prompts, how far the aim reaches from a third-person view, and which piece a tool checks
// when the aim rests on a lock fitted to another piece.
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "TavrinBuilderAimTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuilderAimTest;

namespace
{
	const TCHAR* const Code = TEXT("4711");

	FTavrinBuilderId Who(const TCHAR* PlayerId)
	{
		FTavrinBuilderId Made;
		Made.PlayerId = PlayerId;
		return Made;
	}

	ETavrinLockResult Act(UTavrinCodeLockComponent* Lock, const TCHAR* PlayerId, ETavrinLockAction Action, const TCHAR* WithCode = TEXT(""))
	{
		float Lockout = 0.0f;
		return Lock->PerformAction(Who(PlayerId), nullptr, Action, FString(WithCode), Lockout);
	}

	// A lock with Code set and locked; the listed players entered it.
	void LockWithCode(UTavrinCodeLockComponent* Lock, const TArray<const TCHAR*>& Admitted)
	{
		Lock->CodeLengthOverride = 4;
		Lock->SetCodeDirect(Code);
		for (const TCHAR* PlayerId : Admitted)
		{
			EXPECT_EQ(Act(Lock, PlayerId, ETavrinLockAction::EnterCode, Code), ETavrinLockResult::Ok) << PlayerId;
		}
	}

	// A cupboard on the scene's building with a lock fitted to it, as players fit one.
	ATavrinCodeLock* CupboardWithLock(FAimScene& Scene)
	{
		UTavrinPieceDefinition* Cupboard = PieceWith(TEXT("PD_AimCupboard"), { CollidingMesh(TEXT("SM_AimCupboard")) }, ATavrinWard::StaticClass());
		ATavrinWard* Ward = Cast<ATavrinWard>(Scene.Building->GetPieceActor(Scene.Place(Cupboard)));
		check(Ward);
		ATavrinCodeLock* Lock = Scene.World.Get()->SpawnActor<ATavrinCodeLock>(Ward->GetActorLocation(), FRotator::ZeroRotator);
		Ward->SetFittedLock(Lock);
		return Lock;
	}

	ATavrinCodeLock* CodeLockPiece(FAimScene& Scene)
	{
		UTavrinPieceDefinition* Piece = PieceWith(TEXT("PD_AimCodeLock"), { CollidingMesh(TEXT("SM_AimCodeLock")) }, ATavrinCodeLock::StaticClass());
		ATavrinCodeLock* Lock = Cast<ATavrinCodeLock>(Scene.Building->GetPieceActor(Scene.Place(Piece)));
		check(Lock);
		return Lock;
	}

	AAimTestPieceActor* TestPieceActor(FAimScene& Scene, bool bAllowUse, const TCHAR* Reason)
	{
		UTavrinPieceDefinition* Piece = PieceWith(TEXT("PD_AimTestActor"), { CollidingMesh(TEXT("SM_AimTestActor")) }, AAimTestPieceActor::StaticClass());
		AAimTestPieceActor* Actor = Cast<AAimTestPieceActor>(Scene.Building->GetPieceActor(Scene.Place(Piece)));
		check(Actor);
		Actor->bAllowUse = bAllowUse;
		Actor->Reason = FText::FromString(Reason);
		return Actor;
	}

	// What one aim should show: the prompt, the keypad offer, the aimed lock, and whether a
	// placed piece is aimed at.
	struct FExpectedAim
	{
		FString Prompt;
		bool bKeypad = false;
		UTavrinCodeLockComponent* Lock = nullptr;
		bool bPiece = false;
	};
}

TEST(TavrinBuilderAim, PromptsFollowWhatIsAimedAtAndWhoAims)
{
	const struct
	{
		const TCHAR* Name;
		TFunction<FExpectedAim(FAimScene&)> Setup;
	} Rows[] = {
		{ TEXT("cupboard whose lock is locked for the player"), [](FAimScene& Scene)
			{
				ATavrinCodeLock* Lock = CupboardWithLock(Scene);
				LockWithCode(Lock->Lock, { TEXT("Owner") });
				return FExpectedAim{ TEXT("Enter code"), false, Lock->Lock, true };
			} },
		{ TEXT("cupboard whose lock is open"), [](FAimScene& Scene)
			{
				ATavrinCodeLock* Lock = CupboardWithLock(Scene);
				LockWithCode(Lock->Lock, { TEXT("Owner") });
				EXPECT_EQ(Act(Lock->Lock, TEXT("Owner"), ETavrinLockAction::Unlock), ETavrinLockResult::Ok);
				return FExpectedAim{ TEXT("Open Cupboard"), true, Lock->Lock, true };
			} },
		{ TEXT("cupboard whose locked lock admits the player"), [](FAimScene& Scene)
			{
				ATavrinCodeLock* Lock = CupboardWithLock(Scene);
				LockWithCode(Lock->Lock, { TEXT("Owner"), TEXT("visitor") });
				return FExpectedAim{ TEXT("Open Cupboard"), true, Lock->Lock, true };
			} },
		{ TEXT("code-lock piece without a code"), [](FAimScene& Scene)
			{
				ATavrinCodeLock* Lock = CodeLockPiece(Scene);
				return FExpectedAim{ TEXT("Keypad"), false, Lock->Lock, true };
			} },
		{ TEXT("code-lock piece locked for the player"), [](FAimScene& Scene)
			{
				ATavrinCodeLock* Lock = CodeLockPiece(Scene);
				LockWithCode(Lock->Lock, {});
				return FExpectedAim{ TEXT("Enter code"), false, Lock->Lock, true };
			} },
		{ TEXT("chest carrying a lock component"), [](FAimScene& Scene)
			{
				AActor* Chest = Scene.SpawnBlocker();
				UTavrinCodeLockComponent* Lock = NewObject<UTavrinCodeLockComponent>(Chest, FName(TEXT("Lock")));
				Lock->RegisterComponent();
				return FExpectedAim{ TEXT("Keypad"), true, Lock, false };
			} },
		{ TEXT("plain blocker"), [](FAimScene& Scene)
			{
				Scene.SpawnBlocker();
				return FExpectedAim{};
			} },
		{ TEXT("piece actor refusing with a reason"), [](FAimScene& Scene)
			{
				TestPieceActor(Scene, false, TEXT("Jammed"));
				return FExpectedAim{ TEXT("(Jammed)"), false, nullptr, true };
			} },
		{ TEXT("piece actor refusing without a reason"), [](FAimScene& Scene)
			{
				TestPieceActor(Scene, false, TEXT(""));
				return FExpectedAim{ TEXT(""), false, nullptr, true };
			} },
		{ TEXT("piece actor offering use"), [](FAimScene& Scene)
			{
				TestPieceActor(Scene, true, TEXT("Open Door"));
				return FExpectedAim{ TEXT("Open Door"), false, nullptr, true };
			} },
		{ TEXT("nothing"), [](FAimScene&)
			{
				return FExpectedAim{};
			} },
	};
	for (const auto& Row : Rows)
	{
		FAimScene Scene;
		const FExpectedAim Expected = Row.Setup(Scene);
		Scene.Frames();

		EXPECT_EQ(Scene.Builder->GetUsePrompt().ToString(), Expected.Prompt) << Row.Name;
		EXPECT_EQ(Scene.Builder->HasKeypadPrompt(), Expected.bKeypad) << Row.Name;
		EXPECT_EQ(Scene.Builder->GetAimedLock(), Expected.Lock) << Row.Name;
		ATavrinBuilding* Building = nullptr;
		int32 PieceId = -1;
		EXPECT_EQ(Scene.Builder->GetAimedPiece(Building, PieceId), Expected.bPiece) << Row.Name;
		EXPECT_EQ(Building, Expected.bPiece ? Scene.Building : nullptr) << Row.Name;
		EXPECT_EQ(PieceId > 0, Expected.bPiece) << Row.Name;
		// Out of build mode no tool is checked.
		EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::NoPiece) << Row.Name;
	}
}

TEST(TavrinBuilderAim, AimStateIsRebuiltEveryFrame)
{
	FAimScene Scene;
	AActor* Chest = Scene.SpawnBlocker();
	NewObject<UTavrinCodeLockComponent>(Chest, FName(TEXT("Lock")))->RegisterComponent();
	const int32 Wall = Scene.Place(PieceWith(TEXT("PD_AimWall"), { CollidingMesh(TEXT("SM_AimWall")) }), FVector(0.0f, 300.0f, FAimScene::ViewHeight), 0, 100.0f);
	Scene.Builder->SetBuildMode(true);
	Scene.Builder->SetToolMode(ETavrinToolMode::Repair);
	Scene.Frames();
	ASSERT_TRUE(Scene.Builder->HasKeypadPrompt());

	// Onto a damaged wall: the repair check runs and the chest's prompts are gone.
	Scene.Look(FVector(0.0f, 0.0f, FAimScene::ViewHeight), FVector(0.0f, 300.0f, FAimScene::ViewHeight));
	Scene.Frames(1);
	ATavrinBuilding* Building = nullptr;
	int32 PieceId = 0;
	EXPECT_TRUE(Scene.Builder->GetAimedPiece(Building, PieceId));
	EXPECT_EQ(PieceId, Wall);
	EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::Ok);
	EXPECT_FALSE(Scene.Builder->HasKeypadPrompt());
	EXPECT_EQ(Scene.Builder->GetAimedLock(), nullptr);

	// Into the sky: nothing is aimed at and the tool check reads NoPiece again.
	Scene.Look(FVector(0.0f, 0.0f, FAimScene::ViewHeight), FVector(0.0f, 0.0f, 1000.0f));
	Scene.Frames(1);
	EXPECT_FALSE(Scene.Builder->GetAimedPiece(Building, PieceId));
	EXPECT_EQ(Building, nullptr);
	EXPECT_EQ(PieceId, 0);
	EXPECT_EQ(Scene.Builder->GetCurrentResult(), ETavrinResult::NoPiece);
	EXPECT_TRUE(Scene.Builder->GetUsePrompt().IsEmpty());
	EXPECT_FALSE(Scene.Builder->HasKeypadPrompt());
}

TEST(TavrinBuilderAim, AThirdPersonViewReachesAsFarAsThePawnCould)
{
	// The chest is 900 units from the camera, beyond the reach of 650.
	const struct
	{
		float PawnAhead;
		bool bAimed;
	} Rows[] = {
		{ 0.0f, false },
		{ 200.0f, false },
		{ 300.0f, true },
	};
	for (const auto& Row : Rows)
	{
		FAimScene Scene;
		Scene.Builder->MaxBuildDistance = 650.0f;
		AActor* Chest = Scene.SpawnBlocker(FVector(950.0f, 0.0f, FAimScene::ViewHeight));
		NewObject<UTavrinCodeLockComponent>(Chest, FName(TEXT("Lock")))->RegisterComponent();
		Scene.Look(FVector(0.0f, 0.0f, FAimScene::ViewHeight), FVector(950.0f, 0.0f, FAimScene::ViewHeight));
		// The camera stays put while the pawn it follows stands further ahead.
		Scene.Pawn->SetActorLocation(FVector(Row.PawnAhead, 0.0f, FAimScene::ViewHeight));
		Scene.Frames(1);
		EXPECT_EQ(Scene.Builder->HasKeypadPrompt(), Row.bAimed) << Row.PawnAhead;
	}
}

TEST(TavrinBuilderAim, ALockFittedToAPieceSendsUpgradeAndRepairToThatPiece)
{
	// The wall has one tier and is damaged; the lock-like actor has two tiers at full health, so
	// every tool answers differently on the two pieces.
	const struct
	{
		ETavrinToolMode Tool;
		bool bOnWall;
		ETavrinResult Result;
	} Rows[] = {
		{ ETavrinToolMode::Upgrade, true, ETavrinResult::AtMaxTier },
		{ ETavrinToolMode::Repair, true, ETavrinResult::Ok },
		{ ETavrinToolMode::Demolish, false, ETavrinResult::Ok },
	};
	for (const auto& Row : Rows)
	{
		FAimScene Scene;
		const int32 Wall = Scene.Place(PieceWith(TEXT("PD_AimFittedWall"), { CollidingMesh(TEXT("SM_AimWall")) }), FVector(300.0f, 300.0f, FAimScene::ViewHeight), 0, 100.0f);
		UTavrinPieceDefinition* LockPiece = PieceWith(TEXT("PD_AimFittedLock"), { CollidingMesh(TEXT("SM_AimTestActor")), CollidingMesh(TEXT("SM_AimTestActor")) }, AAimTestPieceActor::StaticClass());
		const int32 Lock = Scene.Place(LockPiece);
		Cast<AAimTestPieceActor>(Scene.Building->GetPieceActor(Lock))->DamagePieceId = Wall;
		Scene.Builder->SetBuildMode(true);
		Scene.Builder->SetToolMode(Row.Tool);
		Scene.Frames();

		ATavrinBuilding* Building = nullptr;
		int32 PieceId = 0;
		EXPECT_TRUE(Scene.Builder->GetAimedPiece(Building, PieceId));
		EXPECT_EQ(PieceId, Row.bOnWall ? Wall : Lock) << int32(Row.Tool);
		EXPECT_EQ(Scene.Builder->GetCurrentResult(), Row.Result) << int32(Row.Tool);
	}
}

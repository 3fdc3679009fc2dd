// Using what the player aims at: a keypad or cupboard screen opens on the player's machine and
// sends nothing; anything else goes to the piece actor, which the body reaches up to 200 units
// beyond the builder's reach and answers only when it refuses.
#include "CoreMinimal.h"
#include "CodeLockTestTypes.h"
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	class TavrinBuilderRequestUse : public FRequestTest
	{
	protected:
		UTavrinPieceDefinition* Usable = nullptr;

		void SetUp() override
		{
			FRequestTest::SetUp();
			Usable = TavrinBuildingTest::SimpleDefinition(TEXT("PD_RequestUsable"));
			Usable->ActorClass = AUseRecordingPieceActor::StaticClass();
		}

		AUseRecordingPieceActor* AddUsable(const FVector& Location, int32& OutId)
		{
			OutId = TavrinBuildingTest::Add(Home, Usable, Location, 0.0f, 0, 0, -1.0f, true);
			return Cast<AUseRecordingPieceActor>(Home->GetPieceActor(OutId));
		}

		// A lock on no piece, with the code 4711 when bCoded.
		UTavrinCodeLockComponent* LooseLock(bool bCoded)
		{
			ATavrinCodeLock* Actor = World.Get()->SpawnActor<ATavrinCodeLock>(FVector(0.0f, 500.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			// The length is set to 4 before the code, which has four digits. Setting the code
			// directly locks the lock but admits nobody, so a player still has to enter it.
			Actor->Lock->CodeLengthOverride = 4;
			if (bCoded)
			{
				Actor->Lock->SetCodeDirect(TEXT("4711"));
			}
			return Actor->Lock;
		}
	};
}

// A usable piece gives way to the keypad only when its lock has a code, is locked and does not
// admit the player; otherwise the piece actor is used. A code-lock piece, or a lock aimed at
// without a piece, opens the keypad even without a code.
TEST_F(TavrinBuilderRequestUse, TheAimedObjectOpensAScreenOrIsUsed)
{
	int32 UsableId = 0;
	AUseRecordingPieceActor* PieceActor = AddUsable(FVector(100.0f, 0.0f, 0.0f), UsableId);
	ASSERT_NE(PieceActor, nullptr);
	UTavrinPieceDefinition* LockPiece = TavrinBuildingTest::SimpleDefinition(TEXT("PD_RequestLockPiece"));
	LockPiece->ActorClass = ATavrinCodeLock::StaticClass();
	const int32 LockId = TavrinBuildingTest::Add(Home, LockPiece, FVector(0.0f, 100.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ATavrinCodeLock* LockActor = Cast<ATavrinCodeLock>(Home->GetPieceActor(LockId));
	UTavrinPieceDefinition* CupboardPiece = TavrinBuildingTest::SimpleDefinition(TEXT("PD_RequestCupboard"));
	CupboardPiece->ActorClass = ATavrinWard::StaticClass();
	const int32 WardId = TavrinBuildingTest::Add(Home, CupboardPiece, FVector(0.0f, -100.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ATavrinWard* Ward = Cast<ATavrinWard>(Home->GetPieceActor(WardId));
	// The table below reads the lock and the names of both actors, so a failed spawn has to stop
	// the test here.
	ASSERT_NE(LockActor, nullptr);
	ASSERT_NE(Ward, nullptr);

	UTavrinCodeLockComponent* Uncoded = LooseLock(false);
	UTavrinCodeLockComponent* Coded = LooseLock(true);
	UTavrinCodeLockComponent* Admitting = LooseLock(true);
	float Lockout = 0.0f;
	ASSERT_EQ(Admitting->PerformAction(Builder->GetBuilderId(), Pawn, ETavrinLockAction::EnterCode, TEXT("4711"), Lockout), ETavrinLockResult::Ok);
	UTavrinCodeLockComponent* Unlocked = LooseLock(true);
	// The code is entered first to gain the right to unlock, and the admission is erased after
	// unlocking. What remains is an open lock that does not list the player, so its row shows that
	// the unlocked state alone is enough.
	Unlocked->PerformAction(Builder->GetBuilderId(), Pawn, ETavrinLockAction::EnterCode, TEXT("4711"), Lockout);
	ASSERT_EQ(Unlocked->PerformAction(Builder->GetBuilderId(), Pawn, ETavrinLockAction::Unlock, TEXT(""), Lockout), ETavrinLockResult::Ok);
	Unlocked->AuthorizedIds.Reset();

	const FString Keypad = TEXT("keypad ");
	struct FCase
	{
		const TCHAR* Name;
		int32 PieceId;
		UTavrinCodeLockComponent* Lock;
		bool bReturns;
		TArray<FString> Answers;
		// How often the piece actor is asked whether it may be used. Zero shows that opening a
		// screen leaves the actor alone.
		int32 Asked;
	};
	const FCase Cases[] = {
		{ TEXT("a usable piece without a lock"), UsableId, nullptr, true, {}, 1 },
		{ TEXT("a usable piece behind a lock without a code"), UsableId, Uncoded, true, {}, 1 },
		{ TEXT("a usable piece behind a locked lock"), UsableId, Coded, true, { Keypad + Coded->GetOwner()->GetName() }, 0 },
		{ TEXT("a usable piece behind a locked lock that admits the player"), UsableId, Admitting, true, {}, 1 },
		{ TEXT("a usable piece behind an unlocked lock"), UsableId, Unlocked, true, {}, 1 },
		{ TEXT("a code-lock piece, even without a code"), LockId, LockActor->Lock, true, { Keypad + LockActor->GetName() }, 0 },
		{ TEXT("a cupboard"), WardId, nullptr, true, { TEXT("cupboard ") + Ward->GetName() }, 0 },
		{ TEXT("a lock on an ordinary actor"), 0, Uncoded, true, { Keypad + Uncoded->GetOwner()->GetName() }, 0 },
		{ TEXT("nothing"), 0, nullptr, false, {}, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		PieceActor->Asked.Reset();
		PieceActor->Used.Reset();
		TakeAnswers();
		// Id 0 goes with no building, which leaves the lock as the only thing aimed at, or nothing
		// at all.
		Builder->SetAim(Case.PieceId > 0 ? Home : nullptr, Case.PieceId, ETavrinResult::Ok);
		Builder->SetAimedLock(Case.Lock);
		EXPECT_EQ(Builder->UseAimed(), Case.bReturns);
		EXPECT_EQ(TakeAnswers(), Join(Case.Answers));
		EXPECT_EQ(PieceActor->Asked.Num(), Case.Asked);
		// The recorder permits use unless told otherwise, so each question here leads to one use.
		EXPECT_EQ(PieceActor->Used.Num(), Case.Asked);
		// Opening a cupboard's screen changes nobody's rights.
		EXPECT_EQ(Ward->GetAuthorizedIds().Num(), 0);
	}
}

// 850 is the last distance that works and 851 the first that fails, which puts the reach itself at
// 650 units. Beyond the limit the actor is not even asked, so a refusing piece is answered at 800
// units but gives silence at 900.
TEST_F(TavrinBuilderRequestUse, APieceActorIsReachedUpTo200UnitsBeyondTheReach)
{
	struct FCase
	{
		float Distance;
		bool bAllowUse;
		int32 Asked;
		int32 Used;
		TArray<FString> Answers;
	};
	const FString Refused = FString::Printf(TEXT("result Use NoPermission %s"), *Usable->GetName());
	const FCase Cases[] = {
		{ 800.0f, true, 1, 1, {} },
		{ 850.0f, true, 1, 1, {} },
		{ 851.0f, true, 0, 0, {} },
		{ 900.0f, true, 0, 0, {} },
		{ 800.0f, false, 1, 0, { Refused } },
		{ 900.0f, false, 0, 0, {} },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%g units, use %s"), Case.Distance, Case.bAllowUse ? TEXT("allowed") : TEXT("refused")));
		int32 Id = 0;
		AUseRecordingPieceActor* PieceActor = AddUsable(FVector(Case.Distance, 0.0f, 0.0f), Id);
		ASSERT_NE(PieceActor, nullptr);
		// The limit is tested to one unit, so the actor has to stand exactly where the row puts
		// it.
		ASSERT_EQ(PieceActor->GetActorLocation(), FVector(Case.Distance, 0.0f, 0.0f));
		PieceActor->bAllowUse = Case.bAllowUse;
		TakeAnswers();
		Builder->CallUse(Home, Id);
		EXPECT_EQ(PieceActor->Asked.Num(), Case.Asked);
		EXPECT_EQ(PieceActor->Used.Num(), Case.Used);
		EXPECT_EQ(TakeAnswers(), Join(Case.Answers));
		if (Case.Answers.Num() > 0)
		{
			EXPECT_EQ(Message(), TEXT("Not your building"));
		}
		// Several rows use the same distance, so the piece is taken away to leave the spot free.
		Home->RemovePiece(Id, ETavrinPieceEventType::Demolished);
	}
}

TEST_F(TavrinBuilderRequestUse, AUseWithoutPieceActorOrPawnIsIgnored)
{
	int32 Id = 0;
	AUseRecordingPieceActor* PieceActor = AddUsable(FVector(100.0f, 0.0f, 0.0f), Id);
	const int32 Plain = AddBlock(FVector(0.0f, 200.0f, 0.0f));
	// A permitted use is silent, so use is refused here: a call that did get through would then
	// leave an answer as well as a question.
	PieceActor->bAllowUse = false;

	Builder->CallUse(nullptr, Id);
	Builder->CallUse(Home, Plain);
	Builder->CallUse(Home, 0);
	// A builder on a controller without a pawn has no one to use anything.
	APlayerController* Pawnless = World.Get()->SpawnActor<APlayerController>();
	URequestTestBuilder* Lone = AddBuilder<URequestTestBuilder>(Pawnless, Set, TEXT("LoneBuilder"));
	URequestTestListener* LoneAnswers = NewObject<URequestTestListener>();
	LoneAnswers->Listen(Lone);
	// The piece is the same one, 100 units out, so the missing pawn is what stops this use. The
	// builder has its own listener because the fixture's log follows the other one.
	Lone->CallUse(Home, Id);

	EXPECT_EQ(PieceActor->Asked.Num(), 0);
	EXPECT_EQ(TakeAnswers(), FString());
	EXPECT_EQ(Join(LoneAnswers->Heard), FString());
}

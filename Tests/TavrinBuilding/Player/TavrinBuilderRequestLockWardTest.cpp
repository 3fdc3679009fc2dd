// The keypad's and the cupboard screen's requests: the lock and the cupboard are reached up to 300
// units beyond the builder's reach, every request is answered, and what arrives is taken as a
// modified client could send it.
#include "CoreMinimal.h"
#include "World/TavrinWard.h"
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	class TavrinBuilderRequestLockWard : public FRequestTest
	{
	protected:
		// Makes a lock that already has the code 4711 and authorizes nobody yet, so a player gets
		// in only by entering that code.
		ATavrinCodeLock* CodedLock(const FVector& Location)
		{
			ATavrinCodeLock* Actor = World.Get()->SpawnActor<ATavrinCodeLock>(Location, FRotator(0.0f, 0.0f, 0.0f));
			Actor->Lock->CodeLengthOverride = 4;
			Actor->Lock->SetCodeDirect(TEXT("4711"));
			return Actor;
		}

		// Another builder of Alice's on a controller that has no pawn.
		URequestTestBuilder* PawnlessBuilder(URequestTestListener*& OutAnswers)
		{
			// The builder sits on the controller itself, which never possesses a pawn, so there is
			// no position to measure a distance from. It has Alice's id and shares her inventory,
			// but its answers go to a listener of their own and do not show up in TakeAnswers.
			APlayerController* Pawnless = World.Get()->SpawnActor<APlayerController>();
			URequestTestBuilder* Lone = AddBuilder<URequestTestBuilder>(Pawnless, Set, TEXT("LoneBuilder"));
			Lone->PlayerIdOverride = TEXT("Alice");
			Lone->CostAdapter = Inventory;
			OutAnswers = NewObject<URequestTestListener>();
			OutAnswers->Listen(Lone);
			return Lone;
		}
	};
}

TEST_F(TavrinBuilderRequestLockWard, ALockIsReachedUpTo300UnitsBeyondTheReachFromAPawn)
{
	struct FCase
	{
		float Distance;
		const TCHAR* Answer;
	};
	// The limit is 650 + 300 = 950 and still counts as within reach, unlike the keypad offer's
	// limit, which is already out of range. One unit more is refused.
	const FCase Cases[] = {
		{ 100.0f, TEXT("lock Ok 0") },
		{ 950.0f, TEXT("lock Ok 0") },
		{ 951.0f, TEXT("lock TooFar 0") },
		{ 2000.0f, TEXT("lock TooFar 0") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%g units"), Case.Distance));
		ATavrinCodeLock* Lock = CodedLock(FVector(Case.Distance, 0.0f, 0.0f));
		// The log is emptied for each case, so the counts below belong to this one request: either
		// one accept sound or one deny sound, never both.
		FWorldSoundLog::Get(World.Get()).Reset();
		TakeAnswers();
		Builder->RequestLockAction(Lock->Lock, ETavrinLockAction::EnterCode, TEXT("4711"));
		const bool bOk = FString(Case.Answer) == TEXT("lock Ok 0");
		EXPECT_EQ(TakeAnswers(), Join({ Case.Answer }));
		// The right code authorizes the player only when the distance passed; from too far away it
		// changes nothing on the lock.
		EXPECT_EQ(Lock->Lock->IsAuthorized(Builder->GetBuilderId()), bOk);
		EXPECT_EQ(Sounds(LockAcceptSound), bOk ? 1 : 0);
		EXPECT_EQ(Sounds(LockDenySound), bOk ? 0 : 1);
		// A lock's answer is the keypad's to show: the builder's message stays.
		EXPECT_EQ(Message(), TEXT(""));
		Lock->Destroy();
	}

	// A builder without a pawn stands nowhere: no distance refuses it.
	URequestTestListener* LoneAnswers = nullptr;
	URequestTestBuilder* Lone = PawnlessBuilder(LoneAnswers);
	// At 5000 units this lock is far beyond what the cases above allow with a pawn, so the Ok
	// shows that the distance check is skipped.
	ATavrinCodeLock* Far = CodedLock(FVector(5000.0f, 0.0f, 0.0f));
	Lone->RequestLockAction(Far->Lock, ETavrinLockAction::EnterCode, TEXT("4711"));
	EXPECT_EQ(Join(LoneAnswers->Heard), Join({ TEXT("lock Ok 0") }));
}

TEST_F(TavrinBuilderRequestLockWard, ALockRequestThatNamesNoLockOrNoActionIsAnsweredNoLock)
{
	ATavrinCodeLock* Lock = CodedLock(FVector(100.0f, 0.0f, 0.0f));
	// Created without an actor, this component has no owner and therefore no place in the world.
	// It has to be answered like a missing lock.
	UTavrinCodeLockComponent* Ownerless = NewObject<UTavrinCodeLockComponent>();
	const FString Long = FString::ChrN(10000, TEXT('1'));
	struct FCase
	{
		const TCHAR* Name;
		UTavrinCodeLockComponent* Target;
		ETavrinLockAction Action;
		FString Code;
		const TCHAR* Answer;
	};
	// The first three rows fail on the target or the action, although their code is the right one.
	// The last three name a real lock and action and fail on the code alone. The cast 200 stands
	// for a value outside the enum, which a request can still carry.
	const FCase Cases[] = {
		{ TEXT("no lock"), nullptr, ETavrinLockAction::EnterCode, TEXT("4711"), TEXT("lock NoLock 0") },
		{ TEXT("a lock on no actor"), Ownerless, ETavrinLockAction::EnterCode, TEXT("4711"), TEXT("lock NoLock 0") },
		{ TEXT("an action no keypad has"), Lock->Lock, (ETavrinLockAction)200, TEXT("4711"), TEXT("lock NoLock 0") },
		{ TEXT("a code of 10,000 digits"), Lock->Lock, ETavrinLockAction::EnterCode, Long, TEXT("lock InvalidCode 0") },
		{ TEXT("a code of letters"), Lock->Lock, ETavrinLockAction::EnterCode, TEXT("abcd"), TEXT("lock InvalidCode 0") },
		{ TEXT("an empty code"), Lock->Lock, ETavrinLockAction::EnterCode, TEXT(""), TEXT("lock InvalidCode 0") },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TakeAnswers();
		// Goes past RequestLockAction, which drops a null lock before sending, so that the handler
		// itself has to answer each of these.
		Builder->CallLockAction(Case.Target, Case.Action, Case.Code);
		EXPECT_EQ(TakeAnswers(), Join({ Case.Answer }));
		EXPECT_FALSE(Lock->Lock->IsAuthorized(Builder->GetBuilderId()));
		// The rows share one lock, so wrong guesses would add up across them; the lockout must
		// still be zero after each.
		EXPECT_EQ(Lock->Lock->GetLockoutRemaining(TEXT("Alice")), 0.0f);
	}
	// The request op itself sends nothing for no lock.
	TakeAnswers();
	Builder->RequestLockAction(nullptr, ETavrinLockAction::EnterCode, TEXT("4711"));
	EXPECT_EQ(TakeAnswers(), FString());
	// None of the malformed codes counted as a wrong guess: the right one still opens at once.
	Builder->CallLockAction(Lock->Lock, ETavrinLockAction::EnterCode, TEXT("4711"));
	EXPECT_EQ(TakeAnswers(), Join({ TEXT("lock Ok 0") }));
}

TEST_F(TavrinBuilderRequestLockWard, ACupboardIsReachedUpTo300UnitsBeyondTheReachAndEveryRequestMarksTheFiguresStale)
{
	Inventory->Counts.Add(FName(TEXT("Wood")), 100);
	URequestTestListener* LoneAnswers = nullptr;
	URequestTestBuilder* Lone = PawnlessBuilder(LoneAnswers);
	struct FCase
	{
		const TCHAR* Name;
		float Distance;
		// The cupboard is spawned even then, but null is passed in its place, so the checks on its
		// stock and its authorized ids show that it was left alone.
		bool bNoWard;
		ETavrinWardAction Action;
		int32 Count;
		// In the order heard: a refusal is answered twice, first as a general Use result and then
		// as the ward's own answer, while a success brings the ward's answer alone.
		TArray<FString> Answers;
		// None: the message stays.
		const TCHAR* Message;
		const TCHAR* StockAfter;
		int32 StoredAfter;
		int32 AuthorizedAfter;
	};
	// A deposit is limited to what the player carries: asking for MAX_int32 with 100 wood moves
	// 100, which leaves the stock empty. It also succeeds with nobody authorized, whereas a
	// withdrawal needs authorization.
	const FCase Cases[] = {
		{ TEXT("authorize at 950"), 950.0f, false, ETavrinWardAction::Authorize, 0, { TEXT("ward Authorize Ok") }, nullptr, TEXT("Wood=100"), 0, 1 },
		{ TEXT("authorize at 951"), 951.0f, false, ETavrinWardAction::Authorize, 0, { TEXT("result Use TooFar none"), TEXT("ward Authorize TooFar") }, TEXT("Too far away"), TEXT("Wood=100"), 0, 0 },
		{ TEXT("no cupboard"), 100.0f, true, ETavrinWardAction::Authorize, 0, { TEXT("result Use NoPiece none"), TEXT("ward Authorize NoPiece") }, TEXT("Nothing selected"), TEXT("Wood=100"), 0, 0 },
		{ TEXT("test fill without test permission"), 100.0f, false, ETavrinWardAction::TestFill, 0, { TEXT("result Use NoPermission none"), TEXT("ward TestFill NoPermission") }, TEXT("Not your building"), TEXT("Wood=100"), 0, 0 },
		{ TEXT("an action no screen has"), 100.0f, false, (ETavrinWardAction)200, 0, { TEXT("result Use InvalidRequest none"), TEXT("ward 200 InvalidRequest") }, TEXT("Can't place here"), TEXT("Wood=100"), 0, 0 },
		{ TEXT("a deposit of nothing"), 100.0f, false, ETavrinWardAction::Deposit, 0, { TEXT("result Use InvalidRequest none"), TEXT("ward Deposit InvalidRequest") }, TEXT("Can't place here"), TEXT("Wood=100"), 0, 0 },
		{ TEXT("a withdrawal from a cupboard that does not authorize the player"), 100.0f, false, ETavrinWardAction::Withdraw, 5, { TEXT("result Use NoPermission none"), TEXT("ward Withdraw NoPermission") }, TEXT("Not your building"), TEXT("Wood=100"), 20, 0 },
		{ TEXT("a deposit of INT32_MAX"), 100.0f, false, ETavrinWardAction::Deposit, MAX_int32, { TEXT("ward Deposit Ok") }, nullptr, TEXT(""), 100, 0 },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Inventory->Counts.Add(FName(TEXT("Wood")), 100);
		ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(Case.Distance, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		if (Case.Action == ETavrinWardAction::Withdraw)
		{
			// With 20 in store and only 5 asked for, the refusal can come only from the missing
			// authorization, not from an empty cupboard.
			Ward->AddStored(FName(TEXT("Wood")), 20);
		}
		// Cleared after the cupboard is spawned and filled, so that a set flag below can come only
		// from the request, refused or not.
		Subsystem->SetUpkeepInfoDirty(false);
		TakeAnswers();
		// The builder is shared by all rows, so the message of an earlier refusal may still stand
		// here. A success has to leave exactly that text.
		const FString MessageBefore = Message();
		Builder->CallWardAction(Case.bNoWard ? nullptr : Ward, Case.Action, FName(TEXT("Wood")), Case.Count);
		EXPECT_EQ(TakeAnswers(), Join(Case.Answers));
		// Only a refusal becomes the builder's message; the screen shows its own successes.
		EXPECT_EQ(Message(), Case.Message ? FString(Case.Message) : MessageBefore);
		EXPECT_TRUE(Subsystem->IsUpkeepInfoDirty());
		EXPECT_EQ(Stock(), Case.StockAfter);
		EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), Case.StoredAfter);
		EXPECT_EQ(Ward->GetAuthorizedIds().Num(), Case.AuthorizedAfter);
		Ward->Destroy();
	}

	// A builder without a pawn has no one to stand at a cupboard.
	ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	Subsystem->SetUpkeepInfoDirty(false);
	// The cupboard exists and stands near the origin, yet the answer is NoPiece. This is the
	// opposite of the lock, where a builder without a pawn passes the distance check.
	Lone->RequestWardAction(Ward, ETavrinWardAction::Authorize, NAME_None, 0);
	EXPECT_EQ(Join(LoneAnswers->Heard), Join({ TEXT("result Use NoPiece none"), TEXT("ward Authorize NoPiece") }));
	EXPECT_TRUE(Subsystem->IsUpkeepInfoDirty());
	EXPECT_EQ(Ward->GetAuthorizedIds().Num(), 0);
}

TEST_F(TavrinBuilderRequestLockWard, UnderFreeBuildAWithdrawalAnswersOkAndTheItemsGo)
{
	Builder->bAllowTestResources = true;
	// Takes effect only because test resources were allowed just before; without that permission
	// the request leaves free building off.
	Builder->RequestFreeBuild(true);
	ASSERT_TRUE(Builder->IsFreeBuild());
	ATavrinWard* Ward = World.Get()->SpawnActor<ATavrinWard>(FVector(100.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	// Free building does not stand in for authorization here, so Alice is authorized first, as a
	// withdrawal requires.
	Ward->Authorize(TEXT("Alice"));
	Ward->AddStored(FName(TEXT("Wood")), 50);

	Builder->RequestWardAction(Ward, ETavrinWardAction::Withdraw, FName(TEXT("Wood")), 20);

	EXPECT_EQ(TakeAnswers(), Join({ TEXT("ward Withdraw Ok") }));
	// The cupboard pays out as usual, 50 - 20 = 30, even though the free adapter is the one in
	// use.
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 30);
	// Free building hands out nothing real: the paying inventory saw none of it.
	EXPECT_EQ(Inventory->AddRequests.Num(), 0);
}

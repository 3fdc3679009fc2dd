// Use, lock and cupboard requests sent by a modified client on its own builder: references that do
// not resolve or name the wrong kind of object, actions outside their enumerations, counts and codes
// no screen would send, and requests from too far away. The server answers as each request's rules
// say, to the sender alone, and a refusal changes no world, inventory, cupboard, lock or clock.
#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "CodeLockTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "World/TavrinCodeLockTestUtils.h"
#include "TavrinBuilderHostileTestUtils.h"

#include <gtest/gtest.h>

#include <string>

using namespace TavrinBuilderHostileTest;

namespace
{
	// Far apart, so that the cupboard protects none of the others.
	const FVector WardSpot(6000.0f, 0.0f, 0.0f);
	// LockSpot is 12000 units from WardSpot along X, and UseSpot is about 8485 from both, the
	// square root of 6000² + 6000². Moving one of them closer may put it under the cupboard, and
	// requests would then be judged by the cupboard's rights too.
	const FVector LockSpot(-6000.0f, 0.0f, 0.0f);
	const FVector UseSpot(0.0f, -6000.0f, 0.0f);

	const FName Wood(TEXT("Wood"));

	// Places the targets on the server before each test: a cupboard and a code lock spawned for
	// Other, and one building for the sending player with a recording piece and a plain
	// foundation. The pointers are to the server's actors, so tests read and prepare state through
	// them, and turn them into the sending machine's copies with OnAttacker before naming them in
	// a call.
	class TavrinBuilderHostileActions : public FHostileTest
	{
	protected:
		// Held as a member so that the settings stay in place from before SetUp until the fixture
		// goes. The malformed code test reads LockMaxAttempts through it.
		TavrinCodeLockTest::FLockSettingsScope LockSettings;
		ATavrinWard* Ward = nullptr;
		ATavrinCodeLock* Lock = nullptr;
		ATavrinBuilding* UseBuilding = nullptr;
		// Both ids belong to pieces of UseBuilding. PlainId is checked to be above 0, which leaves
		// 0 free as a marker in the table of the Use test.
		int32 UsableId = 0;
		int32 PlainId = 0;
		AUseRecordingPieceActor* Usable = nullptr;

		void SetUp() override
		{
			FHostileTest::SetUp();
			// A failed ASSERT in the base SetUp returns from that function alone. Without this
			// check the spawning below would go on with a half-built world.
			if (HasFatalFailure())
			{
				return;
			}
			int32 WardId = 0;
			ATavrinBuilding* WardBuilding = SpawnBuilding(Other, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), WardSpot, WardId);
			ASSERT_NE(WardBuilding, nullptr);
			Ward = Cast<ATavrinWard>(WardBuilding->GetPieceActor(WardId));
			ASSERT_NE(Ward, nullptr);
			// Of the two players, Other alone is authorized here. That is why the sender's
			// withdrawals from this cupboard end in NoPermission. The 300 wood gives those
			// withdrawals something to take, and is the figure the last test expects to find
			// untouched.
			Ward->Authorize(IdOf(Other).PlayerId);
			Ward->AddStored(Wood, 300);

			int32 LockId = 0;
			ATavrinBuilding* LockBuilding = SpawnBuilding(Other, LockPiece(), LockSpot, LockId);
			ASSERT_NE(LockBuilding, nullptr);
			Lock = Cast<ATavrinCodeLock>(LockBuilding->GetPieceActor(LockId));
			ASSERT_NE(Lock, nullptr);
			// Four digits, which sets the measure for the malformed codes: "zqxj" has the right
			// length but no digits, and "986" is one digit short.
			Lock->Lock->SetCodeDirect(TEXT("1234"));
			ASSERT_TRUE(Lock->Lock->HasCode());

			UTavrinPieceDefinition* Recording = TavrinBuildingTest::SimpleDefinition(TEXT("PD_HostileUsable"));
			// This class notes whether it was asked for permission and whether it was used, and
			// lets a test choose its reply. That is how the Use test tells a request dropped early
			// from one the piece itself refused.
			Recording->ActorClass = AUseRecordingPieceActor::StaticClass();
			UseBuilding = SpawnBuilding(Attacker, Recording, UseSpot, UsableId);
			ASSERT_NE(UseBuilding, nullptr);
			Usable = Cast<AUseRecordingPieceActor>(UseBuilding->GetPieceActor(UsableId));
			ASSERT_NE(Usable, nullptr);
			// The foundation joins the same building, 400 units along -Y from the recording piece,
			// so a request can name a valid building and a valid id and still find no piece actor.
			PlainId = TavrinBuildingTest::Add(UseBuilding, Foundation, UseSpot + FVector(0.0f, -400.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			ASSERT_GT(PlainId, 0);
			// The spawned actors must reach the sending machine first. If a copy were missing,
			// OnAttacker would give null and a test of range or rights would turn into one of a
			// missing target.
			Settle();
			ASSERT_NE(OnAttacker(Ward), nullptr);
			ASSERT_NE(OnAttacker(Lock), nullptr);
			ASSERT_NE(OnAttacker(Usable), nullptr);
		}

		// The root-to-root distance a request is measured at: along X from the target.
		void StandAt(const AActor* Target, float Distance) const
		{
			// Y and Z stay those of the target, so the distance is exactly the one passed in: a
			// case of 250 beyond the reach stands at Reach() + 250.
			MovePawn(Attacker, Target->GetActorLocation() + FVector(Distance, 0.0f, 0.0f));
		}

		// Read from the server's builder, since the server judges the distance. The cases are
		// written as offsets from it, so they hold when the reach changes.
		float Reach() const { return ServerBuilder(Attacker)->GetReach(); }

		// Takes the server's building and swaps it for the sender's copy, while PieceId goes out
		// as given, so unknown ids reach the server unchanged. A null Building makes the request
		// without a target.
		void Use(const ATavrinBuilding* Building, int32 PieceId) const
		{
			FCall Call(OwnBuilder(Attacker), TEXT("ServerUse"));
			Call.Set(TEXT("Building"), OnAttacker(Building)).Set(TEXT("PieceId"), PieceId);
			SendOwn(Call);
		}

		// Unlike Use, this expects the sender's own component, as AttackersLock gives it. It does
		// not settle, so a caller can queue several requests and must call Settle before reading
		// the answers.
		void LockAction(UTavrinCodeLockComponent* Target, ETavrinLockAction Action, const FString& Code) const
		{
			FCall Call(OwnBuilder(Attacker), TEXT("ServerLockAction"));
			Call.Set(TEXT("Lock"), Target).Set(TEXT("Action"), Action).Set(TEXT("Code"), Code);
			SendOwn(Call);
		}

		// Target must already be the sender's copy of the cupboard. Count goes into the call
		// unchecked, so the largest int32 reaches the server as it is.
		void WardAction(ATavrinWard* Target, ETavrinWardAction Action, FName ItemId, int32 Count) const
		{
			FCall Call(OwnBuilder(Attacker), TEXT("ServerWardAction"));
			Call.Set(TEXT("Ward"), Target).Set(TEXT("Action"), Action).Set(TEXT("ItemId"), ItemId).Set(TEXT("Count"), Count);
			SendOwn(Call);
		}

		// Answers arrive on the sending machine and name its copy of the lock, so this serves both
		// as the argument of a request and as the value expected back.
		UTavrinCodeLockComponent* AttackersLock() const { return OnAttacker(Lock)->Lock; }
	};
}

// There are three outcomes: silence before the piece is asked, a NoPermission answer when the
// piece says no, and a use that is carried out without an answer. Each row checks the piece's own
// record as well as the answers, because silence alone would not tell the first outcome from the
// third.
TEST_P(TavrinBuilderHostileActions, AUseRequestIsSilentWithoutATargetOrBeyondItsMarginAndRefusedWhereThePieceSaysSo)
{
	struct FCase
	{
		const char* Name;
		const ATavrinBuilding* Building;
		// 0 stands for the plain foundation, which has no piece actor.
		int32 PieceId;
		// Beyond the builder's reach, from the piece actor.
		float Beyond;
		// The reply the piece gives if the server asks it. Rows that stop earlier leave it true,
		// so that a use which slipped through would show up in Used.
		bool bAllowUse;
		bool bAsked;
		bool bUsed;
		// Set for the refusal alone; a successful use expects no answer.
		bool bAnswered;
	};
	// The last three rows bracket the margin the server adds to the reach: at 150 beyond it the
	// piece is still asked, at 250 it is not. The margin can change between those values without
	// breaking the test.
	const FCase Cases[] = {
		{ "no building", nullptr, UsableId, 0.0f, true, false, false, false },
		{ "a piece without a piece actor", UseBuilding, 0, 0.0f, true, false, false, false },
		{ "an unknown piece", UseBuilding, UsableId + 1000, 0.0f, true, false, false, false },
		{ "250 beyond the reach", UseBuilding, UsableId, 250.0f, true, false, false, false },
		{ "150 beyond the reach, refused", UseBuilding, UsableId, 150.0f, false, true, false, true },
		{ "150 beyond the reach, allowed", UseBuilding, UsableId, 150.0f, true, true, true, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const int32 PieceId = Case.PieceId == 0 ? PlainId : Case.PieceId;
		// The distance is taken from the recording piece in every row, whatever the request names.
		// With Beyond at 0 the pawn stands exactly at the reach.
		StandAt(Usable, Reach() + Case.Beyond);
		Usable->bAllowUse = Case.bAllowUse;
		// The records pile up on the server's actor, so they are emptied before each request and
		// the checks below see this row alone.
		Usable->Asked.Reset();
		Usable->Used.Reset();
		const int32 AnswersBefore = Answers->ActionAnswers.Num();
		const int32 ArrivedBefore = ServerBuilder(Attacker)->Arrived.Num();
		const FString Before = Snapshot();
		Use(Case.Building, PieceId);
		Settle();

		// The call did arrive and run, so a silent row shows the server's decision and not a
		// message lost on the way.
		EXPECT_EQ(ServerBuilder(Attacker)->Arrived.Num(), ArrivedBefore + 1);
		EXPECT_EQ(!Usable->Asked.IsEmpty(), Case.bAsked);
		EXPECT_EQ(Usable->Used.Num(), Case.bUsed ? 1 : 0);
		// An ASSERT, because the lines below read Last(), which needs at least one answer.
		ASSERT_EQ(Answers->ActionAnswers.Num(), AnswersBefore + (Case.bAnswered ? 1 : 0));
		if (Case.bAnswered)
		{
			EXPECT_EQ(Answers->ActionAnswers.Last().Action, ETavrinAction::Use);
			EXPECT_EQ(Answers->ActionAnswers.Last().Result, ETavrinResult::NoPermission);
			EXPECT_EQ(Answers->ActionAnswers.Last().Piece, Usable->GetDefinition());
		}
		EXPECT_EQ(BystanderAnswers(), 0);
		EXPECT_EQ(Snapshot(), Before);
	}
}

// In contrast to a Use request, each of these gets exactly one answer, even when the lock is
// missing or the action is unknown. The answer repeats the action byte as sent, so byte 255 comes
// back as 255.
TEST_P(TavrinBuilderHostileActions, ALockRequestWithoutALockOrOutOfReachOrRangeAnswersAndChangesNothing)
{
	// A component of the sender's own pawn on its own machine: a real object it can name in a
	// call, but of the wrong class.
	UTavrinResourceComponent* NotALock = Pawn(AttackerMachine(), Attacker)->Resources;
	struct FCase
	{
		const char* Name;
		bool bLock;
		// When set, it is written over the Lock argument. Such a row keeps bLock false, because
		// the answer is expected to name no lock.
		UObject* WrongObject;
		float Beyond;
		ETavrinLockAction Action;
		ETavrinLockResult Expected;
	};
	// The rows at 310 and 290 bracket the margin of 300 beyond the reach. The nearer one asks to
	// unlock without being a manager, so NoPermission instead of TooFar shows that it passed the
	// distance check.
	const FCase Cases[] = {
		{ "no lock", false, nullptr, 0.0f, ETavrinLockAction::EnterCode, ETavrinLockResult::NoLock },
		{ "a component that is not a lock", false, NotALock, 0.0f, ETavrinLockAction::Unlock, ETavrinLockResult::NoLock },
		{ "beyond reach and 300", true, nullptr, 310.0f, ETavrinLockAction::EnterCode, ETavrinLockResult::TooFar },
		{ "within reach and 300, not a manager", true, nullptr, 290.0f, ETavrinLockAction::Unlock, ETavrinLockResult::NoPermission },
		{ "action byte 8", true, nullptr, 0.0f, (ETavrinLockAction)8, ETavrinLockResult::NoLock },
		{ "action byte 255", true, nullptr, 0.0f, (ETavrinLockAction)255, ETavrinLockResult::NoLock },
	};
	// One snapshot serves all rows although StandAt moves the pawn in between, so the snapshot
	// must not depend on where the pawn stands.
	const FString Before = Snapshot();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Beyond at 0 means 200 units from the lock here, not the edge of the reach as in the Use
		// test.
		StandAt(Lock, Case.Beyond > 0.0f ? Reach() + Case.Beyond : 200.0f);
		const int32 AnswersBefore = Answers->LockAnswers.Num();
		FCall Call(OwnBuilder(Attacker), TEXT("ServerLockAction"));
		// 1234 is the lock's real code, so none of these refusals can be put down to a wrong code.
		Call.Set(TEXT("Lock"), Case.bLock ? AttackersLock() : nullptr).Set(TEXT("Action"), Case.Action).Set(TEXT("Code"), FString(TEXT("1234")));
		if (Case.WrongObject)
		{
			Call.SetObject(TEXT("Lock"), Case.WrongObject);
		}
		SendOwn(Call);
		Settle();

		ASSERT_EQ(Answers->LockAnswers.Num(), AnswersBefore + 1);
		const UHostileAnswerListener::FLockAnswer& Answer = Answers->LockAnswers.Last();
		EXPECT_EQ(Answer.Result, Case.Expected) << "got " << (int32)Answer.Result;
		EXPECT_EQ(Answer.Action, Case.Action);
		// No lock-out time is reported, so none of these refusals starts a lock-out.
		EXPECT_EQ(Answer.LockoutSeconds, 0.0f);
		EXPECT_EQ(Answer.Lock, Case.bLock ? AttackersLock() : nullptr);
		EXPECT_EQ(BystanderAnswers(), 0);
		EXPECT_EQ(Snapshot(), Before);
	}
}

// The seven requests are queued before a single Settle, and the answers are matched to the table
// by index, so the check relies on their coming back in the order sent.
TEST_P(TavrinBuilderHostileActions, AMalformedCodeIsInvalidIsNotCountedAndIsNeitherLoggedNorKept)
{
	StandAt(Lock, 200.0f);
	const FString LongDigits = FString::ChrN(10000, TEXT('7'));
	const FString LongLetters = FString::ChrN(10000, TEXT('q'));
	struct FCase
	{
		const char* Name;
		FString Code;
	};
	const FCase Cases[] = {
		{ "10,000 digits", LongDigits },
		{ "10,000 letters", LongLetters },
		{ "letters of the code's length", TEXT("zqxj") },
		{ "a digit short of the code's length", TEXT("986") },
		{ "empty", TEXT("") },
		// Repeated past the lock's attempt limit: none of them counts.
		{ "10,000 digits again", LongDigits },
		{ "10,000 letters again", LongLetters },
	};

	const FString Before = Snapshot();
	// Capturing starts before the first request and ends after Settle, so it spans the whole
	// handling on the server. Both streams are collected before the first ASSERT, whose early
	// return would otherwise leave the capture running.
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	for (const FCase& Case : Cases)
	{
		LockAction(AttackersLock(), ETavrinLockAction::EnterCode, Case.Code);
	}
	Settle();
	const std::string Printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

	// Besides the count, this guards the loop below, which uses the index of an answer to look up
	// its row.
	ASSERT_EQ(Answers->LockAnswers.Num(), (int32)UE_ARRAY_COUNT(Cases));
	for (int32 Index = 0; Index < Answers->LockAnswers.Num(); ++Index)
	{
		SCOPED_TRACE(Cases[Index].Name);
		EXPECT_EQ(Answers->LockAnswers[Index].Result, ETavrinLockResult::InvalidCode) << "got " << (int32)Answers->LockAnswers[Index].Result;
		EXPECT_EQ(Answers->LockAnswers[Index].LockoutSeconds, 0.0f);
	}
	EXPECT_EQ(Snapshot(), Before);
	// For the long codes a run of ten characters is searched for, so a log line that printed just
	// the start of the code would be found too. The short codes are searched for whole.
	for (const char* Secret : { "7777777777", "qqqqqqqqqq", "zqxj", "986" })
	{
		EXPECT_EQ(Printed.find(Secret), std::string::npos) << Secret;
	}

	// Only well-formed wrong codes count: the lock-out starts at the limit, as for a fresh player.
	const int32 Attempts = LockSettings->LockMaxAttempts;
	// With a limit of 5, for example, attempts 1 to 4 report no lock-out time and the fifth does,
	// still with WrongCode. Had any of the seven malformed codes counted, the time would appear on
	// an earlier attempt.
	for (int32 Attempt = 1; Attempt <= Attempts; ++Attempt)
	{
		LockAction(AttackersLock(), ETavrinLockAction::EnterCode, TEXT("0000"));
		// Settling after every attempt makes Last() the answer to that attempt.
		Settle();
		ASSERT_FALSE(Answers->LockAnswers.IsEmpty());
		EXPECT_EQ(Answers->LockAnswers.Last().Result, ETavrinLockResult::WrongCode) << Attempt;
		EXPECT_EQ(Answers->LockAnswers.Last().LockoutSeconds > 0.0f, Attempt == Attempts) << Attempt;
	}
}

// Each refusal is seen in four places: the cupboard answer, the Use answer, the builder's last
// message and the mark on the upkeep figures. World and stock must stay as they were.
TEST_P(TavrinBuilderHostileActions, ACupboardRequestWithoutACupboardOrRightsOrOutOfRangeIsRefusedAndMarksTheUpkeepFigures)
{
	// The row for the test fill depends on this: with the permission granted it would be no
	// refusal. The line below confirms it on the server's builder, where the request is judged.
	const FTestPermissionScope NoTestPermission(false);
	ASSERT_FALSE(ServerBuilder(Attacker)->CanUseTestResources());
	struct FCase
	{
		const char* Name;
		bool bWard;
		// The cupboard's building where the cupboard should be.
		bool bNotACupboard;
		float Beyond;
		ETavrinWardAction Action;
		FName ItemId;
		int32 Count;
		ETavrinResult Expected;
	};
	// The row at 290 beyond the reach deposits 0, so InvalidRequest in place of TooFar shows that
	// the distance was accepted, without any wood moving. INT32_MIN is listed apart from -5
	// because it has no positive counterpart in int32, so negating it would overflow.
	const FCase Cases[] = {
		{ "no cupboard", false, false, 0.0f, ETavrinWardAction::Deposit, Wood, 10, ETavrinResult::NoPiece },
		{ "a building as the cupboard", false, true, 0.0f, ETavrinWardAction::Deposit, Wood, 10, ETavrinResult::NoPiece },
		{ "beyond reach and 300", true, false, 310.0f, ETavrinWardAction::Deposit, Wood, 10, ETavrinResult::TooFar },
		{ "within reach and 300, a deposit of 0", true, false, 290.0f, ETavrinWardAction::Deposit, Wood, 0, ETavrinResult::InvalidRequest },
		{ "action byte 7", true, false, 0.0f, (ETavrinWardAction)7, Wood, 10, ETavrinResult::InvalidRequest },
		{ "action byte 255", true, false, 0.0f, (ETavrinWardAction)255, Wood, 10, ETavrinResult::InvalidRequest },
		{ "deposit of 0", true, false, 0.0f, ETavrinWardAction::Deposit, Wood, 0, ETavrinResult::InvalidRequest },
		{ "deposit of -5", true, false, 0.0f, ETavrinWardAction::Deposit, Wood, -5, ETavrinResult::InvalidRequest },
		{ "deposit of INT32_MIN", true, false, 0.0f, ETavrinWardAction::Deposit, Wood, TNumericLimits<int32>::Lowest(), ETavrinResult::InvalidRequest },
		{ "deposit of no item", true, false, 0.0f, ETavrinWardAction::Deposit, NAME_None, 10, ETavrinResult::InvalidRequest },
		{ "test fill without permission", true, false, 0.0f, ETavrinWardAction::TestFill, NAME_None, 0, ETavrinResult::NoPermission },
		{ "withdraw from a foreign cupboard", true, false, 0.0f, ETavrinWardAction::Withdraw, Wood, 10, ETavrinResult::NoPermission },
		{ "withdraw of everything from a foreign cupboard", true, false, 0.0f, ETavrinWardAction::Withdraw, Wood, TNumericLimits<int32>::Max(), ETavrinResult::NoPermission },
	};
	const FString Before = Snapshot();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		StandAt(Ward, Case.Beyond > 0.0f ? Reach() + Case.Beyond : 200.0f);
		// Cleared for every row, so that finding it set afterwards is the work of this request.
		Subsystem(0)->bUpkeepInfoDirty = false;
		const int32 WardAnswersBefore = Answers->WardAnswers.Num();
		const int32 ActionAnswersBefore = Answers->ActionAnswers.Num();
		FCall Call(OwnBuilder(Attacker), TEXT("ServerWardAction"));
		Call.Set(TEXT("Ward"), Case.bWard ? OnAttacker(Ward) : nullptr).Set(TEXT("Action"), Case.Action).Set(TEXT("ItemId"), Case.ItemId).Set(TEXT("Count"), Case.Count);
		if (Case.bNotACupboard)
		{
			// The building is an actor the sender has a copy of, so the reference itself can be
			// sent; it is the class that does not fit.
			Call.SetObject(TEXT("Ward"), OnAttacker(Ward->GetBuilding()));
		}
		SendOwn(Call);
		Settle();

		ASSERT_EQ(Answers->WardAnswers.Num(), WardAnswersBefore + 1);
		EXPECT_EQ(Answers->WardAnswers.Last().Action, Case.Action);
		EXPECT_EQ(Answers->WardAnswers.Last().Result, Case.Expected) << "got " << (int32)Answers->WardAnswers.Last().Result;
		// A refusal also becomes the last message, as a Use answer.
		ASSERT_EQ(Answers->ActionAnswers.Num(), ActionAnswersBefore + 1);
		EXPECT_EQ(Answers->ActionAnswers.Last().Action, ETavrinAction::Use);
		EXPECT_EQ(Answers->ActionAnswers.Last().Result, Case.Expected);
		float Age = 0.0f;
		// Starts as true, so the check for false below also proves that GetLastMessage wrote to
		// it.
		bool bSuccess = true;
		EXPECT_TRUE(OwnBuilder(Attacker)->GetLastMessage(Age, bSuccess).EqualTo(UTavrinBuildingLibrary::GetResultText(Case.Expected)));
		EXPECT_FALSE(bSuccess);
		EXPECT_TRUE(Subsystem(0)->bUpkeepInfoDirty);
		EXPECT_EQ(BystanderAnswers(), 0);
		EXPECT_EQ(Snapshot(), Before);
	}
}

TEST_P(TavrinBuilderHostileActions, TheLargestCountMovesWhatThereIsAndNothingOverflows)
{
	// A cupboard of the attacker's own, with stock of its own.
	int32 OwnWardId = 0;
	ATavrinBuilding* OwnWardBuilding = SpawnBuilding(Attacker, TavrinPlacementNetworkTest::LoadPiece(TEXT("PD_ToolCupboard")), WardSpot + FVector(0.0f, 4000.0f, 0.0f), OwnWardId);
	ASSERT_NE(OwnWardBuilding, nullptr);
	ATavrinWard* OwnWard = Cast<ATavrinWard>(OwnWardBuilding->GetPieceActor(OwnWardId));
	ASSERT_NE(OwnWard, nullptr);
	// The withdrawals below need this right. Without it they would end in NoPermission, as they do
	// on Other's cupboard.
	OwnWard->Authorize(IdOf(Attacker).PlayerId);
	OwnWard->AddStored(Wood, 300);
	Settle();
	ASSERT_NE(OnAttacker(OwnWard), nullptr);
	StandAt(OwnWard, 200.0f);
	// The starting wood is read and not assumed, and the sums below are built on it. It must be
	// above 0, or the first deposit would have nothing to move.
	const int32 Held = Players[Attacker]->Resources->GetResource(Wood);
	ASSERT_GT(Held, 0);
	const int32 Max = TNumericLimits<int32>::Max();

	// Each move is answered, in order, with the expected result.
	const auto Move = [&](ETavrinWardAction Action, ETavrinResult Expected)
	{
		// The ASSERT below leaves this lambda alone and the test runs on. The later check for five
		// answers stops the test if a move went unanswered.
		const int32 Asked = Answers->WardAnswers.Num();
		WardAction(OnAttacker(OwnWard), Action, Wood, Max);
		Settle();
		ASSERT_EQ(Answers->WardAnswers.Num(), Asked + 1);
		EXPECT_EQ(Answers->WardAnswers.Last().Result, Expected);
	};
	// Both sides are checked together, so wood that was lost or doubled on the way would show.
	const auto ExpectWood = [&](int32 Stored, int32 Carried)
	{
		EXPECT_EQ(OwnWard->GetStoredCount(Wood), Stored);
		EXPECT_EQ(Players[Attacker]->Resources->GetResource(Wood), Carried);
	};

	Subsystem(0)->bUpkeepInfoDirty = false;
	// Asks for 2147483647 but moves what the player has: with 1000 held, the cupboard goes from
	// 300 to 1300 and the player to 0. The withdrawal then brings all 1300 back.
	Move(ETavrinWardAction::Deposit, ETavrinResult::Ok);
	ExpectWood(300 + Held, 0);
	EXPECT_TRUE(Subsystem(0)->bUpkeepInfoDirty);

	Subsystem(0)->bUpkeepInfoDirty = false;
	Move(ETavrinWardAction::Withdraw, ETavrinResult::Ok);
	ExpectWood(0, 300 + Held);
	EXPECT_TRUE(Subsystem(0)->bUpkeepInfoDirty);
	// A stock just short of the largest count takes what fits and leaves the rest with the player;
	// a full one takes nothing.
	OwnWard->AddStored(Wood, Max - 10);
	// The cupboard was empty and now holds 2147483637, which leaves room for 10. The player
	// therefore keeps 300 + Held - 10.
	Move(ETavrinWardAction::Deposit, ETavrinResult::Ok);
	ExpectWood(Max, 300 + Held - 10);
	Move(ETavrinWardAction::Deposit, ETavrinResult::CannotAfford);
	ExpectWood(Max, 300 + Held - 10);
	// Withdrawn into an inventory that cannot count that high: what does not arrive stays stored.
	const int64 Total = int64(Max) + 300 + Held - 10;
	// The cupboard holds the full int32 range and the player already has wood, so both together
	// fit in int64 alone. That is why Total is widened before the additions.
	Move(ETavrinWardAction::Withdraw, ETavrinResult::Ok);
	ASSERT_EQ(Answers->WardAnswers.Num(), 5);
	const int32 Carried = Players[Attacker]->Resources->GetResource(Wood);
	const int32 Stored = OwnWard->GetStoredCount(Wood);
	// The exact amount is left open because it depends on the inventory's own limit. What must
	// hold is that some wood arrived, neither count went negative and the sum stayed the same.
	EXPECT_GT(Carried, 300 + Held - 10);
	EXPECT_GE(Stored, 0);
	EXPECT_EQ(int64(Carried) + Stored, Total);

	// Only the refusal became a message; the foreign cupboard was never touched.
	ASSERT_EQ(Answers->ActionAnswers.Num(), 1);
	EXPECT_EQ(Answers->ActionAnswers[0].Result, ETavrinResult::CannotAfford);
	EXPECT_EQ(Ward->GetStoredCount(Wood), 300);
}

// Runs each test above once for every entry of Topologies, so expectations must hold in all of
// them.
INSTANTIATE_TEST_SUITE_P(Topologies, TavrinBuilderHostileActions, ::testing::ValuesIn(Topologies), TopologyName);

// The answers on the player's machine: the message and its time, the Invalid sound, the event for
// the HUD, and the predictions an answer settles.
#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "TavrinBuilderRequestTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	// Feeds answers straight into HandleResult, with no request behind them, and reads back what
	// the player would see and hear.
	class TavrinBuilderRequestResult : public FRequestTest
	{
	protected:
		float Now() const { return World.Get()->GetTimeSeconds(); }

		// Stands in for the mesh shown for a predicted piece. It is a real registered component,
		// so a test can tell whether settling the prediction destroyed it.
		UStaticMeshComponent* Preview()
		{
			UStaticMeshComponent* Made = NewObject<UStaticMeshComponent>(Pawn);
			Made->RegisterComponent();
			return Made;
		}

		// GetLastMessage hands out text, age and success together; this keeps the success flag and
		// drops the rest.
		bool Success() const
		{
			float Age = 0.0f;
			bool bSuccess = false;
			Builder->GetLastMessage(Age, bSuccess);
			return bSuccess;
		}
	};
}

TEST_F(TavrinBuilderRequestResult, EachAnswerBecomesItsMessage)
{
	// Read from the builder, so the check holds whatever the hint's wording is.
	const FString Hint = Builder->TestResourcesHint.ToString();
	struct FCase
	{
		const TCHAR* Name;
		ETavrinAction Action;
		ETavrinResult Result;
		bool bPiece;
		bool bTestResources;
		FString Message;
	};
	// Success has a text for the three tools but none for placing or using. Without a piece the
	// name is left empty, which leaves "Upgraded " with its trailing space. The refused repair
	// runs with test resources allowed to show that the hint replaces the text for CannotAfford
	// and not that of another refusal.
	const FCase Cases[] = {
		{ TEXT("upgraded"), ETavrinAction::Upgrade, ETavrinResult::Ok, true, false, TEXT("Upgraded Block") },
		{ TEXT("repaired"), ETavrinAction::Repair, ETavrinResult::Ok, true, false, TEXT("Repaired Block") },
		{ TEXT("demolished"), ETavrinAction::Demolish, ETavrinResult::Ok, true, false, TEXT("Demolished Block") },
		{ TEXT("upgraded, no piece named"), ETavrinAction::Upgrade, ETavrinResult::Ok, false, false, TEXT("Upgraded ") },
		{ TEXT("placed"), ETavrinAction::Place, ETavrinResult::Ok, true, false, TEXT("") },
		{ TEXT("used"), ETavrinAction::Use, ETavrinResult::Ok, false, false, TEXT("") },
		{ TEXT("a refused placement"), ETavrinAction::Place, ETavrinResult::NeedsSupport, true, false, TEXT("Needs support") },
		{ TEXT("a refused repair"), ETavrinAction::Repair, ETavrinResult::RecentlyDamaged, true, true, UTavrinBuildingSubsystem::GetResultText(ETavrinResult::RecentlyDamaged).ToString() },
		{ TEXT("unaffordable"), ETavrinAction::Place, ETavrinResult::CannotAfford, true, false, TEXT("Not enough resources") },
		{ TEXT("unaffordable, test resources allowed"), ETavrinAction::Place, ETavrinResult::CannotAfford, true, true, Hint },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Builder->bAllowTestResources = Case.bTestResources;
		// The log and the listener are emptied for each case, so the counts below belong to one
		// answer.
		FWorldSoundLog::Get(World.Get()).Reset();
		TakeAnswers();
		const bool bOk = Case.Result == ETavrinResult::Ok;
		// Request id 0 settles no prediction, so these cases are about the message, the sound and
		// the event.
		Builder->HandleResult(0, Case.Action, Case.Result, Case.bPiece ? Block : nullptr);
		EXPECT_EQ(Message(), Case.Message);
		EXPECT_EQ(Success(), bOk);
		EXPECT_EQ(Sounds(InvalidSound), bOk ? 0 : 1);
		// One event for the HUD per answer.
		EXPECT_EQ(Answers->Heard.Num(), 1);
	}
}

TEST_F(TavrinBuilderRequestResult, AnEmptyMessageKeepsTheTimeOfTheLastOne)
{
	float Age = 0.0f;
	// Starts as true, so the check for false below shows that GetLastMessage wrote the flag even
	// though no answer has come yet.
	bool bSuccess = true;
	Builder->GetLastMessage(Age, bSuccess);
	EXPECT_FALSE(bSuccess);
	// Before the first answer the age is 100 seconds more than the world's time, so the empty
	// message already counts as old.
	EXPECT_FLOAT_EQ(Age, Now() + 100.0f);

	World.Tick(1.0f);
	Builder->HandleResult(0, ETavrinAction::Place, ETavrinResult::Blocked, Block);
	// The refusal sets the message time. Two ticks of one second follow, so the silent success
	// must still report an age of 2 and not 0.
	const float FailedAt = Now();
	World.Tick(1.0f, 2);
	Builder->HandleResult(0, ETavrinAction::Place, ETavrinResult::Ok, Block);

	EXPECT_EQ(Message(), TEXT(""));
	EXPECT_TRUE(Success());
	// The HUD fades by age: a success must not bring the old failure's text back into view.
	EXPECT_FLOAT_EQ(MessageAge(), Now() - FailedAt);
	EXPECT_FLOAT_EQ(MessageAge(), 2.0f);

	Builder->HandleResult(0, ETavrinAction::Upgrade, ETavrinResult::Ok, Block);
	EXPECT_EQ(Message(), TEXT("Upgraded Block"));
	// A success that has a text does restart the age.
	EXPECT_EQ(MessageAge(), 0.0f);
}

TEST_F(TavrinBuilderRequestResult, AnAnswerSettlesEveryPredictionOfItsRequestAndNoOther)
{
	// Request 1 gets two predictions, request 2 gets one, and request 3 gets one without a
	// component, which settling has to cope with.
	UStaticMeshComponent* First = Preview();
	UStaticMeshComponent* Second = Preview();
	UStaticMeshComponent* Twin = Preview();
	Builder->AddPrediction(1, First);
	Builder->AddPrediction(2, Second);
	Builder->AddPrediction(1, Twin);
	Builder->AddPrediction(3, nullptr);
	// Moves the clock on after the predictions were added, so a time renewed on confirmation can
	// be told from the time they were made.
	World.Tick(1.0f);
	const auto Ids = [this]()
	{
		TArray<FString> Parts;
		for (const FTavrinLocalPrediction& Entry : Builder->ReadPredictedPieces())
		{
			Parts.Add(FString::Printf(TEXT("%d%s"), Entry.RequestId, Entry.bConfirmed ? TEXT("+") : TEXT("")));
		}
		return FString::Join(Parts, TEXT(" "));
	};

	// Local refusals carry no request: nothing is settled by 0 or a negative id.
	Builder->HandleResult(0, ETavrinAction::Place, ETavrinResult::Blocked, Block);
	Builder->HandleResult(-1, ETavrinAction::Place, ETavrinResult::Blocked, Block);
	// All four are still there, unconfirmed and in the order they were added.
	EXPECT_EQ(Ids(), TEXT("1 2 1 3"));

	// The echo of a refused prediction is left to expire on its own.
	Subsystem->AddRecentLocalEvent(FVector(10.0f, 0.0f, 0.0f), World.Get()->GetRealTimeSeconds());
	Builder->HandleResult(1, ETavrinAction::Place, ETavrinResult::Blocked, Block);
	EXPECT_EQ(Ids(), TEXT("2 3"));
	EXPECT_EQ(Subsystem->GetRecentLocalEvents().Num(), 1);
	// Both components of request 1 are destroyed along with their entries, while the one of
	// request 2 is left alone.
	EXPECT_TRUE(First->IsPendingKill());
	EXPECT_TRUE(Twin->IsPendingKill());
	EXPECT_FALSE(Second->IsPendingKill());
	// Prediction 3 still waits but has no component, so Second is the one entry left here.
	EXPECT_EQ(Builder->PredictedComponentsByName(), TArray<UStaticMeshComponent*>({ Second }));

	Builder->HandleResult(2, ETavrinAction::Place, ETavrinResult::Ok, Block);
	Builder->HandleResult(3, ETavrinAction::Place, ETavrinResult::Ok, Block);
	EXPECT_EQ(Ids(), TEXT("2+ 3+"));
	for (const FTavrinLocalPrediction& Entry : Builder->ReadPredictedPieces())
	{
		// Confirming sets the entry's time to the present, one second after it was added.
		EXPECT_EQ(Entry.Time, Now());
	}
	// A confirmed prediction keeps its component, both in the builder's list and alive in the
	// world.
	EXPECT_EQ(Builder->PredictedComponentsByName(), TArray<UStaticMeshComponent*>({ Second }));
	EXPECT_FALSE(Second->IsPendingKill());
}

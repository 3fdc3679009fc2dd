// The keypad offered after the player placed a code lock: for 4 seconds, the first lock in spawn
// order that this player installed, that has no code yet and that stands less than the reach + 400
// units from the player, opens its keypad once.
#include "CoreMinimal.h"
#include "Kismet/GameplayStatics.h"
#include "TavrinBuilderRequestTestUtils.h"
#include "World/TavrinGroundTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinRequestTest;

namespace
{
	class TavrinBuilderRequestKeypad : public FRequestTest
	{
	protected:
		UTavrinPieceDefinition* LockPiece = nullptr;

		void SetUp() override
		{
			// The base setup has to run first: the definition made below is added to the Set it
			// provides and takes the id of that set's first category.
			FRequestTest::SetUp();
			TavrinBuildingTest::FTierSetup Tier;
			Tier.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_RequestLock"));
			LockPiece = TavrinBuildingTest::Definition(TEXT("PD_RequestLock"), { Tier }, FVector(10.0f, 10.0f, 10.0f));
			LockPiece->Shape = ETavrinShape::Lock;
			// Placing the piece spawns this actor class, which is how the first test finds the
			// placed lock by class.
			LockPiece->ActorClass = ARequestTestCodeLock::StaticClass();
			LockPiece->bCanPlaceOnGround = true;
			LockPiece->bUsesStability = false;
			Set->Pieces.Add(LockPiece);
			LockPiece->Category = Set->Categories[0].Id;
		}

		// Spawns a lock directly, without a builder, so the installer that a placement would
		// record is written by hand. Distance runs along X from the origin. A coded lock no longer
		// qualifies for the offer.
		ARequestTestCodeLock* SpawnLock(const TCHAR* Installer, float Distance, bool bCoded = false)
		{
			ARequestTestCodeLock* Lock = World.Get()->SpawnActor<ARequestTestCodeLock>(FVector(Distance, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Lock->Lock->InstallerId = Installer;
			if (bCoded)
			{
				Lock->Lock->CodeLengthOverride = 4;
				Lock->Lock->SetCodeDirect(TEXT("4711"));
			}
			return Lock;
		}

		FString Offered(const AActor* Lock) const { return TEXT("keypad ") + Lock->GetName(); }

		float Now() const { return World.Get()->GetTimeSeconds(); }

		// The answer to a successful lock placement; what the listener heard of it is dropped.
		void Arm()
		{
			// Only the answer is handed in and no lock is spawned, so each test decides when and
			// where the candidates appear.
			Builder->HandleResult(0, ETavrinAction::Place, ETavrinResult::Ok, LockPiece);
			TakeAnswers();
		}
	};
}

TEST_F(TavrinBuilderRequestKeypad, ALockThePlayerPlacesOffersItsKeypadOnce)
{
	TavrinGroundTest::SpawnGround(World.Get(), FVector(0.0f, 0.0f, 0.0f));

	Builder->SelectPiece(LockPiece);
	Builder->SetBuildMode(true);
	FTavrinPlacement Placement;
	Placement.Piece = LockPiece;
	Placement.Kind = ETavrinPlacementKind::Ground;
	Placement.Transform = FTransform(FVector(200.0f, 0.0f, 11.0f));
	Placement.bGrounded = true;
	Placement.Result = ETavrinResult::Ok;
	Builder->SetPlacement(Placement);

	// No tick comes between setting the placement and placing, so it is the placement above that
	// gets used.
	ASSERT_TRUE(Builder->PlaceSelected());
	ASSERT_EQ(TakeAnswers(), Join({ FString::Printf(TEXT("result Place Ok %s"), *LockPiece->GetName()) }));
	EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), Now() + 4.0f);
	TArray<AActor*> Locks;
	UGameplayStatics::GetAllActorsOfClass(World.Get(), ARequestTestCodeLock::StaticClass(), Locks);
	ASSERT_EQ(Locks.Num(), 1);
	EXPECT_EQ(static_cast<ARequestTestCodeLock*>(Locks[0])->Lock->GetInstallerId(), TEXT("Alice"));

	// The search runs on a tick, not inside PlaceSelected, whose only answer was the result above.
	// The offer sets the deadline back to -1, which means unarmed.
	World.Tick();
	EXPECT_EQ(TakeAnswers(), Join({ Offered(Locks[0]) }));
	EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), -1.0f);
	// These ticks add only 0.5 s, well inside the 4 seconds, so the silence comes from the offer
	// having disarmed the search and not from expiry.
	World.Tick(0.1f, 5);
	EXPECT_EQ(TakeAnswers(), FString());
}

TEST_F(TavrinBuilderRequestKeypad, TheFirstLockInSpawnOrderThatQualifiesIsOffered)
{
	Arm();
	// The limit is 650 + 400 = 1050 and is itself out of range. Bob's lock has the wrong
	// installer, the next one has a code, and the third stands at exactly 1050. The lock at 1049
	// is the first to pass, its installer matching regardless of case, and it beats the much
	// nearer one spawned after it.
	SpawnLock(TEXT("Bob"), 100.0f);
	SpawnLock(TEXT("Alice"), 100.0f, true);
	SpawnLock(TEXT("ALICE"), 1050.0f);
	ARequestTestCodeLock* First = SpawnLock(TEXT("alice"), 1049.0f);
	SpawnLock(TEXT("Alice"), 100.0f);

	Builder->CallKeypadPrompt();

	EXPECT_EQ(TakeAnswers(), Join({ Offered(First) }));
	EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), -1.0f);
}

TEST_F(TavrinBuilderRequestKeypad, WithoutAQualifyingLockTheSearchRepeatsUntilTheDeadline)
{
	struct FCase
	{
		// Seconds after the answer that the lock arrives, as by replication.
		float Arrival;
		bool bOffered;
	};
	const FCase Cases[] = { { 0.5f, true }, { 3.8f, true }, { 4.3f, false } };
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("arriving after %g s"), Case.Arrival));
		Arm();
		const float Deadline = Builder->ReadKeypadPromptDeadline();
		ASSERT_EQ(Deadline, Now() + 4.0f);
		// The lock of someone else, and one beyond 1050 units, never end the search.
		ARequestTestCodeLock* Foreign = SpawnLock(TEXT("Bob"), 100.0f);
		ARequestTestCodeLock* Distant = SpawnLock(TEXT("Alice"), 1100.0f);
		const float Start = Now();
		// Steps of 0.1 s lead up to the arrival, and one more follows it. A lock arriving at 3.8 s
		// is thus looked for at about 3.9 s, before the deadline, while at 4.3 s the search has
		// already ended.
		while (Now() - Start < Case.Arrival)
		{
			World.Tick(0.1f);
		}
		// A search that finds nothing leaves the deadline as it was, neither extended nor cleared,
		// until it passes.
		EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), Case.bOffered ? Deadline : -1.0f);
		ARequestTestCodeLock* Arriving = SpawnLock(TEXT("Alice"), 300.0f);
		World.Tick(0.1f);
		EXPECT_EQ(TakeAnswers(), Case.bOffered ? Offered(Arriving) : FString());
		EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), -1.0f);
		// A lock left standing would spoil the next case: the one at 300 units would be offered on
		// its first tick, before the new lock arrives.
		for (AActor* Lock : { (AActor*)Foreign, (AActor*)Distant, (AActor*)Arriving })
		{
			Lock->Destroy();
		}
	}
}

TEST_F(TavrinBuilderRequestKeypad, OnlyASuccessfulPlacementOfALockArmsTheKeypad)
{
	struct FCase
	{
		const TCHAR* Name;
		ETavrinAction Action;
		ETavrinResult Result;
		bool bLockPiece;
		bool bArms;
	};
	// Each row after the first changes one condition of the arming one: the result, the piece or
	// the action.
	const FCase Cases[] = {
		{ TEXT("a lock placed"), ETavrinAction::Place, ETavrinResult::Ok, true, true },
		{ TEXT("a lock refused"), ETavrinAction::Place, ETavrinResult::Blocked, true, false },
		{ TEXT("another piece placed"), ETavrinAction::Place, ETavrinResult::Ok, false, false },
		{ TEXT("a lock upgraded"), ETavrinAction::Upgrade, ETavrinResult::Ok, true, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Builder->HandleResult(0, Case.Action, Case.Result, Case.bLockPiece ? LockPiece : Block);
		EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), Case.bArms ? Now() + 4.0f : -1.0f);
		// Expires at once: the next row starts unarmed.
		World.Tick(5.0f);
		World.Tick(0.1f);
		// No lock stands in this world, so only expiry can have cleared the deadline.
		ASSERT_EQ(Builder->ReadKeypadPromptDeadline(), -1.0f);
	}
	// An Ok placement may name no piece at all; that must neither crash nor arm.
	Builder->HandleResult(0, ETavrinAction::Place, ETavrinResult::Ok, nullptr);
	EXPECT_EQ(Builder->ReadKeypadPromptDeadline(), -1.0f);
}

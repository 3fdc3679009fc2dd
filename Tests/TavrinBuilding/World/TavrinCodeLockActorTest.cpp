// The code-lock actor: finding the lock slot it was placed on (at once, on a retry, or never),
// refusing other locks as targets, recording its installer, passing damage on, keeping its state
// in saves and letting go of its target when it ends.
#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinCodeLock.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinLockable.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "CodeLockTestTypes.h"
#include "LockDoorTestTypes.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuildingTestUtils.h"

using namespace TavrinBuildingTest;

namespace
{
	// Given in the cupboard's own frame. For an unturned cupboard at the origin it is also the
	// slot's world position, and several tests use it that way.
	const FVector SlotOffset(20.0f, 0.0f, 100.0f);

	class TavrinCodeLockActor : public FOneBuildingTest
	{
	protected:
		UTavrinPieceDefinition* CupboardPiece = nullptr;
		UTavrinPieceDefinition* LockPiece = nullptr;

		void SetUp() override
		{
			// The base fixture provides the world and the building that the helpers below add to,
			// so it has to run first.
			FOneBuildingTest::SetUp();
			CupboardPiece = SimpleDefinition(TEXT("PD_LockTestCupboard"));
			CupboardPiece->ActorClass = ATavrinWard::StaticClass();
			FTavrinSocket Slot;
			Slot.Type = FName(TEXT("LockSlot"));
			Slot.Transform = FTransform(SlotOffset);
			CupboardPiece->Sockets.Add(Slot);
			LockPiece = Definition(TEXT("PD_LockTestLock"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
			LockPiece->Shape = ETavrinShape::Lock;
			// A test version of the lock that counts its failed searches, which lets the tests see
			// retries that leave no other trace.
			LockPiece->ActorClass = ASearchCountingCodeLock::StaticClass();
		}

		ATavrinWard* AddCupboard(const FVector& Location, float Yaw = 0.0f)
		{
			// Null when the piece has no actor or one of another class, which is why tests check
			// the result before using it.
			return Cast<ATavrinWard>(Building->GetPieceActor(Add(Building, CupboardPiece, Location, Yaw, 0, 0, -1.0f, true)));
		}

		ASearchCountingCodeLock* AddLock(const FVector& Location)
		{
			return Cast<ASearchCountingCodeLock>(Building->GetPieceActor(Add(Building, LockPiece, Location, 0.0f, 0, 0, -1.0f, true)));
		}
	};
}

TEST_F(TavrinCodeLockActor, FitsAtBeginPlayOnlyWhenCloserThanFiveUnitsToALockSlot)
{
	struct FCase
	{
		FVector Off;
		bool bFits;
	};
	// The cupboard is turned, so the slot is found in the piece's world frame, not its own.
	const FCase Cases[] = {
		{ FVector(0.0f, 0.0f, 0.0f), true },
		{ FVector(4.9f, 0.0f, 0.0f), true },
		{ FVector(0.0f, 0.0f, -4.9f), true },
		{ FVector(5.0f, 0.0f, 0.0f), false },
		{ FVector(3.0f, 3.0f, 3.0f), false },
	};
	for (const FCase& Case : Cases)
	{
		// Each round adds a cupboard and a lock, so the piece count grows by two and the cupboards
		// stand 2000 units apart, out of reach of earlier locks.
		const FVector CupboardAt(Building->GetPieceCount() * 1000.0f, 0.0f, 0.0f);
		ATavrinWard* Cupboard = AddCupboard(CupboardAt, 90.0f);
		ASSERT_NE(Cupboard, nullptr);
		// A yaw of 90 degrees turns the offset (20, 0, 100) into (0, 20, 100).
		const FVector SlotWorld = CupboardAt + FRotator(0.0f, 90.0f, 0.0f).RotateVector(SlotOffset);
		ASearchCountingCodeLock* Lock = AddLock(SlotWorld + Case.Off);
		ASSERT_NE(Lock, nullptr);
		const FString Where = Case.Off.ToString();

		// Fitting has to change both sides together: the lock knows its target, and the cupboard
		// hands out the lock through the interface. The lock is also attached, names the
		// cupboard's piece as the one to take damage, and pushes a network update. Without a fit
		// none of this happens and a retry is armed instead.
		EXPECT_EQ(Lock->GetTarget(), Case.bFits ? Cupboard : nullptr) << *Where;
		EXPECT_EQ(Cupboard->GetFittedLock(), Case.bFits ? Lock : nullptr) << *Where;
		EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Cupboard), Case.bFits ? Lock->Lock : nullptr) << *Where;
		EXPECT_EQ(Lock->GetAttachParentActor(), Case.bFits ? Cupboard : nullptr) << *Where;
		EXPECT_EQ(Lock->GetDamagePieceId(), Case.bFits ? Cupboard->GetPieceId() : 0) << *Where;
		EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Lock) > 0, Case.bFits) << *Where;
		EXPECT_EQ(Lock->IsRetryArmed(), !Case.bFits) << *Where;
	}
}

TEST_F(TavrinCodeLockActor, FitsATargetWhoseActorArrivesOneSecondLate)
{
	// Without an actor class the cupboard exists only as a record in the building: its slot is
	// there, but no actor that could be a target.
	CupboardPiece->ActorClass = nullptr;
	const int32 CupboardId = Add(Building, CupboardPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	ASearchCountingCodeLock* Lock = AddLock(SlotOffset);
	ASSERT_NE(Lock, nullptr);
	ASSERT_EQ(Lock->GetTarget(), nullptr);

	// Ten ticks of 0.1 make the one second in which the searches must fail and go on.
	World.Tick(0.1f, 10);
	EXPECT_EQ(Lock->GetTarget(), nullptr);
	CupboardPiece->ActorClass = ATavrinWard::StaticClass();
	const FTavrinPiece* CupboardRecord = Building->FindPiece(CupboardId);
	ASSERT_NE(CupboardRecord, nullptr);
	// Spawns the actor from the existing record, so the slot and piece id stay the same and only
	// the missing actor is supplied.
	ATavrinPieceActor* Cupboard = Building->SpawnPieceActor(*CupboardRecord);
	ASSERT_NE(Cupboard, nullptr);
	World.Tick(0.1f, 3);

	EXPECT_EQ(Lock->GetTarget(), Cupboard);
	EXPECT_EQ(Cupboard->GetFittedLock(), Lock);
	EXPECT_FALSE(Lock->IsRetryArmed()) << "a fitted lock stops searching";
	// The lower bound shows that the lock kept trying during the wait; the upper one that it was
	// fitted before the limit of 25 searches ended them.
	const int32 Searches = Lock->GetFailedSearches();
	EXPECT_GE(Searches, 5);
	EXPECT_LT(Searches, 25);
}

TEST_F(TavrinCodeLockActor, GivesUpAfterTwentyFiveSearchesAndGuardsNothing)
{
	ATavrinWard* Cupboard = AddCupboard(FVector(0.0f, 0.0f, 0.0f));
	// Six units off the slot, just outside the limit of five, so every search finds a cupboard
	// nearby and still fails.
	ASearchCountingCodeLock* Lock = AddLock(SlotOffset + FVector(0.0f, 6.0f, 0.0f));
	ASSERT_NE(Lock, nullptr);

	// Ten seconds is more than the searches need, so a count of exactly 25 shows that they stopped
	// and were not merely interrupted.
	World.Tick(0.1f, 100);

	EXPECT_EQ(Lock->GetFailedSearches(), 25);
	EXPECT_FALSE(Lock->IsRetryArmed());
	EXPECT_EQ(Lock->GetTarget(), nullptr);
	EXPECT_EQ(Cupboard->GetFittedLock(), nullptr);
	EXPECT_EQ(Lock->GetDamagePieceId(), 0) << "an unfitted lock takes its damage itself";
}

TEST_F(TavrinCodeLockActor, AnotherLockIsNeverATargetEvenOnTheSameSlot)
{
	// A lock piece that itself offers a lock slot where the second lock is placed.
	FTavrinSocket Slot;
	Slot.Type = FName(TEXT("LockSlot"));
	// The slot's transform is left untouched, so it lies at the lock's own origin. A second lock
	// at the same place is at distance zero, and only the rule against locks as targets keeps the
	// two apart.
	LockPiece->Sockets.Add(Slot);
	ASearchCountingCodeLock* First = AddLock(FVector(500.0f, 0.0f, 0.0f));
	ASearchCountingCodeLock* Second = AddLock(FVector(500.0f, 0.0f, 0.0f));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(First->GetTarget(), nullptr);
	EXPECT_EQ(Second->GetTarget(), nullptr);
	EXPECT_EQ(First->GetFittedLock(), nullptr);

	// With a cupboard slot under both, each fits the cupboard, never the other lock.
	ATavrinWard* Cupboard = AddCupboard(FVector(0.0f, 0.0f, 0.0f));
	ASearchCountingCodeLock* Third = AddLock(SlotOffset);
	ASearchCountingCodeLock* Fourth = AddLock(SlotOffset);
	// Both locks take the cupboard as their target. Which of them the cupboard then reports is
	// left open here.
	EXPECT_EQ(Third->GetTarget(), Cupboard);
	EXPECT_EQ(Fourth->GetTarget(), Cupboard);
}

TEST_F(TavrinCodeLockActor, PlacementRecordsTheInstallerAndAnnouncesItOnce)
{
	ASearchCountingCodeLock* Lock = AddLock(FVector(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Lock, nullptr);
	UCodeLockTestListener* Listener = NewObject<UCodeLockTestListener>();
	// Bound after the lock was placed and before the installer is recorded, so the single change
	// counted below belongs to NotifyPlacedBy.
	Listener->Listen(Lock->Lock);
	// Placing may already have asked for network updates, so the difference is compared and not
	// the total.
	const int32 UpdatesBefore = FNetTestAccess::GetForceNetUpdateCount(Lock);

	FTavrinPlacementContext Context;
	Context.Builder.PlayerId = TEXT("Installer7");
	Lock->NotifyPlacedBy(Context);

	EXPECT_EQ(Lock->Lock->GetInstallerId(), TEXT("Installer7"));
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Lock) - UpdatesBefore, 1);
	EXPECT_EQ(Listener->StateChanges, 1);
	// The lock has no cupboard here. Asked as a lockable itself, it answers with its own
	// component.
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Lock), Lock->Lock);

	FText Prompt;
	EXPECT_TRUE(Lock->CanUse(nullptr, Prompt));
	EXPECT_EQ(Prompt.ToString(), TEXT("Keypad"));
}

TEST_F(TavrinCodeLockActor, SaveStateCarriesTheLockThroughItsComponent)
{
	ASearchCountingCodeLock* Saved = AddLock(FVector(0.0f, 0.0f, 0.0f));
	ASearchCountingCodeLock* Loaded = AddLock(FVector(300.0f, 0.0f, 0.0f));
	ASSERT_NE(Saved, nullptr);
	ASSERT_NE(Loaded, nullptr);
	Saved->Lock->InstallerId = TEXT("Installer7");
	Saved->Lock->SetCodeDirect(TEXT("4711"));

	TMap<FName, FString> State;
	Saved->WriteSaveState(State);
	TMap<FName, FString> Expected;
	Saved->Lock->WriteState(Expected);
	// The actor must save as many entries as its component does, so it adds none of its own.
	EXPECT_EQ(State.Num(), Expected.Num());
	Loaded->ReadSaveState(State);

	EXPECT_EQ(Loaded->Lock->GetInstallerId(), TEXT("Installer7"));
	EXPECT_TRUE(Loaded->Lock->HasCode());
	EXPECT_TRUE(Loaded->Lock->IsLocked());
	// Writing the loaded lock's state out again and comparing it key by key also covers entries
	// that have no getter checked above.
	TMap<FName, FString> Again;
	Loaded->Lock->WriteState(Again);
	EXPECT_EQ(Again.Num(), Expected.Num());
	for (const TPair<FName, FString>& Entry : Expected)
	{
		EXPECT_EQ(Again.FindRef(Entry.Key), Entry.Value) << *Entry.Key.ToString();
	}
}

TEST_F(TavrinCodeLockActor, EndingUnfitsTheTargetAndAPendingRetryNeverRuns)
{
	ATavrinWard* Cupboard = AddCupboard(FVector(0.0f, 0.0f, 0.0f));
	ASearchCountingCodeLock* Fitted = AddLock(SlotOffset);
	ASSERT_EQ(Fitted->GetTarget(), Cupboard);
	Fitted->Destroy();
	// Checked without a tick in between: the cupboard has to let go while the lock is being
	// destroyed, or it would go on handing out a lock that is gone.
	EXPECT_EQ(Cupboard->GetFittedLock(), nullptr);
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Cupboard), nullptr);

	// A lock still searching ends with its retry cleared; the world ticks on past it safely.
	ASearchCountingCodeLock* Searching = AddLock(FVector(2000.0f, 0.0f, 0.0f));
	// Without an armed retry the rest of the test would prove nothing, so this is asserted first.
	ASSERT_TRUE(Searching->IsRetryArmed());
	// A weak pointer doesn't keep the lock alive and can still be asked once the lock is gone,
	// unlike the plain pointer.
	TWeakObjectPtr<ASearchCountingCodeLock> Weak(Searching);
	Searching->Destroy();
	World.Tick(0.1f, 5);
	EXPECT_FALSE(Weak.IsValid());
}

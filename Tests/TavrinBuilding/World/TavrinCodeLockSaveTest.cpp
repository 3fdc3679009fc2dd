// The lock's saved state: what is written, that a loaded lock behaves as the saved one did (its
// lock-outs running on from the load), and how damaged or foreign saved values are read.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinCodeLockTest;

namespace
{
	using TavrinCodeLockSave = FCodeLockTest;

	// Starts from an empty map, so the result holds exactly the keys that WriteState adds.
	TMap<FName, FString> StateOf(const UTavrinCodeLockComponent* Target)
	{
		TMap<FName, FString> State;
		Target->WriteState(State);
		return State;
	}

	TArray<FString> Keys(const TMap<FName, FString>& State)
	{
		TArray<FString> Result;
		for (const TPair<FName, FString>& Entry : State)
		{
			Result.Add(Entry.Key.ToString());
		}
		// Sorted, so that the tests do not depend on the map's order. The comparison ignores case,
		// which is why the expected lists have LockGuests before LockGuestSalt: the shorter name
		// comes first once "s" and "S" are equal.
		Result.Sort();
		return Result;
	}
}

TEST_F(TavrinCodeLockSave, ANewLockWritesOnlyWhatItHas)
{
	Lock->InstallerId = TEXT("Inst");
	const TMap<FName, FString> State = StateOf(Lock);
	// Without a code there is no hash or salt key at all, whereas the empty lists are written with
	// empty values.
	EXPECT_EQ(Keys(State), TArray<FString>({ TEXT("LockAuthorized"), TEXT("LockFailures"), TEXT("LockGuests"), TEXT("LockInstaller"), TEXT("LockLocked") }));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockLocked"))), FString(TEXT("0")));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockInstaller"))), FString(TEXT("Inst")));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockAuthorized"))), FString());
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockFailures"))), FString());
}

TEST_F(TavrinCodeLockSave, ALoadedLockBehavesAsTheSavedOneAndItsLockoutsRunOnFromTheLoad)
{
	Lock->InstallerId = TEXT("Inst");
	ASSERT_EQ(Act(Who(TEXT("Inst")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Who(TEXT("Mate")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Who(TEXT("Inst")), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Who(TEXT("Guest")), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	// Two wrong codes of one player, a lock-out of another with 12.5 seconds left at the save.
	Act(Who(TEXT("Careless")), ETavrinLockAction::EnterCode, TEXT("0000"));
	Act(Who(TEXT("Careless")), ETavrinLockAction::EnterCode, TEXT("0000"));
	Advance(2.5f);
	for (int32 Attempt = 0; Attempt < 3; ++Attempt)
	{
		Act(Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("0000"));
	}
	// Thief's lock-out of 30 seconds began just before this, so 30 - 17.5 = 12.5 seconds remain.
	// These values are exact in float, which allows the comparison without a tolerance.
	Advance(17.5f);
	ASSERT_EQ(Lock->GetLockoutRemaining(TEXT("Thief")), 12.5f);
	const TMap<FName, FString> State = StateOf(Lock);
	EXPECT_EQ(Keys(State), TArray<FString>({ TEXT("LockAuthorized"), TEXT("LockFailures"), TEXT("LockGuestHash"), TEXT("LockGuests"), TEXT("LockGuestSalt"), TEXT("LockHash"), TEXT("LockInstaller"), TEXT("LockLocked"), TEXT("LockSalt") }));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockLocked"))), FString(TEXT("1")));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockAuthorized"))), FString(TEXT("Inst\nMate")));
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockGuests"))), FString(TEXT("Guest")));
	// Each line is wrong codes, lock-out level, seconds left and player. Careless has 2 wrong
	// codes and no lock-out yet; for Thief the lock-out set the count back to 0 and raised the
	// level to 1.
	EXPECT_EQ(State.FindChecked(FName(TEXT("LockFailures"))), FString(TEXT("2|0|0.0|Careless\n0|1|12.5|Thief")));

	// Loaded a while later into another lock.
	Advance(100.0f);
	UHashCountingCodeLock* Loaded = MakeLock();
	UCodeLockTestListener* Heard = NewObject<UCodeLockTestListener>();
	Heard->Listen(Loaded);
	const int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Loaded->GetOwner());
	Loaded->ReadState(State);
	// One change for the whole load, not one for each value read.
	EXPECT_EQ(Heard->StateChanges, 1);
	EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Loaded->GetOwner()), Updates + 1);

	EXPECT_TRUE(Loaded->HasCode());
	EXPECT_TRUE(Loaded->HasGuestCode());
	EXPECT_TRUE(Loaded->IsLocked());
	EXPECT_EQ(Loaded->GetInstallerId(), FString(TEXT("Inst")));
	EXPECT_EQ(Loaded->AuthorizedIds, TArray<FString>({ TEXT("Inst"), TEXT("Mate") }));
	EXPECT_EQ(Loaded->GuestIds, TArray<FString>({ TEXT("Guest") }));
	// Still 12.5 although 100 seconds have passed since the save, because the seconds left are
	// saved and not a point in time.
	EXPECT_EQ(Loaded->GetLockoutRemaining(TEXT("Thief")), 12.5f);
	EXPECT_EQ(Loaded->GetLockoutRemaining(TEXT("Careless")), 0.0f);
	// The code is right, but a running lock-out refuses it all the same.
	EXPECT_EQ(Act(Loaded, Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::LockedOut);

	// Both codes still open it, and the careless player's third wrong code locks him out.
	EXPECT_EQ(Act(Loaded, Who(TEXT("Friend")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
	EXPECT_EQ(Act(Loaded, Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	float Lockout = 0.0f;
	EXPECT_EQ(Act(Loaded, Who(TEXT("Careless")), ETavrinLockAction::EnterCode, TEXT("0000"), &Lockout), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Lockout, 30.0f);
	// The level came along too: the thief's next lock-out is the second one.
	Advance(12.5f);
	float Thief = 0.0f;
	// The saved count was 0, so it takes three wrong codes again. The saved level of 1 then
	// doubles the wait: 30 * 2 = 60 seconds.
	for (int32 Attempt = 0; Attempt < 3; ++Attempt)
	{
		Act(Loaded, Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("0000"), &Thief);
	}
	EXPECT_EQ(Thief, 60.0f);
}

TEST_F(TavrinCodeLockSave, SavedLockoutRecordsAreReadWithinTheLocksOwnRanges)
{
	struct FCase
	{
		const TCHAR* Label;
		const TCHAR* Saved;
		// What the lock writes back at once, each remaining lock-out as read.
		const TCHAR* Expected;
	};
	// Only the first three separators split a line, so the rest is the id even if it holds more of
	// them. Numbers that cannot be read become 0, negative ones too, and the seconds left stop at
	// 900, the longest lock-out in these settings: "1e9" is read as 900.
	const FCase Cases[] = {
		{ TEXT("no fields"), TEXT("garbage"), TEXT("") },
		{ TEXT("three fields"), TEXT("1|2|3"), TEXT("") },
		{ TEXT("empty lines"), TEXT("\n\n1|0|0|A\n\n"), TEXT("1|0|0.0|A") },
		{ TEXT("an id holding the separator"), TEXT("0|1|12.5|OSS|abc"), TEXT("0|1|12.5|OSS|abc") },
		{ TEXT("the all-players key"), TEXT("1|2|3|*"), TEXT("1|2|3.0|*") },
		{ TEXT("an empty key"), TEXT("x|y|z|"), TEXT("0|0|0.0|") },
		{ TEXT("remaining nan"), TEXT("0|0|nan|P"), TEXT("0|0|0.0|P") },
		{ TEXT("remaining inf"), TEXT("0|0|inf|P"), TEXT("0|0|900.0|P") },
		{ TEXT("remaining negative"), TEXT("0|0|-3|P"), TEXT("0|0|0.0|P") },
		{ TEXT("remaining past the cap"), TEXT("0|0|1e9|P"), TEXT("0|0|900.0|P") },
		{ TEXT("remaining past double"), TEXT("0|0|1e999|P"), TEXT("0|0|900.0|P") },
		{ TEXT("negative count and level"), TEXT("-4|-7|5|P"), TEXT("0|0|5.0|P") },
		{ TEXT("count and level past int32"), TEXT("99999999999|99999999999999999999999|0|P"), TEXT("2147483647|2147483647|0.0|P") },
		{ TEXT("count below int32"), TEXT("-99999999999|1|0|P"), TEXT("0|1|0.0|P") },
	};
	// One lock reads all cases in turn, which works because each load replaces the records of the
	// one before.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		TMap<FName, FString> State;
		State.Add(FName(TEXT("LockFailures")), Case.Saved);
		Lock->ReadState(State);
		EXPECT_EQ(StateOf(Lock).FindChecked(FName(TEXT("LockFailures"))), FString(Case.Expected));
	}
	// A restored lock-out counts from the load, whatever the time then.
	Advance(42.0f);
	TMap<FName, FString> State;
	State.Add(FName(TEXT("LockFailures")), TEXT("0|0|inf|P"));
	Lock->ReadState(State);
	// 900 seconds are left at the moment of loading, 42 seconds later than the loads above. The
	// lower-case id finds the record saved for "P".
	EXPECT_EQ(Lock->GetLockoutRemaining(TEXT("p")), 900.0f);
}

TEST_F(TavrinCodeLockSave, AbsentAndForeignValuesReadAsAnEmptyUnlockedLock)
{
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	// Loading replaces the whole state, so a missing key clears its value instead of keeping what
	// the lock had.
	Lock->ReadState(TMap<FName, FString>());
	EXPECT_FALSE(Lock->HasCode());
	EXPECT_FALSE(Lock->HasGuestCode());
	EXPECT_FALSE(Lock->IsLocked());
	EXPECT_TRUE(Lock->AuthorizedIds.IsEmpty());
	EXPECT_EQ(Lock->GetInstallerId(), FString());
	EXPECT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::NoCodeSet);

	TMap<FName, FString> State;
	State.Add(FName(TEXT("LockLocked")), TEXT("true"));
	// Empty lines are dropped, leaving "a" and "b"; the guest list below is a lone line break and
	// so gives no entry.
	State.Add(FName(TEXT("LockAuthorized")), TEXT("a\n\nb\n"));
	State.Add(FName(TEXT("LockGuests")), TEXT("\n"));
	Lock->ReadState(State);
	EXPECT_FALSE(Lock->IsLocked()) << "only \"1\" reads as locked";
	EXPECT_EQ(Lock->AuthorizedIds, TArray<FString>({ TEXT("a"), TEXT("b") }));
	EXPECT_TRUE(Lock->GuestIds.IsEmpty());
}

// Every answer to a code tells the player how long his lock-out still runs, the one that the lock
// has no code too.
TEST_F(TavrinCodeLockSave, ALockLoadedWithoutACodeStillTellsALockedOutPlayerHisWait)
{
	TMap<FName, FString> State;
	// One lock-out with 20 seconds left and no hash key, so the lock has a record of Thief but no
	// code.
	State.Add(FName(TEXT("LockFailures")), TEXT("0|1|20|Thief"));
	Lock->ReadState(State);
	ASSERT_FALSE(Lock->HasCode());
	float Lockout = -1.0f;
	EXPECT_EQ(Act(Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("1234"), &Lockout), ETavrinLockResult::NoCodeSet);
	EXPECT_EQ(Lockout, 20.0f);
	// Lockout still holds Thief's 20 seconds here, so the 0 below shows that it was written anew
	// for a player without a record.
	EXPECT_EQ(Act(Who(TEXT("Friend")), ETavrinLockAction::EnterCode, TEXT("1234"), &Lockout), ETavrinLockResult::NoCodeSet);
	EXPECT_EQ(Lockout, 0.0f);
}

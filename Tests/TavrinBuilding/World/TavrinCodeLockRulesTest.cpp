// The code lock's rights and actions: who may pass and manage a lock in each of its states, and one
// lock taken through every action in turn, refusals included, with what each call changed and
// announced.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinCodeLockTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinCodeLockTest;

namespace
{
	// Prepare brings a new lock into one of these states. The rights test prints the state as its
	// number, so a trace of "state 2" means Locked, counting from 0.
	enum class ELockState
	{
		// No code yet; "Inst" installed it.
		Installed,
		// No code and no installer known.
		Unclaimed,
		// Code set and locked; "Mgr" manages it, "Guest" entered the guest code, "Inst" left.
		Locked,
		// The same, unlocked.
		Unlocked,
		// Code set by an admin without id: the empty id is listed, and still matches nobody.
		LockedByAnonymousAdmin,
	};

	// The expected answers of the four queries for one player. The table fills them by position,
	// so the fields must stay in the order in which its rows list them.
	struct FRights
	{
		bool bBlocks;
		// Can be true while bManager is false: before a code exists the installer may manage the
		// lock, and if no installer is known anyone may.
		bool bCanManage;
		// True for guests as well as managers, so this right alone lets a player pass but not
		// manage.
		bool bAuthorized;
		bool bManager;
	};

	class TavrinCodeLockRules : public FCodeLockTest
	{
	protected:
		// The target must come straight from MakeLock, because the steps only add to what is
		// there. A failed ASSERT leaves this function but not the calling test, which then goes on
		// with a half-prepared lock and a failure already recorded.
		void Prepare(UTavrinCodeLockComponent* Target, ELockState State)
		{
			// A new lock has neither code nor installer, which is this state already.
			if (State == ELockState::Unclaimed)
			{
				return;
			}
			if (State == ELockState::LockedByAnonymousAdmin)
			{
				ASSERT_EQ(Act(Target, Who(TEXT(""), true), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
				return;
			}
			// Set before the first code, as that is when the installer's right counts. The id
			// stays on the lock in the later states too, which is how the table shows that it
			// gives no right once a code is set.
			Target->InstallerId = TEXT("Inst");
			if (State == ELockState::Installed)
			{
				return;
			}
			ASSERT_EQ(Act(Target, Who(TEXT("Inst")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
			// Mgr has to be in before the guest code is set two steps on, since by then Inst has
			// left and could not set it either. The guest code in turn has to exist before Guest
			// can enter it.
			ASSERT_EQ(Act(Target, Who(TEXT("Mgr")), ETavrinLockAction::EnterCode, TEXT("1234")), ETavrinLockResult::Ok);
			ASSERT_EQ(Act(Target, Who(TEXT("Inst")), ETavrinLockAction::Leave), ETavrinLockResult::Ok);
			ASSERT_EQ(Act(Target, Who(TEXT("Mgr")), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
			ASSERT_EQ(Act(Target, Who(TEXT("Guest")), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
			// Setting the first code also locks the lock, so Unlocked is the Locked state plus one
			// last step, taken by the only manager left.
			if (State == ELockState::Unlocked)
			{
				ASSERT_EQ(Act(Target, Who(TEXT("Mgr")), ETavrinLockAction::Unlock), ETavrinLockResult::Ok);
			}
		}
	};
}

TEST_F(TavrinCodeLockRules, RightsOfEachPlayerInEachLockState)
{
	struct FCase
	{
		ELockState State;
		const TCHAR* Label;
		FTavrinBuilderId Player;
		FRights Expected;
	};
	const FTavrinBuilderId Admin = Who(TEXT("Root"), true);
	// Written in other letter case than the "Inst" that Prepare stores, as are the manager and the
	// guest below. The rows that grant them rights therefore also show that ids are matched
	// without regard to case.
	const FTavrinBuilderId Installer = Who(TEXT("INST"));
	const FTavrinBuilderId Manager = Who(TEXT("mgr"));
	const FTavrinBuilderId Guest = Who(TEXT("guest"));
	const FTavrinBuilderId Stranger = Who(TEXT("Stranger"));
	// A player without an id. He may manage an unclaimed lock like anyone else, but an empty
	// installer or an empty list entry never counts as him.
	const FTavrinBuilderId Nobody = Who(TEXT(""));
	// Blocks, CanManage, IsAuthorized, IsManager.
	const FCase Cases[] = {
		{ ELockState::Installed, TEXT("admin"), Admin, { false, true, true, true } },
		{ ELockState::Installed, TEXT("installer"), Installer, { false, true, false, false } },
		{ ELockState::Installed, TEXT("manager"), Manager, { false, false, false, false } },
		{ ELockState::Installed, TEXT("stranger"), Stranger, { false, false, false, false } },
		{ ELockState::Installed, TEXT("empty id"), Nobody, { false, false, false, false } },

		{ ELockState::Unclaimed, TEXT("admin"), Admin, { false, true, true, true } },
		{ ELockState::Unclaimed, TEXT("stranger"), Stranger, { false, true, false, false } },
		{ ELockState::Unclaimed, TEXT("empty id"), Nobody, { false, true, false, false } },

		{ ELockState::Locked, TEXT("admin"), Admin, { false, true, true, true } },
		{ ELockState::Locked, TEXT("installer"), Installer, { true, false, false, false } },
		{ ELockState::Locked, TEXT("manager"), Manager, { false, true, true, true } },
		{ ELockState::Locked, TEXT("guest"), Guest, { false, false, true, false } },
		{ ELockState::Locked, TEXT("stranger"), Stranger, { true, false, false, false } },
		{ ELockState::Locked, TEXT("empty id"), Nobody, { true, false, false, false } },

		{ ELockState::Unlocked, TEXT("admin"), Admin, { false, true, true, true } },
		{ ELockState::Unlocked, TEXT("installer"), Installer, { false, false, false, false } },
		{ ELockState::Unlocked, TEXT("manager"), Manager, { false, true, true, true } },
		{ ELockState::Unlocked, TEXT("guest"), Guest, { false, false, true, false } },
		{ ELockState::Unlocked, TEXT("stranger"), Stranger, { false, false, false, false } },
		{ ELockState::Unlocked, TEXT("empty id"), Nobody, { false, false, false, false } },

		{ ELockState::LockedByAnonymousAdmin, TEXT("empty id"), Nobody, { true, false, false, false } },
		{ ELockState::LockedByAnonymousAdmin, TEXT("stranger"), Stranger, { true, false, false, false } },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("state %d, %s"), int32(Case.State), Case.Label));
		// Each case gets its own lock, so no row depends on an earlier one; the lock made by the
		// fixture's SetUp is not used here.
		UHashCountingCodeLock* Target = MakeLock();
		Prepare(Target, Case.State);
		// A player is blocked only if the lock is locked and he is not authorized. The stranger
		// shows both halves: blocked in Locked, free to pass in Unlocked, and unauthorized in
		// both.
		EXPECT_EQ(Target->BlocksPlayer(Case.Player), Case.Expected.bBlocks);
		EXPECT_EQ(Target->CanManage(Case.Player), Case.Expected.bCanManage);
		EXPECT_EQ(Target->IsAuthorized(Case.Player), Case.Expected.bAuthorized);
		EXPECT_EQ(Target->IsManager(Case.Player), Case.Expected.bManager);
		// Team and building ownership give no rights on a lock.
		FTavrinBuilderId Teamed = Case.Player;
		Teamed.TeamId = 3;
		EXPECT_EQ(Target->IsAuthorized(Teamed), Case.Expected.bAuthorized);
	}
}

// All rows work on the same lock, so each row's expected lists and flags build on the rows before
// it. A row put in, taken out or moved can change what every later row must expect.
TEST_F(TavrinCodeLockRules, EveryActionInTurnOnOneLock)
{
	using A = ETavrinLockAction;
	using R = ETavrinLockResult;
	const FTavrinBuilderId Admin = Who(TEXT("Root"), true);
	const FTavrinBuilderId Inst = Who(TEXT("Inst"));
	const FTavrinBuilderId Mate = Who(TEXT("Mate"));
	const FTavrinBuilderId Guest = Who(TEXT("Guest"));
	const FTavrinBuilderId GuestUpper = Who(TEXT("GUEST"));
	const FTavrinBuilderId Stranger = Who(TEXT("Stranger"));
	// The first three fields are the call; the rest is its result and the whole state of the lock
	// after it. A refused call therefore repeats the state of the row above.
	struct FStep
	{
		FTavrinBuilderId Player;
		ETavrinLockAction Action;
		const TCHAR* Code;
		ETavrinLockResult Result;
		// Compared in order as well as content. A new manager goes to the end: Inst, then Mate,
		// then GUEST.
		TArray<FString> Authorized;
		TArray<FString> Guests;
		bool bHasCode;
		// Independent of the guest list: the guest code can be set while nobody is listed, as
		// after Guest leaves, and only ClearGuestCode removes it here.
		bool bHasGuestCode;
		bool bLocked;
	};
	const FStep Steps[] = {
		{ Stranger, A::EnterCode, TEXT("1234"), R::NoCodeSet, {}, {}, false, false, false },
		{ Stranger, A::Lock, TEXT(""), R::NoCodeSet, {}, {}, false, false, false },
		// Without an owner code even an admin hears that there is none.
		{ Admin, A::SetGuestCode, TEXT("1111"), R::NoCodeSet, {}, {}, false, false, false },
		{ Admin, A::Unlock, TEXT(""), R::NoCodeSet, {}, {}, false, false, false },
		// The right is tested before the code.
		{ Stranger, A::SetCode, TEXT("12"), R::NoPermission, {}, {}, false, false, false },
		{ Inst, A::SetCode, TEXT("12a4"), R::InvalidCode, {}, {}, false, false, false },
		{ Inst, A::SetCode, TEXT("1234"), R::Ok, { TEXT("Inst") }, {}, true, false, true },
		{ Stranger, A::SetGuestCode, TEXT("x"), R::NoPermission, { TEXT("Inst") }, {}, true, false, true },
		{ Inst, A::SetGuestCode, TEXT("99"), R::InvalidCode, { TEXT("Inst") }, {}, true, false, true },
		{ Inst, A::SetGuestCode, TEXT("1111"), R::Ok, { TEXT("Inst") }, {}, true, true, true },
		{ Guest, A::EnterCode, TEXT("1111"), R::Ok, { TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		// A replayed code is accepted and adds nothing.
		{ GuestUpper, A::EnterCode, TEXT("1111"), R::Ok, { TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		{ Guest, A::Unlock, TEXT(""), R::NoPermission, { TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		{ Guest, A::ClearGuestCode, TEXT(""), R::NoPermission, { TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		{ Mate, A::EnterCode, TEXT("1234"), R::Ok, { TEXT("Inst"), TEXT("Mate") }, { TEXT("Guest") }, true, true, true },
		// The owner code moves a guest to the managers.
		{ GuestUpper, A::EnterCode, TEXT("1234"), R::Ok, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, true },
		// The guest code admits nothing more to a manager.
		{ Mate, A::EnterCode, TEXT("1111"), R::Ok, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, true },
		{ Mate, A::Unlock, TEXT(""), R::Ok, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, false },
		{ Stranger, A::Lock, TEXT(""), R::NoPermission, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, false },
		{ Mate, A::Lock, TEXT(""), R::Ok, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, true },
		{ Stranger, A::ClearGuestCode, TEXT(""), R::NoPermission, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, true, true },
		{ Inst, A::ClearGuestCode, TEXT(""), R::Ok, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, false, true },
		{ Stranger, A::EnterCode, TEXT("1111"), R::WrongCode, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, false, true },
		{ Stranger, A::ClearAuthorized, TEXT(""), R::NoPermission, { TEXT("Inst"), TEXT("Mate"), TEXT("GUEST") }, {}, true, false, true },
		{ Mate, A::ClearAuthorized, TEXT(""), R::Ok, { TEXT("Mate") }, {}, true, false, true },
		// Leaving needs no right, even when there is nothing to leave.
		{ Stranger, A::Leave, TEXT(""), R::Ok, { TEXT("Mate") }, {}, true, false, true },
		{ Mate, A::SetGuestCode, TEXT("2222"), R::Ok, { TEXT("Mate") }, {}, true, true, true },
		{ Guest, A::EnterCode, TEXT("2222"), R::Ok, { TEXT("Mate") }, { TEXT("Guest") }, true, true, true },
		// A new owner code keeps the guests and leaves its setter the only manager.
		{ Mate, A::SetCode, TEXT("4321"), R::Ok, { TEXT("Mate") }, { TEXT("Guest") }, true, true, true },
		{ Inst, A::EnterCode, TEXT("1234"), R::WrongCode, { TEXT("Mate") }, { TEXT("Guest") }, true, true, true },
		{ Inst, A::EnterCode, TEXT("4321"), R::Ok, { TEXT("Mate"), TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		{ Mate, A::Leave, TEXT(""), R::Ok, { TEXT("Inst") }, { TEXT("Guest") }, true, true, true },
		{ Guest, A::Leave, TEXT(""), R::Ok, { TEXT("Inst") }, {}, true, true, true },
		{ Inst, A::Leave, TEXT(""), R::Ok, {}, {}, true, true, true },
		// Left by its last manager, only admins can manage the lock; the installer has no say now.
		{ Inst, A::SetCode, TEXT("5555"), R::NoPermission, {}, {}, true, true, true },
		{ Admin, A::Unlock, TEXT(""), R::Ok, {}, {}, true, true, false },
		{ Admin, A::SetCode, TEXT("5555"), R::Ok, { TEXT("Root") }, {}, true, true, true },
		// A new guest code turns the guests of the old one away; clearing the list does too.
		{ Guest, A::EnterCode, TEXT("2222"), R::Ok, { TEXT("Root") }, { TEXT("Guest") }, true, true, true },
		{ Admin, A::SetGuestCode, TEXT("3333"), R::Ok, { TEXT("Root") }, {}, true, true, true },
		{ Guest, A::EnterCode, TEXT("2222"), R::WrongCode, { TEXT("Root") }, {}, true, true, true },
		{ Guest, A::EnterCode, TEXT("3333"), R::Ok, { TEXT("Root") }, { TEXT("Guest") }, true, true, true },
		{ Admin, A::ClearAuthorized, TEXT(""), R::Ok, { TEXT("Root") }, {}, true, true, true },
		// Values that name no action.
		{ Admin, static_cast<A>(8), TEXT("5555"), R::NoLock, { TEXT("Root") }, {}, true, true, true },
		{ Stranger, static_cast<A>(255), TEXT(""), R::NoLock, { TEXT("Root") }, {}, true, true, true },
	};

	// This decides the rows before the first code: Stranger is refused SetCode while Inst gets as
	// far as having his code checked. Without it the lock would be unclaimed and Stranger would
	// hear InvalidCode for "12".
	Lock->InstallerId = TEXT("Inst");
	// Counts the calls made, and so also numbers the steps in the trace, from 1.
	int32 Calls = 0;
	int32 Changes = 0;
	// Updates asked for before the first step are taken off, so that only those of the steps are
	// compared with Changes.
	const int32 UpdatesBefore = FNetTestAccess::GetForceNetUpdateCount(Owner);
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(FString::Printf(TEXT("step %d: %s action %d code \"%s\""), Calls + 1, *Step.Player.PlayerId, int32(Step.Action), Step.Code));
		// No real answer is negative, so the 0 expected below shows that the lock filled in the
		// value on every path, refusals included.
		float Lockout = -1.0f;
		const ETavrinLockResult Result = Act(Step.Player, Step.Action, Step.Code, &Lockout);
		++Calls;
		// Counts what the lock really answered, not what the row expects, so one wrong result does
		// not make the counters fail in all later steps. An accepted call counts even if it alters
		// no list, such as Stranger leaving a lock he was never on.
		if (Result == R::Ok)
		{
			++Changes;
		}
		EXPECT_EQ(Result, Step.Result);
		// No step starts a lock-out: Stranger, Inst and Guest each give one wrong code, and the
		// limit in these settings is three. Rows added with wrong codes have to stay below that
		// for each player.
		EXPECT_EQ(Lockout, 0.0f);
		EXPECT_EQ(Lock->AuthorizedIds, Step.Authorized);
		EXPECT_EQ(Lock->GuestIds, Step.Guests);
		EXPECT_EQ(Lock->HasCode(), Step.bHasCode);
		EXPECT_EQ(Lock->HasGuestCode(), Step.bHasGuestCode);
		EXPECT_EQ(Lock->IsLocked(), Step.bLocked);
		EXPECT_EQ(Lock->GetInstallerId(), FString(TEXT("Inst")));

		// Every call is announced with its outcome; only accepted ones change state, and each
		// of those asks for a network update first.
		ASSERT_EQ(Listener->Actions.Num(), Calls);
		// Reading the last entry relies on the ASSERT above, which stops the test if the call was
		// not recorded.
		EXPECT_EQ(Listener->Actions.Last().Action, Step.Action);
		EXPECT_EQ(Listener->Actions.Last().Result, Step.Result);
		EXPECT_EQ(Listener->Actions.Last().PlayerId, Step.Player.PlayerId);
		EXPECT_EQ(Listener->StateChanges, Changes);
		EXPECT_EQ(FNetTestAccess::GetForceNetUpdateCount(Owner) - UpdatesBefore, Changes);
	}
}

TEST_F(TavrinCodeLockRules, GuestsPassButCannotManage)
{
	// No installer is set, so the lock is unclaimed and the first player to set a code becomes its
	// manager.
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetGuestCode, TEXT("5678")), ETavrinLockResult::Ok);
	ASSERT_EQ(Act(Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, TEXT("5678")), ETavrinLockResult::Ok);
	const FTavrinBuilderId Visitor = Who(TEXT("visitor"));
	EXPECT_TRUE(Lock->IsAuthorized(Visitor));
	EXPECT_FALSE(Lock->IsManager(Visitor));
	EXPECT_FALSE(Lock->BlocksPlayer(Visitor));
	// EnterCode and Leave are left out because they need no right on the lock.
	for (const ETavrinLockAction Action : { ETavrinLockAction::Lock, ETavrinLockAction::Unlock, ETavrinLockAction::SetCode, ETavrinLockAction::SetGuestCode, ETavrinLockAction::ClearGuestCode, ETavrinLockAction::ClearAuthorized })
	{
		// "9999" has the valid length of four digits, so the refusal can only come from the
		// missing right and not from the code.
		EXPECT_EQ(Act(Visitor, Action, TEXT("9999")), ETavrinLockResult::NoPermission) << int32(Action);
	}
	// Had one of the refused calls gone through, it would show here: ClearAuthorized or a new
	// guest code would have emptied the guest list, and Unlock would have opened the lock.
	EXPECT_EQ(Lock->AuthorizedIds, TArray<FString>({ TEXT("Owner") }));
	EXPECT_EQ(Lock->GuestIds, TArray<FString>({ TEXT("Visitor") }));
	EXPECT_TRUE(Lock->IsLocked());
}

TEST_F(TavrinCodeLockRules, SetCodeDirectSetsAndLocksWithoutTouchingListsOrAnnouncingAnAction)
{
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::SetCode, TEXT("1234")), ETavrinLockResult::Ok);
	// Unlocked first, so that the lock being locked afterwards is the work of SetCodeDirect.
	ASSERT_EQ(Act(Who(TEXT("Owner")), ETavrinLockAction::Unlock), ETavrinLockResult::Ok);
	// Two wrong codes, one short of the limit of three, to see whether a new code wipes the count.
	ASSERT_EQ(Act(Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("0000")), ETavrinLockResult::WrongCode);
	ASSERT_EQ(Act(Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("0001")), ETavrinLockResult::WrongCode);
	const int32 Announced = Listener->Actions.Num();
	const int32 Changes = Listener->StateChanges;

	// The call names no player, so nobody can become the only manager as with the SetCode action;
	// Owner stays listed.
	Lock->SetCodeDirect(TEXT("2468"));
	EXPECT_TRUE(Lock->HasCode());
	EXPECT_TRUE(Lock->IsLocked());
	EXPECT_EQ(Lock->AuthorizedIds, TArray<FString>({ TEXT("Owner") }));
	EXPECT_EQ(Listener->Actions.Num(), Announced);
	EXPECT_EQ(Listener->StateChanges, Changes + 1);
	// The wrong codes counted before still count: the third starts the lock-out.
	float Lockout = 0.0f;
	// The old owner code is wrong now. The call that starts a lock-out still answers WrongCode and
	// gives the wait of 30 seconds, the length of a first lock-out in these settings.
	EXPECT_EQ(Act(Who(TEXT("Thief")), ETavrinLockAction::EnterCode, TEXT("1234"), &Lockout), ETavrinLockResult::WrongCode);
	EXPECT_EQ(Lockout, 30.0f);
	// Friend gets in while Thief is locked out, because these settings lock out single players and
	// not all of them.
	EXPECT_EQ(Act(Who(TEXT("Friend")), ETavrinLockAction::EnterCode, TEXT("2468")), ETavrinLockResult::Ok);

	// An invalid code changes nothing and announces nothing.
	const FString HashBefore = Saved(Lock, TEXT("LockHash"));
	const int32 ChangesBefore = Listener->StateChanges;
	// Five digits where the length is four.
	Lock->SetCodeDirect(TEXT("24680"));
	EXPECT_EQ(Saved(Lock, TEXT("LockHash")), HashBefore);
	EXPECT_EQ(Listener->StateChanges, ChangesBefore);
}

TEST_F(TavrinCodeLockRules, CodeLengthIsTheLocksOwnOrTheProjectsAndTheEmptyCodeIsNeverACode)
{
	struct FCase
	{
		int32 ProjectLength;
		// A length above 0 replaces the project's. Zero and negative values fall back to it:
		// project 4 with override -2 gives 4.
		int32 Override;
		const TCHAR* Code;
		// The length is reported as it is set, even below zero: a project length of -3 gives -3,
		// and then no code is valid.
		int32 ExpectedLength;
		bool bValid;
	};
	const FCase Cases[] = {
		{ 4, 0, TEXT("1234"), 4, true },
		{ 4, 6, TEXT("123456"), 6, true },
		{ 4, 6, TEXT("1234"), 6, false },
		{ 4, -2, TEXT("1234"), 4, true },
		{ 6, 0, TEXT("123456"), 6, true },
		{ 0, 4, TEXT("1234"), 4, true },
		// Without a length the empty code would be the one code of every such lock.
		{ 0, 0, TEXT(""), 0, false },
		{ -3, 0, TEXT(""), -3, false },
		{ 0, 0, TEXT("1234"), 0, false },
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("project %d, lock %d, code \"%s\""), Case.ProjectLength, Case.Override, Case.Code));
		// Changes the settings object that the locks share; the fixture's scope puts the old value
		// back when the test ends.
		Settings->LockCodeLength = Case.ProjectLength;
		UHashCountingCodeLock* Target = MakeLock();
		Target->CodeLengthOverride = Case.Override;
		EXPECT_EQ(Target->GetCodeLength(), Case.ExpectedLength);
		EXPECT_EQ(Target->IsValidCode(Case.Code), Case.bValid);
		// The lock is unclaimed, so Inst has the right to set a code and a refusal can only
		// concern the code itself.
		EXPECT_EQ(Act(Target, Who(TEXT("Inst")), ETavrinLockAction::SetCode, Case.Code), Case.bValid ? ETavrinLockResult::Ok : ETavrinLockResult::InvalidCode);
		EXPECT_EQ(Target->HasCode(), Case.bValid);
		// A second lock, because the first may already hold the code and could not show whether
		// SetCodeDirect took it.
		UHashCountingCodeLock* Direct = MakeLock();
		Direct->CodeLengthOverride = Case.Override;
		Direct->SetCodeDirect(Case.Code);
		EXPECT_EQ(Direct->HasCode(), Case.bValid);
		if (Case.bValid)
		{
			EXPECT_EQ(Act(Target, Who(TEXT("Visitor")), ETavrinLockAction::EnterCode, Case.Code), ETavrinLockResult::Ok);
		}
	}
}

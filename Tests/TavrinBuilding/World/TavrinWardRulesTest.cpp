// Who a tool cupboard protects and admits: its cylinder, its four authorization rules, its list,
// the fitted code lock that shuts players out of every action unless it admits them, and use by a
// pawn.
#include "CoreMinimal.h"
#include "Net/NetTestAccess.h"
#include "Internationalization/Text.h"
#include "Data/TavrinBuilding.h"
#include "World/TavrinLockable.h"
#include "World/TavrinUsableComponent.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinWardTest;

namespace
{
	// Checks whom a ward covers, admits and refuses, by asking it directly and by sending actions
	// and uses through it. FWardTest provides the world, the building and an inventory that
	// records requests; PlaceWard gives a ward on that building and LooseWard one without. Control
	// runs from PerformAction, CanUse or Use to the fitted lock first and then to the ward's own
	// rules. The tests read the outcome from the returned result, the authorized list, the stock
	// and the inventory.
	class TavrinWardRules : public FWardTest
	{
	};
}

TEST_F(TavrinWardRules, CoversItsCylinderBoundsIncludedAndNoNonFiniteLocation)
{
	// Rotated, to show that the cylinder stays upright around the root's location.
	ATavrinWard* Ward = LooseWard(FVector(1000.0f, 2000.0f, 300.0f), 45.0f);
	ASSERT_NE(Ward, nullptr);
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
	// The defaults are a radius of 1800 and a half height of 2500 around (1000, 2000, 300). The
	// edges are therefore X = 1000 + 1800 = 2800, Y = 2000 - 1800 = 200, and heights 300 + 2500 =
	// 2800 and 300 - 2500 = -2200. The diagonal offset (1080, 1440) has a length of exactly 1800.
	// Height and horizontal distance are judged separately, so the rim of the cylinder's top is
	// still inside.
	const struct
	{
		const char* Name;
		FVector Location;
		bool bCovered;
	} Cases[] = {
		{ "centre", FVector(1000.0f, 2000.0f, 300.0f), true },
		{ "exactly the radius along X", FVector(2800.0f, 2000.0f, 300.0f), true },
		{ "exactly the radius along -Y", FVector(1000.0f, 200.0f, 300.0f), true },
		{ "exactly the radius on a diagonal (1080, 1440)", FVector(2080.0f, 3440.0f, 300.0f), true },
		{ "just past the radius", FVector(2800.02f, 2000.0f, 300.0f), false },
		{ "exactly the half height above", FVector(1000.0f, 2000.0f, 2800.0f), true },
		{ "exactly the half height below", FVector(1000.0f, 2000.0f, -2200.0f), true },
		{ "just past the half height", FVector(1000.0f, 2000.0f, 2800.5f), false },
		{ "radius and half height at once", FVector(2800.0f, 2000.0f, 2800.0f), true },
		{ "NaN", FVector(NaN, 2000.0f, 300.0f), false },
		{ "infinite height", FVector(1000.0f, 2000.0f, Inf), false },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Ward->CoversLocation(Case.Location), Case.bCovered) << Case.Name;
	}

	// Even a cupboard without bounds covers no location that is not finite.
	Ward->Radius = Inf;
	Ward->HalfHeight = Inf;
	// In float arithmetic the square of 1e30 overflows to infinity, and the point must still count
	// as inside an infinite radius.
	EXPECT_TRUE(Ward->CoversLocation(FVector(1.0e30f, -1.0e30f, 1.0e30f)));
	// Infinity <= infinity is true, so comparing distances alone would accept this point; the
	// location itself has to be tested for being finite.
	EXPECT_FALSE(Ward->CoversLocation(FVector(Inf, 0.0f, 0.0f)));
	EXPECT_FALSE(Ward->CoversLocation(FVector(0.0f, -Inf, 0.0f)));
	EXPECT_FALSE(Ward->CoversLocation(FVector(0.0f, 0.0f, NaN)));
}

TEST_F(TavrinWardRules, AuthorizesAdminsListedPlayersAndOnlyOnABuildingItsOwnerAndTeam)
{
	// Both wards get the same list, so a difference between them can only come from the building
	// under the first.
	ATavrinWard* OnBuilding = PlaceWard();
	ATavrinWard* Loose = LooseWard(FVector(5000.0f, 0.0f, 0.0f));
	ASSERT_TRUE(OnBuilding && Loose);
	ASSERT_EQ(OnBuilding->GetBuilding(), Building);
	for (ATavrinWard* Ward : { OnBuilding, Loose })
	{
		Ward->Authorize(TEXT("Alice"));
		Ward->Authorize(TEXT("Ned[1]@x"));
	}
	// The number in a case's name is the rule it exercises: 1 admin, 2 listed id, 3 building
	// owner, 4 owner's team. Rules 3 and 4 need a building, so the loose ward refuses there. '['
	// is 0x5B and '{' is 0x7B, and '@' and '`' are also 0x20 apart, the same distance as between
	// upper and lower case letters; a comparison that merely ignored that bit would wrongly match
	// them.
	const struct
	{
		const char* Name;
		FTavrinBuilderId Who;
		bool bOnBuilding;
		bool bLoose;
	} Cases[] = {
		{ "1: an admin without id", Who(TEXT(""), -1, true), true, true },
		{ "2: listed, other case", Who(TEXT("aLICE")), true, true },
		{ "2: a longer id with the listed one as prefix", Who(TEXT("Alice2")), false, false },
		{ "2: only the first character differs", Who(TEXT("Blice")), false, false },
		{ "2: letters fold, brackets and signs do not", Who(TEXT("nED[1]@X")), true, true },
		{ "2: '{' is not '[' in another case, nor '`' '@'", Who(TEXT("Ned{1}`x")), false, false },
		{ "3: the building's owner, other case", Who(TEXT("OWNER")), true, false },
		{ "4: the owner's team", Who(TEXT("Stranger"), 3), true, false },
		{ "4: another team", Who(TEXT("Stranger"), 4), false, false },
		{ "a stranger", Who(TEXT("Stranger")), false, false },
		{ "no id, no team", Who(TEXT("")), false, false },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(OnBuilding->IsAuthorized(Case.Who), Case.bOnBuilding) << Case.Name;
		EXPECT_EQ(Loose->IsAuthorized(Case.Who), Case.bLoose) << Case.Name;
	}

	// An owner-less building without team: an empty id is no owner, and no team is no team.
	Building->SetOwnerInfo(TEXT(""), -1);
	// Plain equality would admit both ids here, since the empty id equals the empty owner and team
	// -1 equals team -1. Each rule has to rule out the "none" value before it compares.
	EXPECT_FALSE(OnBuilding->IsAuthorized(Who(TEXT(""))));
	EXPECT_FALSE(OnBuilding->IsAuthorized(Who(TEXT("Stranger"), -1)));
}

TEST_F(TavrinWardRules, TheListIgnoresCaseEmptyIdsAndDuplicatesAndEveryChangeAsksForAnUpdate)
{
	ATavrinWard* Ward = LooseWard();
	int32 Updates = FNetTestAccess::GetForceNetUpdateCount(Ward);
	// Reports whether the update count rose since the last call and moves the mark, so each call
	// looks only at the changes made after the previous one.
	auto Changed = [&]()
	{
		const int32 Now = FNetTestAccess::GetForceNetUpdateCount(Ward);
		const bool bRaised = Now > Updates;
		Updates = Now;
		return bRaised;
	};

	Ward->Authorize(TEXT("Alice"));
	EXPECT_TRUE(Changed());
	// The duplicate is dropped and the first spelling stays, which is why the list below still
	// reads "Alice".
	Ward->Authorize(TEXT("ALICE"));
	Ward->Authorize(TEXT(""));
	Ward->Authorize(TEXT("Bob"));
	EXPECT_TRUE(Changed());
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Bob") }));

	Ward->Deauthorize(TEXT("alice"));
	EXPECT_TRUE(Changed());
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Bob") }));
	Ward->ClearAuthorized();
	EXPECT_TRUE(Changed());
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());

	// Only a list read from a save can hold an id twice; taking it off removes every copy.
	TMap<FName, FString> State;
	// The saved list is one string with an id on each line. Reading it keeps repeated ids, so this
	// gives three entries, two of them for the same player.
	State.Add(TEXT("Authorized"), TEXT("Carol\ncarol\nDave"));
	Ward->ReadSaveState(State);
	Ward->Deauthorize(TEXT("CAROL"));
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Dave") }));
}

TEST_F(TavrinWardRules, ListActionsFollowTheRightsTheyNeed)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	const FTavrinBuilderId Stranger = Who(TEXT("Stranger"));
	const FTavrinBuilderId Owner = Who(TEXT("owner"));

	// Anyone may add himself by default; a player without id is answered Ok and nothing changes.
	EXPECT_EQ(Ward->PerformAction(Stranger, nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("")), nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Stranger") }));

	// A player can always take himself off.
	Ward->bAnyoneCanAuthorize = false;
	// Newcomers are shut out by now, which shows that leaving the list does not depend on the
	// right to join it.
	EXPECT_EQ(Ward->PerformAction(Stranger, nullptr, nullptr, ETavrinWardAction::Deauthorize, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());

	// Closed to newcomers: only someone the cupboard already admits adds himself.
	EXPECT_EQ(Ward->PerformAction(Stranger, nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::NoPermission);
	// Clearing needs a player the ward already admits, and the stranger has just taken himself
	// off.
	EXPECT_EQ(Ward->PerformAction(Stranger, nullptr, nullptr, ETavrinWardAction::ClearList, NAME_None, 0), ETavrinResult::NoPermission);
	// The owner gets in through the building although he is not listed, and the action then lists
	// him as well.
	EXPECT_EQ(Ward->PerformAction(Owner, nullptr, nullptr, ETavrinWardAction::Authorize, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("owner") }));
	Ward->Authorize(TEXT("Bob"));
	// Being listed is enough to clear the whole list, the owner's entry included.
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Bob")), nullptr, nullptr, ETavrinWardAction::ClearList, NAME_None, 0), ETavrinResult::Ok);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());
}

TEST_F(TavrinWardRules, AnActionOutsideTheListIsAnInvalidRequest)
{
	ATavrinWard* Ward = PlaceWard();
	Ward->AddStored(Wood, 5);
	// An enum class can hold any value of its underlying type, so PerformAction has to answer
	// numbers that name no action. The caller owns the building, so a lack of rights cannot be the
	// reason for the refusal.
	for (const uint8 Action : { uint8(7), uint8(100), uint8(255) })
	{
		EXPECT_EQ(Ward->PerformAction(Who(TEXT("owner")), nullptr, Inventory, ETavrinWardAction(Action), Wood, 5), ETavrinResult::InvalidRequest) << int32(Action);
	}
	EXPECT_EQ(Ward->GetStoredCount(Wood), 5);
	EXPECT_TRUE(Ward->GetAuthorizedIds().IsEmpty());
}

TEST_F(TavrinWardRules, ALockedLockShutsAListedPlayerOutOfEveryActionAndAdmitsItsOwnPlayers)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	Ward->Authorize(TEXT("Alice"));
	Ward->AddStored(Wood, 10);
	TMap<FName, float> Rates;
	Rates.Add(Wood, 1.0f);
	Ward->SetUpkeep(Rates, 1);
	// With 100 Wood in hand and 10 in stock, both a deposit and a withdrawal of 5 could succeed if
	// the lock let them through.
	Inventory->Counts.Add(Wood, 100);
	APawn* Alice = Player(TEXT("Alice"));
	APawn* Guest = Player(TEXT("Guest"));
	UTavrinUsableComponent* Usable = Ward->FindComponentByClass<UTavrinUsableComponent>();
	ASSERT_NE(Usable, nullptr);
	// Checks the namespace and key besides the words, because a prompt with the right text but
	// another key would lose its translation. The usable component has to give the same answer and
	// text as the ward.
	auto ExpectPrompt = [&](APawn* Pawn, bool bUsable, const TCHAR* Text, const TCHAR* Key)
	{
		FText Prompt;
		EXPECT_EQ(Ward->CanUse(Pawn, Prompt), bUsable) << Key;
		EXPECT_EQ(Prompt.ToString(), Text);
		EXPECT_EQ(FTextInspector::GetNamespace(Prompt).Get(TEXT("")), TEXT("Tavrin"));
		EXPECT_EQ(FTextInspector::GetKey(Prompt).Get(TEXT("")), Key);
		FText Offered;
		EXPECT_EQ(Usable->SorvaneGetInteraction(Pawn, Offered), bUsable) << "the other product's prompt is the cupboard's";
		EXPECT_EQ(Offered.ToString(), Text);
	};

	// A lock without a code shuts nobody out; its installer sets the code, which locks it, and
	// gives out a guest code.
	ATavrinCodeLock* Lock = FitLock(Ward);
	// The installer's id is set by hand, which makes Manager the player who may set the codes
	// below.
	Lock->Lock->InstallerId = TEXT("Manager");
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
	ExpectPrompt(Alice, true, TEXT("Open Cupboard"), TEXT("WardOpen"));
	// These three steps are fatal on failure, since the checks below need a locked lock with Guest
	// admitted to it.
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Manager")), ETavrinLockAction::SetCode, LockCode), ETavrinLockResult::Ok);
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Manager")), ETavrinLockAction::SetGuestCode, TEXT("0815")), ETavrinLockResult::Ok);
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Guest")), ETavrinLockAction::EnterCode, TEXT("0815")), ETavrinLockResult::Ok);

	// Alice is on the cupboard's list, not on the lock's.
	EXPECT_TRUE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
	ExpectPrompt(Alice, false, TEXT("Locked"), TEXT("WardLocked"));
	// The loop deliberately includes 7, which is no action. Without a lock that gives
	// InvalidRequest; NoPermission here shows that the lock is asked before the action is looked
	// at.
	for (int32 Action = 0; Action <= 7; ++Action)
	{
		EXPECT_EQ(Ward->PerformAction(Who(TEXT("Alice")), Alice, Inventory, ETavrinWardAction(Action), Wood, 5), ETavrinResult::NoPermission) << Action;
	}
	// Alice is listed, so a use that got through would take her off; her entry still being there
	// proves the refusal.
	Ward->Use(Alice);
	Usable->SorvaneInteract(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") })) << "use is shut out as well";
	EXPECT_EQ(Ward->GetStoredCount(Wood), 10);
	EXPECT_EQ(Inventory->CountOf(Wood), 100);
	// Stricter than comparing counts: the inventory was not even asked, so items were not taken
	// and then given back.
	EXPECT_TRUE(Inventory->RemoveRequests.IsEmpty());
	EXPECT_TRUE(Inventory->AddRequests.IsEmpty());

	// The lock's manager, its guest and admins pass it; then the cupboard's own rules apply: the
	// guest may deposit and add himself, but not take out until he is listed.
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT("manager"))));
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT(""), -1, true)));
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT("GUEST"))));
	ExpectPrompt(Guest, true, TEXT("Open Cupboard"), TEXT("WardOpen"));
	// Passing the lock does not replace the ward's own rules, and Guest is neither listed nor the
	// owner.
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Guest")), Guest, Inventory, ETavrinWardAction::Withdraw, Wood, 5), ETavrinResult::NoPermission);
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Guest")), Guest, Inventory, ETavrinWardAction::Deposit, Wood, 5), ETavrinResult::Ok);
	// Guest can add himself because newcomers are allowed by default, and the withdrawal after
	// this succeeds only through that entry.
	Usable->SorvaneInteract(Guest);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Guest") }));
	EXPECT_EQ(Ward->PerformAction(Who(TEXT("Guest")), Guest, Inventory, ETavrinWardAction::Withdraw, Wood, 5), ETavrinResult::Ok);

	// Open, the lock lets everyone through; locked again, it shuts Alice out again; a guest who
	// leaves it is shut out too.
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Manager")), ETavrinLockAction::Unlock), ETavrinLockResult::Ok);
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
	ExpectPrompt(Alice, true, TEXT("Open Cupboard"), TEXT("WardOpen"));
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Manager")), ETavrinLockAction::Lock), ETavrinLockResult::Ok);
	EXPECT_TRUE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
	// Leaving takes Guest off the lock's players but not off the ward's list, so he is shut out
	// although the ward would admit him.
	ASSERT_EQ(LockAction(Lock, Who(TEXT("Guest")), ETavrinLockAction::Leave), ETavrinLockResult::Ok);
	EXPECT_TRUE(Ward->IsBlockedByLock(Who(TEXT("Guest"))));
	ExpectPrompt(Guest, false, TEXT("Locked"), TEXT("WardLocked"));
	Usable->SorvaneInteract(Guest);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice"), TEXT("Guest") })) << "he cannot take himself off through it either";
}

TEST_F(TavrinWardRules, UseTogglesThePlayersOwnEntry)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	APawn* Alice = Player(TEXT("Alice"));
	APawn* Owner = Player(TEXT("OWNER"));
	APawn* Stranger = Player(TEXT("Stranger"));
	APawn* Nobody = Player(TEXT(""));

	Ward->Use(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("Alice") })) << "an unlisted player is added";
	// A second entry shows that Alice's next use removes only her own and does not clear the list.
	Ward->Authorize(TEXT("bob"));
	Ward->Use(Alice);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("bob") })) << "a listed player is removed";

	Ward->bAnyoneCanAuthorize = false;
	// Neither is admitted by any rule while newcomers are shut out, so use leaves the list alone
	// without an error.
	Ward->Use(Stranger);
	Ward->Use(Nobody);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("bob") }));
	// The owner rule ignores case, and the new entry takes the spelling of the pawn's id.
	Ward->Use(Owner);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("bob"), TEXT("OWNER") })) << "the building's owner adds himself";
	Ward->Use(Owner);
	EXPECT_EQ(Ward->GetAuthorizedIds(), TArray<FString>({ TEXT("bob") }));
}

// Use asks the reflected use rule, so a script subclass that refuses keeps the list as it is.
TEST_F(TavrinWardRules, AnswersTheFittedLocksComponentWhileTheLockExists)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	ASSERT_TRUE(Ward->GetClass()->ImplementsInterface(UTavrinLockable::StaticClass()));
	// The Execute_ form goes through the reflected function, the way to call an interface that a
	// script class may override.
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Ward), nullptr) << "nothing fitted";

	ATavrinCodeLock* Lock = FitLockedLock(Ward, {});
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Ward), Lock->Lock);
	// Alice is not among the lock's players, so a locked lock stops her.
	EXPECT_TRUE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
	// The native interface has to give the same component as the reflected call, so C++ callers
	// may use either.
	const ITavrinLockable* Lockable = Cast<ITavrinLockable>(Ward);
	ASSERT_NE(Lockable, nullptr);
	EXPECT_EQ(Lockable->TavrinGetLock(), Lock->Lock);

	// The ward must stop answering with the lock's component once its actor is destroyed; a lock
	// still counted after that would keep players out with nothing left to open.
	Lock->Destroy();
	EXPECT_EQ(ITavrinLockable::Execute_TavrinGetLock(Ward), nullptr) << "the lock is gone";
	EXPECT_FALSE(Ward->IsBlockedByLock(Who(TEXT("Alice"))));
}

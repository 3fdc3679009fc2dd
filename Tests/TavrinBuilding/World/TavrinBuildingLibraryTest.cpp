// The script library's texts and look-ups: the result texts keyed by their enumerators, the owner
// text's rows in their order, the lock an actor is guarded by and whether it shuts a pawn out.
#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "UObject/Class.h"
#include "Data/TavrinBuilding.h"
#include "Player/TavrinBuilderComponent.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "LibraryTestTypes.h"
#include "TavrinWardTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinWardTest;

namespace
{
	// Checks the result and owner texts by localization key and namespace as well as by wording,
	// and the lock look-ups by the component or answer they return. The text tests compare against
	// tables of expected rows. The lock tests spawn cupboards, plain actors and pawns in the
	// fixture's world, then ask the library about them. In the last test one lock is taken through
	// several states, so its steps depend on their order.
	FString KeyOf(const FText& Text)
	{
		const TOptional<FString> Key = FTextInspector::GetKey(Text);
		// A text without a key gives a readable placeholder, so the comparison fails with a clear
		// message and no unset optional is read.
		return Key.IsSet() ? Key.GetValue() : FString(TEXT("<no key>"));
	}

	FString NamespaceOf(const FText& Text)
	{
		const TOptional<FString> Namespace = FTextInspector::GetNamespace(Text);
		return Namespace.IsSet() ? Namespace.GetValue() : FString(TEXT("<no namespace>"));
	}

	// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
	class TavrinBuildingLibrary : public FWardTest
	{
	};
}

TEST(TavrinBuildingLibraryTexts, EveryResultIsKeyedByItsEnumeratorNameAndOthersAreEmpty)
{
	const UEnum* Results = StaticEnum<ETavrinResult>();
	ASSERT_NE(Results, nullptr);
	int32 Keyed = 0;
	// Goes through all 256 values of a byte, so numbers that name no result are covered too.
	for (int32 Value = 0; Value < 256; ++Value)
	{
		const ETavrinResult Result = static_cast<ETavrinResult>(Value);
		const FText Text = UTavrinBuildingSubsystem::GetResultText(Result);
		// The subsystem and the library must give the same text, also for the values that have
		// none.
		EXPECT_TRUE(Text.EqualTo(UTavrinBuildingLibrary::GetResultText(Result))) << Value;
		// Only 1 to 23 carry a text; 0 and everything from 24 up must come back empty.
		if (Value < 1 || Value > 23)
		{
			EXPECT_TRUE(Text.IsEmpty()) << Value;
			continue;
		}
		ASSERT_TRUE(Results->IsValidEnumValue(Value)) << Value;
		const FString Name = Results->GetNameStringByValue(Value);
		// The key is the enumerator's own name, so renaming one without its text's key fails here.
		EXPECT_EQ(KeyOf(Text), Name) << Value;
		EXPECT_EQ(NamespaceOf(Text), TEXT("Tavrin")) << Value;
		EXPECT_FALSE(Text.IsEmpty()) << *Name;
		++Keyed;
	}
	// A new result with a text, say value 24, fails the check for emptiness above until the limits
	// and this count are raised.
	EXPECT_EQ(Keyed, 23);
	EXPECT_EQ(UTavrinBuildingSubsystem::GetResultText(ETavrinResult::Blocked).ToString(), TEXT("Blocked"));
	EXPECT_EQ(UTavrinBuildingSubsystem::GetResultText(ETavrinResult::RecentlyDamaged).ToString(), TEXT("Recently damaged - wait a moment"));
	EXPECT_EQ(UTavrinBuildingSubsystem::GetResultText(ETavrinResult::InvalidRequest).ToString(), TEXT("Can't place here"));
}

TEST_F(TavrinBuildingLibrary, OwnerTextTakesTheFirstRowThatHolds)
{
	ATavrinBuilding* Unowned = World.SpawnBuilding(FVector(3000.0f, 0.0f, 0.0f));
	ASSERT_NE(Unowned, nullptr);
	// Team 3 is also the first viewer's team, so only the empty owner id can make this building
	// unowned.
	Unowned->SetOwnerInfo(FString(), 3);
	ATavrinBuilding* NoTeam = World.SpawnBuilding(FVector(6000.0f, 0.0f, 0.0f));
	ASSERT_NE(NoTeam, nullptr);
	// Owner and viewer both have -1 in the last row, and that match must not make them team mates.
	NoTeam->SetOwnerInfo(TEXT("Owner"), -1);
	// The rows follow the order of precedence: nobody, you, your team, another player. The owner
	// under team 7 still reads "Yours", so the id is enough without the team and is compared
	// without regard to case. Two empty ids are equal as well, yet the building stays unowned, so
	// an empty owner has to be caught before the ids are compared. Being an admin changes nothing
	// for a team mate.
	const struct
	{
		const char* Name;
		ATavrinBuilding* Target;
		FTavrinBuilderId Viewer;
		const TCHAR* Key;
		const TCHAR* Text;
	} Cases[] = {
		{ "no building", nullptr, Who(TEXT("Owner"), 3), TEXT("OwnerNobody"), TEXT("Unowned") },
		{ "an empty owner id, even for its team", Unowned, Who(TEXT("Owner"), 3), TEXT("OwnerNobody"), TEXT("Unowned") },
		{ "an empty owner id and an empty viewer", Unowned, Who(TEXT(""), -1), TEXT("OwnerNobody"), TEXT("Unowned") },
		{ "the owner in other letter case, of another team", Building, Who(TEXT("oWNER"), 7), TEXT("OwnerYou"), TEXT("Yours") },
		{ "a team mate", Building, Who(TEXT("Mate"), 3), TEXT("OwnerTeam"), TEXT("Your team") },
		{ "a team mate who is an admin", Building, Who(TEXT("Mate"), 3, true), TEXT("OwnerTeam"), TEXT("Your team") },
		{ "a stranger", Building, Who(TEXT("Stranger"), 4), TEXT("OwnerOther"), TEXT("Another player") },
		{ "an empty viewer", Building, Who(TEXT(""), -1), TEXT("OwnerOther"), TEXT("Another player") },
		{ "no team on either side", NoTeam, Who(TEXT("Stranger"), -1), TEXT("OwnerOther"), TEXT("Another player") },
	};
	for (const auto& Case : Cases)
	{
		const FText Text = UTavrinBuildingLibrary::GetOwnerText(Case.Target, Case.Viewer);
		// Key and wording are both checked, as a right wording under a wrong key would be
		// translated wrongly.
		EXPECT_EQ(KeyOf(Text), Case.Key) << Case.Name;
		EXPECT_EQ(NamespaceOf(Text), TEXT("Tavrin")) << Case.Name;
		EXPECT_EQ(Text.ToString(), Case.Text) << Case.Name;
	}
}

TEST_F(TavrinBuildingLibrary, FindLockAsksTheLockableInterfaceElseTheActorsOwnComponent)
{
	ATavrinWard* Guarded = PlaceWard();
	ATavrinWard* Bare = PlaceWard(FVector(1000.0f, 0.0f, 0.0f));
	ASSERT_TRUE(Guarded && Bare);
	ATavrinCodeLock* Fitted = FitLock(Guarded);
	// A lock component on a lockable actor is not its lock: the interface has the last word.
	UTavrinCodeLockComponent* Stray = NewObject<UTavrinCodeLockComponent>(Bare, FName(TEXT("StrayLock")));
	Stray->RegisterComponent();

	// A bare AActor does not implement the lockable interface, so here the search falls back to
	// the component the actor owns. Passing the actor as the outer is what makes it the owner.
	AActor* Chest = World.Get()->SpawnActor<AActor>();
	UTavrinCodeLockComponent* ChestLock = NewObject<UTavrinCodeLockComponent>(Chest, FName(TEXT("ChestLock")));
	ChestLock->RegisterComponent();
	AActor* Plain = World.Get()->SpawnActor<AActor>();

	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(Guarded), Fitted->Lock) << "through the cupboard's interface";
	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(Fitted), Fitted->Lock) << "a code lock answers its own";
	// Bare does own a lock component, the stray one, so null here shows that the interface's
	// answer is final and no fallback follows.
	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(Bare), nullptr);
	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(Chest), ChestLock);
	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(Plain), nullptr);
	EXPECT_EQ(UTavrinBuildingLibrary::FindLock(nullptr), nullptr);
}

TEST_F(TavrinBuildingLibrary, AnActorIsLockedForAPawnOnlyByALockedCodeThatDoesNotAdmitIt)
{
	ATavrinWard* Guarded = PlaceWard();
	ASSERT_NE(Guarded, nullptr);
	ATavrinCodeLock* Lock = FitLock(Guarded);
	APawn* Member = Player(TEXT("Member"));
	APawn* Guest = Player(TEXT("Guest"));
	APawn* Stranger = Player(TEXT("Stranger"));
	// A pawn with an empty id, which must be treated like no pawn at all.
	APawn* Nobody = Player(TEXT(""));
	APawn* Admin = World.Get()->SpawnActor<APawn>();
	UAdminBuilderComponent* AdminBuilder = NewObject<UAdminBuilderComponent>(Admin, FName(TEXT("Builder")));
	// The admin has the same id as the stranger, so any difference between their answers comes
	// from the admin flag alone.
	AdminBuilder->PlayerIdOverride = TEXT("Stranger");
	AdminBuilder->RegisterComponent();
	// Confirms the flag reaches the builder id; without it the admin column would prove nothing.
	ASSERT_TRUE(UTavrinBuilderComponent::GetBuilderIdForActor(Admin).bAdmin);
	AActor* Unguarded = World.Get()->SpawnActor<AActor>();

	// Puts the same questions to the lock in its current state, one expected answer for each pawn.
	// The missing pawn shares the column of the empty id, and an actor without a lock or a null
	// actor is never locked, whatever the state.
	const auto Row = [&](const char* State, bool bMember, bool bGuest, bool bStranger, bool bNobody, bool bAdmin)
	{
		SCOPED_TRACE(State);
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, Member), bMember);
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, Guest), bGuest);
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, Stranger), bStranger);
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, Nobody), bNobody);
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, nullptr), bNobody) << "no pawn";
		EXPECT_EQ(UTavrinBuildingLibrary::IsActorLockedFor(Guarded, Admin), bAdmin);
		EXPECT_FALSE(UTavrinBuildingLibrary::IsActorLockedFor(Unguarded, Stranger));
		EXPECT_FALSE(UTavrinBuildingLibrary::IsActorLockedFor(nullptr, Stranger));
	};

	// The flag without a code shuts nobody out.
	Lock->Lock->bLocked = true;
	Row("locked without a code", false, false, false, false, false);
	Lock->Lock->SetCodeDirect(LockCode);
	// Both ids are stored in another letter case than the pawns carry, "member" for "Member" and
	// "GUEST" for "Guest", so admission must ignore case.
	Lock->Lock->AuthorizedIds.Add(TEXT("member"));
	Lock->Lock->GuestIds.Add(TEXT("GUEST"));
	ASSERT_TRUE(Lock->Lock->IsLocked());
	Row("locked with a code", false, false, true, true, false);
	// The code and the id lists stay as they are; clearing the flag alone lets the stranger and
	// the empty id through.
	Lock->Lock->bLocked = false;
	Row("a code, unlocked", false, false, false, false, false);
}

// Who may damage which building: the four raid rules over every kind of attacker, and a project's
// own rule, asked on its class default object through the script-overridable event.
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Data/TavrinBuilding.h"
#include "World/TavrinRaidRules.h"
#include "TavrinDamageTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinDamageTest;

namespace
{
	// Adds nothing to FDamageTest; the derived class only gives these tests their own suite name.
	// World, Building, Settings, Subsystem and the helpers Attacker, Add and Apply are reached
	// through it.
	class TavrinRaidRules : public FDamageTest
	{
	};
}

// Runs each attacker and building pair under all four rules, and asks twice: CanDamage directly,
// then a real blow through Apply. Both answers must agree with the table.
TEST_F(TavrinRaidRules, EachRuleDecidesForEveryKindOfAttacker)
{
	ATavrinBuilding* Ownerless = World.Get()->SpawnActor<AHitRecordingBuilding>(FVector(5000.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
	ASSERT_NE(Ownerless, nullptr);
	// An empty owner and team -1 are also what "no owner" and "no team" look like on the player's
	// side. The Teamless rows check that -1 against -1 does not count as being in the same team.
	Ownerless->SetOwnerInfo(FString(), -1);
	APlayerController* OwnerInOtherCase = Attacker(TEXT("oWNER"), 9);
	APlayerController* TeamMate = Attacker(TEXT("Mate"), 3);
	APlayerController* Stranger = Attacker(TEXT("Stranger"), 4);
	// Same id and team as Stranger, so the last argument alone explains why OwnerAndTeamOnly lets
	// this one through.
	APlayerController* Admin = Attacker(TEXT("Stranger"), 4, true);
	APlayerController* Teamless = Attacker(TEXT("Teamless"), -1);
	const struct
	{
		const char* Name;
		ATavrinBuilding* Target;
		AController* By;
		// Always, Never, OwnerAndTeamOnly, Custom without a class.
		bool bAllowed[4];
	} Cases[] = {
		{ "no attacker", Building, nullptr, { true, true, true, true } },
		{ "the owner in other letter case", Building, OwnerInOtherCase, { true, false, true, true } },
		{ "a team mate", Building, TeamMate, { true, false, true, true } },
		{ "a stranger", Building, Stranger, { true, false, false, true } },
		{ "an admin", Building, Admin, { true, false, true, true } },
		{ "an owner-less building of team -1, a player of no team", Ownerless, Teamless, { true, false, false, true } },
		{ "an owner-less building of team -1, an admin", Ownerless, Admin, { true, false, true, true } },
		{ "an owner-less building of team -1, no attacker", Ownerless, nullptr, { true, true, true, true } },
	};
	// The order has to match the columns of bAllowed, because RuleIndex picks from both arrays.
	const ETavrinRaidRule Rules[] = { ETavrinRaidRule::Always, ETavrinRaidRule::Never, ETavrinRaidRule::OwnerAndTeamOnly, ETavrinRaidRule::Custom };
	// With no class set, the Custom column tests the fallback, which allows everyone.
	Settings->RaidRulesClass = nullptr;
	for (int32 RuleIndex = 0; RuleIndex < 4; ++RuleIndex)
	{
		Settings->RaidRule = Rules[RuleIndex];
		for (const auto& Case : Cases)
		{
			const FString Trace = StaticEnum<ETavrinRaidRule>()->GetNameStringByValue(static_cast<int64>(Rules[RuleIndex])) + TEXT(": ") + Case.Name;
			SCOPED_TRACE(*Trace);
			const bool bAllowed = Case.bAllowed[RuleIndex];
			EXPECT_EQ(Subsystem->CanDamage(Case.Target, 1, Case.By, NAME_None), bAllowed);

			// The funnel answers the rule: a refused blow takes nothing off and sends no hit.
			const int32 Id = Add(Case.Target, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
			AHitRecordingBuilding* Recording = Cast<AHitRecordingBuilding>(Case.Target);
			// The two buildings are shared by all the cases, so hits left from an earlier pass
			// would spoil the count below.
			Recording->Hits.Reset();
			ETavrinResult Result;
			const float Dealt = Apply(Case.Target, Id, 10.0f, Result, Case.By);
			EXPECT_EQ(Result, bAllowed ? ETavrinResult::Ok : ETavrinResult::RaidingDisabled);
			EXPECT_EQ(Dealt, bAllowed ? 10.0f : 0.0f);
			// The piece is new in each pass and starts at 1000, so an allowed blow of 10 leaves
			// 990 and a refused one leaves it untouched.
			EXPECT_EQ(Case.Target->FindPiece(Id)->Health, bAllowed ? 990.0f : 1000.0f);
			EXPECT_EQ(Recording->Hits.Num(), bAllowed ? 1 : 0);
			// Clears the spot, since the next pass adds its piece to the building at the same
			// place.
			Case.Target->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		}
	}
	Settings->RaidRule = ETavrinRaidRule::OwnerAndTeamOnly;
	EXPECT_FALSE(Subsystem->CanDamage(nullptr, 1, Admin, NAME_None)) << "no building, even for an admin";
	// A missing attacker is accepted even where the building is missing too, while the line above
	// refuses the same null building to an admin.
	EXPECT_TRUE(Subsystem->CanDamage(nullptr, 1, nullptr, NAME_None)) << "no attacker";
}

// Follows one blow on a lock that redirects to the wall behind it, first with no usable rule class
// and then with a recording one, to see what the rule is asked and when.
TEST_F(TavrinRaidRules, ACustomRuleIsAskedOnItsClassDefaultObjectAboutTheRedirectedPiece)
{
	UTavrinPieceDefinition* LockPiece = Definition(TEXT("PD_DamageRedirect"), { FTierSetup() }, FVector(5.0f, 5.0f, 5.0f));
	LockPiece->ActorClass = ARedirectingPieceActor::StaticClass();
	const int32 Guarded = Add(Building, WallPiece, FVector(0.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 Fitted = Add(Building, LockPiece, FVector(60.0f, 0.0f, 50.0f), 0.0f, 0, 0, -1.0f, true);
	ARedirectingPieceActor* LockActor = Cast<ARedirectingPieceActor>(Building->GetPieceActor(Fitted));
	ASSERT_NE(LockActor, nullptr);
	LockActor->RedirectTo = Guarded;
	APlayerController* Stranger = Attacker(TEXT("Stranger"), 4);
	// The recording object is shared state: bAnswer set here is what the rule replies, and Asked
	// collects each question put to it.
	URecordingRaidRules* Rules = FDamageSettingsScope::Rules();
	Settings->RaidRule = ETavrinRaidRule::Custom;

	// Without a usable class every attacker may damage, and no rule is asked.
	ETavrinResult Result;
	for (UClass* Class : { static_cast<UClass*>(nullptr), AActor::StaticClass() })
	{
		Settings->RaidRulesClass = Class;
		// The prepared answer is a refusal, so a blow that still lands shows that the rule was not
		// consulted.
		Rules->bAnswer = false;
		EXPECT_EQ(Apply(Building, Fitted, 10.0f, Result, Stranger, FName(TEXT("Axe"))), 10.0f) << (Class ? "a foreign class" : "no class");
		EXPECT_EQ(Result, ETavrinResult::Ok);
	}
	EXPECT_EQ(Rules->Asked.Num(), 0);
	const float HealthBefore = Building->FindPiece(Guarded)->Health;
	// Two loop passes of 10 each took the guarded wall from 1000 to 980.
	EXPECT_EQ(HealthBefore, 980.0f) << "the blows on the lock went to the piece it guards";

	Settings->RaidRulesClass = URecordingRaidRules::StaticClass();
	Building->Hits.Reset();
	// bAnswer is still false from the loop; the only change is the class, which now makes that
	// answer count.
	EXPECT_EQ(Apply(Building, Fitted, 10.0f, Result, Stranger, FName(TEXT("Tool.Axe"))), 0.0f);
	EXPECT_EQ(Result, ETavrinResult::RaidingDisabled);
	EXPECT_EQ(Building->FindPiece(Guarded)->Health, HealthBefore);
	EXPECT_EQ(Building->Hits.Num(), 0);
	ASSERT_EQ(Rules->Asked.Num(), 1);
	EXPECT_EQ(Rules->Asked[0].Rules, Rules) << "the class default object, no instance";
	EXPECT_EQ(Rules->Asked[0].Building, Building);
	// The blow named Fitted, yet the rule hears of Guarded, so the redirect is resolved before the
	// rule is asked.
	EXPECT_EQ(Rules->Asked[0].PieceId, Guarded) << "the redirected id";
	EXPECT_EQ(Rules->Asked[0].Attacker, Stranger);
	EXPECT_EQ(Rules->Asked[0].ToolTag, FName(TEXT("Tool.Axe"))) << "the tag as the blow named it";

	// Damage without an instigator is never put to the rule.
	EXPECT_EQ(Apply(Building, Fitted, 10.0f, Result), 10.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	// The count stays at 1 and the blow lands although bAnswer is still false, so the missing
	// attacker was settled before the rule.
	EXPECT_EQ(Rules->Asked.Num(), 1);

	Rules->bAnswer = true;
	EXPECT_EQ(Apply(Building, Fitted, 10.0f, Result, Stranger), 10.0f);
	EXPECT_EQ(Result, ETavrinResult::Ok);
	EXPECT_EQ(Rules->Asked.Num(), 2);

	// The event itself, as scripts call it: the native override answers.
	Rules->bAnswer = false;
	EXPECT_FALSE(Rules->CanDamage(Building, Guarded, Stranger, NAME_None));
	EXPECT_TRUE(GetDefault<UTavrinRaidRules>()->CanDamage(Building, Guarded, Stranger, NAME_None)) << "the base rule allows";
}

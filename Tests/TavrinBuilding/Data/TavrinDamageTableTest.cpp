// The damage table's choice of rule (tag before class, earliest first, derived damage types), its
// per-tier multipliers, tag normalisation, and the tool damage types that carry the tags.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/PropertyFactory.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "GameFramework/DamageType.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinToolDamageType.h"

#include <gtest/gtest.h>

namespace
{
	// Leaves the rule's DamageType at its default, so such a rule can be chosen by tag alone. The
	// tag is stored exactly as given, which lets a case put a prefixed tag such as Tool.Axe into
	// the rule itself.
	FTavrinToolDamageRule TagRule(const TCHAR* Tag, float Default, TMap<FName, float> Tiers = {})
	{
		FTavrinToolDamageRule Rule;
		Rule.ToolTag = FName(Tag);
		Rule.DefaultMultiplier = Default;
		Rule.TierMultipliers = MoveTemp(Tiers);
		return Rule;
	}

	// The counterpart of TagRule: ToolTag and TierMultipliers keep their defaults, so the rule can
	// be chosen by damage class alone and gives one multiplier for every tier.
	FTavrinToolDamageRule ClassRule(UClass* DamageType, float Default)
	{
		FTavrinToolDamageRule Rule;
		Rule.DamageType = DamageType;
		Rule.DefaultMultiplier = Default;
		return Rule;
	}

	// UnknownToolMultiplier keeps its default of 1.0 here, which is why cases where no rule
	// applies expect exactly 1.0.
	UTavrinDamageTable* MakeTable(TArray<FTavrinToolDamageRule> Rules)
	{
		UTavrinDamageTable* Table = NewObject<UTavrinDamageTable>();
		Table->Rules = MoveTemp(Rules);
		return Table;
	}

	const FName Stone(TEXT("Stone"));
	const FName Wood(TEXT("Wood"));
}

// The cut is at the last dot, so A.B.Axe gives Axe and not B.Axe. Axe. has nothing after its dot
// and gives None. FName equality ignores case, so these comparisons would not notice a change of
// letter case.
TEST(TavrinDamageTable, NormalisesTagsToTheTextAfterTheLastDot)
{
	const struct
	{
		const TCHAR* Tag;
		const TCHAR* Normalised;
	} Cases[] = {
		{ TEXT("Axe"), TEXT("Axe") },
		{ TEXT("Tool.Axe"), TEXT("Axe") },
		{ TEXT("A.B.Axe"), TEXT("Axe") },
		{ TEXT(".Axe"), TEXT("Axe") },
		{ TEXT("Axe."), TEXT("None") },
		{ TEXT("None"), TEXT("None") },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(UTavrinDamageTable::NormalizeToolTag(FName(Case.Tag)), FName(Case.Normalised)) << Case.Tag;
	}
}

TEST(TavrinDamageTable, PicksTagRulesBeforeClassRulesAndEarliestWithinEach)
{
	UClass* Axe = UTavrinDamageType_Axe::StaticClass();
	UClass* Tool = UTavrinToolDamageType::StaticClass();
	UClass* Base = UDamageType::StaticClass();
	// One lookup: the rules in table order, then the three arguments of GetMultiplier. A null
	// DamageType stands for a hit that brings no damage class.
	struct FMultiplierCase
	{
		const TCHAR* Name;
		TArray<FTavrinToolDamageRule> Rules;
		const TCHAR* Tag;
		UClass* DamageType;
		FName TierId;
		float Expected;
	};
	// Rules that compete within a row have different multipliers, so the result tells which one
	// was chosen. In the first row Tool.Axe is cut to Axe; both rules fit the hit, and 3.0 rather
	// than 2.0 shows that the tag match wins although the class rule stands earlier. The None rows
	// guard against two missing tags counting as a match, which would let an untagged rule catch
	// every untagged hit.
	const FMultiplierCase Cases[] = {
		{ TEXT("tag beats an earlier class rule"), { ClassRule(Axe, 2.0f), TagRule(TEXT("Axe"), 3.0f) }, TEXT("Tool.Axe"), Axe, Wood, 3.0f },
		{ TEXT("no tag falls to the class rule"), { ClassRule(Axe, 2.0f), TagRule(TEXT("Axe"), 3.0f) }, TEXT("None"), Axe, Wood, 2.0f },
		{ TEXT("rule tag with prefix"), { TagRule(TEXT("Tool.Axe"), 4.0f) }, TEXT("Axe"), nullptr, Wood, 4.0f },
		{ TEXT("tags ignore case"), { TagRule(TEXT("axe"), 4.0f) }, TEXT("Tool.AXE"), nullptr, Wood, 4.0f },
		{ TEXT("first tag rule wins"), { TagRule(TEXT("Axe"), 5.0f), TagRule(TEXT("Tool.Axe"), 6.0f) }, TEXT("Axe"), nullptr, Wood, 5.0f },
		{ TEXT("base class rule covers subclasses"), { ClassRule(Tool, 7.0f) }, TEXT("Hands"), Axe, Wood, 7.0f },
		{ TEXT("first class rule wins"), { ClassRule(Base, 8.0f), ClassRule(Axe, 9.0f) }, TEXT("None"), Axe, Wood, 8.0f },
		{ TEXT("subclass rule skips its base"), { ClassRule(Axe, 9.0f) }, TEXT("None"), Tool, Wood, 1.0f },
		{ TEXT("no damage type, no class match"), { ClassRule(Base, 8.0f) }, TEXT("None"), nullptr, Wood, 1.0f },
		{ TEXT("a None rule tag never matches by tag"), { TagRule(TEXT("None"), 8.0f) }, TEXT("None"), nullptr, Wood, 1.0f },
		{ TEXT("dotted-away tag matches nothing"), { TagRule(TEXT("Axe."), 8.0f) }, TEXT("Tool."), nullptr, Wood, 1.0f },
		{ TEXT("tier entry"), { TagRule(TEXT("Axe"), 3.0f, { { Stone, 0.25f } }) }, TEXT("Axe"), nullptr, Stone, 0.25f },
		{ TEXT("tier ids ignore case"), { TagRule(TEXT("Axe"), 3.0f, { { Stone, 0.25f } }) }, TEXT("Axe"), nullptr, FName(TEXT("STONE")), 0.25f },
		{ TEXT("other tier takes the default"), { TagRule(TEXT("Axe"), 3.0f, { { Stone, 0.25f } }) }, TEXT("Axe"), nullptr, Wood, 3.0f },
		{ TEXT("tier keys are not normalised"), { TagRule(TEXT("Axe"), 3.0f, { { FName(TEXT("Tier.Stone")), 0.25f } }) }, TEXT("Axe"), nullptr, Stone, 3.0f },
		{ TEXT("empty table"), {}, TEXT("Axe"), Axe, Wood, 1.0f },
	};
	for (const FMultiplierCase& Case : Cases)
	{
		// Case.Rules is const, so it is copied into MakeTable's parameter and only that copy is
		// moved from. Each row gets a fresh table.
		const UTavrinDamageTable* Table = MakeTable(Case.Rules);
		EXPECT_FLOAT_EQ(Table->GetMultiplier(FName(Case.Tag), Case.DamageType, Case.TierId), Case.Expected) << Case.Name;
	}
}

TEST(TavrinDamageTable, UnknownToolMultiplierAppliesWhenNoRuleMatches)
{
	UTavrinDamageTable* Table = MakeTable({ TagRule(TEXT("Hands"), 0.1f) });
	Table->UnknownToolMultiplier = 0.5f;
	// Neither the tag nor the class fits the Hands rule, so the fallback is returned.
	EXPECT_FLOAT_EQ(Table->GetMultiplier(FName(TEXT("Axe")), UTavrinDamageType_Axe::StaticClass(), Wood), 0.5f);
	// A matching rule replaces the fallback and is not scaled by it: 0.1, not 0.1 * 0.5 = 0.05.
	EXPECT_FLOAT_EQ(Table->GetMultiplier(FName(TEXT("Tool.Hands")), nullptr, Wood), 0.1f);
}

TEST(TavrinDamageTable, HasToolRuleLooksAtTagsOnly)
{
	// The second and third rules are decoys: neither a rule tagged None nor a class rule may make
	// the query for None, or for Axe. which normalises to None, come out true.
	const UTavrinDamageTable* Table = MakeTable({ TagRule(TEXT("Tool.Axe"), 2.0f), TagRule(TEXT("None"), 2.0f), ClassRule(UTavrinDamageType_Axe::StaticClass(), 2.0f) });
	const struct
	{
		const TCHAR* Tag;
		bool bExpected;
	} Cases[] = {
		{ TEXT("Axe"), true },
		{ TEXT("Weapon.axe"), true },
		{ TEXT("Hands"), false },
		{ TEXT("None"), false },
		{ TEXT("Axe."), false },
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Table->HasToolRule(FName(Case.Tag)), Case.bExpected) << Case.Tag;
	}
	EXPECT_FALSE(MakeTable({})->HasToolRule(FName(TEXT("Axe"))));
}

TEST(TavrinDamageTable, ReflectsRulesAndDefaults)
{
	const UScriptStruct* Rule = FTavrinToolDamageRule::StaticStruct();
	// ToolTag, DamageType, the map with its key and value, DefaultMultiplier.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(Rule).Num(), 6);
	const FClassProperty* DamageType = CastField<FClassProperty>(Rule->FindPropertyByName(TEXT("DamageType")));
	// CastField gives null for a property of another kind as well as for a missing one, so this
	// covers both the name and the type.
	ASSERT_NE(DamageType, nullptr);
	EXPECT_EQ(DamageType->MetaClass, UDamageType::StaticClass());
	EXPECT_EQ(FTavrinToolDamageRule().DefaultMultiplier, 1.0f);

	// The object is given a name because the primary asset name checked below is expected to equal
	// it.
	const UTavrinDamageTable* Table = NewObject<UTavrinDamageTable>(GetTransientPackage(), UTavrinDamageTable::StaticClass(), TEXT("DT_Test"));
	EXPECT_EQ(Table->UnknownToolMultiplier, 1.0f);
	EXPECT_EQ(Table->GetPrimaryAssetId().PrimaryAssetName, FName(TEXT("DT_Test")));
	for (const TCHAR* Function : { TEXT("GetMultiplier"), TEXT("HasToolRule") })
	{
		const UFunction* Found = UTavrinDamageTable::StaticClass()->FindFunctionByName(Function);
		ASSERT_NE(Found, nullptr) << Function;
		// HasAllFunctionFlags needs both flags at once; a function that is only const or only pure
		// fails.
		EXPECT_TRUE(Found->HasAllFunctionFlags(EFunctionFlags(FUNC_BlueprintPure | FUNC_Const))) << Function;
	}
}

TEST(TavrinToolDamageType, AxeCarriesItsTagOnTheDefaultObject)
{
	EXPECT_TRUE(UTavrinDamageType_Axe::StaticClass()->IsChildOf(UTavrinToolDamageType::StaticClass()));
	EXPECT_TRUE(UTavrinToolDamageType::StaticClass()->IsChildOf(UDamageType::StaticClass()));
	EXPECT_TRUE(UTavrinToolDamageType::StaticClass()->HasAnyClassFlags(CLASS_Const));
	// The tag is read from the class default object because GetMultiplier receives a damage class,
	// not an instance.
	EXPECT_EQ(GetDefault<UTavrinDamageType_Axe>()->ToolTag, FName(TEXT("Axe")));
	// The shared base has no tag of its own, so a subclass has to set one to be told apart by tag.
	EXPECT_TRUE(GetDefault<UTavrinToolDamageType>()->ToolTag.IsNone());
}

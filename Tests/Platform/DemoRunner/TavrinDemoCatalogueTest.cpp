// The demonstration's catalogue print: categories in wheel order with their pieces, every tier
// with health and cost, and the damage table's rules, from sets built in memory.
#include "CoreMinimal.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinToolDamageType.h"
#include "TavrinDemoCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	UTavrinPieceDefinition* MakePiece(const TCHAR* Id, const TCHAR* Name, const TCHAR* Category, TArray<FTavrinTier> Tiers)
	{
		UTavrinPieceDefinition* Piece = NewObject<UTavrinPieceDefinition>();
		Piece->PieceId = FName(Id);
		Piece->DisplayName = FText::FromString(Name);
		Piece->Category = FName(Category);
		Piece->Tiers = MoveTemp(Tiers);
		return Piece;
	}

	// Name becomes both id and label, so a tier made as "Stone" matches a damage rule's multiplier
	// keyed "Stone".
	FTavrinTier MakeTier(const TCHAR* Name, float Health, TArray<FTavrinItemCost> Cost)
	{
		FTavrinTier Tier;
		Tier.TierId = FName(Name);
		Tier.DisplayName = FText::FromString(Name);
		Tier.MaxHealth = Health;
		Tier.Cost = MoveTemp(Cost);
		return Tier;
	}

	FTavrinItemCost Item(const TCHAR* Id, int32 Count)
	{
		FTavrinItemCost Cost;
		Cost.ItemId = FName(Id);
		Cost.Count = Count;
		return Cost;
	}

	// Each fragment must appear after the one before it.
	void ExpectInOrder(const FString& Text, const TArray<const TCHAR*>& Fragments)
	{
		const std::string Haystack(*Text);
		size_t Position = 0;
		for (const TCHAR* Fragment : Fragments)
		{
			const size_t Found = Haystack.find(Fragment, Position);
			// A failed ASSERT returns from this helper only; the calling test carries on.
			ASSERT_NE(Found, std::string::npos) << "missing or out of order: " << Fragment << "\n" << Haystack;
			// Moving one past the start of the match, not past its end, lets the next fragment
			// overlap this one but never match at the same place. A hit at 10 makes the next
			// search start at 11.
			Position = Found + 1;
		}
	}
}

TEST(TavrinDemoCatalogue, ListsCategoriesPiecesTiersAndDamageRules)
{
	UTavrinPieceSet* Set = NewObject<UTavrinPieceSet>();
	Set->DisplayName = FText::FromString(TEXT("Test Set"));
	// The reference points into the array, so finish filling it before adding another category,
	// which could move the storage.
	FTavrinCategory& Walls = Set->Categories.AddDefaulted_GetRef();
	Walls.Id = FName(TEXT("Walls"));
	Walls.DisplayName = FText::FromString(TEXT("Stone and Wood Walls"));
	// Floor comes first here but is expected last: its category "Floors" is not declared in the
	// set, so it follows the declared Walls and is headed by its bare id. That also makes the
	// count 2 categories.
	Set->Pieces = {
		MakePiece(TEXT("Floor"), TEXT("Floor / Ceiling"), TEXT("Floors"), { MakeTier(TEXT("Wood"), 250.0f, { Item(TEXT("Wood"), 200) }) }),
		MakePiece(TEXT("Wall"), TEXT("Wall"), TEXT("Walls"), { MakeTier(TEXT("Wood"), 250.0f, { Item(TEXT("Wood"), 200) }),
			MakeTier(TEXT("Stone"), 500.0f, { Item(TEXT("Stone"), 300), Item(TEXT("Wood"), 20) }) }),
		MakePiece(TEXT("Gift"), TEXT("Gift"), TEXT("Walls"), { MakeTier(TEXT("Wood"), 10.0f, {}) }),
	};

	// The explicit name matters because the printed heading contains it.
	UTavrinDamageTable* Table = NewObject<UTavrinDamageTable>(GetTransientPackage(), UTavrinDamageTable::StaticClass(), TEXT("DT_Test_Catalogue"));
	FTavrinToolDamageRule& Axe = Table->Rules.AddDefaulted_GetRef();
	Axe.ToolTag = FName(TEXT("Axe"));
	// Reflected class names drop the U prefix, hence TavrinDemageType_Axe in the expected text.
	Axe.DamageType = UTavrinDamageType_Axe::StaticClass();
	// Only Stone has its own entry, so 0.2 prints as x0.20 and the 0.5 default covers the other
	// tiers as x0.50.
	Axe.TierMultipliers.Add(FName(TEXT("Stone")), 0.2f);
	Axe.DefaultMultiplier = 0.5f;
	Table->UnknownToolMultiplier = 0.75f;

	const FString Text = TavrinDemoCatalogue::Describe(Set, Table);
	ExpectInOrder(Text, { TEXT("Piece set \"Test Set\": 3 pieces in 2 categories"),
		TEXT("Stone and Wood Walls"), TEXT("Wall (Wall)"), TEXT("Wood"), TEXT("250 hp"), TEXT("costs 200 Wood"),
		TEXT("Stone"), TEXT("500 hp"), TEXT("costs 300 Stone + 20 Wood"), TEXT("Gift (Gift)"), TEXT("costs free"),
		TEXT("Floors"), TEXT("Floor / Ceiling (Floor)"),
		TEXT("Damage table DT_Test_Catalogue (tools without a rule: x0.75)"), TEXT("Axe / TavrinDamageType_Axe: Stone x0.20, other tiers x0.50") });
}

TEST(TavrinDemoCatalogue, SaysWhenThereIsNothingToShow)
{
	// Null is accepted for both arguments, and each gets its own line, the set's before the
	// table's.
	const FString Text = TavrinDemoCatalogue::Describe(nullptr, nullptr);
	ExpectInOrder(Text, { TEXT("No piece set"), TEXT("No damage table") });
}

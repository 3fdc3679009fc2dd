// The shared name constants: data assets, the wheel and another product's inventory are matched by
// these exact spellings.
#include "CoreMinimal.h"
#include "Data/TavrinNames.h"

#include <gtest/gtest.h>

TEST(TavrinNames, SpellingsMatchTheirLiterals)
{
	struct FNameCase
	{
		const FName& Constant;
		const TCHAR* Literal;
	};
	const FNameCase Cases[] = {
		{ TavrinNames::Center, TEXT("Center") },
		{ TavrinNames::Corner, TEXT("Corner") },
		{ TavrinNames::Doorway, TEXT("Doorway") },
		{ TavrinNames::FloorEdge, TEXT("FloorEdge") },
		{ TavrinNames::FoundationEdge, TEXT("FoundationEdge") },
		{ TavrinNames::LockSlot, TEXT("LockSlot") },
		{ TavrinNames::PillarTop, TEXT("PillarTop") },
		{ TavrinNames::RoofLeft, TEXT("RoofLeft") },
		{ TavrinNames::RoofRight, TEXT("RoofRight") },
		{ TavrinNames::RoofTop, TEXT("RoofTop") },
		{ TavrinNames::WallTop, TEXT("WallTop") },
		{ TavrinNames::ToolsCategory, TEXT("__Tools") },
		{ TavrinNames::AddItemById, TEXT("AddItemById") },
		{ TavrinNames::GetItemCountById, TEXT("GetItemCountById") },
		{ TavrinNames::RemoveItemById, TEXT("RemoveItemById") },
	};
	for (const FNameCase& Case : Cases)
	{
		// Names compare ignoring case, so the spelling itself is checked as a string.
		EXPECT_STREQ(*Case.Constant.ToString(), Case.Literal);
	}
}

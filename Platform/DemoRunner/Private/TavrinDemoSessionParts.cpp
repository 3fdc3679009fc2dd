/*
 * Turns a character's resources and a location into short log text, and works out from the
 * builder's piece set and wheel items which two slots lead to a piece.
 */
#include "TavrinDemoSessionParts.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinBuilderComponent.h"
#include "Player/TavrinExampleCharacter.h"
#include "Player/TavrinResourceComponent.h"
#include "UI/TavrinWheelItem.h"

// Character and its Resources must not be null; neither is checked here.
FString TavrinDemoSessionParts::Holdings(const ATavrinExampleCharacter* Character)
{
	FString Text;
	for (const FTavrinItemCost& Line : Character->Resources->GetResources())
	{
		Text += FString::Printf(TEXT("%s%s %d"), Text.IsEmpty() ? TEXT("") : TEXT(", "), *Line.ItemId.ToString(), Line.Count);
	}
	return Text.IsEmpty() ? FString(TEXT("nothing")) : Text;
}

FString TavrinDemoSessionParts::Flat(const FVector& Location)
{
	return FString::Printf(TEXT("(%.0f, %.0f)"), Location.X, Location.Y);
}

bool TavrinDemoSessionParts::FindWheelPick(const UTavrinBuilderComponent* Builder, const UTavrinPieceDefinition* Piece, FTavrinDemoWheelPick& OutPick)
{
	// Cleared first, so an early return leaves no slots from a previous search.
	OutPick = FTavrinDemoWheelPick();
	const UTavrinPieceSet* Set = Builder ? Builder->GetPieceSet() : nullptr;
	if (!Set || !Piece)
	{
		return false;
	}
	const TArray<FTavrinWheelItem> Categories = Builder->GetWheelItems();
	// The index counts entries of other kinds too, matching CategoryCount, which covers the whole
	// ring.
	OutPick.CategorySlot = Categories.IndexOfByPredicate([Piece](const FTavrinWheelItem& Item) { return Item.Kind == ETavrinWheelItemKind::Category && Item.Id == Piece->Category; });
	OutPick.CategoryCount = Categories.Num();
	// The category's ring keeps a slot for Back half-way round, so the pieces past it move one on.
	const TArray<UTavrinPieceDefinition*> InCategory = Set->GetPiecesInCategory(Piece->Category);
	const int32 Index = InCategory.IndexOfByKey(Piece);
	// With 4 pieces Back takes slot 2: pieces 0 and 1 stay, 2 and 3 move to 3 and 4, of 5 slots.
	const int32 BackSlot = (InCategory.Num() + 1) / 2;
	OutPick.PieceSlot = Index == INDEX_NONE ? INDEX_NONE : (Index < BackSlot ? Index : Index + 1);
	OutPick.PieceCount = InCategory.Num() + 1;
	return OutPick.CategorySlot != INDEX_NONE && OutPick.PieceSlot != INDEX_NONE;
}

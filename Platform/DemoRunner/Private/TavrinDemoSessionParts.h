// Small pieces the session's stages share: how they write what a player holds and where it stands.
#pragma once

#include "CoreMinimal.h"

class ATavrinExampleCharacter;
class UTavrinBuilderComponent;
class UTavrinPieceDefinition;

namespace TavrinDemoSessionParts
{
	/** "Wood 600, Stone 300": what the server holds for the player, in its order; "nothing" when empty. */
	FString Holdings(const ATavrinExampleCharacter* Character);

	/** "(x, y)" rounded to whole units. */
	FString Flat(const FVector& Location);

	/** A piece's place on the wheel: its category's slot on the first ring, then its own on the category's ring. */
	struct FTavrinDemoWheelPick
	{
		int32 CategorySlot = INDEX_NONE;
		int32 CategoryCount = 0;
		int32 PieceSlot = INDEX_NONE;
		int32 PieceCount = 0;
	};

	/** Where Piece lies on the wheel Builder shows; false when the wheel does not show it. */
	bool FindWheelPick(const UTavrinBuilderComponent* Builder, const UTavrinPieceDefinition* Piece, FTavrinDemoWheelPick& OutPick);
}

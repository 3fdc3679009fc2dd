// What the demonstration prints about the building catalogue: the categories of a piece set as the
// piece wheel shows them, each piece with its tiers, costs and health, and the damage table that
// decides how tools hurt those tiers.
#pragma once

#include "CoreMinimal.h"

class UTavrinPieceSet;
class UTavrinDamageTable;
class UWorld;

namespace TavrinDemoCatalogue
{
	// The catalogue as lines of text; a null set or table prints as such.
	DEMORUNNER_API FString Describe(const UTavrinPieceSet* Set, const UTavrinDamageTable* DamageTable);

	// A game world with flat ground for the demonstration: a 1000-metre slab whose top is at z 0.
	// GameOptions ("?game=/Script/M.Mode") give it a game mode, which logs its players in.
	DEMORUNNER_API UWorld* CreateFlatGroundWorld(const FString& GameOptions = FString());

	// Creates the world, loads the default piece set and its damage table through the settings,
	// prints the catalogue, and destroys the world again.
	DEMORUNNER_API void PrintDefaultCatalogue();
}

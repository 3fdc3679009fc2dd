// The Rival's fort of the demonstration map, made the way a designer makes a prefab: a builder
// whose player id is "Rival" builds it from the default piece set on flat ground (two wood
// foundations, five walls and a doorway round them, a door in the doorway with a code lock on its
// outer slot, its code set and locked), then the library captures the building as a prefab record
// around the point on the ground under the fort's middle.
//
// The committed asset is this capture. Regenerate it with
//   TAVRIN_WRITE_CONTENT=1 <build>/Tests/TavrinBuilding/TavrinBuildingTests --gtest_filter='TavrinRivalFortContent.*'
// (Scripts/make-content.sh); TavrinRivalFortContentTest checks that it still matches.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinPrefab.h"

class UWorld;
class ATavrinBuilding;

namespace TavrinRivalFort
{
	// The asset, under the project's content.
	inline const TCHAR* AssetPath() { return TEXT("/Game/Prefabs/PF_RivalFort.PF_RivalFort"); }
	inline const TCHAR* AssetFile() { return TEXT("Prefabs/PF_RivalFort.tasset"); }

	// The owner code the Rival set; the prefab keeps only its salted hash.
	inline const TCHAR* Code() { return TEXT("5274"); }

	// The piece ids of the fort, in the order they were placed.
	inline TArray<FName> PlacedPieceIds()
	{
		return { TEXT("Foundation"), TEXT("Foundation"), TEXT("Wall"), TEXT("Wall"), TEXT("Doorway"), TEXT("Wall"), TEXT("Wall"), TEXT("Wall"), TEXT("Door"), TEXT("CodeLock") };
	}

	// Builds the fort in World (a standalone game world with flat ground at Z 0 round the origin)
	// and returns its building, or null with the reason in OutWhy.
	ATavrinBuilding* Build(UWorld* World, FString& OutWhy);

	// A new prefab holding the capture of the fort's building, without its decay grace, which only
	// meant something at the time and place of building.
	UTavrinPrefab* Capture(ATavrinBuilding* Building);

	// The asset file's text for a prefab, as the loader reads it.
	FString AssetText(const UTavrinPrefab* Prefab);

	// A record's text with the lock's hash and salt left out: what stays the same from capture to
	// capture.
	FString StableText(const FTavrinBuildingSaveData& Record);
}

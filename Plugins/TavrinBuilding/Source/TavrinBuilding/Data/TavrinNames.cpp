/*
 * Defines the shared names; the header must stay included here, because its extern declarations
 * give these const objects the external linkage that other source files need to link against them.
 */
#include "Data/TavrinNames.h"

namespace TavrinNames
{
	const FName Center(TEXT("Center"));
	const FName Corner(TEXT("Corner"));
	const FName Doorway(TEXT("Doorway"));
	const FName FloorEdge(TEXT("FloorEdge"));
	const FName FoundationEdge(TEXT("FoundationEdge"));
	const FName LockSlot(TEXT("LockSlot"));
	const FName PillarTop(TEXT("PillarTop"));
	const FName RoofLeft(TEXT("RoofLeft"));
	const FName RoofRight(TEXT("RoofRight"));
	const FName RoofTop(TEXT("RoofTop"));
	const FName WallTop(TEXT("WallTop"));

	const FName ToolsCategory(TEXT("__Tools"));

	const FName AddItemById(TEXT("AddItemById"));
	const FName GetItemCountById(TEXT("GetItemCountById"));
	const FName RemoveItemById(TEXT("RemoveItemById"));
}

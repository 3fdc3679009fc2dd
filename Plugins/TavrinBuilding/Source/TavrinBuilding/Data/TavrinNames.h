// Name constants shared across the plug-in, created once during static initialisation so that hot
// paths compare names instead of building them from text.
#pragma once

#include "CoreMinimal.h"

namespace TavrinNames
{
	// Socket and plug types of the automatic shape layouts.
	extern TAVRINBUILDING_API const FName Center;
	extern TAVRINBUILDING_API const FName Corner;
	extern TAVRINBUILDING_API const FName Doorway;
	extern TAVRINBUILDING_API const FName FloorEdge;
	extern TAVRINBUILDING_API const FName FoundationEdge;
	// Also the slot a code lock looks for on the piece it is fitted to.
	extern TAVRINBUILDING_API const FName LockSlot;
	extern TAVRINBUILDING_API const FName PillarTop;
	extern TAVRINBUILDING_API const FName RoofLeft;
	extern TAVRINBUILDING_API const FName RoofRight;
	extern TAVRINBUILDING_API const FName RoofTop;
	extern TAVRINBUILDING_API const FName WallTop;

	// Category id of the piece wheel's tools page; the underscores keep it clear of any category
	// a piece set may declare.
	extern TAVRINBUILDING_API const FName ToolsCategory;

	// Functions called by name on another product's inventory component.
	extern TAVRINBUILDING_API const FName AddItemById;
	extern TAVRINBUILDING_API const FName GetItemCountById;
	extern TAVRINBUILDING_API const FName RemoveItemById;
}

// The texts every screen shows for a result. The key of each is its enumerator's name, so that a
// translation stays attached to its result whatever the order of the enumeration.
#include "World/TavrinBuildingSubsystem.h"

#include "Internationalization/Internationalization.h"

// Turns a result code into the localized line shown to the player through a single switch that
// depends on its argument alone, with each wording kept as a literal because Unreal's text
// gathering reads NSLOCTEXT from the source.
FText UTavrinBuildingSubsystem::GetResultText(ETavrinResult Result)
{
	switch (Result)
	{
	// Shared by two situations: the placement search returns it when no piece is chosen, and the
	// tool actions when an id finds no usable piece.
	case ETavrinResult::NoPiece:
		return NSLOCTEXT("Tavrin", "NoPiece", "Nothing selected");
	case ETavrinResult::TooFar:
		return NSLOCTEXT("Tavrin", "TooFar", "Too far away");
	case ETavrinResult::Blocked:
		return NSLOCTEXT("Tavrin", "Blocked", "Blocked");
	case ETavrinResult::NeedsSupport:
		return NSLOCTEXT("Tavrin", "NeedsSupport", "Needs support");
	case ETavrinResult::Unstable:
		return NSLOCTEXT("Tavrin", "Unstable", "Not stable enough");
	case ETavrinResult::NotOnGround:
		return NSLOCTEXT("Tavrin", "NotOnGround", "Needs ground");
	case ETavrinResult::TooSteep:
		return NSLOCTEXT("Tavrin", "TooSteep", "Too steep");
	case ETavrinResult::TooHigh:
		return NSLOCTEXT("Tavrin", "TooHigh", "Too high above the ground");
	case ETavrinResult::Buried:
		return NSLOCTEXT("Tavrin", "Buried", "Too deep in the ground");
	case ETavrinResult::NoPermission:
		return NSLOCTEXT("Tavrin", "NoPermission", "Not your building");
	case ETavrinResult::ProtectedArea:
		return NSLOCTEXT("Tavrin", "ProtectedArea", "Protected by another cupboard");
	case ETavrinResult::NeedsWard:
		return NSLOCTEXT("Tavrin", "NeedsWard", "Place a ward first");
	case ETavrinResult::CannotAfford:
		return NSLOCTEXT("Tavrin", "CannotAfford", "Not enough resources");
	// CheckAction tests for the top tier first, so this means a lower target: with three tiers, a
	// piece at tier 1 asked for tier 1 or 0 lands here, while one at tier 2 gets AtMaxTier.
	case ETavrinResult::AlreadyAtTier:
		return NSLOCTEXT("Tavrin", "AlreadyAtTier", "Already at this tier");
	case ETavrinResult::NotDamaged:
		return NSLOCTEXT("Tavrin", "NotDamaged", "Not damaged");
	// A client's own check skips the damage delay, so there this arrives only with the server's
	// answer.
	case ETavrinResult::RecentlyDamaged:
		return NSLOCTEXT("Tavrin", "RecentlyDamaged", "Recently damaged - wait a moment");
	case ETavrinResult::DemolishExpired:
		return NSLOCTEXT("Tavrin", "DemolishExpired", "Too old to demolish");
	case ETavrinResult::InvalidRequest:
		return NSLOCTEXT("Tavrin", "InvalidRequest", "Can't place here");
	case ETavrinResult::Pending:
		return NSLOCTEXT("Tavrin", "Pending", "Waiting for the server");
	case ETavrinResult::RaidingDisabled:
		return NSLOCTEXT("Tavrin", "RaidingDisabled", "This building can't be damaged");
	case ETavrinResult::NoTarget:
		return NSLOCTEXT("Tavrin", "NoTarget", "Nothing in reach");
	case ETavrinResult::InventoryFull:
		return NSLOCTEXT("Tavrin", "InventoryFull", "No room in the inventory");
	case ETavrinResult::AtMaxTier:
		return NSLOCTEXT("Tavrin", "AtMaxTier", "Already at max tier");
	// Ok has no case and ends here, so success gives empty text. A new enumerator without a case
	// would also show nothing.
	default:
		return FText::GetEmpty();
	}
}

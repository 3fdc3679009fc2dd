// The reflected enumerations shared by every part of the building system. Their enumerator names
// and one-byte values are stored in data assets, save games and replicated state, and the result
// texts are keyed by the enumerator names of ETavrinResult, so names and order must never change.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "TavrinTypes.generated.h"

// The outcome of every placement, tool, use, tool-cupboard and melee action.
UENUM(BlueprintType)
enum class ETavrinResult : uint8
{
	Ok,
	NoPiece,
	TooFar,
	Blocked,
	NeedsSupport,
	Unstable,
	NotOnGround,
	TooSteep,
	TooHigh,
	Buried,
	NoPermission,
	ProtectedArea,
	NeedsWard,
	CannotAfford,
	AlreadyAtTier,
	NotDamaged,
	RecentlyDamaged,
	DemolishExpired,
	InvalidRequest,
	Pending,
	RaidingDisabled,
	NoTarget,
	InventoryFull,
	AtMaxTier
};

// The action a result belongs to; Use covers doors, locks and tool cupboards.
UENUM(BlueprintType)
enum class ETavrinAction : uint8
{
	Place,
	Upgrade,
	Repair,
	Demolish,
	Use
};

UENUM(BlueprintType)
enum class ETavrinToolMode : uint8
{
	Place,
	Upgrade,
	Repair,
	Demolish
};

// Who may act on a building; admins pass every level, Nobody included.
UENUM(BlueprintType)
enum class ETavrinAccess : uint8
{
	OwnerOnly,
	OwnerAndTeam,
	Everyone,
	Nobody
};

// A cosmetic piece event and, for removals, the reason the piece left its building.
UENUM(BlueprintType)
enum class ETavrinPieceEventType : uint8
{
	Placed,
	Upgraded,
	Repaired,
	Damaged,
	Demolished,
	Destroyed,
	Collapsed,
	Decayed
};

// The automatic layout a piece definition receives; Custom keeps hand-made sockets and boxes.
UENUM(BlueprintType)
enum class ETavrinShape : uint8
{
	Custom,
	SquareFoundation,
	TriangleFoundation,
	SquareFloor,
	TriangleFloor,
	Wall,
	Doorway,
	HalfWall,
	GableWall,
	Pillar,
	Stairs,
	Roof,
	Door,
	Prop,
	Cupboard,
	Lock
};

UENUM(BlueprintType)
enum class ETavrinPlacementKind : uint8
{
	None,
	Socket,
	Ground,
	Surface
};

// Off tests support only; the other two compute a stability that is tested against the minimum.
UENUM(BlueprintType)
enum class ETavrinStabilityMode : uint8
{
	Off,
	Connected,
	Weight
};

// Custom asks the raid-rule object named in the settings.
UENUM(BlueprintType)
enum class ETavrinRaidRule : uint8
{
	Always,
	Never,
	OwnerAndTeamOnly,
	Custom
};

UENUM(BlueprintType)
enum class ETavrinUpkeepClock : uint8
{
	RealTime,
	GameTime
};

UENUM(BlueprintType)
enum class ETavrinWardAction : uint8
{
	Authorize,
	Deauthorize,
	ClearList,
	Deposit,
	Withdraw,
	Fill,
	TestFill
};

UENUM(BlueprintType)
enum class ETavrinLockAction : uint8
{
	EnterCode,
	SetCode,
	SetGuestCode,
	ClearGuestCode,
	Lock,
	Unlock,
	ClearAuthorized,
	Leave
};

UENUM(BlueprintType)
enum class ETavrinLockResult : uint8
{
	Ok,
	WrongCode,
	LockedOut,
	InvalidCode,
	NoPermission,
	NoCodeSet,
	TooFar,
	NoLock
};

UENUM(BlueprintType)
enum class ETavrinWheelMode : uint8
{
	TwoLevel,
	CategoriesOnly
};

UENUM(BlueprintType)
enum class ETavrinWheelItemKind : uint8
{
	Category,
	Piece,
	Tool,
	Back,
	More
};

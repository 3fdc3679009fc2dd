// The host's base in the scripted session: the host builds it through the wheel and the ghost, then
// fits a code lock to its door and sets the lock's code on the keypad. Both stages play the host's
// device only and read the worlds to log and to check what they expect.
//
// The base stands on the flat ground at TavrinDemoMap::HostBaseSite(): two wood foundations side by
// side along X, walls on five of their six outer edges and a doorway on the east edge, a door in
// it with its code lock on the east (outer) face of the leaf. Later stages find the door with
// FindDoor and stand at DoorFront to use it.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;
class ATavrinCodeLock;
class ATavrinDoor;

namespace TavrinDemoStages
{
	/**
	 * The host walks to its base site, enters build mode with B and builds through the wheel and the
	 * ghost: two foundations, walls, the doorway facing east and the door; it presses F3 whenever its
	 * wood runs short. Logs every answer, what each piece cost, a picture of the wheel open and the
	 * tutorial's progress. Ends outside the base, east of the door, out of build mode.
	 */
	DEMORUNNER_API bool HostBuild(FTavrinDemoSession& Session);

	/**
	 * The host picks the code lock on the wheel and places it on the door's outer lock slot; the
	 * keypad that placing a lock opens takes its code and Enter, which sets the code and locks the
	 * lock; E closes the keypad. The code never reaches the log. Ends out of build mode, no screen open.
	 */
	DEMORUNNER_API bool HostLockDoor(FTavrinDemoSession& Session);
}

namespace TavrinDemoHostBase
{
	/** Where the door stands: its piece's location, on the base's east edge, on the foundation's top. */
	DEMORUNNER_API FVector DoorSpot();

	/** Where a player stands to use the door from outside: east of it, on the ground, in reach. */
	DEMORUNNER_API FVector DoorFront();

	/** The digits of the host's code on its door; the script types them, no log line shows them. */
	DEMORUNNER_API const TCHAR* DoorCode();

	/** The host's door on Machine (0 the server): the door piece actor standing at DoorSpot, or null. */
	DEMORUNNER_API ATavrinDoor* FindDoor(const FTavrinDemoSession& Session, int32 Machine);

	/** The code lock fitted to that door on Machine, or null before it has fitted itself there. */
	DEMORUNNER_API ATavrinCodeLock* FindDoorLock(const FTavrinDemoSession& Session, int32 Machine);
}

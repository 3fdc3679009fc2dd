// What tests set on a player that the engine leaves to a camera manager or a connection: a fixed
// view point, and whether the controller is this machine's own. The switches stay private to the
// controller, so that plug-in code cannot name them.
#pragma once

#include "CoreMinimal.h"

class APlayerController;

struct HEADLESS_API FPlayerTestAccess
{
	/** GetPlayerViewPoint answers Location and Rotation until cleared, as a camera manager would report them. */
	static void SetViewPointOverride(APlayerController* Controller, const FVector& Location, const FRotator& Rotation);
	static void ClearViewPointOverride(APlayerController* Controller);
	/** Whether the controller counts as this machine's own player, as a joined connection would set it. */
	static void SetIsLocalPlayerController(APlayerController* Controller, bool bLocal);
};

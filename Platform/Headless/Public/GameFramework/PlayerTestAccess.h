// What tests set on a player that the engine leaves to a camera manager: a fixed view point. The
// switch stays private to the controller, so that plug-in code cannot name it.
#pragma once

#include "CoreMinimal.h"

class APlayerController;

struct HEADLESS_API FPlayerTestAccess
{
	/** GetPlayerViewPoint answers Location and Rotation until cleared, as a camera manager would report them. */
	static void SetViewPointOverride(APlayerController* Controller, const FVector& Location, const FRotator& Rotation);
	static void ClearViewPointOverride(APlayerController* Controller);
};

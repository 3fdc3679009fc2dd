/*
 * Forwards view point overrides and the local-player flag straight to a player controller. The
 * controller must not be null, since each function uses it at once.
 */
#include "GameFramework/PlayerTestAccess.h"
#include "GameFramework/PlayerController.h"

void FPlayerTestAccess::SetViewPointOverride(APlayerController* Controller, const FVector& Location, const FRotator& Rotation)
{
	Controller->SetViewPointOverride(Location, Rotation);
}

void FPlayerTestAccess::ClearViewPointOverride(APlayerController* Controller)
{
	Controller->ClearViewPointOverride();
}

void FPlayerTestAccess::SetIsLocalPlayerController(APlayerController* Controller, bool bLocal)
{
	Controller->SetIsLocalPlayerController(bLocal);
}

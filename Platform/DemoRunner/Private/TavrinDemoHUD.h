// The build HUD of a demonstration player, made as the example character's tick makes it: only for a
// locally controlled pawn of a player controller on a machine that is not a dedicated server.
#pragma once

#include "CoreMinimal.h"

class APlayerController;
class UTavrinBuildHUDWidget;

namespace TavrinDemoHUD
{
	// Creates the HUD for Controller's pawn, shows the tutorial when bShowTutorial is set (the
	// character's default), binds it to the pawn's builder, adds it to the viewport and hands the
	// game the input, the cursor hidden. None where the character would make none.
	UTavrinBuildHUDWidget* Make(APlayerController* Controller, bool bShowTutorial = true);
}

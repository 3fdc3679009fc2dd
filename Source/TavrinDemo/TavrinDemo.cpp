/*
 * Registers the game's primary module on the engine's default implementation class.
 */
#include "TavrinDemo.h"

#include "Modules/ModuleManager.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, TavrinDemo, "TavrinBuildingDemo");

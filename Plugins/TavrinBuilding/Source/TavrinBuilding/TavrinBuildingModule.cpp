// The plug-in's runtime module has no start-up or shut-down work of its own: everything it offers
// is reached through its reflected classes, which the engine registers when the module loads.
#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

IMPLEMENT_MODULE(FDefaultModuleImpl, TavrinBuilding)

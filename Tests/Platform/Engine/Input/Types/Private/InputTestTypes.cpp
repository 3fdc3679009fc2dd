#include "InputTestTypes.h"

AInputTestGameMode::AInputTestGameMode()
{
	DefaultPawnClass = AInputTestPawn::StaticClass();
}

/*
 * Makes the example character the default pawn of a test game mode.
 */
#include "ExampleCharacterTestTypes.h"

#include "Player/TavrinExampleCharacter.h"

AExampleCharacterTestGameMode::AExampleCharacterTestGameMode()
{
	DefaultPawnClass = ATavrinExampleCharacter::StaticClass();
}

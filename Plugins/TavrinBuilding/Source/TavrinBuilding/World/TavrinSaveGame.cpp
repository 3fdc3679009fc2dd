/*
 * Starts each new save object with its data version at 1.
 */
#include "World/TavrinSaveGame.h"

UTavrinSaveGame::UTavrinSaveGame()
{
	Data.Version = 1;
}

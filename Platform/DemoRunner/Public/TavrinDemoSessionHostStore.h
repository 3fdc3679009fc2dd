// The host's storage stages of the scripted session: the test chest locked with a code, then a tool
// cupboard placed beside the base and stocked for upkeep. The host plays them through its device
// only (walking, the look axes, E, the keypad's keys, the wheel, the ghost and the screen's buttons);
// the code it types is never written to the log.
#pragma once

#include "CoreMinimal.h"

class FTavrinDemoSession;

namespace TavrinDemoStages
{
	/**
	 * The host walks to the test chest, faces it and presses E; on the keypad that opens it types its
	 * code and Enter, which sets the code and locks the chest's lock, and closes the keypad.
	 */
	DEMORUNNER_API bool HostLockChest(FTavrinDemoSession& Session);

	/**
	 * The host gets what the cupboard costs (F3's test resources for what it lacks), walks beside its
	 * spot, picks the tool cupboard on the wheel and places it on the ground through the ghost; then
	 * presses E at it, stocks it with the screen's "+100" of its Wood row and "Fill for 7 days",
	 * logs what the screen shows, takes a picture of it and closes it.
	 */
	DEMORUNNER_API bool HostCupboard(FTavrinDemoSession& Session);
}

namespace TavrinDemoHostStore
{
	/** The code the host types on the chest's keypad: for checking the lock and that the log keeps it out. */
	DEMORUNNER_API const TCHAR* ChestCode();
}

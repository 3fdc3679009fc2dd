// Facts about the running application that do not belong to any one module.
#pragma once

#include "HAL/Platform.h"

class CORE_API FApp
{
public:
	/**
	 * The name of the project being run. The primary game module sets it while the program's
	 * statics are constructed (IMPLEMENT_PRIMARY_GAME_MODULE), so it is known before main runs.
	 */
	static const TCHAR* GetProjectName();

	/** Replaces the project name; names longer than the engine's 63 characters are cut. */
	static void SetProjectName(const TCHAR* InProjectName);

	static bool HasProjectName();

	/** A headless build is always the game, never the editor or a commandlet. */
	static bool IsGame()
	{
		return true;
	}
};

#include "Misc/App.h"

#include <cstring>

namespace
{
	// A plain character array is zero-initialised before any constructor runs, so the primary
	// game module's registrant may write to it from any translation unit's static initialisation.
	TCHAR GInternalProjectName[64] = {};
}

const TCHAR* FApp::GetProjectName()
{
	return GInternalProjectName;
}

void FApp::SetProjectName(const TCHAR* InProjectName)
{
	const SIZE_T Length = InProjectName ? std::strlen(InProjectName) : 0;
	const SIZE_T Kept = Length < sizeof(GInternalProjectName) - 1 ? Length : sizeof(GInternalProjectName) - 1;
	if (Kept > 0)
	{
		std::memcpy(GInternalProjectName, InProjectName, Kept);
	}
	GInternalProjectName[Kept] = '\0';
}

bool FApp::HasProjectName()
{
	return GInternalProjectName[0] != '\0';
}

// How a .uplugin or .uproject names one of its code modules.
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

namespace EHostType
{
	enum Type
	{
		Runtime,
		RuntimeNoCommandlet,
		RuntimeAndProgram,
		CookedOnly,
		UncookedOnly,
		Developer,
		DeveloperTool,
		Editor,
		EditorNoCommandlet,
		EditorAndProgram,
		Program,
		ServerOnly,
		ClientOnly,
		ClientOnlyNoCommandlet,
		Max
	};

	/** The descriptor's spelling ("Runtime"); Max for an unknown one. */
	CORE_API Type FromString(const TCHAR* Text);
	CORE_API const TCHAR* ToString(Type Value);
}

namespace ELoadingPhase
{
	enum Type
	{
		EarliestPossible,
		PostConfigInit,
		PostSplashScreen,
		PreEarlyLoadingScreen,
		PreLoadingScreen,
		PreDefault,
		Default,
		PostDefault,
		PostEngineInit,
		None,
		Max
	};

	CORE_API Type FromString(const TCHAR* Text);
	CORE_API const TCHAR* ToString(Type Value);
}

struct CORE_API FModuleDescriptor
{
	FName Name;
	EHostType::Type Type = EHostType::Runtime;
	ELoadingPhase::Type LoadingPhase = ELoadingPhase::Default;

	/** Whether a headless game (client and listen server in one) loads a module of this type. */
	bool IsLoadedInGame() const;
};

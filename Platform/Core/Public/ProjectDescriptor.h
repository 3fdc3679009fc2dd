// What a .uproject file says about the project.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "ModuleDescriptor.h"

struct CORE_API FPluginReferenceDescriptor
{
	FString Name;
	bool bEnabled = true;
};

struct CORE_API FProjectDescriptor
{
	int32 FileVersion = 3;
	FString EngineAssociation;
	FString Category;
	FString Description;
	TArray<FModuleDescriptor> Modules;
	TArray<FPluginReferenceDescriptor> Plugins;

	bool Read(const FString& Text, FString& OutFailReason);
	bool Load(const FString& FileName, FString& OutFailReason);

	/** The project's word on a plug-in: 1 enabled, 0 disabled, -1 not mentioned. */
	int32 FindPluginState(const FString& PluginName) const;
};

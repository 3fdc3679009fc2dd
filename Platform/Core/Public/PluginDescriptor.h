// What a .uplugin file says about its plug-in.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "ModuleDescriptor.h"

struct CORE_API FPluginDescriptor
{
	int32 FileVersion = 3;
	int32 Version = 1;
	FString VersionName;
	FString FriendlyName;
	FString Description;
	FString Category;
	FString CreatedBy;
	TArray<FModuleDescriptor> Modules;
	bool bCanContainContent = false;
	bool bIsBetaVersion = false;
	bool bInstalled = false;

	/** Project plug-ins are enabled unless the descriptor or the project says otherwise. */
	bool bEnabledByDefault = true;

	/** Reads the descriptor's JSON text; false (with the reason in OutFailReason) when it is not valid. */
	bool Read(const FString& Text, FString& OutFailReason);
	bool Load(const FString& FileName, FString& OutFailReason);
};

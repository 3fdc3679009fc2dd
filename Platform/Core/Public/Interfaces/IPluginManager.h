// The plug-ins of the project: found below <Project>/Plugins/, one .uplugin file each.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"
#include "PluginDescriptor.h"

enum class EPluginType : uint8
{
	Engine,
	Enterprise,
	Project,
	External,
	Mod,
};

class IPlugin
{
public:
	virtual ~IPlugin() = default;

	/** The descriptor's file name without extension: "TavrinBuilding". */
	virtual const FString& GetName() const = 0;

	/** The descriptor's friendly name, or the name when it has none. */
	virtual const FString& GetFriendlyName() const = 0;

	/** The absolute path of the .uplugin file. */
	virtual const FString& GetDescriptorFileName() const = 0;

	/** The plug-in's folder, absolute, without a trailing slash (as the engine's). */
	virtual FString GetBaseDir() const = 0;

	/** <BaseDir>/Content */
	virtual FString GetContentDir() const = 0;

	/** The mount point of its content in the asset namespace: "/TavrinBuilding/". */
	virtual FString GetMountedAssetPath() const = 0;

	virtual bool IsEnabled() const = 0;
	virtual bool IsEnabledByDefault(bool bAllowEnginePluginsEnabledByDefault) const = 0;
	virtual bool CanContainContent() const = 0;
	virtual EPluginType GetType() const = 0;
	virtual const FPluginDescriptor& GetDescriptor() const = 0;
};

class IPluginManager
{
public:
	virtual ~IPluginManager() = default;

	/** Discovers the plug-ins of FPaths::ProjectPluginsDir() on first use. */
	static CORE_API IPluginManager& Get();

	/** Searches the plug-in folder again (for example after the project directory changed). */
	virtual void RefreshPluginsList() = 0;

	virtual TSharedPtr<IPlugin> FindPlugin(const FString& Name) = 0;

	/** In the order of their names, so that start-up does not depend on the file system. */
	virtual TArray<TSharedRef<IPlugin>> GetEnabledPlugins() = 0;
	virtual TArray<TSharedRef<IPlugin>> GetEnabledPluginsWithContent() const = 0;
	virtual TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() = 0;

	/** Loads the modules of every enabled plug-in for one loading phase; false if one failed. */
	virtual bool LoadModulesForEnabledPlugins(ELoadingPhase::Type LoadingPhase) = 0;

	/** Problems met while reading descriptors ("<file>: <reason>"). */
	virtual TArray<FString> GetDiscoveryErrors() const = 0;
};

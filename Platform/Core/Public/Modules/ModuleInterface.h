// What every code module implements; the module manager calls it when the module starts and stops.
#pragma once

#include "HAL/Platform.h"

class IModuleInterface
{
public:
	virtual ~IModuleInterface() = default;

	/** Called after the module's reflected types are registered. */
	virtual void StartupModule()
	{
	}

	virtual void PreUnloadCallback()
	{
	}

	virtual void PostLoadCallback()
	{
	}

	/** Called before the module is unloaded, in the reverse order of loading. */
	virtual void ShutdownModule()
	{
	}

	virtual bool SupportsDynamicReloading()
	{
		return true;
	}

	virtual bool SupportsAutomaticShutdown()
	{
		return true;
	}

	virtual bool IsGameModule() const
	{
		return false;
	}
};

// Finds, starts and stops code modules.
//
// Every module is linked into the program, so each IMPLEMENT_MODULE leaves a registrant behind that
// tells the manager, during static initialisation, how to create the module; LoadModule creates it,
// lets the object system register the module's reflected types (see OnProcessLoadedObjectsCallback)
// and then calls StartupModule. Modules are unloaded in the reverse order of loading.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"
#include "UObject/NameTypes.h"

enum class EModuleLoadResult
{
	Success,
	FileNotFound,
	FileIncompatible,
	CouldNotBeLoadedByOS,
	FailedToInitialize,
};

struct FModuleStatus
{
	FString Name;
	FString FilePath;
	bool bIsLoaded = false;
	bool bIsGameModule = false;

	/** Position in the load order (0 first), or INDEX_NONE while not loaded. */
	int32 LoadOrder = INDEX_NONE;
};

class CORE_API FModuleManager
{
public:
	/** Creates a statically linked module's instance. */
	typedef IModuleInterface* (*FInitializeStaticallyLinkedModule)();

	/** Told the name of every module as it loads, before its StartupModule. */
	typedef TFunction<void(FName ModuleName, bool bCanProcessNewlyLoadedObjects)> FProcessLoadedObjectsFunction;

	/** Safe to call from any static initialiser. */
	static FModuleManager& Get();

	FModuleManager(const FModuleManager&) = delete;
	FModuleManager& operator=(const FModuleManager&) = delete;

	void RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeStaticallyLinkedModule InInitializer);

	/** The module, loading it first when needed; nullptr when no such module was linked. */
	IModuleInterface* LoadModule(const FName InModuleName);
	IModuleInterface* LoadModuleWithFailureReason(const FName InModuleName, EModuleLoadResult& OutFailureReason);

	/** As LoadModule, and a failed check when the module does not exist. */
	IModuleInterface& LoadModuleChecked(const FName InModuleName);

	bool IsModuleLoaded(const FName InModuleName) const;

	/** Whether a module of that name was linked (loaded or not). */
	bool ModuleExists(const TCHAR* ModuleName) const;

	/** The loaded module, or nullptr. */
	IModuleInterface* GetModule(const FName InModuleName);

	/** Shuts the module down and destroys it; false when it was not loaded. */
	bool UnloadModule(const FName InModuleName, bool bIsShutdown = false);

	/** Unloads every module, the last loaded first. */
	void UnloadModulesAtShutdown();

	/** The loaded modules, first loaded first. */
	TArray<FName> GetLoadedModuleNames() const;

	/** Every linked module: the loaded ones in load order, then the others by name. */
	void QueryModules(TArray<FModuleStatus>& OutModuleStatuses) const;

	int32 GetModuleCount() const;

	/**
	 * The object system's hook: the launcher binds it to ProcessNewlyLoadedUObjects so that a
	 * module's reflected types exist before its StartupModule runs. (The engine offers a multicast
	 * event; one function is all this build needs.)
	 */
	void SetProcessLoadedObjectsCallback(FProcessLoadedObjectsFunction InCallback);
	const FProcessLoadedObjectsFunction& GetProcessLoadedObjectsCallback() const
	{
		return ProcessLoadedObjects;
	}

	template <typename TModuleInterface>
	static TModuleInterface& GetModuleChecked(const FName ModuleName)
	{
		IModuleInterface* Module = Get().GetModule(ModuleName);
		checkf(Module, "Module '%s' is not loaded", *ModuleName.ToString());
		return static_cast<TModuleInterface&>(*Module);
	}

	template <typename TModuleInterface>
	static TModuleInterface* GetModulePtr(const FName ModuleName)
	{
		return static_cast<TModuleInterface*>(Get().GetModule(ModuleName));
	}

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(const FName ModuleName)
	{
		return static_cast<TModuleInterface&>(Get().LoadModuleChecked(ModuleName));
	}

	template <typename TModuleInterface>
	static TModuleInterface* LoadModulePtr(const FName ModuleName)
	{
		return static_cast<TModuleInterface*>(Get().LoadModule(ModuleName));
	}

private:
	FModuleManager() = default;
	~FModuleManager();

	struct FModuleInfo
	{
		FInitializeStaticallyLinkedModule Initializer = nullptr;
		IModuleInterface* Module = nullptr;
		int32 LoadOrder = INDEX_NONE;
		bool bLoading = false;
	};

	FModuleInfo* FindInfo(const FName InModuleName);
	const FModuleInfo* FindInfo(const FName InModuleName) const;

	TMap<FName, FModuleInfo> Modules;
	TArray<FName> LoadedInOrder;
	int32 NextLoadOrder = 0;
	FProcessLoadedObjectsFunction ProcessLoadedObjects;
};

/** Leaves a module's factory with the manager while the program's statics are constructed. */
template <class ModuleClass>
class FStaticallyLinkedModuleRegistrant
{
public:
	explicit FStaticallyLinkedModuleRegistrant(const TCHAR* InModuleName)
	{
		FModuleManager::Get().RegisterStaticallyLinkedModule(FName(InModuleName), &FStaticallyLinkedModuleRegistrant::InitializeModule);
	}

private:
	static IModuleInterface* InitializeModule()
	{
		return new ModuleClass();
	}
};

/** Sets the project name while the program's statics are constructed. */
struct CORE_API FPrimaryGameModuleNameRegistrant
{
	explicit FPrimaryGameModuleNameRegistrant(const TCHAR* InProjectName);
};

/** A module with no code of its own at start-up or shut-down. */
class FDefaultModuleImpl : public IModuleInterface
{
};

/** The same, for a game's module. */
class FDefaultGameModuleImpl : public FDefaultModuleImpl
{
public:
	virtual bool IsGameModule() const override
	{
		return true;
	}
};

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName) \
	static FStaticallyLinkedModuleRegistrant<ModuleImplClass> ModuleRegistrant##ModuleName(TEXT(#ModuleName)); \
	extern "C" void IMPLEMENT_MODULE_##ModuleName() \
	{ \
	}

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) \
	IMPLEMENT_MODULE(ModuleImplClass, ModuleName)

#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) \
	static FPrimaryGameModuleNameRegistrant PrimaryGameModuleNameRegistrant##ModuleName(TEXT(GameName)); \
	IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName)

/*
 * Keeps a table of statically linked modules and creates, starts and destroys them by name.
 * Registration stores just an initializer; loading runs it and then StartupModule, and unloading
 * runs the module's callbacks before deleting it. LoadedInOrder records the loading sequence so
 * that shutdown can go through it backwards. Calls into modules or callbacks may add entries to
 * the map, so pointers into it are looked up again afterwards.
 */
#include "Modules/ModuleManager.h"

#include "Misc/App.h"

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Manager;
	return Manager;
}

FModuleManager::~FModuleManager()
{
	// Modules still loaded at process exit are destroyed without ShutdownModule: by now the
	// systems a shutdown would talk to may be gone. The launcher's Exit unloads them properly.
	for (auto& Pair : Modules)
	{
		delete Pair.Value.Module;
		Pair.Value.Module = nullptr;
	}
}

FModuleManager::FModuleInfo* FModuleManager::FindInfo(const FName InModuleName)
{
	return Modules.Find(InModuleName);
}

const FModuleManager::FModuleInfo* FModuleManager::FindInfo(const FName InModuleName) const
{
	return Modules.Find(InModuleName);
}

void FModuleManager::RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeStaticallyLinkedModule InInitializer)
{
	// Registering a name again replaces the initializer but leaves an instance that is already
	// loaded in place.
	FModuleInfo& Info = Modules.FindOrAdd(InModuleName);
	Info.Initializer = InInitializer;
}

IModuleInterface* FModuleManager::LoadModule(const FName InModuleName)
{
	EModuleLoadResult Ignored = EModuleLoadResult::Success;
	return LoadModuleWithFailureReason(InModuleName, Ignored);
}

IModuleInterface* FModuleManager::LoadModuleWithFailureReason(const FName InModuleName, EModuleLoadResult& OutFailureReason)
{
	FModuleInfo* Info = FindInfo(InModuleName);
	if (!Info || !Info->Initializer)
	{
		OutFailureReason = EModuleLoadResult::FileNotFound;
		return nullptr;
	}
	if (Info->Module)
	{
		OutFailureReason = EModuleLoadResult::Success;
		return Info->Module;
	}
	// Catches a request for the same module from its own initializer or from the callback below,
	// before an instance has been stored.
	checkf(!Info->bLoading, "Module '%s' was asked for while it was starting up", *InModuleName.ToString());
	Info->bLoading = true;
	IModuleInterface* Module = Info->Initializer();
	if (ProcessLoadedObjects)
	{
		ProcessLoadedObjects(InModuleName, true);
	}
	// The callback may have registered more modules, so the map may have moved its storage.
	Info = FindInfo(InModuleName);
	// Stored before StartupModule, so a request for this module during its startup returns the
	// instance instead of failing the check above.
	Info->Module = Module;
	Info->LoadOrder = NextLoadOrder++;
	// Recorded before startup as well: a module first loaded from within StartupModule comes later
	// in the list and is unloaded earlier at shutdown.
	LoadedInOrder.Add(InModuleName);
	Module->StartupModule();
	Info = FindInfo(InModuleName);
	Info->bLoading = false;
	OutFailureReason = EModuleLoadResult::Success;
	return Module;
}

IModuleInterface& FModuleManager::LoadModuleChecked(const FName InModuleName)
{
	IModuleInterface* Module = LoadModule(InModuleName);
	checkf(Module, "Module '%s' could not be loaded: no such module is linked", *InModuleName.ToString());
	return *Module;
}

bool FModuleManager::IsModuleLoaded(const FName InModuleName) const
{
	const FModuleInfo* Info = FindInfo(InModuleName);
	return Info && Info->Module;
}

// Tells whether the module can be loaded, not whether it is loaded.
bool FModuleManager::ModuleExists(const TCHAR* ModuleName) const
{
	const FModuleInfo* Info = FindInfo(FName(ModuleName));
	return Info && Info->Initializer;
}

IModuleInterface* FModuleManager::GetModule(const FName InModuleName)
{
	FModuleInfo* Info = FindInfo(InModuleName);
	return Info ? Info->Module : nullptr;
}

bool FModuleManager::UnloadModule(const FName InModuleName, bool bIsShutdown)
{
	(void)bIsShutdown;
	FModuleInfo* Info = FindInfo(InModuleName);
	if (!Info || !Info->Module)
	{
		return false;
	}
	IModuleInterface* Module = Info->Module;
	Module->PreUnloadCallback();
	Module->ShutdownModule();
	// The callbacks may have changed the map, hence the new lookup; Module was kept in a local for
	// the delete.
	Info = FindInfo(InModuleName);
	// The entry is cleared before the delete, so a lookup from the module's destructor finds
	// nothing. The initializer stays, and the module can be loaded again.
	Info->Module = nullptr;
	Info->LoadOrder = INDEX_NONE;
	LoadedInOrder.Remove(InModuleName);
	delete Module;
	return true;
}

void FModuleManager::UnloadModulesAtShutdown()
{
	while (LoadedInOrder.Num() > 0)
	{
		const FName Last = LoadedInOrder[LoadedInOrder.Num() - 1];
		if (!UnloadModule(Last, true))
		{
			// If the unload was refused, the name is dropped anyway; otherwise the loop would meet
			// it forever.
			LoadedInOrder.RemoveAt(LoadedInOrder.Num() - 1);
		}
	}
	NextLoadOrder = 0;
}

TArray<FName> FModuleManager::GetLoadedModuleNames() const
{
	return LoadedInOrder;
}

// Lists loaded modules in load order, then registered but unloaded ones sorted by name, so the
// result does not depend on the map's iteration order.
void FModuleManager::QueryModules(TArray<FModuleStatus>& OutModuleStatuses) const
{
	OutModuleStatuses.Empty();
	for (const FName& Name : LoadedInOrder)
	{
		const FModuleInfo* Info = FindInfo(Name);
		FModuleStatus Status;
		Status.Name = Name.ToString();
		Status.bIsLoaded = true;
		Status.bIsGameModule = Info && Info->Module && Info->Module->IsGameModule();
		Status.LoadOrder = Info ? Info->LoadOrder : INDEX_NONE;
		OutModuleStatuses.Add(Status);
	}
	TArray<FString> Unloaded;
	for (const auto& Pair : Modules)
	{
		if (!Pair.Value.Module && Pair.Value.Initializer)
		{
			Unloaded.Add(Pair.Key.ToString());
		}
	}
	Unloaded.Sort();
	for (const FString& Name : Unloaded)
	{
		FModuleStatus Status;
		Status.Name = Name;
		OutModuleStatuses.Add(Status);
	}
}

// Counts the entries in the table, whether loaded or not.
int32 FModuleManager::GetModuleCount() const
{
	return Modules.Num();
}

void FModuleManager::SetProcessLoadedObjectsCallback(FProcessLoadedObjectsFunction InCallback)
{
	ProcessLoadedObjects = MoveTemp(InCallback);
}

// The constructor does the work, so defining such an object is enough to set the project name.
FPrimaryGameModuleNameRegistrant::FPrimaryGameModuleNameRegistrant(const TCHAR* InProjectName)
{
	FApp::SetProjectName(InProjectName);
}

IMPLEMENT_MODULE(FDefaultModuleImpl, Core)

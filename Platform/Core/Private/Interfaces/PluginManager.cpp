/*
 * Discovers plug-ins under the project's plug-in folder, decides which are enabled, and loads the
 * modules that the project and its plug-ins list for a given loading phase. The plug-in manager
 * scans on the first query and keeps that result until RefreshPluginsList is called again. It
 * reads the project file itself, so its enabled states do not depend on LoadProjectFile having
 * run. The project manager needs that call before it has modules to load. Both module loaders
 * carry on after a failure and report it on stderr and in their result.
 */
#include "Interfaces/IPluginManager.h"
#include "Interfaces/IProjectManager.h"

#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
	class FPlugin final : public IPlugin
	{
	public:
		// The enabled state is decided by the caller and fixed here; a later change to the project
		// file takes effect only when a refresh builds new objects. A descriptor without a
		// friendly name shows the plug-in name instead.
		FPlugin(const FString& InName, const FString& InFileName, const FPluginDescriptor& InDescriptor, bool bInEnabled)
			: Name(InName)
			, FriendlyName(InDescriptor.FriendlyName.IsEmpty() ? InName : InDescriptor.FriendlyName)
			, FileName(InFileName)
			, Descriptor(InDescriptor)
			, bEnabled(bInEnabled)
		{
		}

		virtual const FString& GetName() const override
		{
			return Name;
		}
		virtual const FString& GetFriendlyName() const override
		{
			return FriendlyName;
		}
		virtual const FString& GetDescriptorFileName() const override
		{
			return FileName;
		}
		virtual FString GetBaseDir() const override
		{
			return FPaths::GetPath(FileName);
		}
		virtual FString GetContentDir() const override
		{
			return GetBaseDir() + TEXT("/Content");
		}
		virtual FString GetMountedAssetPath() const override
		{
			// The root has a slash on both ends: a plug-in named Foo gives "/Foo/".
			return FString(TEXT("/")) + Name + TEXT("/");
		}
		virtual bool IsEnabled() const override
		{
			return bEnabled;
		}
		virtual bool IsEnabledByDefault(bool bAllowEnginePluginsEnabledByDefault) const override
		{
			(void)bAllowEnginePluginsEnabledByDefault;
			return Descriptor.bEnabledByDefault;
		}
		virtual bool CanContainContent() const override
		{
			return Descriptor.bCanContainContent;
		}
		virtual EPluginType GetType() const override
		{
			return EPluginType::Project;
		}
		virtual const FPluginDescriptor& GetDescriptor() const override
		{
			return Descriptor;
		}

	private:
		FString Name;
		FString FriendlyName;
		FString FileName;
		FPluginDescriptor Descriptor;
		bool bEnabled;
	};

	// Plug-in folders may be grouped in sub-folders; a folder holding a descriptor is a plug-in
	// and is not searched further, as the engine does.
	void FindDescriptors(const std::filesystem::path& Dir, std::vector<std::string>& OutFiles)
	{
		std::error_code Error;
		std::vector<std::filesystem::path> SubDirs;
		bool bFoundHere = false;
		for (std::filesystem::directory_iterator It(Dir, Error), End; !Error && It != End; It.increment(Error))
		{
			if (It->is_directory(Error))
			{
				// Sub-folders are set aside until the listing is complete, because a descriptor
				// may turn up after them and rule out the descent.
				SubDirs.push_back(It->path());
			}
			else if (It->path().extension() == ".uplugin")
			{
				// The listing goes on after a match, so several descriptors in one folder are all
				// collected.
				OutFiles.push_back(It->path().generic_string());
				bFoundHere = true;
			}
		}
		if (bFoundHere)
		{
			return;
		}
		std::sort(SubDirs.begin(), SubDirs.end());
		for (const std::filesystem::path& SubDir : SubDirs)
		{
			FindDescriptors(SubDir, OutFiles);
		}
	}

	class FProjectManager final : public IProjectManager
	{
	public:
		virtual bool LoadProjectFile(const FString& ProjectFile, FString& OutFailReason) override
		{
			// Loads into a local first, so a file that fails to load leaves the current project as
			// it was.
			FProjectDescriptor Loaded;
			if (!Loaded.Load(ProjectFile, OutFailReason))
			{
				return false;
			}
			Current = Loaded;
			bHasProject = true;
			return true;
		}

		virtual const FProjectDescriptor* GetCurrentProject() const override
		{
			// Points at the manager's own member, whose contents the next successful
			// LoadProjectFile or Reset replaces.
			return bHasProject ? &Current : nullptr;
		}

		virtual bool LoadModulesForProject(ELoadingPhase::Type LoadingPhase) override
		{
			// With no project there is nothing to load, which counts as success.
			if (!bHasProject)
			{
				return true;
			}
			bool bAllLoaded = true;
			for (const FModuleDescriptor& Module : Current.Modules)
			{
				// The phase and host type are tested before LoadModule is called, so an editor
				// module or one due in another phase is neither loaded nor reported as missing.
				if (Module.LoadingPhase == LoadingPhase && Module.IsLoadedInGame() && !FModuleManager::Get().LoadModule(Module.Name))
				{
					std::fprintf(stderr, "%s: module '%s' is listed but not linked into this program\n", *FPaths::GetCleanFilename(FPaths::GetProjectFilePath()), *Module.Name.ToString());
					// Only noted, not returned at once, so one call reports every missing module
					// of the phase.
					bAllLoaded = false;
				}
			}
			return bAllLoaded;
		}

		virtual void Reset() override
		{
			Current = FProjectDescriptor();
			bHasProject = false;
		}

	private:
		FProjectDescriptor Current;
		bool bHasProject = false;
	};

	class FPluginManager final : public IPluginManager
	{
	public:
		virtual void RefreshPluginsList() override
		{
			Plugins.Empty();
			Errors.Empty();
			// Set even if the scan finds nothing, so that an empty result is not searched for
			// again on each query.
			bDiscovered = true;

			FProjectDescriptor Project;
			FString ProjectFailure;
			const FString ProjectFile = FPaths::GetProjectFilePath();
			const bool bHasProject = !ProjectFile.IsEmpty() && Project.Load(ProjectFile, ProjectFailure);

			std::vector<std::string> Files;
			FindDescriptors(std::string(*FPaths::ProjectPluginsDir()), Files);
			// Orders by file stem rather than full path, so the folder grouping does not matter:
			// Z/Alpha.uplugin comes before A/Beta.uplugin. Module loading later follows this
			// order.
			std::sort(Files.begin(), Files.end(), [](const std::string& A, const std::string& B)
			{
				return std::filesystem::path(A).stem() < std::filesystem::path(B).stem();
			});
			for (const std::string& File : Files)
			{
				const FString FileName(File.c_str());
				FPluginDescriptor Descriptor;
				FString Failure;
				if (!Descriptor.Load(FileName, Failure))
				{
					// A descriptor that fails to load is recorded and skipped; the other plug-ins
					// are still discovered.
					Errors.Add(FileName + TEXT(": ") + Failure);
					continue;
				}
				// The plug-in's identity is its file name without the extension, and project
				// references must match it. The descriptor text has no say in it.
				const FString Name = FPaths::GetBaseFilename(FileName);
				const int32 ProjectState = bHasProject ? Project.FindPluginState(Name) : -1;
				// The project overrides the descriptor: state 0 disables a plug-in even if its
				// default is on, and 1 enables it even if that is off. At -1, also used when no
				// project file could be loaded, the descriptor's default applies.
				const bool bEnabled = ProjectState >= 0 ? ProjectState == 1 : Descriptor.bEnabledByDefault;
				Plugins.Add(MakeShared<FPlugin>(Name, FileName, Descriptor, bEnabled));
			}
		}

		virtual TSharedPtr<IPlugin> FindPlugin(const FString& Name) override
		{
			EnsureDiscovered();
			for (const TSharedRef<FPlugin>& Plugin : Plugins)
			{
				if (Plugin->GetName().Equals(Name, ESearchCase::IgnoreCase))
				{
					return TSharedPtr<IPlugin>(Plugin);
				}
			}
			// An unknown name gives an empty pointer, so callers have to test the result.
			return TSharedPtr<IPlugin>();
		}

		virtual TArray<TSharedRef<IPlugin>> GetEnabledPlugins() override
		{
			EnsureDiscovered();
			TArray<TSharedRef<IPlugin>> Result;
			for (const TSharedRef<FPlugin>& Plugin : Plugins)
			{
				if (Plugin->IsEnabled())
				{
					Result.Add(TSharedRef<IPlugin>(Plugin));
				}
			}
			return Result;
		}

		virtual TArray<TSharedRef<IPlugin>> GetEnabledPluginsWithContent() const override
		{
			// The first query may have to run the scan, which changes members, so constness is
			// cast away. This relies on the manager object itself not being const, as is the case
			// for the static in Get.
			const_cast<FPluginManager*>(this)->EnsureDiscovered();
			TArray<TSharedRef<IPlugin>> Result;
			for (const TSharedRef<FPlugin>& Plugin : Plugins)
			{
				if (Plugin->IsEnabled() && Plugin->CanContainContent())
				{
					Result.Add(TSharedRef<IPlugin>(Plugin));
				}
			}
			return Result;
		}

		virtual TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() override
		{
			EnsureDiscovered();
			TArray<TSharedRef<IPlugin>> Result;
			for (const TSharedRef<FPlugin>& Plugin : Plugins)
			{
				Result.Add(TSharedRef<IPlugin>(Plugin));
			}
			return Result;
		}

		virtual bool LoadModulesForEnabledPlugins(ELoadingPhase::Type LoadingPhase) override
		{
			bool bAllLoaded = true;
			// The returned array lives for the whole loop and holds its own shared references, so
			// a refresh triggered while a module loads would not pull the plug-ins away from under
			// it.
			for (const TSharedRef<IPlugin>& Plugin : GetEnabledPlugins())
			{
				for (const FModuleDescriptor& Module : Plugin->GetDescriptor().Modules)
				{
					if (Module.LoadingPhase == LoadingPhase && Module.IsLoadedInGame() && !FModuleManager::Get().LoadModule(Module.Name))
					{
						std::fprintf(stderr, "%s.uplugin: module '%s' is listed but not linked into this program\n", *Plugin->GetName(), *Module.Name.ToString());
						bAllLoaded = false;
					}
				}
			}
			return bAllLoaded;
		}

		virtual TArray<FString> GetDiscoveryErrors() const override
		{
			// Does not start a scan: before the first query or refresh the list is empty, which
			// then says nothing about the descriptors on disk.
			return Errors;
		}

	private:
		void EnsureDiscovered()
		{
			if (!bDiscovered)
			{
				RefreshPluginsList();
			}
		}

		// Kept in the stem order set by RefreshPluginsList, which the query methods pass on
		// unchanged.
		TArray<TSharedRef<FPlugin>> Plugins;
		TArray<FString> Errors;
		bool bDiscovered = false;
	};
}

IPluginManager& IPluginManager::Get()
{
	// Built on the first call and shared from then on, so all callers see the same scan result.
	static FPluginManager Manager;
	return Manager;
}

IProjectManager& IProjectManager::Get()
{
	static FProjectManager Manager;
	return Manager;
}

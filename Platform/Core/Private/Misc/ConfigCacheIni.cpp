/*
 * Keeps parsed configurations in memory, keyed by absolute path, and answers typed reads and
 * writes against them. Find is the common gateway: it returns the cached file, or loads or creates
 * one as its arguments and the cache type allow. A category such as Engine is merged from several
 * ini layers by LoadLocalIniFile and stored by LoadGlobalIniFile under a generated path, which
 * callers then use as the file name. InitializeConfigSystem must run first, since it creates the
 * GConfig that global loading needs. FConfigMessages formats parse complaints and prints them once
 * per source line.
 */
#include "Misc/ConfigCacheIni.h"

#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

// Owned by InitializeConfigSystem and ShutdownConfigSystem; null outside that span.
FConfigCacheIni* GConfig = nullptr;
// Holds the cache key of the merged Engine configuration, not the path of one of the ini files it
// came from.
FString GEngineIni;
FString GGameIni;

namespace
{
	// The path serves as a cache key. It goes through the same conversion as FullPath, so a later
	// Find with this name hits the merged entry.
	FString CategoryKey(const TCHAR* BaseIniName)
	{
		return FPaths::ConvertRelativePathToFull(FPaths::GeneratedConfigDir() + TEXT("Linux/") + FString(BaseIniName) + TEXT(".ini"));
	}

	// Every configuration is kept under its absolute, collapsed path, so that "Config/X.ini" and
	// "/project/Config/X.ini" name the same one.
	FString FullPath(const FString& Filename)
	{
		return FPaths::ConvertRelativePathToFull(Filename);
	}
}

FConfigCacheIni::FConfigCacheIni(EConfigCacheType InType)
	: Type(InType)
{
}

// Looks in the cache first, so a file already loaded is not read again. The disk is consulted only
// for a DiskBacked cache. An empty name gives null even when creation is asked for.
FConfigFile* FConfigCacheIni::Find(const FString& Filename, bool bCreateIfNotFound)
{
	if (Filename.IsEmpty())
	{
		return nullptr;
	}
	const FString Key = FullPath(Filename);
	if (FConfigFile* Existing = Files.Find(Key))
	{
		return Existing;
	}
	const bool bOnDisk = Type == EConfigCacheType::DiskBacked && FPaths::FileExists(Key);
	// A miss leaves nothing in the cache, so a file that appears on disk later is still picked up
	// by the next lookup.
	if (!bOnDisk && !bCreateIfNotFound)
	{
		return nullptr;
	}
	FConfigFile& Added = Files.Add(Key, FConfigFile());
	// Setting the name before Read is fine, because the Empty inside Read clears sections and
	// source files but not Name.
	Added.Name = FName(*FPaths::GetBaseFilename(Key));
	if (bOnDisk)
	{
		Added.Read(Key);
	}
	return &Added;
}

FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename)
{
	return Find(Filename, false);
}

FConfigFile& FConfigCacheIni::Add(const FString& Filename, const FConfigFile& File)
{
	return Files.Add(FullPath(Filename), File);
}

bool FConfigCacheIni::Remove(const FString& Filename)
{
	return Files.Remove(FullPath(Filename)) > 0;
}

TArray<FString> FConfigCacheIni::GetFilenames() const
{
	TArray<FString> Names;
	for (const auto& Pair : Files)
	{
		Names.Add(Pair.Key);
	}
	return Names;
}

// Value is written only when the key is found, so a default placed there by the caller survives a
// false return. The bool, int, float and double getters behave alike.
bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	return File && File->GetString(Section, Key, Value);
}

// The result of GetString is ignored: Value starts empty and stays so when the key is missing.
FString FConfigCacheIni::GetStr(const TCHAR* Section, const TCHAR* Key, const FString& Filename)
{
	FString Value;
	GetString(Section, Key, Value, Filename);
	return Value;
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	return File && File->GetBool(Section, Key, Value);
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	return File && File->GetInt(Section, Key, Value);
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	return File && File->GetFloat(Section, Key, Value);
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	return File && File->GetDouble(Section, Key, Value);
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutArray, const FString& Filename)
{
	const FConfigFile* File = Find(Filename);
	if (!File)
	{
		// Emptied here too, so that the caller never keeps stale items, matching what
		// FConfigFile::GetArray does.
		OutArray.Empty();
		return 0;
	}
	return File->GetArray(Section, Key, OutArray);
}

// Returns one "Key=Value" string per stored entry, so +Maps=A and +Maps=B come back as Maps=A and
// Maps=B, without the operator. A section that exists but has no entries gives true and an empty
// Result.
bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename)
{
	Result.Empty();
	const FConfigSection* Found = GetSectionPrivate(Section, false, true, Filename);
	if (!Found)
	{
		return false;
	}
	for (const FConfigSection::FEntry& Entry : Found->GetEntries())
	{
		Result.Add(Entry.Key.ToString() + TEXT("=") + Entry.Value.GetValue());
	}
	return true;
}

// With bForce both the file and the section are created when absent; null is then still possible
// for an empty Filename.
FConfigSection* FConfigCacheIni::GetSectionPrivate(const TCHAR* Section, bool bForce, bool bConst, const FString& Filename)
{
	(void)bConst;
	FConfigFile* File = Find(Filename, bForce);
	if (!File)
	{
		return nullptr;
	}
	return bForce ? &File->FindOrAdd(FString(Section)) : File->Find(FString(Section));
}

bool FConfigCacheIni::DoesSectionExist(const TCHAR* Section, const FString& Filename)
{
	return GetSectionPrivate(Section, false, true, Filename) != nullptr;
}

// Creates the file entry and section as needed and replaces all values of the key. An empty
// Filename makes it a no-op.
void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	if (FConfigFile* File = Find(Filename, true))
	{
		File->SetString(Section, Key, Value);
	}
}

void FConfigCacheIni::SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename)
{
	SetString(Section, Key, Value ? TEXT("True") : TEXT("False"), Filename);
}

void FConfigCacheIni::SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename)
{
	// The temporary string from Printf lives until SetString returns, so the pointer into it holds
	// for the whole call.
	SetString(Section, Key, *FString::Printf(TEXT("%d"), Value), Filename);
}

void FConfigCacheIni::SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename)
{
	// %f writes six decimals, so 0.5 is stored as 0.500000 and smaller fractions are rounded to
	// that precision.
	SetString(Section, Key, *FString::Printf(TEXT("%f"), Value), Filename);
}

void FConfigCacheIni::SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value, const FString& Filename)
{
	if (FConfigFile* File = Find(Filename, true))
	{
		File->SetArray(Section, Key, Value);
	}
}

void FConfigCacheIni::Exit()
{
	Files.Empty();
}

// Lists layers from weakest to strongest, since later ones are applied over earlier ones. Engine
// gives Base.ini, BaseEngine.ini, DefaultEngine.ini; for Game the enabled plugins' defaults sit
// before DefaultGame.ini, so the project can override them. Existence is not checked here.
TArray<FString> FConfigCacheIni::GetIniHierarchy(const TCHAR* BaseIniName)
{
	const FString Base(BaseIniName);
	TArray<FString> Hierarchy;
	Hierarchy.Add(FPaths::EngineConfigDir() + TEXT("Base.ini"));
	Hierarchy.Add(FPaths::EngineConfigDir() + TEXT("Base") + Base + TEXT(".ini"));
	if (Base.Equals(FString(TEXT("Game")), ESearchCase::IgnoreCase))
	{
		for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
		{
			Hierarchy.Add(Plugin->GetBaseDir() + TEXT("/Config/Default") + Plugin->GetName() + TEXT(".ini"));
		}
	}
	Hierarchy.Add(FPaths::ProjectConfigDir() + TEXT("Default") + Base + TEXT(".ini"));
	return Hierarchy;
}

bool FConfigCacheIni::LoadLocalIniFile(FConfigFile& ConfigFile, const TCHAR* IniName, bool bIsBaseIniName, const TCHAR* Platform, bool bForceReload)
{
	(void)Platform;
	(void)bForceReload;
	ConfigFile.Empty();
	// Without bIsBaseIniName, IniName is the path of a single file and no hierarchy is applied.
	if (!bIsBaseIniName)
	{
		ConfigFile.Name = FName(*FPaths::GetBaseFilename(FString(IniName)));
		return ConfigFile.Combine(FString(IniName));
	}
	ConfigFile.Name = FName(IniName);
	bool bAnyRead = false;
	for (const FString& Layer : GetIniHierarchy(IniName))
	{
		if (FPaths::FileExists(Layer))
		{
			// The |= still calls Combine after an earlier success; a short-circuiting || would
			// drop the later layers.
			bAnyRead |= ConfigFile.Combine(Layer);
		}
	}
	return bAnyRead;
}

bool FConfigCacheIni::LoadGlobalIniFile(FString& OutFinalIniFilename, const TCHAR* BaseIniName, const TCHAR* Platform, bool bForceReload, bool bRequireDefaultIni)
{
	// Set before any early return, so the caller gets the key even when loading fails.
	OutFinalIniFilename = CategoryKey(BaseIniName);
	if (!GConfig)
	{
		return false;
	}
	// A cached category returns true straight away, without the bRequireDefaultIni check below.
	if (!bForceReload && GConfig->Files.Find(OutFinalIniFilename))
	{
		return true;
	}
	FConfigFile Loaded;
	LoadLocalIniFile(Loaded, BaseIniName, true, Platform, bForceReload);
	GConfig->Files.Add(OutFinalIniFilename, Loaded);
	const FString DefaultIni = FPaths::ProjectConfigDir() + TEXT("Default") + FString(BaseIniName) + TEXT(".ini");
	// A missing default ini affects only the return value; the merged configuration has been
	// stored by then.
	return !bRequireDefaultIni || FPaths::FileExists(DefaultIni);
}

FString FConfigCacheIni::GetConfigFilename(const TCHAR* BaseIniName)
{
	FString Filename;
	LoadGlobalIniFile(Filename, BaseIniName);
	return Filename;
}

void FConfigCacheIni::InitializeConfigSystem()
{
	if (!GConfig)
	{
		GConfig = new FConfigCacheIni(EConfigCacheType::DiskBacked);
	}
	// GConfig has to exist by now, or these calls would only fill in the names. Loading Game also
	// queries the plugin manager for enabled plugins.
	LoadGlobalIniFile(GEngineIni, TEXT("Engine"));
	LoadGlobalIniFile(GGameIni, TEXT("Game"));
}

void FConfigCacheIni::ShutdownConfigSystem()
{
	delete GConfig;
	// Reset so that later global loads return false and a new InitializeConfigSystem builds a
	// fresh cache.
	GConfig = nullptr;
	GEngineIni.Empty();
	GGameIni.Empty();
}

FString FConfigMessages::Format(const FString& SourceFile, int32 SourceLine, const FString& Message)
{
	FString Shown = SourceFile;
	const FString ProjectDir = FPaths::ProjectDir();
	if (!SourceFile.IsEmpty() && !FPaths::IsRelative(SourceFile) && SourceFile.StartsWith(ProjectDir, ESearchCase::CaseSensitive))
	{
		Shown = SourceFile.RightChop(ProjectDir.Len());
	}
	if (Shown.IsEmpty())
	{
		Shown = FString(TEXT("<config>"));
	}
	return Shown + FString::Printf(TEXT(":%d: "), SourceLine) + Message;
}

bool FConfigMessages::ReportOnce(const FString& SourceFile, int32 SourceLine, const FString& Message)
{
	static std::set<std::pair<std::string, int32>> Reported;
	// The message is not part of the key: a second, different complaint about the same line is
	// dropped. This keeps reloads of a file from repeating themselves.
	if (!Reported.insert(std::make_pair(std::string(*SourceFile), SourceLine)).second)
	{
		return false;
	}
	const FString Line = Format(SourceFile, SourceLine, Message);
	std::fprintf(stderr, "%s\n", *Line);
	std::fflush(stderr);
	return true;
}

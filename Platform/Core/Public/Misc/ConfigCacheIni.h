// The ini configuration: files of [Section] blocks with Key=Value lines, merged in layers.
//
// A category such as "Game" is built from a hierarchy of files, lowest first:
//   <Engine>/Config/Base.ini and <Engine>/Config/Base<Category>.ini   (the platform's defaults)
//   <Plugin>/Config/Default<Plugin>.ini of every enabled plug-in      (the "Game" category only)
//   <Project>/Config/Default<Category>.ini                            (the project, which wins)
// Each line of each file is applied in order to the merged result:
//   Key=Value      sets: every earlier value of Key, from this file or a lower one, is replaced
//   +Key=Value     adds Value unless Key already holds the identical value
//   .Key=Value     adds Value even when it is a duplicate
//   -Key=Value     removes the first value of Key equal to Value
//   !Key=ClearArray removes every value of Key, and remembers that the key was cleared
// ';' and '#' start comment lines; a line holding a NUL byte is ignored with a message. A value
// wrapped in one pair of double quotes loses them (with \" and \\ inside unescaped). Every value remembers the file and line it came from, so that
// whoever reads it can say where a wrong value was written.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

/** One value of a key, with where it was written. */
class CORE_API FConfigValue
{
public:
	FConfigValue() = default;
	explicit FConfigValue(const FString& InValue, const FString& InSourceFile = FString(), int32 InSourceLine = 0)
		: SavedValue(InValue)
		, SourceFile(InSourceFile)
		, SourceLine(InSourceLine)
	{
	}

	const FString& GetValue() const
	{
		return SavedValue;
	}
	const FString& GetSavedValue() const
	{
		return SavedValue;
	}

	/** The file the value was read from (empty for values set by code). */
	const FString& GetSourceFile() const
	{
		return SourceFile;
	}

	/** The 1-based line of that file (0 for values set by code). */
	int32 GetSourceLine() const
	{
		return SourceLine;
	}

	/** Values compare by their text only, case-sensitively, as the ini operators do. */
	bool operator==(const FConfigValue& Other) const;
	bool operator!=(const FConfigValue& Other) const
	{
		return !(*this == Other);
	}

private:
	FString SavedValue;
	FString SourceFile;
	int32 SourceLine = 0;
};

/** The keys of one [Section], in the order their values were added. Keys compare case-insensitively. */
class CORE_API FConfigSection
{
public:
	struct FEntry
	{
		FName Key;
		FConfigValue Value;
	};

	/** The first value of Key, or nullptr. */
	const FConfigValue* Find(FName Key) const;
	FConfigValue* Find(FName Key);

	/** Every value of Key, in the order they were added. */
	void MultiFind(FName Key, TArray<FConfigValue>& OutValues, bool bMaintainOrder = true) const;
	void MultiFind(FName Key, TArray<FString>& OutValues, bool bMaintainOrder = true) const;

	void Add(FName Key, const FConfigValue& Value);

	/** Removes every value of Key; returns how many there were. */
	int32 Remove(FName Key);

	/** Removes the first value of Key equal to Value; returns 1 when one was removed. */
	int32 RemoveSingle(FName Key, const FString& Value);

	bool Contains(FName Key) const;
	int32 Num() const
	{
		return Entries.Num();
	}

	/**
	 * Where the last "!Key=ClearArray" line for Key was, or nullptr when no such line was read.
	 * Readers use it to tell "the ini emptied this array" from "the ini says nothing about it".
	 */
	const FConfigValue* FindClear(FName Key) const;
	void MarkCleared(FName Key, const FConfigValue& Where);

	/** Every key the section mentions: those with values and those only cleared. */
	TArray<FName> GetKeys() const;

	const TArray<FEntry>& GetEntries() const
	{
		return Entries;
	}

	void Empty();

private:
	TArray<FEntry> Entries;
	TArray<FEntry> Clears;
};

/** One configuration: a merged hierarchy of files, or a single file read on its own. */
class CORE_API FConfigFile
{
public:
	/** The category ("Game") for a hierarchy, or the file's base name. */
	FName Name;

	/** Layers applies in order: files read with Combine. */
	const TArray<FString>& GetSourceFiles() const
	{
		return SourceFiles;
	}

	/** Forgets everything and reads one file. */
	bool Read(const FString& Filename);

	/** Applies one file as a layer above what is already held; false when it cannot be read. */
	bool Combine(const FString& Filename);

	/** Applies ini text as a layer; SourceFile is what values record as their origin. */
	void CombineFromBuffer(const FString& Buffer, const FString& SourceFile = FString());

	FConfigSection* Find(const FString& SectionName);
	const FConfigSection* Find(const FString& SectionName) const;
	FConfigSection& FindOrAdd(const FString& SectionName);
	bool Contains(const FString& SectionName) const
	{
		return Find(SectionName) != nullptr;
	}
	int32 Remove(const FString& SectionName);
	int32 Num() const
	{
		return Sections.Num();
	}
	void Empty();

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const;
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value) const;
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value) const;
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value) const;
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value) const;
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Value) const;

	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value);
	void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value);

	const TMap<FString, FConfigSection>& GetSections() const
	{
		return Sections;
	}

private:
	TMap<FString, FConfigSection> Sections;
	TArray<FString> SourceFiles;
};

enum class EConfigCacheType : uint8
{
	DiskBacked,
	Temporary,
};

/** Every configuration the program has loaded, by file name. */
class CORE_API FConfigCacheIni
{
public:
	explicit FConfigCacheIni(EConfigCacheType InType = EConfigCacheType::DiskBacked);

	/**
	 * The configuration known by that name. A name that is not known yet but names a file on
	 * disk is read from that one file (as the engine does); otherwise a new empty configuration is
	 * made when bCreateIfNotFound, and nullptr returned when not.
	 */
	FConfigFile* Find(const FString& Filename, bool bCreateIfNotFound = false);
	FConfigFile* FindConfigFile(const FString& Filename);
	FConfigFile& Add(const FString& Filename, const FConfigFile& File);
	bool Remove(const FString& Filename);
	TArray<FString> GetFilenames() const;

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename);
	FString GetStr(const TCHAR* Section, const TCHAR* Key, const FString& Filename);
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename);
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename);
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename);
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename);
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& OutArray, const FString& Filename);

	/** The section's lines as "Key=Value", in order. */
	bool GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename);
	FConfigSection* GetSectionPrivate(const TCHAR* Section, bool bForce, bool bConst, const FString& Filename);
	bool DoesSectionExist(const TCHAR* Section, const FString& Filename);

	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);
	void SetBool(const TCHAR* Section, const TCHAR* Key, bool Value, const FString& Filename);
	void SetInt(const TCHAR* Section, const TCHAR* Key, int32 Value, const FString& Filename);
	void SetFloat(const TCHAR* Section, const TCHAR* Key, float Value, const FString& Filename);
	void SetArray(const TCHAR* Section, const TCHAR* Key, const TArray<FString>& Value, const FString& Filename);

	/** Forgets every configuration (the launcher's Exit). */
	void Exit();

	/**
	 * The name under which the hierarchy of a category ("Game", "Engine") is kept, building the
	 * hierarchy first when it is not loaded yet (this needs GConfig).
	 */
	static FString GetConfigFilename(const TCHAR* BaseIniName);

	/** The files of a category's hierarchy, lowest first, whether or not they exist. */
	static TArray<FString> GetIniHierarchy(const TCHAR* BaseIniName);

	/**
	 * Builds the hierarchy of BaseIniName into GConfig under the name returned in
	 * OutFinalIniFilename. A hierarchy already loaded is kept unless bForceReload.
	 */
	static bool LoadGlobalIniFile(FString& OutFinalIniFilename, const TCHAR* BaseIniName, const TCHAR* Platform = nullptr, bool bForceReload = false, bool bRequireDefaultIni = false);

	/** Builds a category's hierarchy into a caller's configuration, without touching GConfig. */
	static bool LoadLocalIniFile(FConfigFile& ConfigFile, const TCHAR* IniName, bool bIsBaseIniName, const TCHAR* Platform = nullptr, bool bForceReload = false);

	/** Creates GConfig and loads the Engine and Game hierarchies (GEngineIni, GGameIni). */
	static void InitializeConfigSystem();

	/** Deletes GConfig; the next InitializeConfigSystem starts again from the files. */
	static void ShutdownConfigSystem();

private:
	TMap<FString, FConfigFile> Files;
	EConfigCacheType Type;
};

/**
 * The platform's one voice about bad configuration: prints "<file>:<line>: <message>" on standard
 * error, the file relative to the project when it lies inside it, at most once per file and line in
 * a process (a value read by many objects is reported once). Returns whether it printed.
 */
struct CORE_API FConfigMessages
{
	static bool ReportOnce(const FString& SourceFile, int32 SourceLine, const FString& Message);

	/** The form ReportOnce prints, for callers that also hand the text elsewhere. */
	static FString Format(const FString& SourceFile, int32 SourceLine, const FString& Message);
};

extern CORE_API FConfigCacheIni* GConfig;
extern CORE_API FString GEngineIni;
extern CORE_API FString GGameIni;

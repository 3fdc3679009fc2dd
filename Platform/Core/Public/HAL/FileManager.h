// File-system operations beyond whole-file reads and writes (see Misc/FileHelper.h).
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

class CORE_API IFileManager
{
public:
	virtual ~IFileManager() = default;

	static IFileManager& Get();

	/** Creates a folder; with Tree, its missing parents too. True when it exists afterwards. */
	virtual bool MakeDirectory(const TCHAR* Path, bool Tree = false) = 0;

	/** Removes a folder (with Tree, its contents too). False when RequireExists and it was not there. */
	virtual bool DeleteDirectory(const TCHAR* Path, bool RequireExists = false, bool Tree = false) = 0;

	virtual bool DirectoryExists(const TCHAR* Path) = 0;

	/** Removes a file. False when RequireExists and it was not there, or when it cannot be removed. */
	virtual bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false, bool Quiet = false) = 0;

	/** Renames a file, replacing the destination when Replace; creates the destination's folder. */
	virtual bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false, bool Attributes = false, bool bDoNotRetryOrError = false) = 0;

	/** The size of a file in bytes, or -1 when it does not exist. */
	virtual int64 FileSize(const TCHAR* Filename) = 0;

	/**
	 * The names (without folder) of the entries matching a wildcard path such as "Saved/Slot*.sav";
	 * '*' and '?' match within the last element. Sorted by name.
	 */
	virtual void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories) = 0;

	/** The names (without folder) of the files of Directory ending with FileExtension (".ini" or "ini"). */
	virtual void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension = nullptr) = 0;

	/** Full paths of every match of the wildcard Filename below StartDirectory, sorted. */
	virtual void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool Files, bool Directories, bool bClearFileNames = true) = 0;
};

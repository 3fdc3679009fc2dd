/*
 * Implements the file manager interface on std::filesystem and hands out one shared instance.
 * Calls pass an error code, so file system failures come back as false, -1 or a shorter list
 * rather than as exceptions. The searches collect names in a vector first and append them sorted,
 * because directory iteration has no defined order.
 */
#include "HAL/FileManager.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <system_error>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// With no flags set, fnmatch respects case and lets '*' match a leading dot, so hidden names
	// are found too.
	bool Matches(const std::string& Pattern, const std::string& Name)
	{
		return fnmatch(Pattern.c_str(), Name.c_str(), 0) == 0;
	}

	// Appends to Out without clearing it, so results already there stay in front and only the new
	// names are sorted among themselves.
	void AddSorted(TArray<FString>& Out, std::vector<std::string>& Found)
	{
		std::sort(Found.begin(), Found.end());
		for (const std::string& Name : Found)
		{
			Out.Add(FString(Name.c_str()));
		}
	}

	class FFileManagerGeneric final : public IFileManager
	{
	public:
		virtual bool MakeDirectory(const TCHAR* Path, bool Tree) override
		{
			std::error_code Error;
			if (Tree)
			{
				fs::create_directories(Path, Error);
			}
			else
			{
				fs::create_directory(Path, Error);
			}
			// Tests the outcome rather than the creation, so a directory that already existed
			// counts as success.
			return fs::is_directory(Path, Error);
		}

		virtual bool DeleteDirectory(const TCHAR* Path, bool RequireExists, bool Tree) override
		{
			std::error_code Error;
			if (!fs::is_directory(Path, Error))
			{
				// A path that is missing or is not a directory ends here, and is a failure only if
				// the caller required it to exist.
				return !RequireExists;
			}
			if (Tree)
			{
				fs::remove_all(Path, Error);
			}
			else
			{
				// Without Tree a directory that still has entries is not removed, and the call
				// returns false.
				fs::remove(Path, Error);
			}
			return !Error && !fs::exists(Path, Error);
		}

		virtual bool DirectoryExists(const TCHAR* Path) override
		{
			std::error_code Error;
			return fs::is_directory(Path, Error);
		}

		virtual bool Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool Quiet) override
		{
			(void)EvenReadOnly;
			(void)Quiet;
			std::error_code Error;
			if (!fs::is_regular_file(Filename, Error))
			{
				return !RequireExists;
			}
			return fs::remove(Filename, Error) && !Error;
		}

		virtual bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool Attributes, bool bDoNotRetryOrError) override
		{
			(void)EvenIfReadOnly;
			(void)Attributes;
			(void)bDoNotRetryOrError;
			std::error_code Error;
			// Checked before any folder is created, so a refused move leaves the destination side
			// untouched.
			if (!fs::is_regular_file(Src, Error) || (!Replace && fs::exists(Dest, Error)))
			{
				return false;
			}
			const fs::path Target(Dest);
			if (Target.has_parent_path())
			{
				// rename does not create missing folders. It also overwrites Error, so a failure
				// here shows up as a failed rename.
				fs::create_directories(Target.parent_path(), Error);
			}
			fs::rename(Src, Target, Error);
			return !Error;
		}

		virtual int64 FileSize(const TCHAR* Filename) override
		{
			std::error_code Error;
			if (!fs::is_regular_file(Filename, Error))
			{
				return -1;
			}
			const std::uintmax_t Size = fs::file_size(Filename, Error);
			return Error ? -1 : static_cast<int64>(Size);
		}

		virtual void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories) override
		{
			const fs::path Wildcard(Filename);
			// A bare pattern such as "*.txt" has no parent path and searches the current
			// directory.
			const fs::path Dir = Wildcard.has_parent_path() ? Wildcard.parent_path() : fs::path(".");
			const std::string Pattern = Wildcard.filename().string();
			std::vector<std::string> Found;
			std::error_code Error;
			for (fs::directory_iterator It(Dir, Error), End; !Error && It != End; It.increment(Error))
			{
				const bool bIsDir = It->is_directory(Error);
				if (((bIsDir && Directories) || (!bIsDir && Files)) && Matches(Pattern, It->path().filename().string()))
				{
					Found.push_back(It->path().filename().string());
				}
			}
			AddSorted(FileNames, Found);
		}

		virtual void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension) override
		{
			// Both "txt" and ".txt" end up as "*.txt"; a null or empty extension gives "*", which
			// matches every file name.
			std::string Extension = FileExtension ? FileExtension : "";
			if (!Extension.empty() && Extension[0] != '.')
			{
				Extension = "." + Extension;
			}
			const std::string Pattern = (fs::path(Directory) / ("*" + Extension)).string();
			FindFiles(FoundFiles, Pattern.c_str(), true, false);
		}

		virtual void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool Files, bool Directories, bool bClearFileNames) override
		{
			if (bClearFileNames)
			{
				FileNames.Empty();
			}
			std::vector<std::string> Found;
			std::error_code Error;
			for (fs::recursive_directory_iterator It(StartDirectory, Error), End; !Error && It != End; It.increment(Error))
			{
				const bool bIsDir = It->is_directory(Error);
				if (((bIsDir && Directories) || (!bIsDir && Files)) && Matches(Filename, It->path().filename().string()))
				{
					// Stores the path including StartDirectory, unlike FindFiles, which stores
					// bare names. The pattern is tested against the last path component only.
					Found.push_back(It->path().generic_string());
				}
			}
			AddSorted(FileNames, Found);
		}
	};
}

IFileManager& IFileManager::Get()
{
	static FFileManagerGeneric Manager;
	return Manager;
}

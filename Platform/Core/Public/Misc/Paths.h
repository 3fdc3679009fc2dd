// Where the project's files are, and string helpers for paths.
//
// Paths use '/' and directories end with '/', as the engine's do. The project is found the first
// time a directory is asked for: an explicit project file (SetProjectFilePath, which the launcher
// calls for "-project=<path>") or a test's SetProjectDirOverride wins; otherwise the first folder
// holding a .uproject file, searching the working directory and then its parents, and after that
// the executable's folder and its parents. A program started from the project root therefore finds
// Config/ and the content folders without help. When no .uproject exists anywhere on those paths
// the working directory is taken as the project directory.
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"

class CORE_API FPaths
{
public:
	/** The project's root folder, absolute, ending with '/'. */
	static FString ProjectDir();
	static FString ProjectConfigDir();
	static FString ProjectContentDir();
	static FString ProjectPluginsDir();
	static FString ProjectSavedDir();
	static FString ProjectIntermediateDir();

	/** Our headless platform layer plays the engine's part: its folder is <Project>/Platform/. */
	static FString EngineDir();
	static FString EngineConfigDir();
	static FString EngineContentDir();

	/** Where generated ini files would be written (never written by this build). */
	static FString GeneratedConfigDir();

	/** The working directory when the program started, ending with '/'. */
	static FString LaunchDir();

	/** The .uproject in use, absolute; empty when the project has no descriptor. */
	static FString GetProjectFilePath();
	static void SetProjectFilePath(const FString& NewGameProjectFilePath);
	static bool IsProjectFilePathSet();

	/**
	 * Makes ProjectDir() answer with the given folder (and its .uproject, if it holds one) until
	 * the override is cleared with an empty string. Meant for tests that run a fixture project.
	 */
	static void SetProjectDirOverride(const FString& InProjectDir);

	/**
	 * Makes ProjectSavedDir() (and so save-game slots) answer with the given folder, leaving the
	 * project's Config, Content and Plugins where they are, until cleared with an empty string.
	 * Meant for tests that must not write into the project.
	 */
	static void SetProjectSavedDirOverride(const FString& InSavedDir);

	/**
	 * The .uproject the search would pick starting in StartDir: the first (by name) in StartDir
	 * or, failing that, in the nearest parent that holds one; empty when there is none.
	 */
	static FString FindProjectFileFrom(const FString& StartDir);

	/** Forgets the project found so far, so that the next question searches again. */
	static void ResetProjectSearch();

	static bool FileExists(const FString& InPath);
	static bool DirectoryExists(const FString& InPath);

	static bool IsRelative(const FString& InPath);

	/** Turns backslashes into forward slashes. */
	static void NormalizeFilename(FString& InPath);

	/** As NormalizeFilename, and drops a trailing slash (but keeps the root "/"). */
	static void NormalizeDirectoryName(FString& InPath);

	/** Removes "./" and "folder/../" pairs; false when ".." climbs above the path's start. */
	static bool CollapseRelativeDirectories(FString& InPath);

	/**
	 * An absolute, normalised, collapsed path. The engine resolves relative paths against the
	 * executable's folder; this build resolves them against the launch (working) directory,
	 * which is the project root for the launcher and for the tests.
	 */
	static FString ConvertRelativePathToFull(const FString& InPath);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);

	/** Rewrites InPath relative to the folder InRelativeTo (which ends with '/', or names a file in that folder). */
	static bool MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo);

	/** "Dir/Name.ext" -> "Name.ext". */
	static FString GetCleanFilename(const FString& InPath);

	/** "Dir/Name.ext" -> "Name", or "Dir/Name" with bRemovePath false. */
	static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);

	/** "Dir/Sub/Name.ext" -> "Dir/Sub" (no trailing slash). */
	static FString GetPath(const FString& InPath);

	/** "Dir/Name.ext" -> "ext" (".ext" with bIncludeDot). */
	static FString GetExtension(const FString& InPath, bool bIncludeDot = false);

	/** The last element of a path: "Dir/Sub/" -> "Sub". */
	static FString GetPathLeaf(const FString& InPath);

	/** Joins parts with one '/' between them; empty parts are skipped. */
	template <typename... PathTypes>
	static FString Combine(PathTypes&&... InPaths)
	{
		const TCHAR* Paths[] = { GetTCharPtr(InPaths)... };
		return CombineInternal(Paths, static_cast<int32>(sizeof...(InPaths)));
	}

private:
	static const TCHAR* GetTCharPtr(const TCHAR* Ptr)
	{
		return Ptr;
	}
	static const TCHAR* GetTCharPtr(const FString& Str)
	{
		return *Str;
	}
	static FString CombineInternal(const TCHAR** Paths, int32 NumPaths);
};

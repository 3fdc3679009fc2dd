/*
 * Finds the project folder and answers questions about paths as text. Project queries go through
 * ResolveProject, which keeps its answer in one static location shared by the whole process; the
 * project setters and ResetProjectSearch clear that answer, so the next query searches again. The
 * other project and engine folders are built by appending to the project folder, and they end in a
 * slash so that callers can append too. Relative input is made absolute against LaunchDir, which
 * holds the working directory as it was on first use.
 */
#include "Misc/Paths.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
	std::string ToStd(const FString& Str)
	{
		return std::string(*Str);
	}

	FString FromStd(const std::string& Str)
	{
		return FString(Str.c_str());
	}

	// An empty string becomes "/", so the result is never empty. ResolveProject relies on that,
	// because an empty Dir means "not searched yet".
	std::string WithTrailingSlash(std::string Dir)
	{
		if (Dir.empty() || Dir.back() != '/')
		{
			Dir += '/';
		}
		return Dir;
	}

	// What the project search settled on. Empty strings mean "not searched yet".
	struct FProjectLocation
	{
		std::string Dir;
		std::string File;
		std::string DirOverride;
		std::string FileOverride;
		std::string SavedDirOverride;
	};

	FProjectLocation& GetLocation()
	{
		static FProjectLocation Location;
		return Location;
	}

	std::string CurrentWorkingDirectory()
	{
		std::error_code Error;
		const std::filesystem::path Cwd = std::filesystem::current_path(Error);
		return Error ? std::string("/") : WithTrailingSlash(Cwd.generic_string());
	}

	std::string ExecutableDirectory()
	{
		std::error_code Error;
		const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
		// On failure the empty string makes FindDescriptorUpwards give up at once instead of
		// searching from some unrelated folder.
		return Error ? std::string() : WithTrailingSlash(Exe.parent_path().generic_string());
	}

	// The first .uproject of a folder in name order, so that the answer does not depend on the
	// order in which the file system lists a directory.
	std::string FindDescriptorIn(const std::filesystem::path& Dir)
	{
		std::error_code Error;
		std::string Best;
		// Errors land in Error instead of being thrown, so a folder that is missing or cannot be
		// read ends the loop and gives an empty string.
		for (std::filesystem::directory_iterator It(Dir, Error), End; !Error && It != End; It.increment(Error))
		{
			if (It->path().extension() == ".uproject" && It->is_regular_file(Error))
			{
				const std::string Candidate = It->path().generic_string();
				// The candidates share one folder, so comparing full paths compares names. The
				// order is by byte: "B.uproject" wins over "a.uproject".
				if (Best.empty() || Candidate < Best)
				{
					Best = Candidate;
				}
			}
		}
		return Best;
	}

	std::string FindDescriptorUpwards(const std::string& StartDir)
	{
		if (StartDir.empty())
		{
			return std::string();
		}
		std::filesystem::path Dir = std::filesystem::path(StartDir).lexically_normal();
		while (true)
		{
			const std::string Found = FindDescriptorIn(Dir);
			if (!Found.empty())
			{
				return Found;
			}
			const std::filesystem::path Parent = Dir.parent_path();
			// The root is its own parent, which ends the climb: "/work/game" is followed by
			// "/work", then "/". A relative path runs out with an empty parent instead.
			if (Parent == Dir || Parent.empty())
			{
				return std::string();
			}
			Dir = Parent;
		}
	}

	void ResolveProject()
	{
		FProjectLocation& Location = GetLocation();
		// Dir, not File, marks a finished search, since File may stay empty when no descriptor was
		// found.
		if (!Location.Dir.empty())
		{
			return;
		}
		// A file override beats a folder override. The file is not checked for existence;
		// "/work/game/A.uproject" simply gives the folder "/work/game/".
		if (!Location.FileOverride.empty())
		{
			Location.File = Location.FileOverride;
			Location.Dir = WithTrailingSlash(std::filesystem::path(Location.File).parent_path().generic_string());
			return;
		}
		if (!Location.DirOverride.empty())
		{
			Location.Dir = Location.DirOverride;
			Location.File = FindDescriptorIn(Location.Dir);
			return;
		}
		// The launch folder and its parents come first, and the executable's folder is tried only
		// if they hold no descriptor.
		std::string File = FindDescriptorUpwards(ToStd(FPaths::LaunchDir()));
		if (File.empty())
		{
			File = FindDescriptorUpwards(ExecutableDirectory());
		}
		Location.File = File;
		// Without a descriptor the launch folder serves as the project folder and File stays
		// empty, which is what IsProjectFilePathSet reports as false.
		Location.Dir = File.empty()
			? ToStd(FPaths::LaunchDir())
			: WithTrailingSlash(std::filesystem::path(File).parent_path().generic_string());
	}

	std::string AbsoluteStd(const std::string& Path)
	{
		return ToStd(FPaths::ConvertRelativePathToFull(FromStd(Path)));
	}
}

FString FPaths::LaunchDir()
{
	// Captured once, so a later change of working directory does not alter how relative paths
	// resolve.
	static const std::string Dir = CurrentWorkingDirectory();
	return FromStd(Dir);
}

FString FPaths::ProjectDir()
{
	ResolveProject();
	return FromStd(GetLocation().Dir);
}

FString FPaths::ProjectConfigDir()
{
	return ProjectDir() + TEXT("Config/");
}

FString FPaths::ProjectContentDir()
{
	return ProjectDir() + TEXT("Content/");
}

FString FPaths::ProjectPluginsDir()
{
	return ProjectDir() + TEXT("Plugins/");
}

FString FPaths::ProjectSavedDir()
{
	// The override is read on each call and is not part of the cached search, so changing it needs
	// no reset.
	const std::string& Override = GetLocation().SavedDirOverride;
	return Override.empty() ? ProjectDir() + TEXT("Saved/") : FromStd(Override);
}

void FPaths::SetProjectSavedDirOverride(const FString& InSavedDir)
{
	// Made absolute when set. An empty argument removes the override and brings back "Saved/"
	// under the project.
	GetLocation().SavedDirOverride = InSavedDir.IsEmpty() ? std::string() : WithTrailingSlash(AbsoluteStd(ToStd(InSavedDir)));
}

FString FPaths::ProjectIntermediateDir()
{
	return ProjectDir() + TEXT("Intermediate/");
}

FString FPaths::EngineDir()
{
	return ProjectDir() + TEXT("Platform/");
}

FString FPaths::EngineConfigDir()
{
	return EngineDir() + TEXT("Config/");
}

FString FPaths::EngineContentDir()
{
	return EngineDir() + TEXT("Content/");
}

FString FPaths::GeneratedConfigDir()
{
	return ProjectSavedDir() + TEXT("Config/");
}

FString FPaths::GetProjectFilePath()
{
	ResolveProject();
	return FromStd(GetLocation().File);
}

void FPaths::SetProjectFilePath(const FString& NewGameProjectFilePath)
{
	FProjectLocation& Location = GetLocation();
	// An empty argument drops the file override, after which a folder override applies again if
	// there is one. The cached answer must go too, or ResolveProject would return early with the
	// old project.
	Location.FileOverride = NewGameProjectFilePath.IsEmpty() ? std::string() : AbsoluteStd(ToStd(NewGameProjectFilePath));
	Location.Dir.clear();
	Location.File.clear();
}

bool FPaths::IsProjectFilePathSet()
{
	return !GetProjectFilePath().IsEmpty();
}

void FPaths::SetProjectDirOverride(const FString& InProjectDir)
{
	FProjectLocation& Location = GetLocation();
	Location.DirOverride = InProjectDir.IsEmpty() ? std::string() : WithTrailingSlash(AbsoluteStd(ToStd(InProjectDir)));
	// ResolveProject looks at the file override first, so one left in place would hide the new
	// folder.
	Location.FileOverride.clear();
	Location.Dir.clear();
	Location.File.clear();
}

// Searches independently of the cached project and leaves it unchanged.
FString FPaths::FindProjectFileFrom(const FString& StartDir)
{
	return FromStd(FindDescriptorUpwards(AbsoluteStd(ToStd(StartDir))));
}

// Both overrides survive, so the next query repeats the search under the same settings.
void FPaths::ResetProjectSearch()
{
	FProjectLocation& Location = GetLocation();
	Location.Dir.clear();
	Location.File.clear();
}

bool FPaths::FileExists(const FString& InPath)
{
	std::error_code Error;
	return !InPath.IsEmpty() && std::filesystem::is_regular_file(ToStd(InPath), Error);
}

bool FPaths::DirectoryExists(const FString& InPath)
{
	std::error_code Error;
	return !InPath.IsEmpty() && std::filesystem::is_directory(ToStd(InPath), Error);
}

// An empty path counts as relative. A colon in second place counts as a drive, so "C:file" is
// treated as absolute.
bool FPaths::IsRelative(const FString& InPath)
{
	const std::string Path = ToStd(InPath);
	const bool bRooted = !Path.empty() && (Path[0] == '/' || Path[0] == '\\');
	const bool bDrive = Path.size() >= 2 && Path[1] == ':';
	return !bRooted && !bDrive;
}

void FPaths::NormalizeFilename(FString& InPath)
{
	std::string Path = ToStd(InPath);
	for (char& Char : Path)
	{
		if (Char == '\\')
		{
			Char = '/';
		}
	}
	InPath = FromStd(Path);
}

void FPaths::NormalizeDirectoryName(FString& InPath)
{
	NormalizeFilename(InPath);
	std::string Path = ToStd(InPath);
	// The size test keeps a lone "/" from being stripped to nothing.
	while (Path.size() > 1 && Path.back() == '/')
	{
		Path.pop_back();
	}
	InPath = FromStd(Path);
}

// Removes ".", ".." and repeated slashes by rebuilding the path element by element. For
// "/a/b/../c/" Result grows to "/a/b", is cut back to "/a" and ends as "/a/c/". Returns false and
// leaves InPath untouched if ".." would climb above the start. Only '/' separates elements, so
// backslashes must be normalized beforehand.
bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
	const std::string Path = ToStd(InPath);
	const bool bAbsolute = !Path.empty() && Path[0] == '/';
	const bool bTrailingSlash = !Path.empty() && Path.back() == '/';
	std::size_t Start = 0;
	std::string Result;
	std::string Element;
	// Where each kept element starts in Result, so that ".." can drop the one before it.
	std::vector<std::size_t> Marks;
	bool bOk = true;
	while (Start <= Path.size())
	{
		std::size_t End = Path.find('/', Start);
		if (End == std::string::npos)
		{
			End = Path.size();
		}
		Element = Path.substr(Start, End - Start);
		Start = End + 1;
		if (Element.empty() || Element == ".")
		{
			continue;
		}
		if (Element == "..")
		{
			if (Marks.empty())
			{
				bOk = false;
				break;
			}
			Result.resize(Marks.back());
			Marks.pop_back();
			continue;
		}
		// Marked before the separator is added, so that cutting back to the mark removes the slash
		// together with the element.
		Marks.push_back(Result.size());
		if (!Result.empty() || bAbsolute)
		{
			Result += '/';
		}
		Result += Element;
	}
	if (!bOk)
	{
		return false;
	}
	// An absolute path that collapses to nothing, such as "/a/..", is the root. A relative one
	// such as "a/.." becomes an empty string.
	if (Result.empty() && bAbsolute)
	{
		Result = "/";
	}
	else if (bTrailingSlash && !Result.empty() && Result.back() != '/')
	{
		Result += '/';
	}
	InPath = FromStd(Result);
	return true;
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath)
{
	return ConvertRelativePathToFull(LaunchDir(), InPath);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
	FString Full = InPath;
	NormalizeFilename(Full);
	if (IsRelative(Full))
	{
		FString Base = BasePath;
		NormalizeFilename(Base);
		Full = Combine(Base, Full);
	}
	// Collapsing works on a copy. When ".." climbs too far, the joined path is returned as it is:
	// "../../b" on base "/a" gives "/a/../../b".
	FString Collapsed = Full;
	if (CollapseRelativeDirectories(Collapsed))
	{
		return Collapsed;
	}
	return Full;
}

bool FPaths::MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo)
{
	const std::string Target = ToStd(ConvertRelativePathToFull(InPath));
	std::string Base = ToStd(ConvertRelativePathToFull(FString(InRelativeTo)));
	const std::string RelativeTo(InRelativeTo ? InRelativeTo : "");
	// Without a trailing slash InRelativeTo is taken as a file and its folder becomes the base.
	// "/a/b/c.txt" is "../b/c.txt" relative to "/a/d/", but "b/c.txt" relative to "/a/d".
	if (RelativeTo.empty() || RelativeTo.back() != '/')
	{
		Base = std::filesystem::path(Base).parent_path().generic_string();
	}
	while (Base.size() > 1 && Base.back() == '/')
	{
		Base.pop_back();
	}
	const std::filesystem::path Relative = std::filesystem::path(Target).lexically_relative(Base);
	// An empty result means there is no relative form; InPath keeps its old value.
	if (Relative.empty())
	{
		return false;
	}
	std::string Result = Relative.generic_string();
	if (!Target.empty() && Target.back() == '/' && (Result.empty() || Result.back() != '/'))
	{
		Result += '/';
	}
	InPath = FromStd(Result);
	return true;
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
	const std::string Path = ToStd(InPath);
	const std::size_t Slash = Path.find_last_of("/\\");
	// A path that ends in a slash gives an empty name; GetPathLeaf strips such slashes first and
	// returns the last folder instead.
	return Slash == std::string::npos ? InPath : FromStd(Path.substr(Slash + 1));
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
	std::string Path = ToStd(bRemovePath ? GetCleanFilename(InPath) : InPath);
	const std::size_t Slash = Path.find_last_of("/\\");
	const std::size_t Dot = Path.find_last_of('.');
	// A dot before the last slash belongs to a folder, so "/a.b/c" stays whole when the path is
	// kept. Only the last extension goes: "x.tar.gz" becomes "x.tar".
	if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash))
	{
		Path.resize(Dot);
	}
	return FromStd(Path);
}

FString FPaths::GetPath(const FString& InPath)
{
	const std::string Path = ToStd(InPath);
	const std::size_t Slash = Path.find_last_of("/\\");
	return Slash == std::string::npos ? FString() : FromStd(Path.substr(0, Slash));
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
	const std::string Filename = ToStd(GetCleanFilename(InPath));
	const std::size_t Dot = Filename.find_last_of('.');
	if (Dot == std::string::npos)
	{
		return FString();
	}
	return FromStd(Filename.substr(bIncludeDot ? Dot : Dot + 1));
}

FString FPaths::GetPathLeaf(const FString& InPath)
{
	FString Path = InPath;
	NormalizeDirectoryName(Path);
	return GetCleanFilename(Path);
}

FString FPaths::CombineInternal(const TCHAR** Paths, int32 NumPaths)
{
	std::string Result;
	for (int32 Index = 0; Index < NumPaths; ++Index)
	{
		const std::string Part(Paths[Index] ? Paths[Index] : "");
		if (Part.empty())
		{
			continue;
		}
		// A part with a leading slash is appended like the others and does not restart the path:
		// "/a" and "/b" give "/a/b". Null and empty parts were skipped above and add no slash.
		const bool bNeedsSlash = !Result.empty() && Result.back() != '/' && Result.back() != '\\' && Part[0] != '/';
		if (bNeedsSlash)
		{
			Result += '/';
		}
		Result += Part;
	}
	return FromStd(Result);
}

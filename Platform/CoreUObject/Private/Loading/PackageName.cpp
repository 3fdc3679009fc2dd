/*
 * Translates package names and object paths into names and files on disk, using one shared table
 * of mount points that pair a root with a content directory. The default mounts, for the project
 * and its enabled plug-ins, are registered the first time the table is needed for a lookup or a
 * new mount. A package name is checked for form, matched to the mount with the longest fitting
 * root, and joined to that mount's directory. The functions that split object paths work on the
 * text alone and never touch the table.
 */
#include "Misc/PackageName.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"

namespace
{
	// Root and Content both end in a slash, because Register passes them through
	// WithTrailingSlash; the prefix match and the joining of file names depend on it.
	struct FMountPoint
	{
		FString Root;
		FString Content;
		/** Made from the project and its plug-ins: replaced when they are registered again. */
		bool bDefault = false;
	};

	struct FMountTable
	{
		TArray<FMountPoint> Mounts;
		bool bDefaultsRegistered = false;
	};

	FMountTable& GetMounts()
	{
		static FMountTable Table;
		return Table;
	}

	// The closing slash makes a prefix end at a folder: "/Game/" does not match "/GameOther/A".
	FString WithTrailingSlash(const FString& Path)
	{
		FString Result = Path;
		Result.ReplaceInline(TEXT("\\"), TEXT("/"));
		if (!Result.EndsWith(TEXT("/")))
		{
			Result += TEXT("/");
		}
		return Result;
	}

	// A root is held once, whatever its case: registering it again replaces its directory and
	// decides anew whether it counts as a default.
	void Register(const FString& RootPath, const FString& ContentPath, bool bDefault)
	{
		const FString Root = WithTrailingSlash(RootPath);
		const FString Content = WithTrailingSlash(ContentPath);
		TArray<FMountPoint>& Mounts = GetMounts().Mounts;
		for (FMountPoint& Mount : Mounts)
		{
			if (Mount.Root.Equals(Root, ESearchCase::IgnoreCase))
			{
				Mount.Content = Content;
				Mount.bDefault = bDefault;
				return;
			}
		}
		Mounts.Add(FMountPoint{Root, Content, bDefault});
	}

	void EnsureDefaults()
	{
		if (!GetMounts().bDefaultsRegistered)
		{
			FPackageName::RegisterDefaultMountPoints();
		}
	}

	/** The mount whose root is the longest prefix of the name. */
	const FMountPoint* FindMount(const FString& LongPackageName)
	{
		EnsureDefaults();
		const FMountPoint* Best = nullptr;
		for (const FMountPoint& Mount : GetMounts().Mounts)
		{
			// The longest root wins, so a mount nested in another gets its own packages: with
			// "/Game/" and "/Game/Mods/" registered, "/Game/Mods/A" goes to the second.
			if (LongPackageName.StartsWith(Mount.Root, ESearchCase::IgnoreCase) && (!Best || Mount.Root.Len() > Best->Root.Len()))
			{
				Best = &Mount;
			}
		}
		return Best;
	}
}

void FPackageName::RegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	// The defaults go in first; registered later, they would overwrite a mount given here for the
	// same root.
	EnsureDefaults();
	Register(RootPath, ContentPath, false);
}

void FPackageName::UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	const FString Root = WithTrailingSlash(RootPath);
	const FString Content = WithTrailingSlash(ContentPath);
	// Both must match, so a root that has since been pointed at another directory stays mounted.
	GetMounts().Mounts.RemoveAll([&Root, &Content](const FMountPoint& Mount)
	{
		return Mount.Root.Equals(Root, ESearchCase::IgnoreCase) && Mount.Content == Content;
	});
}

bool FPackageName::MountPointExists(const FString& RootPath)
{
	EnsureDefaults();
	const FString Root = WithTrailingSlash(RootPath);
	for (const FMountPoint& Mount : GetMounts().Mounts)
	{
		if (Mount.Root.Equals(Root, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

void FPackageName::RegisterDefaultMountPoints()
{
	// Set first: the plug-in manager may itself look up paths while it discovers plug-ins.
	// The project may have changed since the last time: its old plug-ins' mounts go.
	FMountTable& Table = GetMounts();
	Table.bDefaultsRegistered = true;
	// Mounts added through RegisterMountPoint are kept, but one whose root is also a default root
	// is taken over by the registrations below.
	Table.Mounts.RemoveAll([](const FMountPoint& Mount) { return Mount.bDefault; });
	Register(TEXT("/Game/"), FPaths::ProjectContentDir(), true);
	for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPluginsWithContent())
	{
		Register(Plugin->GetMountedAssetPath(), Plugin->GetContentDir(), true);
	}
}

// Only forms the name and does not look whether the file exists. OutFilename is left alone on
// failure, and the extension has to bring its own dot.
bool FPackageName::TryConvertLongPackageNameToFilename(const FString& InLongPackageName, FString& OutFilename, const FString& InExtension)
{
	if (!IsValidLongPackageName(InLongPackageName))
	{
		return false;
	}
	const FMountPoint* Mount = FindMount(InLongPackageName);
	if (!Mount)
	{
		return false;
	}
	// With the root "/Game/", "/Game/A/B" leaves "A/B", which follows the directory directly since
	// that already ends in a slash.
	OutFilename = Mount->Content + InLongPackageName.RightChop(Mount->Root.Len()) + InExtension;
	return true;
}

// A name that cannot be converted gives an empty string.
FString FPackageName::LongPackageNameToFilename(const FString& InLongPackageName, const FString& InExtension)
{
	FString Filename;
	TryConvertLongPackageNameToFilename(InLongPackageName, Filename, InExtension);
	return Filename;
}

// The Guid plays no part. OutFilename may be null and is written only when the file exists.
bool FPackageName::DoesPackageExist(const FString& LongPackageName, const FGuid* Guid, FString* OutFilename)
{
	(void)Guid;
	FString Filename;
	if (!TryConvertLongPackageNameToFilename(LongPackageName, Filename, GetAssetPackageExtension()) || !FPaths::FileExists(Filename))
	{
		return false;
	}
	if (OutFilename)
	{
		*OutFilename = Filename;
	}
	return true;
}

const FString& FPackageName::GetAssetPackageExtension()
{
	static const FString Extension(TEXT(".tasset"));
	return Extension;
}

// A name starts with a slash, does not end with one and has no empty folder. Refusing ".." keeps
// it from climbing out of its mount's directory.
bool FPackageName::IsValidLongPackageName(const FString& InLongPackageName)
{
	if (InLongPackageName.Len() < 2 || InLongPackageName[0] != '/' || InLongPackageName.EndsWith(TEXT("/")) || InLongPackageName.Contains(TEXT("//")) || InLongPackageName.Contains(TEXT("..")))
	{
		return false;
	}
	for (int32 Index = 0; Index < InLongPackageName.Len(); ++Index)
	{
		const TCHAR Char = InLongPackageName[Index];
		// '.' and ':' begin the object part of a path, so a full object path is not a package
		// name.
		if (Char == '.' || Char == ':' || Char == '\\' || Char == '"' || Char == '\'' || Char == ' ' || Char == ',' || Char == '(' || Char == ')')
		{
			return false;
		}
	}
	return true;
}

// Cuts at the first '.' or ':', so "/Game/A/B.B:C" gives "/Game/A/B"; a path without either comes
// back whole.
FString FPackageName::ObjectPathToPackageName(const FString& InObjectPath)
{
	int32 End = 0;
	while (End < InObjectPath.Len() && InObjectPath[End] != '.' && InObjectPath[End] != ':')
	{
		++End;
	}
	return InObjectPath.Left(End);
}

FString FPackageName::ObjectPathToObjectName(const FString& InObjectPath)
{
	const FString PackageName = ObjectPathToPackageName(InObjectPath);
	// Nothing was cut off, so the path names only a package, and its object is taken to have the
	// package's last name: "/Game/A/B" gives "B".
	if (PackageName.Len() >= InObjectPath.Len())
	{
		return GetLongPackageAssetName(PackageName);
	}
	// The one extra character is the separator. "/Game/A/B.B:C" gives "B:C", with the inner object
	// still attached.
	return InObjectPath.RightChop(PackageName.Len() + 1);
}

FString FPackageName::GetLongPackageAssetName(const FString& InLongPackageName)
{
	int32 Slash = INDEX_NONE;
	// Without a slash the whole name is the asset name.
	return InLongPackageName.FindLastChar('/', Slash) ? InLongPackageName.RightChop(Slash + 1) : InLongPackageName;
}

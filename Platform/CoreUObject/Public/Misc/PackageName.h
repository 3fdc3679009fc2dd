// Long package names ("/Game/Maps/Arena") and the content folders they are mounted from.
#pragma once

#include "CoreMinimal.h"

struct FGuid;

class COREUOBJECT_API FPackageName
{
public:
	/** Maps a root ("/AssetTests/") to a folder; a later registration of the same root replaces it. */
	static void RegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	static void UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	static bool MountPointExists(const FString& RootPath);

	/** "/Game/" and every enabled plug-in with content; called at start-up and before the first look-up. */
	static void RegisterDefaultMountPoints();

	/** The file a package lives in (with the extension given, none by default); false when no mount holds it. */
	static bool TryConvertLongPackageNameToFilename(const FString& InLongPackageName, FString& OutFilename, const FString& InExtension = FString());
	static FString LongPackageNameToFilename(const FString& InLongPackageName, const FString& InExtension = FString());

	/** Whether the package's asset file exists under its mount. */
	static bool DoesPackageExist(const FString& LongPackageName, const FGuid* Guid = nullptr, FString* OutFilename = nullptr);

	/** ".tasset" */
	static const FString& GetAssetPackageExtension();

	static bool IsValidLongPackageName(const FString& InLongPackageName);
	/** "/Game/A/B.B:Sub" gives "/Game/A/B". */
	static FString ObjectPathToPackageName(const FString& InObjectPath);
	/** "/Game/A/B.B:Sub" gives "B:Sub"; a package name alone gives its asset name ("B"). */
	static FString ObjectPathToObjectName(const FString& InObjectPath);
	/** "/Game/A/B" gives "B". */
	static FString GetLongPackageAssetName(const FString& InLongPackageName);
};

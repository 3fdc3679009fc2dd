// Content mounts and the conversions between package names, object paths and files.
#include "AssetTestSupport.h"
#include "Misc/PackageName.h"

// Checks the mapping between package names and files on disk, and the pure string rules for paths.
// The mount table is shared by the whole process, so the test that adds its own mounts removes
// them again, and this one makes no registration of its own. Conversion only needs a matching
// mount, while the existence check also needs the file.
TEST(FPackageNameTest, DefaultMountsAreThereWithoutTheLauncher)
{
	// No RegisterDefaultMountPoints call: the first look-up makes them.
	struct FCase
	{
		const TCHAR* Package;
		const TCHAR* FileEnd;
	};
	const FCase Cases[] = {
		{TEXT("/TavrinBuilding/Pieces/PS_Tavrin_Survival"), TEXT("Plugins/TavrinBuilding/Content/Pieces/PS_Tavrin_Survival.tasset")},
		{TEXT("/Game/Maps/Arena"), TEXT("Content/Maps/Arena.tasset")},
	};
	for (const FCase& Case : Cases)
	{
		FString Filename;
		ASSERT_TRUE(FPackageName::TryConvertLongPackageNameToFilename(Case.Package, Filename, FPackageName::GetAssetPackageExtension())) << *FString(Case.Package);
		// Only the end is compared, because the directory in front of it depends on where the
		// project lies.
		EXPECT_TRUE(Filename.EndsWith(Case.FileEnd, ESearchCase::CaseSensitive)) << *Filename;
	}
	EXPECT_TRUE(FPackageName::MountPointExists(TEXT("/TavrinBuilding/")));
	// The mount is found without its closing slash as well.
	EXPECT_TRUE(FPackageName::MountPointExists(TEXT("/Game")));
	FString Unused;
	EXPECT_FALSE(FPackageName::TryConvertLongPackageNameToFilename(TEXT("/Unmounted/Thing"), Unused));
}

TEST(FPackageNameTest, TheLongestMountWinsAndRegistrationsCanBeUndone)
{
	FPackageName::RegisterMountPoint(TEXT("/Outer/"), TEXT("Tests/Outer/"));
	// Registered without closing slashes but removed with them below, so both spellings must mean
	// the same mount.
	FPackageName::RegisterMountPoint(TEXT("/Outer/Inner"), TEXT("Tests/Deep"));
	// Both mounts match this name. The longer one must win; "/Outer/" would give
	// "Tests/Outer/Inner/A".
	EXPECT_EQ(FPackageName::LongPackageNameToFilename(TEXT("/Outer/Inner/A")), FString(TEXT("Tests/Deep/A")));
	EXPECT_EQ(FPackageName::LongPackageNameToFilename(TEXT("/Outer/B"), TEXT(".tasset")), FString(TEXT("Tests/Outer/B.tasset")));
	FPackageName::UnRegisterMountPoint(TEXT("/Outer/Inner/"), TEXT("Tests/Deep/"));
	// With the inner mount gone, the same name falls back to the outer one and "Inner" becomes an
	// ordinary folder.
	EXPECT_EQ(FPackageName::LongPackageNameToFilename(TEXT("/Outer/Inner/A")), FString(TEXT("Tests/Outer/Inner/A")));
	FPackageName::UnRegisterMountPoint(TEXT("/Outer/"), TEXT("Tests/Outer/"));
	EXPECT_FALSE(FPackageName::MountPointExists(TEXT("/Outer/")));
}

TEST(FPackageNameTest, PathPartsAndValidity)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Package;
		const TCHAR* Object;
	};
	// Without a dot, the last part of the path serves as the object name. A subobject after the
	// colon stays with the object, and an object may be named differently from its package.
	const FCase Cases[] = {
		{TEXT("/Game/A/B.B"), TEXT("/Game/A/B"), TEXT("B")},
		{TEXT("/Game/A/B"), TEXT("/Game/A/B"), TEXT("B")},
		{TEXT("/Game/A/B.B:Sub"), TEXT("/Game/A/B"), TEXT("B:Sub")},
		{TEXT("/Game/B.Other"), TEXT("/Game/B"), TEXT("Other")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FPackageName::ObjectPathToPackageName(Case.Path), FString(Case.Package)) << *FString(Case.Path);
		EXPECT_EQ(FPackageName::ObjectPathToObjectName(Case.Path), FString(Case.Object)) << *FString(Case.Path);
	}
	for (const TCHAR* Valid : {TEXT("/Game/A"), TEXT("/TavrinBuilding/Pieces/PD_Wall")})
	{
		EXPECT_TRUE(FPackageName::IsValidLongPackageName(Valid)) << *FString(Valid);
	}
	// In order: empty, no leading slash, an object part, nothing after the mount, an empty folder
	// name, a parent step, and a space.
	for (const TCHAR* Invalid : {TEXT(""), TEXT("Game/A"), TEXT("/Game/A.A"), TEXT("/Game/"), TEXT("/Game//A"), TEXT("/Game/../A"), TEXT("/Game/A B")})
	{
		EXPECT_FALSE(FPackageName::IsValidLongPackageName(Invalid)) << *FString(Invalid);
	}
}

TEST(FPackageNameTest, APackageExistsWhenItsFileDoes)
{
	MountAssetTestContent();
	FString Filename;
	EXPECT_TRUE(FPackageName::DoesPackageExist(TEXT("/AssetTests/Order/Leaf"), nullptr, &Filename));
	// The reported filename includes the extension, although the package name has none.
	EXPECT_EQ(Filename, FString(TEXT("Tests/Platform/Engine/Assets/Content/Order/Leaf.tasset")));
	EXPECT_FALSE(FPackageName::DoesPackageExist(TEXT("/AssetTests/Order/Nope")));
	// A name under no mount gives false, just as a missing file does.
	EXPECT_FALSE(FPackageName::DoesPackageExist(TEXT("/Unmounted/Leaf")));
}

// How settings pages are named, and the engine's asset types and enumerations being registered.
#include "EngineTestEnvironment.h"

#include "SettingsTestTypes.h"
#include "Engine/DataAsset.h"
#include "Engine/EngineTypes.h"
#include "Engine/StaticMesh.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "Sound/SoundBase.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// Creates one object of each settings class and compares the three names that place its page.
TEST(DeveloperSettings, PagesAreNamedByContainerCategoryAndSection)
{
	struct FExpected
	{
		UDeveloperSettings* Settings;
		const char* Container;
		const char* Category;
		const char* Section;
	};
	// In the first three rows the section is the class's own name; the last row shows that a class
	// can give a different one, and a category of its own.
	const FExpected Table[] = {
		{ NewObject<UTestGameSettings>(), "Project", "Game", "TestGameSettings" },
		{ NewObject<UTestEngineSettings>(), "Project", "Engine", "TestEngineSettings" },
		{ NewObject<UTestEditorSettings>(), "Editor", "General", "TestEditorSettings" },
		{ NewObject<UTestRenamedSettings>(), "Project", "Plugins", "Renamed" },
	};
	for (const FExpected& Row : Table)
	{
		// Ends the whole test on a null object, since the lines below call through it.
		ASSERT_NE(Row.Settings, nullptr);
		const FString Name = Row.Settings->GetClass()->GetName();
		EXPECT_STREQ(*Row.Settings->GetContainerName().ToString(), Row.Container) << *Name;
		EXPECT_STREQ(*Row.Settings->GetCategoryName().ToString(), Row.Category) << *Name;
		EXPECT_STREQ(*Row.Settings->GetSectionName().ToString(), Row.Section) << *Name;
	}
	// The base class is abstract, so the table above creates objects of derived classes only.
	EXPECT_TRUE(UDeveloperSettings::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(UTestGameSettings::StaticClass()->HasAnyClassFlags(CLASS_Config | CLASS_DefaultConfig));
}

// Checks each class three ways: it is found by path, it has the right parent, and it is abstract
// or not as listed.
TEST(EngineTypes, AssetClassesAreRegisteredUnderTheEnginePackage)
{
	struct FExpected
	{
		const TCHAR* Path;
		UClass* Class;
		// The direct parent, not just some ancestor: Texture2D must name Texture here, and
		// PrimaryDataAsset must name DataAsset, although both also derive from UObject.
		UClass* Super;
		bool bAbstract;
	};
	const FExpected Table[] = {
		{ TEXT("/Script/Engine.DeveloperSettings"), UDeveloperSettings::StaticClass(), UObject::StaticClass(), true },
		{ TEXT("/Script/Engine.StaticMesh"), UStaticMesh::StaticClass(), UObject::StaticClass(), false },
		{ TEXT("/Script/Engine.SoundBase"), USoundBase::StaticClass(), UObject::StaticClass(), true },
		{ TEXT("/Script/Engine.Texture"), UTexture::StaticClass(), UObject::StaticClass(), true },
		{ TEXT("/Script/Engine.Texture2D"), UTexture2D::StaticClass(), UTexture::StaticClass(), false },
		{ TEXT("/Script/Engine.MaterialInterface"), UMaterialInterface::StaticClass(), UObject::StaticClass(), true },
		{ TEXT("/Script/Engine.DataAsset"), UDataAsset::StaticClass(), UObject::StaticClass(), true },
		{ TEXT("/Script/Engine.PrimaryDataAsset"), UPrimaryDataAsset::StaticClass(), UDataAsset::StaticClass(), true },
	};
	for (const FExpected& Row : Table)
	{
		// Compares pointers, so the path must lead to the very class object that StaticClass()
		// returns, not merely to one of the same name. The outer is null because the path already
		// names the package.
		EXPECT_EQ(FindObject<UClass>(nullptr, Row.Path), Row.Class) << Row.Path;
		EXPECT_EQ(Row.Class->GetSuperClass(), Row.Super) << Row.Path;
		// Compared with the flag from the row, so a concrete class that becomes abstract fails
		// just as the reverse does.
		EXPECT_EQ(Row.Class->HasAnyClassFlags(CLASS_Abstract), Row.bAbstract) << Row.Path;
	}
}

// Compares the numbers found through reflection with fixed ones. A renumbered or renamed entry
// fails here even if the code still compiles.
TEST(EngineTypes, CollisionEnumerationsKeepTheEnginesValues)
{
	const UEnum* Channel = StaticEnum<ECollisionChannel>();
	ASSERT_NE(Channel, nullptr);
	struct FEntry
	{
		const TCHAR* Name;
		int64 Value;
	};
	// Only the ends of the game's trace channels are listed: 18 consecutive values starting at 14
	// end at 14 + 17 = 31, which puts the deprecated entry at 32 and ECC_MAX at 33.
	const FEntry Channels[] = {
		{ TEXT("ECC_WorldStatic"), 0 }, { TEXT("ECC_WorldDynamic"), 1 }, { TEXT("ECC_Pawn"), 2 },
		{ TEXT("ECC_Visibility"), 3 }, { TEXT("ECC_Camera"), 4 }, { TEXT("ECC_PhysicsBody"), 5 },
		{ TEXT("ECC_Vehicle"), 6 }, { TEXT("ECC_Destructible"), 7 }, { TEXT("ECC_EngineTraceChannel1"), 8 },
		{ TEXT("ECC_GameTraceChannel1"), 14 }, { TEXT("ECC_GameTraceChannel18"), 31 },
		{ TEXT("ECC_OverlapAll_Deprecated"), 32 }, { TEXT("ECC_MAX"), 33 },
	};
	for (const FEntry& Entry : Channels)
	{
		EXPECT_EQ(Channel->GetValueByNameString(FString(Entry.Name)), Entry.Value) << Entry.Name;
	}
	// The display name comes without the ECC_ prefix that the lookup by name needs.
	EXPECT_STREQ(*Channel->GetDisplayNameTextByValue(ECC_Visibility).ToString(), "Visibility");
	// Finding the enumeration by path must give the same object as StaticEnum.
	EXPECT_EQ(FindObject<UEnum>(nullptr, TEXT("/Script/Engine.ECollisionChannel")), Channel);

	const UEnum* Response = StaticEnum<ECollisionResponse>();
	ASSERT_NE(Response, nullptr);
	EXPECT_EQ(Response->GetValueByNameString(FString(TEXT("ECR_Ignore"))), 0);
	EXPECT_EQ(Response->GetValueByNameString(FString(TEXT("ECR_Block"))), 2);

	// These enumerations are looked up by path, and their entries by the qualified name, such as
	// "EComponentMobility::Movable".
	struct FNamespacedCase
	{
		const TCHAR* EnumPath;
		const TCHAR* Name;
		int64 Value;
	};
	// The expected values are the C++ enumerators themselves, so this table only proves that
	// reflection and compiled code agree. The static_assert after the loop ties two of them to
	// fixed numbers, 3 and 2.
	const FNamespacedCase Namespaced[] = {
		{ TEXT("/Script/Engine.ECollisionEnabled"), TEXT("ECollisionEnabled::NoCollision"), ECollisionEnabled::NoCollision },
		{ TEXT("/Script/Engine.ECollisionEnabled"), TEXT("ECollisionEnabled::QueryAndPhysics"), ECollisionEnabled::QueryAndPhysics },
		{ TEXT("/Script/Engine.EComponentMobility"), TEXT("EComponentMobility::Static"), EComponentMobility::Static },
		{ TEXT("/Script/Engine.EComponentMobility"), TEXT("EComponentMobility::Movable"), EComponentMobility::Movable },
	};
	for (const FNamespacedCase& Case : Namespaced)
	{
		const UEnum* Enum = FindObject<UEnum>(nullptr, Case.EnumPath);
		// Streams the path, so a failed lookup names the enumeration that was not found.
		ASSERT_NE(Enum, nullptr) << Case.EnumPath;
		EXPECT_EQ(Enum->GetValueByNameString(FString(Case.Name)), Case.Value) << Case.Name;
	}
	static_assert(ECollisionEnabled::QueryAndPhysics == 3 && EComponentMobility::Movable == 2, "the engine's values");

	// The largest value, ECC_MAX at 33, fits well within a byte.
	static_assert(sizeof(TEnumAsByte<ECollisionChannel>) == 1, "a channel is stored in one byte");
	// Checks at compile time the enumerators that the Channels table checks by name at run time.
	static_assert(ECC_Visibility == 3 && ECC_GameTraceChannel1 == 14 && ECC_MAX == 33, "the engine's values");
}

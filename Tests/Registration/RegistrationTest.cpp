// Loads the building plug-in's module by name and finds its reflected types through the object
// system. Nothing here names a plug-in type in code, so the only thing that can put the types
// there is the module's own static registration surviving the link.
#include "CoreMinimal.h"
#include "Launch/EngineLoop.h"
#include "Modules/ModuleManager.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectHash.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Starts the engine once for the suite, loads the module by name, and then inspects what its
	// registration left in the package. Two tests share the list from ExpectedTypes and read it in
	// opposite directions: one looks up each listed type in the package, the other looks up each
	// type of the package in the list, so together they hold both to the same set. The last test
	// has its own table and checks superclass, flags, config and metadata. Lookups go through
	// paths built from PackageName and need the module loaded first.
	const TCHAR* const PackageName = TEXT("/Script/TavrinBuilding");

	// Picks the reflected type FindType searches for, so a listed name must also be of the right
	// kind.
	enum class ETypeKind
	{
		Class,
		Struct,
		Enum
	};

	// One expected type by its registered name: classes and structs go without their C++ prefix,
	// while enums keep the E, as in ETavrinResult.
	struct FTypeCase
	{
		ETypeKind Kind;
		const TCHAR* Name;
	};

	// Built on the first call and handed out by reference, so the loops and the per-object
	// searches below do not copy the list.
	const TArray<FTypeCase>& ExpectedTypes()
	{
		// Each name may stand here once. A doubled entry would still be found by name, but it
		// makes Num() one higher than the number of types in the package, and
		// PackageHoldsNoOtherTypes fails.
		static const TArray<FTypeCase> Types = {
			{ ETypeKind::Class, TEXT("TavrinSettings") },
			{ ETypeKind::Class, TEXT("TavrinCostAdapter") },
			{ ETypeKind::Class, TEXT("TavrinCostAdapter_Auto") },
			{ ETypeKind::Class, TEXT("TavrinCostAdapter_Free") },
			{ ETypeKind::Class, TEXT("TavrinRaidRules") },
			{ ETypeKind::Class, TEXT("TavrinPieceSet") },
			{ ETypeKind::Class, TEXT("TavrinDamageTable") },
			{ ETypeKind::Class, TEXT("TavrinPieceDefinition") },
			{ ETypeKind::Class, TEXT("TavrinToolDamageType") },
			{ ETypeKind::Class, TEXT("TavrinDamageType_Axe") },
			{ ETypeKind::Class, TEXT("TavrinPieceActor") },
			{ ETypeKind::Class, TEXT("TavrinBuilding") },
			{ ETypeKind::Class, TEXT("TavrinWard") },
			{ ETypeKind::Class, TEXT("TavrinCodeLock") },
			{ ETypeKind::Class, TEXT("TavrinDoor") },
			{ ETypeKind::Class, TEXT("TavrinSaveGame") },
			{ ETypeKind::Class, TEXT("TavrinEffects") },
			{ ETypeKind::Class, TEXT("TavrinBuildingSubsystem") },
			{ ETypeKind::Class, TEXT("TavrinBuildingLibrary") },
			{ ETypeKind::Class, TEXT("TavrinCodeLockComponent") },
			{ ETypeKind::Class, TEXT("TavrinUsableComponent") },
			{ ETypeKind::Class, TEXT("TavrinBuilderComponent") },
			{ ETypeKind::Class, TEXT("TavrinMeleeComponent") },
			{ ETypeKind::Class, TEXT("TavrinToolInterface") },
			{ ETypeKind::Class, TEXT("TavrinInventoryInterface") },
			{ ETypeKind::Class, TEXT("TavrinResourceComponent") },
			{ ETypeKind::Class, TEXT("TavrinLockable") },
			{ ETypeKind::Class, TEXT("TavrinBuildHUDWidget") },
			{ ETypeKind::Class, TEXT("TavrinButtonAction") },
			{ ETypeKind::Class, TEXT("TavrinPieceWheelWidget") },
			{ ETypeKind::Class, TEXT("TavrinCupboardWidget") },
			{ ETypeKind::Class, TEXT("TavrinKeypadWidget") },
			{ ETypeKind::Class, TEXT("TavrinPrefab") },
			{ ETypeKind::Class, TEXT("TavrinPrefabSpawner") },
			{ ETypeKind::Class, TEXT("TavrinExampleResourcePile") },
			{ ETypeKind::Class, TEXT("TavrinTestChest") },
			{ ETypeKind::Class, TEXT("TavrinTestSorvaneHarvester") },
			{ ETypeKind::Class, TEXT("TavrinTestSorvaneLike") },
			{ ETypeKind::Class, TEXT("TavrinTestRaidRules") },
			{ ETypeKind::Struct, TEXT("TavrinToolDamageRule") },
			{ ETypeKind::Struct, TEXT("TavrinItemCost") },
			{ ETypeKind::Struct, TEXT("TavrinTier") },
			{ ETypeKind::Struct, TEXT("TavrinBox") },
			{ ETypeKind::Struct, TEXT("TavrinPlug") },
			{ ETypeKind::Struct, TEXT("TavrinSocket") },
			{ ETypeKind::Struct, TEXT("TavrinPermissions") },
			{ ETypeKind::Struct, TEXT("TavrinBuilderId") },
			{ ETypeKind::Struct, TEXT("TavrinCategory") },
			{ ETypeKind::Struct, TEXT("TavrinCostLine") },
			{ ETypeKind::Struct, TEXT("TavrinTheme") },
			{ ETypeKind::Struct, TEXT("TavrinWheelStyle") },
			{ ETypeKind::Struct, TEXT("TavrinWheelItem") },
			{ ETypeKind::Struct, TEXT("TavrinTutorialStep") },
			{ ETypeKind::Struct, TEXT("TavrinPiece") },
			{ ETypeKind::Struct, TEXT("TavrinPieceArray") },
			{ ETypeKind::Struct, TEXT("TavrinPieceEvent") },
			{ ETypeKind::Struct, TEXT("TavrinMeleeHit") },
			{ ETypeKind::Struct, TEXT("TavrinPlacementQuery") },
			{ ETypeKind::Struct, TEXT("TavrinPlacementContext") },
			{ ETypeKind::Struct, TEXT("TavrinPlacement") },
			{ ETypeKind::Struct, TEXT("TavrinPlaceRequest") },
			{ ETypeKind::Struct, TEXT("TavrinPredictedPiece") },
			{ ETypeKind::Struct, TEXT("TavrinWorldSaveData") },
			{ ETypeKind::Struct, TEXT("TavrinBuildingSaveData") },
			{ ETypeKind::Struct, TEXT("TavrinPieceSaveData") },
			{ ETypeKind::Struct, TEXT("TavrinTestHarvesterTool") },
			{ ETypeKind::Enum, TEXT("ETavrinResult") },
			{ ETypeKind::Enum, TEXT("ETavrinAction") },
			{ ETypeKind::Enum, TEXT("ETavrinToolMode") },
			{ ETypeKind::Enum, TEXT("ETavrinAccess") },
			{ ETypeKind::Enum, TEXT("ETavrinPieceEventType") },
			{ ETypeKind::Enum, TEXT("ETavrinShape") },
			{ ETypeKind::Enum, TEXT("ETavrinPlacementKind") },
			{ ETypeKind::Enum, TEXT("ETavrinStabilityMode") },
			{ ETypeKind::Enum, TEXT("ETavrinRaidRule") },
			{ ETypeKind::Enum, TEXT("ETavrinUpkeepClock") },
			{ ETypeKind::Enum, TEXT("ETavrinWardAction") },
			{ ETypeKind::Enum, TEXT("ETavrinLockAction") },
			{ ETypeKind::Enum, TEXT("ETavrinLockResult") },
			{ ETypeKind::Enum, TEXT("ETavrinWheelMode") },
			{ ETypeKind::Enum, TEXT("ETavrinWheelItemKind") },
		};
		return Types;
	}

	// Joins package and type name with a dot, the object path form: TavrinDoor becomes
	// /Script/TavrinBuilding.TavrinDoor.
	FString PathOf(const TCHAR* Name)
	{
		return FString::Printf(TEXT("%s.%s"), PackageName, Name);
	}

	// The template argument makes the lookup check the kind as well: a struct listed as Class
	// gives null, just like a name that is not there. FindObject does not load anything, so only
	// types already registered are found.
	UObject* FindType(const FTypeCase& Type)
	{
		const FString Path = PathOf(Type.Name);
		switch (Type.Kind)
		{
		case ETypeKind::Class:
			return FindObject<UClass>(nullptr, *Path);
		case ETypeKind::Struct:
			return FindObject<UScriptStruct>(nullptr, *Path);
		case ETypeKind::Enum:
			return FindObject<UEnum>(nullptr, *Path);
		}
		// Reached only by a value outside the enumerators; the null then fails the caller's
		// assertion.
		return nullptr;
	}

	// Null when the name is missing or belongs to something other than a class, so callers assert
	// on the result before using it.
	UClass* FindClass(const TCHAR* Name)
	{
		return FindObject<UClass>(nullptr, *PathOf(Name));
	}

	// Starts the engine the way the game does; the plug-in's module is then asked for by name.
	class TavrinRegistrationTest : public ::testing::Test
	{
	protected:
		// Runs once before the first test of the suite. If PreInit fails, the ASSERT returns from
		// here with the engine's reason and the module is not requested.
		static void SetUpTestSuite()
		{
			// The arguments follow the argv convention: writable text, a count of 1 and a closing
			// null that is not counted. Being static, they stay valid after this function returns.
			static char ProgramName[] = "TavrinRegistrationTests";
			static char* Arguments[] = { ProgramName, nullptr };
			ASSERT_EQ(GEngineLoop.PreInit(1, Arguments), 0) << *GEngineLoop.GetFailureReason();
			FModuleManager::Get().LoadModule(TEXT("TavrinBuilding"));
		}

		// Runs once after the last test, so all tests of the suite share one engine and one loaded
		// module.
		static void TearDownTestSuite()
		{
			GEngineLoop.Exit();
		}
	};
}

TEST_F(TavrinRegistrationTest, ModuleLoadsByName)
{
	// The module manager's record and the package object are separate things: the first says the
	// module was loaded, the second that the object system has a package for its types.
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("TavrinBuilding")));
	EXPECT_NE(FindObject<UPackage>(nullptr, PackageName), nullptr);
}

TEST_F(TavrinRegistrationTest, EveryTypeFoundByNameAndKind)
{
	// The assertion in the loop ends the test at the first missing type, so later entries are not
	// reported until that one is found.
	for (const FTypeCase& Type : ExpectedTypes())
	{
		const UObject* Found = FindType(Type);
		ASSERT_NE(Found, nullptr) << Type.Name;
		// Name lookup ignores letter case, so finding the object does not prove its spelling; this
		// compares the full path character by character.
		EXPECT_STREQ(*Found->GetPathName(), *PathOf(Type.Name));
	}
}

// A type registered under a stray name (with its C++ prefix, or in another package) would not be
// found by data that names it; nothing of the package may be left out of the list above.
TEST_F(TavrinRegistrationTest, PackageHoldsNoOtherTypes)
{
	UPackage* Package = FindObject<UPackage>(nullptr, PackageName);
	ASSERT_NE(Package, nullptr);
	TArray<UObject*> Objects;
	// The false leaves out nested objects, so the functions inside a class, whose outer is the
	// class, are not collected.
	GetObjectsWithOuter(Package, Objects, false);

	int32 TypeCount = 0;
	for (const UObject* Object : Objects)
	{
		// A package also directly holds objects that are not types, such as class default objects;
		// they must not enter the count.
		if (!Object->IsA<UClass>() && !Object->IsA<UScriptStruct>() && !Object->IsA<UEnum>())
		{
			continue;
		}
		++TypeCount;
		const FString Name = Object->GetName();
		// Matches by name alone, with exact case; whether the kind is right is settled by
		// EveryTypeFoundByNameAndKind.
		const bool bListed = ExpectedTypes().ContainsByPredicate([&Name](const FTypeCase& Type)
		{
			return Name.Equals(Type.Name, ESearchCase::CaseSensitive);
		});
		// An expectation rather than an assertion, so one run names every unlisted type.
		EXPECT_TRUE(bListed) << *Name;
	}
	// The loop cannot notice a list entry that has no type behind it or that stands twice; the
	// count does.
	EXPECT_EQ(TypeCount, ExpectedTypes().Num());
}

// Registration brings the classes complete: hierarchy, flags, config and properties.
TEST_F(TavrinRegistrationTest, ClassesCompleteByName)
{
	// What one class must look like once registered. Names are written as in ExpectedTypes,
	// without the C++ prefix.
	struct FClassCase
	{
		const TCHAR* Name;
		// The direct parent only: TavrinDamageType_Axe names TavrinToolDamageType here, not
		// DamageType.
		const TCHAR* SuperName;
		// A minimum, not the full set: other flags on the class do not fail the test. CLASS_None
		// asks for nothing beyond CLASS_Native, which is added for each row.
		EClassFlags RequiredFlags;
		// Compared in both directions, unlike RequiredFlags, so a class that becomes abstract by
		// mistake fails too.
		bool bAbstract;
	};
	// Covers part of ExpectedTypes; TavrinBuildingSubsystem, for one, is checked only by name and
	// kind. A new class therefore needs an entry in that list, and a row here if its parent or
	// flags matter.
	const FClassCase Classes[] = {
		{ TEXT("TavrinSettings"), TEXT("DeveloperSettings"), EClassFlags(CLASS_Config | CLASS_DefaultConfig), false },
		{ TEXT("TavrinCostAdapter"), TEXT("Object"), EClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced), true },
		{ TEXT("TavrinCostAdapter_Auto"), TEXT("TavrinCostAdapter"), EClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced), false },
		{ TEXT("TavrinCostAdapter_Free"), TEXT("TavrinCostAdapter"), EClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced), false },
		{ TEXT("TavrinRaidRules"), TEXT("Object"), CLASS_None, true },
		{ TEXT("TavrinPieceSet"), TEXT("PrimaryDataAsset"), CLASS_None, false },
		{ TEXT("TavrinDamageTable"), TEXT("PrimaryDataAsset"), CLASS_None, false },
		{ TEXT("TavrinPieceDefinition"), TEXT("PrimaryDataAsset"), CLASS_None, false },
		{ TEXT("TavrinToolDamageType"), TEXT("DamageType"), CLASS_Const, false },
		{ TEXT("TavrinDamageType_Axe"), TEXT("TavrinToolDamageType"), CLASS_Const, false },
		{ TEXT("TavrinPieceActor"), TEXT("Actor"), CLASS_None, true },
		{ TEXT("TavrinBuilding"), TEXT("Actor"), CLASS_NotPlaceable, false },
		{ TEXT("TavrinWard"), TEXT("TavrinPieceActor"), CLASS_None, false },
		{ TEXT("TavrinCodeLock"), TEXT("TavrinPieceActor"), CLASS_None, false },
		{ TEXT("TavrinDoor"), TEXT("TavrinPieceActor"), CLASS_None, false },
		{ TEXT("TavrinEffects"), TEXT("Actor"), EClassFlags(CLASS_Transient | CLASS_NotPlaceable), false },
		{ TEXT("TavrinSaveGame"), TEXT("SaveGame"), CLASS_None, false },
		{ TEXT("TavrinBuildingLibrary"), TEXT("BlueprintFunctionLibrary"), CLASS_None, false },
		{ TEXT("TavrinBuildHUDWidget"), TEXT("UserWidget"), CLASS_None, false },
		{ TEXT("TavrinButtonAction"), TEXT("Object"), CLASS_None, false },
		{ TEXT("TavrinPieceWheelWidget"), TEXT("UserWidget"), CLASS_None, false },
		{ TEXT("TavrinCupboardWidget"), TEXT("UserWidget"), CLASS_None, false },
		{ TEXT("TavrinKeypadWidget"), TEXT("UserWidget"), CLASS_None, false },
		{ TEXT("TavrinPrefab"), TEXT("PrimaryDataAsset"), CLASS_None, false },
		{ TEXT("TavrinPrefabSpawner"), TEXT("Actor"), CLASS_None, false },
		{ TEXT("TavrinExampleResourcePile"), TEXT("Actor"), CLASS_None, false },
		{ TEXT("TavrinTestChest"), TEXT("Actor"), EClassFlags(CLASS_Transient | CLASS_HideDropDown), false },
		{ TEXT("TavrinTestSorvaneHarvester"), TEXT("ActorComponent"), EClassFlags(CLASS_Transient | CLASS_HideDropDown), false },
		{ TEXT("TavrinTestSorvaneLike"), TEXT("ActorComponent"), EClassFlags(CLASS_Transient | CLASS_HideDropDown), false },
		{ TEXT("TavrinTestRaidRules"), TEXT("TavrinRaidRules"), EClassFlags(CLASS_Transient | CLASS_HideDropDown), false },
	};
	for (const FClassCase& Case : Classes)
	{
		// The checks below do not print the class name, so the trace adds it to their failures.
		SCOPED_TRACE(Case.Name);
		const UClass* Class = FindClass(Case.Name);
		ASSERT_NE(Class, nullptr);
		// Guards the next line, which reads the parent's name through this pointer.
		ASSERT_NE(Class->GetSuperClass(), nullptr);
		EXPECT_STREQ(*Class->GetSuperClass()->GetName(), Case.SuperName);
		EXPECT_TRUE(Class->HasAllClassFlags(EClassFlags(Case.RequiredFlags | CLASS_Native)));
		EXPECT_EQ(Class->HasAnyClassFlags(CLASS_Abstract), Case.bAbstract);
	}

	UClass* Settings = FindClass(TEXT("TavrinSettings"));
	ASSERT_NE(Settings, nullptr);
	// Game is the config family the settings are read from, the one behind DefaultGame.ini;
	// another name would leave values in that file unread.
	EXPECT_EQ(Settings->ClassConfigName, FName(TEXT("Game")));
	int32 ConfigKeys = 0;
	// The iterator walks inherited properties too, so a config property of a parent class would
	// count as well.
	for (TFieldIterator<FProperty> It(Settings); It; ++It)
	{
		ConfigKeys += It->HasAnyPropertyFlags(CPF_Config) ? 1 : 0;
	}
	// Exact on purpose of the comparison: adding or removing a config property, or losing its
	// Config flag, changes the sum, and this number has to change with the class.
	EXPECT_EQ(ConfigKeys, 67);
	EXPECT_NE(Settings->GetDefaultObject(), nullptr);

	// Projects write their raid rules as script subclasses.
	const UClass* RaidRules = FindClass(TEXT("TavrinRaidRules"));
	// The table above requires this class to be abstract, so it is of use only through subclasses.
	ASSERT_NE(RaidRules, nullptr);
	// This metadata is what the Blueprintable specifier sets, and the editor reads it when
	// deciding whether a class may be a Blueprint parent.
	EXPECT_STREQ(*RaidRules->GetMetaData(TEXT("IsBlueprintBase")), TEXT("true"));
}

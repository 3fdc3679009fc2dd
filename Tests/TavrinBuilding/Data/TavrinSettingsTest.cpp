// The project settings as the configuration and the editor see them: every key with its default on
// a fresh object, the flags that make them config keys shown read-only to scripts, the names the
// editor files them under, and overrides loaded from configuration files.
#include "CoreMinimal.h"
#include "Misc/Paths.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinSettings.h"
#include "Data/TavrinAssetKinds.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// One expected setting: the property's name and its default written as property text. Both
	// pointers refer to string literals, so rows can be copied freely without owning anything.
	struct FSettingDefault
	{
		const TCHAR* Key;
		const TCHAR* DefaultText;
	};

	// Kept as a constant because the override test builds its expected theme from it by replacing
	// the Accent part. That replacement looks for the exact text, so respelling Accent here, even
	// as an equal value, means changing the search string there too.
	const TCHAR* const DefaultTheme =
		TEXT("(Accent=(R=0.36,G=0.62,B=0.86,A=1.0),Panel=(R=0.012,G=0.014,B=0.02,A=0.82),PanelLight=(R=0.05,G=0.06,B=0.08,A=0.9),")
		TEXT("Text=(R=0.92,G=0.93,B=0.95,A=1.0),TextDim=(R=0.55,G=0.58,B=0.63,A=1.0),Good=(R=0.35,G=0.85,B=0.45,A=1.0),Bad=(R=0.95,G=0.32,B=0.28,A=1.0))");

	// The six icons at the end are None, the text form of an object reference that is not set.
	const TCHAR* const DefaultWheelStyle =
		TEXT("(Mode=TwoLevel,bShowHotbar=False,bShowTools=True,bHoverOpens=False,bReleaseSelects=False,HoverSeconds=0.28,MaxSlots=12,")
		TEXT("Radius=235.0,ButtonSize=104.0,bTapKeepsOpen=True,BackIcon=None,MoreIcon=None,ToolsIcon=None,UpgradeIcon=None,RepairIcon=None,DemolishIcon=None)");

	// Every key in declaration order with its default.
	const TArray<FSettingDefault>& SettingDefaults()
	{
		// Built on the first call and shared afterwards, so callers may hold the reference. The
		// order is part of the contract: ConfigKeysInDeclarationOrder pairs row and property by
		// index. A new setting needs a row at the position where it is declared, and the expected
		// count in that test must grow with it.
		static const TArray<FSettingDefault> Defaults = {
			{ TEXT("DefaultPieceSet"), TEXT("/TavrinBuilding/Pieces/PS_Tavrin_Survival.PS_Tavrin_Survival") },
			{ TEXT("ExtraPieceSets"), TEXT("()") },
			{ TEXT("DefaultCostAdapter"), TEXT("/Script/TavrinBuilding.TavrinCostAdapter_Auto") },
			{ TEXT("bFreeBuildWithoutInventory"), TEXT("True") },
			{ TEXT("MaxBuildDistance"), TEXT("650.0") },
			{ TEXT("SnapRadius"), TEXT("260.0") },
			{ TEXT("OverlapTolerance"), TEXT("12.0") },
			{ TEXT("bCheckWorldOverlap"), TEXT("True") },
			{ TEXT("TraceChannel"), TEXT("ECC_Visibility") },
			{ TEXT("bGridSnapByDefault"), TEXT("False") },
			{ TEXT("StabilityMode"), TEXT("Weight") },
			{ TEXT("MinStability"), TEXT("0.2") },
			{ TEXT("CollapseWaveDelay"), TEXT("0.12") },
			{ TEXT("DemolishRefund"), TEXT("0.5") },
			{ TEXT("DemolishWindow"), TEXT("0.0") },
			{ TEXT("RepairCost"), TEXT("0.4") },
			{ TEXT("RepairBlockedAfterDamage"), TEXT("8.0") },
			{ TEXT("DefaultPermissions"), TEXT("(Build=OwnerAndTeam,Upgrade=OwnerAndTeam,Repair=Everyone,Demolish=OwnerAndTeam,Use=OwnerAndTeam)") },
			{ TEXT("bWardsBlockOthers"), TEXT("True") },
			{ TEXT("bRequireWard"), TEXT("False") },
			{ TEXT("LockCodeLength"), TEXT("4") },
			{ TEXT("LockMaxAttempts"), TEXT("3") },
			{ TEXT("LockLockoutSeconds"), TEXT("30.0") },
			{ TEXT("LockLockoutGrowth"), TEXT("2.0") },
			{ TEXT("LockLockoutMaxSeconds"), TEXT("900.0") },
			{ TEXT("bLockLockoutAllPlayers"), TEXT("False") },
			{ TEXT("LockWrongCodeDamage"), TEXT("0.0") },
			{ TEXT("bUnlockedLockAllowsEveryone"), TEXT("True") },
			{ TEXT("bUpkeepEnabled"), TEXT("True") },
			{ TEXT("bDecayEnabled"), TEXT("True") },
			{ TEXT("bDecayOutsideCupboards"), TEXT("True") },
			{ TEXT("UpkeepClock"), TEXT("RealTime") },
			{ TEXT("UpkeepInterval"), TEXT("600.0") },
			{ TEXT("UpkeepSharePerDay"), TEXT("0.1") },
			{ TEXT("DecayHoursPerTier"), TEXT("(24.0,48.0,96.0)") },
			{ TEXT("DecayGraceHours"), TEXT("4.0") },
			{ TEXT("MaxCatchUpHours"), TEXT("0.0") },
			{ TEXT("RaidRule"), TEXT("Always") },
			{ TEXT("RaidRulesClass"), TEXT("None") },
			{ TEXT("DamageTable"), TEXT("/TavrinBuilding/Pieces/DT_Tavrin_ToolDamage.DT_Tavrin_ToolDamage") },
			{ TEXT("bAllowTestResources"), TEXT("False") },
			{ TEXT("TestResourceAmount"), TEXT("500") },
			{ TEXT("NetCullDistance"), TEXT("30000.0") },
			{ TEXT("bClientPrediction"), TEXT("True") },
			{ TEXT("GhostMaterial"), TEXT("/TavrinBuilding/Materials/M_Tavrin_Ghost.M_Tavrin_Ghost") },
			{ TEXT("GhostValidColor"), TEXT("(R=0.2,G=0.75,B=1.0,A=1.0)") },
			{ TEXT("GhostInvalidColor"), TEXT("(R=1.0,G=0.18,B=0.12,A=1.0)") },
			{ TEXT("WardAreaMesh"), TEXT("/TavrinBuilding/Meshes/SM_Ward_Area.SM_Ward_Area") },
			{ TEXT("Theme"), DefaultTheme },
			{ TEXT("WheelStyle"), DefaultWheelStyle },
			{ TEXT("WheelRingTexture"), TEXT("/TavrinBuilding/UI/T_Tavrin_Ring.T_Tavrin_Ring") },
			{ TEXT("CircleTexture"), TEXT("/TavrinBuilding/UI/T_Tavrin_Circle.T_Tavrin_Circle") },
			{ TEXT("PanelTexture"), TEXT("/TavrinBuilding/UI/T_Tavrin_Panel.T_Tavrin_Panel") },
			{ TEXT("PlaceSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_PlaceWood.S_Tavrin_PlaceWood") },
			{ TEXT("InvalidSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Invalid.S_Tavrin_Invalid") },
			{ TEXT("UpgradeSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Upgrade.S_Tavrin_Upgrade") },
			{ TEXT("RepairSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Repair.S_Tavrin_Repair") },
			{ TEXT("DemolishSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Demolish.S_Tavrin_Demolish") },
			{ TEXT("CollapseSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Collapse.S_Tavrin_Collapse") },
			{ TEXT("HitSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Hit.S_Tavrin_Hit") },
			{ TEXT("BuildModeSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_BuildMode.S_Tavrin_BuildMode") },
			{ TEXT("SelectSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Select.S_Tavrin_Select") },
			{ TEXT("LockBeepSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_LockBeep.S_Tavrin_LockBeep") },
			{ TEXT("LockAcceptSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_LockAccept.S_Tavrin_LockAccept") },
			{ TEXT("LockDenySound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_LockDeny.S_Tavrin_LockDeny") },
			{ TEXT("SwingSound"), TEXT("/TavrinBuilding/Audio/S_Tavrin_Swing.S_Tavrin_Swing") },
			{ TEXT("bDebugDraw"), TEXT("False") },
		};
		return Defaults;
	}

	// Collects the properties marked as config, in the order reflection reports them, which is
	// what lets the caller compare them with the table by index.
	TArray<const FProperty*> ConfigProperties(const UClass* Class)
	{
		TArray<const FProperty*> Properties;
		// By default the iterator goes on into parent classes, so a config property inherited from
		// a base would be listed as well and upset the expected count.
		for (TFieldIterator<FProperty> It(Class); It; ++It)
		{
			if (It->HasAnyPropertyFlags(CPF_Config))
			{
				Properties.Add(*It);
			}
		}
		return Properties;
	}

	// Checks every key of Settings against its default, or against Overrides where one is given.
	void ExpectSettings(const UTavrinSettings* Settings, const TMap<FString, FString>& Overrides)
	{
		const UClass* Class = UTavrinSettings::StaticClass();
		for (const FSettingDefault& Row : SettingDefaults())
		{
			// The lookup is by name, so a renamed or removed setting gives null. The assertion
			// then ends this helper and skips the remaining rows, but does not by itself stop the
			// test that called it.
			const FProperty* Property = FindFProperty<FProperty>(Class, Row.Key);
			ASSERT_NE(Property, nullptr) << Row.Key;
			const FString* Override = Overrides.Find(Row.Key);
			// Rows without an override fall back to the table, so a caller that names a few keys
			// also checks that the others were left untouched. With MaxBuildDistance overridden to
			// 800.0, SnapRadius is still expected at 260.0. The map is read only through the
			// table's keys, so an override whose name matches no row has no effect. The pointer
			// refers to the string inside Overrides, which outlives the loop.
			const TCHAR* Expected = Override ? **Override : Row.DefaultText;
			FString Why;
			// An expectation rather than an assertion, so one run reports all mismatching keys
			// instead of just the first.
			EXPECT_TRUE(TavrinTest::ValueMatchesText(Property, Settings, Expected, Why)) << Row.Key << ": " << *Why;
		}
	}

	// Names a file in the tests' own Config folder, which keeps the override files apart from the
	// project's real configuration.
	FString TestIni(const TCHAR* Name)
	{
		return FPaths::Combine(FPaths::ProjectDir(), TEXT("Tests/TavrinBuilding/Data/Config"), Name);
	}
}

TEST(TavrinSettings, FreshObjectHoldsEveryDefault)
{
	const UTavrinSettings* Settings = NewObject<UTavrinSettings>();
	// With no overrides, all rows are compared with the table's defaults.
	ExpectSettings(Settings, {});
}

TEST(TavrinSettings, ConfigKeysInDeclarationOrder)
{
	const TArray<const FProperty*> Properties = ConfigProperties(UTavrinSettings::StaticClass());
	const TArray<FSettingDefault>& Defaults = SettingDefaults();
	// Both counts are asserted before the loop because it uses one index for both arrays; a
	// shorter table would be read past its end. The literal also catches a key removed from the
	// class and the table together.
	ASSERT_EQ(Properties.Num(), 67);
	ASSERT_EQ(Defaults.Num(), 67);
	for (int32 Index = 0; Index < Properties.Num(); ++Index)
	{
		const FProperty* Property = Properties[Index];
		SCOPED_TRACE(*Property->GetName());
		// The message counts from one, so index 0 is reported as key #1.
		EXPECT_STREQ(*Property->GetName(), Defaults[Index].Key) << "key #" << (Index + 1);
		// All four flags must be present. BlueprintVisible alone would let Blueprints write the
		// value; BlueprintReadOnly beside it limits them to reading.
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly));
		// Either flag is enough to fail. Transient properties are not saved, and GlobalConfig ties
		// a value to the base class's section instead of the object's own class.
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_GlobalConfig | CPF_Transient));
		EXPECT_FALSE(Property->GetMetaData(TEXT("Category")).IsEmpty());
	}
}

// The editor files the object under Project > Plugins > TavrinSettings and saves it to the
// project's default game configuration.
TEST(TavrinSettings, FiledUnderPluginsInTheGameConfiguration)
{
	const UClass* Class = UTavrinSettings::StaticClass();
	// Config makes the class take part in configuration at all; DefaultConfig sends saved values
	// to the project's default file instead of the per-user one. Together with the name Game
	// below, that file is DefaultGame.ini.
	EXPECT_TRUE(Class->HasAllClassFlags(CLASS_Config | CLASS_DefaultConfig));
	EXPECT_EQ(Class->ClassConfigName, FName(TEXT("Game")));
	// GetSuperClass gives the immediate parent, so a class inserted between the two would fail
	// this check.
	EXPECT_EQ(Class->GetSuperClass(), UDeveloperSettings::StaticClass());
	// Configuration files use this path as the section header, so moving or renaming the class
	// would leave existing project overrides unread unless they are redirected.
	EXPECT_STREQ(*Class->GetPathName(), TEXT("/Script/TavrinBuilding.TavrinSettings"));
	// The title shown to users differs from the section name checked below, which follows the
	// class name.
	EXPECT_STREQ(*Class->GetMetaData(TEXT("DisplayName")), TEXT("Tavrin Building"));

	const UTavrinSettings* Settings = NewObject<UTavrinSettings>();
	// Container, category and section together address the page in the settings viewer, so code or
	// links that open it depend on all three staying the same.
	EXPECT_EQ(Settings->GetCategoryName(), FName(TEXT("Plugins")));
	EXPECT_EQ(Settings->GetContainerName(), FName(TEXT("Project")));
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("TavrinSettings")));
}

TEST(TavrinSettings, GetIsTheClassDefaultObject)
{
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings, GetDefault<UTavrinSettings>());
	// This one object is shared by whatever calls Get, so a test that changed it would affect the
	// tests after it. The loading tests below work on new objects for that reason.
	EXPECT_TRUE(Settings->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(UTavrinSettings::Get(), Settings);
}

// The trace channel is stored as the engine's one-byte channel value.
TEST(TavrinSettings, TraceChannelIsTheEngineVisibilityByte)
{
	const UTavrinSettings* Settings = NewObject<UTavrinSettings>();
	// The typed lookup finds only a byte property. If the channel were declared as an enum class
	// it would be held by another property type, and this would return null even though the name
	// matches.
	const FByteProperty* Channel = FindFProperty<FByteProperty>(UTavrinSettings::StaticClass(), TEXT("TraceChannel"));
	ASSERT_NE(Channel, nullptr);
	// The attached enum is what lets configuration name the channel, as in ECC_Camera, while the
	// stored value is a plain byte.
	EXPECT_EQ(Channel->Enum, StaticEnum<ECollisionChannel>());
	// ECC_Visibility is the fourth engine channel, counted from 0: WorldStatic 0, WorldDynamic 1,
	// Pawn 2, Visibility 3.
	EXPECT_EQ(Channel->GetPropertyValue_InContainer(Settings), 3);
}

// Each native sound and texture kind names the settings key of the same stem, in the kinds' order;
// the look-ups of piece sets and settings go from the kind's byte to that key.
TEST(TavrinSettings, AssetKindsNameTheirKeys)
{
	static_assert(sizeof(ETavrinSoundKind) == 1 && sizeof(ETavrinTextureKind) == 1, "kinds travel as one byte");

	// The kind is widened to an int32 so that rows of two different enums fit one type and can
	// share the check below.
	struct FKindKey
	{
		int32 Value;
		const TCHAR* Key;
	};
	// Rows stand in the enum's numeric order, because the check compares a row's value with its
	// index: Place must be 0 and Swing 12. Inserting a kind in the middle shifts the values after
	// it and fails here. A kind added to the enum needs a row to be covered.
	const TArray<FKindKey> SoundKinds = {
		{ static_cast<int32>(ETavrinSoundKind::Place), TEXT("PlaceSound") },
		{ static_cast<int32>(ETavrinSoundKind::Invalid), TEXT("InvalidSound") },
		{ static_cast<int32>(ETavrinSoundKind::Upgrade), TEXT("UpgradeSound") },
		{ static_cast<int32>(ETavrinSoundKind::Repair), TEXT("RepairSound") },
		{ static_cast<int32>(ETavrinSoundKind::Demolish), TEXT("DemolishSound") },
		{ static_cast<int32>(ETavrinSoundKind::Collapse), TEXT("CollapseSound") },
		{ static_cast<int32>(ETavrinSoundKind::Hit), TEXT("HitSound") },
		{ static_cast<int32>(ETavrinSoundKind::BuildMode), TEXT("BuildModeSound") },
		{ static_cast<int32>(ETavrinSoundKind::Select), TEXT("SelectSound") },
		{ static_cast<int32>(ETavrinSoundKind::LockBeep), TEXT("LockBeepSound") },
		{ static_cast<int32>(ETavrinSoundKind::LockAccept), TEXT("LockAcceptSound") },
		{ static_cast<int32>(ETavrinSoundKind::LockDeny), TEXT("LockDenySound") },
		{ static_cast<int32>(ETavrinSoundKind::Swing), TEXT("SwingSound") },
	};
	const TArray<FKindKey> TextureKinds = {
		{ static_cast<int32>(ETavrinTextureKind::WheelRing), TEXT("WheelRingTexture") },
		{ static_cast<int32>(ETavrinTextureKind::Circle), TEXT("CircleTexture") },
		{ static_cast<int32>(ETavrinTextureKind::Panel), TEXT("PanelTexture") },
	};

	// Checks one table of kinds against the settings class. A failed assertion inside leaves only
	// the lambda, so the other table is still checked.
	auto ExpectKinds = [](const TArray<FKindKey>& Kinds, const UClass* AssetClass)
	{
		for (int32 Index = 0; Index < Kinds.Num(); ++Index)
		{
			SCOPED_TRACE(Kinds[Index].Key);
			EXPECT_EQ(Kinds[Index].Value, Index);
			// Only a soft reference is found by this lookup. A setting turned into a hard
			// reference, which would load its asset together with the settings, gives null.
			const FSoftObjectProperty* Property = FindFProperty<FSoftObjectProperty>(UTavrinSettings::StaticClass(), Kinds[Index].Key);
			ASSERT_NE(Property, nullptr);
			// Compares for the exact class, so narrowing a sound key to a subclass of USoundBase
			// would fail.
			EXPECT_EQ(Property->PropertyClass, AssetClass);
		}
	};
	ExpectKinds(SoundKinds, USoundBase::StaticClass());
	ExpectKinds(TextureKinds, UTexture2D::StaticClass());
}

// Overrides from a configuration file replace exactly the keys the file names: an enum by name, a
// struct in part, an array replaced, a soft path, class paths; an unknown key is skipped.
TEST(TavrinSettings, LoadConfigOverridesOnlyTheNamedKeys)
{
	UTavrinSettings* Settings = NewObject<UTavrinSettings>();
	// A null class means the object's own class, and the explicit file name takes the place of the
	// class's usual Game configuration. Only this new object receives the values.
	Settings->LoadConfig(nullptr, *TestIni(TEXT("TavrinSettingsOverrides.ini")));

	// Accent alone changes; the other six colours keep their defaults, which shows that a partial
	// struct is merged into the existing value instead of resetting the members it leaves out.
	const FString Theme = FString(DefaultTheme).Replace(TEXT("Accent=(R=0.36,G=0.62,B=0.86,A=1.0)"), TEXT("Accent=(R=1,G=0,B=0,A=1)"));
	// Eight keys differ, so the remaining 59 of 67 are checked against their defaults. The decay
	// list has two entries where the default has three: had loading written over the elements in
	// place, 96.0 would survive as a third, and appending would give five.
	const TMap<FString, FString> Overrides = {
		{ TEXT("StabilityMode"), TEXT("Connected") },
		{ TEXT("TraceChannel"), TEXT("ECC_Camera") },
		{ TEXT("MaxBuildDistance"), TEXT("800.0") },
		{ TEXT("Theme"), Theme },
		{ TEXT("DecayHoursPerTier"), TEXT("(12.0,36.0)") },
		{ TEXT("DefaultPieceSet"), TEXT("/Game/Sets/PS_Custom.PS_Custom") },
		{ TEXT("DefaultCostAdapter"), TEXT("/Script/TavrinBuilding.TavrinCostAdapter") },
		{ TEXT("RaidRulesClass"), TEXT("/Script/TavrinBuilding.TavrinRaidRules") },
	};
	ExpectSettings(Settings, Overrides);
}

// An emptied list stays empty instead of falling back to the three default entries: tiers without
// decay hours of their own then never decay.
TEST(TavrinSettings, LoadConfigCanEmptyTheDecayHours)
{
	UTavrinSettings* Settings = NewObject<UTavrinSettings>();
	Settings->LoadConfig(nullptr, *TestIni(TEXT("TavrinSettingsClearedDecay.ini")));

	// Checked directly on the array first, so the result does not rest only on how an empty list
	// is written as text.
	EXPECT_EQ(Settings->DecayHoursPerTier.Num(), 0);
	// The same file must leave the other 66 keys at their defaults.
	ExpectSettings(Settings, { { TEXT("DecayHoursPerTier"), TEXT("()") } });
}

// The shared records as data assets, save games and scripts see them: every reflected field in
// declaration order with its default, the editor and script flags of each record, and the names
// the records are registered under.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/PropertyFactory.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinAccessRecords.h"
#include "Data/TavrinDisplayRecords.h"
#include "UI/TavrinTheme.h"
#include "UI/TavrinWheelStyle.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// One expected field of a record. The tests look the property up by Name and compare the value
	// in a default-constructed instance with DefaultText, so a changed default in a header must be
	// changed in the table too.
	struct FFieldDefault
	{
		const TCHAR* Name;
		// Written in the engine's text form for property values, such as "()" for an empty array
		// or "None" for an unset name or asset.
		const TCHAR* DefaultText;
	};

	// How a record's fields are exposed: every field of a record carries the same flags.
	enum class EFieldAccess
	{
		// All three are visible to scripts. The first two can be edited in the editor, and only
		// the first can be written by scripts; the flags test turns these names into property
		// flags.
		EditAndScriptWrite,
		EditAndScriptRead,
		ScriptReadOnly
	};

	// One row of the table, passed as the parameter to each of the four tests below. Fields must
	// be in declaration order, since one test compares the names by position.
	struct FRecordCase
	{
		// The getter is stored rather than its result, so building the table does not touch the
		// reflection data; the tests call it when they run.
		UScriptStruct* (*StructFunc)();
		const TCHAR* RegisteredName;
		EFieldAccess Access;
		TArray<FFieldDefault> Fields;
	};

	const TArray<FRecordCase>& RecordCases()
	{
		// Built on the first call and kept for the rest of the run. The instantiation below calls
		// this function three times to form one range, which is valid only because each call
		// returns the same array.
		static const TArray<FRecordCase> Cases = {
			{ &FTavrinItemCost::StaticStruct, TEXT("TavrinItemCost"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("ItemId"), TEXT("None") },
				{ TEXT("Count"), TEXT("1") } } },
			{ &FTavrinTier::StaticStruct, TEXT("TavrinTier"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("TierId"), TEXT("None") },
				{ TEXT("DisplayName"), TEXT("\"\"") },
				{ TEXT("Mesh"), TEXT("None") },
				{ TEXT("StiltMesh"), TEXT("None") },
				{ TEXT("MaxHealth"), TEXT("250.0") },
				{ TEXT("DamageMultiplier"), TEXT("1.0") },
				{ TEXT("Cost"), TEXT("()") },
				{ TEXT("VerticalSupport"), TEXT("0.9") },
				{ TEXT("HorizontalSupport"), TEXT("0.65") },
				{ TEXT("PlaceSound"), TEXT("None") },
				{ TEXT("DestroySound"), TEXT("None") },
				{ TEXT("UpkeepPerDay"), TEXT("()") },
				{ TEXT("DecayHours"), TEXT("-1.0") },
				{ TEXT("HitSound"), TEXT("None") },
				{ TEXT("ChipMesh"), TEXT("None") },
				{ TEXT("Color"), TEXT("(R=0.75,G=0.55,B=0.3,A=1.0)") } } },
			{ &FTavrinBox::StaticStruct, TEXT("TavrinBox"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("Center"), TEXT("(X=0,Y=0,Z=0)") },
				{ TEXT("Extent"), TEXT("(X=50,Y=50,Z=50)") },
				{ TEXT("Rotation"), TEXT("(Pitch=0,Yaw=0,Roll=0)") },
				{ TEXT("Sides"), TEXT("4") } } },
			{ &FTavrinPlug::StaticStruct, TEXT("TavrinPlug"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("SocketType"), TEXT("None") },
				{ TEXT("Offset"), TEXT("(Rotation=(X=0,Y=0,Z=0,W=1),Translation=(X=0,Y=0,Z=0),Scale3D=(X=1,Y=1,Z=1))") },
				{ TEXT("RotationSteps"), TEXT("1") } } },
			{ &FTavrinSocket::StaticStruct, TEXT("TavrinSocket"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("Type"), TEXT("None") },
				{ TEXT("Transform"), TEXT("(Rotation=(X=0,Y=0,Z=0,W=1),Translation=(X=0,Y=0,Z=0),Scale3D=(X=1,Y=1,Z=1))") } } },
			{ &FTavrinPermissions::StaticStruct, TEXT("TavrinPermissions"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("Build"), TEXT("OwnerAndTeam") },
				{ TEXT("Upgrade"), TEXT("OwnerAndTeam") },
				{ TEXT("Repair"), TEXT("Everyone") },
				{ TEXT("Demolish"), TEXT("OwnerAndTeam") },
				{ TEXT("Use"), TEXT("OwnerAndTeam") } } },
			{ &FTavrinBuilderId::StaticStruct, TEXT("TavrinBuilderId"), EFieldAccess::EditAndScriptWrite, {
				{ TEXT("PlayerId"), TEXT("\"\"") },
				{ TEXT("TeamId"), TEXT("-1") },
				{ TEXT("bAdmin"), TEXT("False") } } },
			{ &FTavrinCategory::StaticStruct, TEXT("TavrinCategory"), EFieldAccess::EditAndScriptRead, {
				{ TEXT("Id"), TEXT("None") },
				{ TEXT("DisplayName"), TEXT("\"\"") },
				{ TEXT("Icon"), TEXT("None") } } },
			{ &FTavrinCostLine::StaticStruct, TEXT("TavrinCostLine"), EFieldAccess::ScriptReadOnly, {
				{ TEXT("ItemId"), TEXT("None") },
				{ TEXT("Name"), TEXT("\"\"") },
				{ TEXT("Need"), TEXT("0") },
				{ TEXT("Have"), TEXT("0") } } },
			{ &FTavrinTheme::StaticStruct, TEXT("TavrinTheme"), EFieldAccess::EditAndScriptRead, {
				{ TEXT("Accent"), TEXT("(R=0.36,G=0.62,B=0.86,A=1.0)") },
				{ TEXT("Panel"), TEXT("(R=0.012,G=0.014,B=0.02,A=0.82)") },
				{ TEXT("PanelLight"), TEXT("(R=0.05,G=0.06,B=0.08,A=0.9)") },
				{ TEXT("Text"), TEXT("(R=0.92,G=0.93,B=0.95,A=1.0)") },
				{ TEXT("TextDim"), TEXT("(R=0.55,G=0.58,B=0.63,A=1.0)") },
				{ TEXT("Good"), TEXT("(R=0.35,G=0.85,B=0.45,A=1.0)") },
				{ TEXT("Bad"), TEXT("(R=0.95,G=0.32,B=0.28,A=1.0)") } } },
			{ &FTavrinWheelStyle::StaticStruct, TEXT("TavrinWheelStyle"), EFieldAccess::EditAndScriptRead, {
				{ TEXT("Mode"), TEXT("TwoLevel") },
				{ TEXT("bShowHotbar"), TEXT("False") },
				{ TEXT("bShowTools"), TEXT("True") },
				{ TEXT("bHoverOpens"), TEXT("False") },
				{ TEXT("bReleaseSelects"), TEXT("False") },
				{ TEXT("HoverSeconds"), TEXT("0.28") },
				{ TEXT("MaxSlots"), TEXT("12") },
				{ TEXT("Radius"), TEXT("235.0") },
				{ TEXT("ButtonSize"), TEXT("104.0") },
				{ TEXT("bTapKeepsOpen"), TEXT("True") },
				{ TEXT("BackIcon"), TEXT("None") },
				{ TEXT("MoreIcon"), TEXT("None") },
				{ TEXT("ToolsIcon"), TEXT("None") },
				{ TEXT("UpgradeIcon"), TEXT("None") },
				{ TEXT("RepairIcon"), TEXT("None") },
				{ TEXT("DemolishIcon"), TEXT("None") } } },
		};
		return Cases;
	}

	// GoogleTest finds this by argument-dependent lookup and prints the record's name on a
	// failure. Otherwise it would print the raw bytes of the row.
	void PrintTo(const FRecordCase& Case, std::ostream* Out)
	{
		*Out << Case.RegisteredName;
	}

	class TavrinRecordsTest : public ::testing::TestWithParam<FRecordCase>
	{
	};

	// GoogleTest uses this as the suffix of the test name, so it must be unique and hold only
	// letters, digits and underscores. The direct conversion to std::string works only where TCHAR
	// is plain char.
	std::string CaseName(const ::testing::TestParamInfo<FRecordCase>& Info)
	{
		return Info.param.RegisteredName;
	}
}

TEST_P(TavrinRecordsTest, RegisteredUnderItsNameWithoutPrefix)
{
	const UScriptStruct* Struct = GetParam().StructFunc();
	ASSERT_NE(Struct, nullptr);
	// The reflected name drops the F of the C++ type: FTavrinTier is registered as TavrinTier.
	// Assets refer to a record by this name, so renaming the type would break them without a
	// redirect.
	EXPECT_STREQ(*Struct->GetName(), GetParam().RegisteredName);
	// The outermost object is the package, which for native types is /Script/ followed by the
	// module name. Moving a record to another module changes it.
	EXPECT_STREQ(*Struct->GetOutermost()->GetName(), TEXT("/Script/TavrinBuilding"));
	EXPECT_STREQ(*Struct->GetMetaData(TEXT("BlueprintType")), TEXT("true"));
}

TEST_P(TavrinRecordsTest, FieldsInDeclarationOrder)
{
	TArray<FString> Expected;
	for (const FFieldDefault& Field : GetParam().Fields)
	{
		Expected.Add(Field.Name);
	}
	const TArray<FString> Actual = TavrinTest::PropertyNames(GetParam().StructFunc());
	// Stops the test on a difference in length, since the loop below indexes both arrays by the
	// expected count.
	ASSERT_EQ(Actual.Num(), Expected.Num());
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_STREQ(*Actual[Index], *Expected[Index]) << "field #" << (Index + 1);
	}
}

TEST_P(TavrinRecordsTest, DefaultConstructedValues)
{
	const UScriptStruct* Struct = GetParam().StructFunc();
	// Holds an instance made through the reflected struct, so the values checked are those that
	// assets and scripts start from.
	const TavrinTest::FStructInstance Instance(Struct);
	for (const FFieldDefault& Field : GetParam().Fields)
	{
		const FProperty* Property = FindFProperty<FProperty>(Struct, Field.Name);
		// Stops at a missing field, because the comparison below needs a real property to read.
		ASSERT_NE(Property, nullptr) << Field.Name;
		FString Why;
		// Compares values by way of the property, with Why filled in to explain a mismatch. For
		// the tier's MaxHealth, for example, the value in the instance must match "250.0".
		EXPECT_TRUE(TavrinTest::ValueMatchesText(Property, Instance.Get(), Field.DefaultText, Why)) << Field.Name << ": " << *Why;
	}
}

TEST_P(TavrinRecordsTest, EditorAndScriptFlags)
{
	const EFieldAccess Access = GetParam().Access;
	for (TFieldIterator<FProperty> It(GetParam().StructFunc()); It; ++It)
	{
		const FProperty* Property = *It;
		SCOPED_TRACE(*Property->GetName());
		// Comparing two booleans checks both directions: the flag must be there when the access
		// calls for it and absent when it does not.
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Edit), Access != EFieldAccess::ScriptReadOnly);
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_BlueprintVisible));
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly), Access != EFieldAccess::EditAndScriptWrite);
		// Save data copies what it needs into records of its own, so no shared field opts in or out.
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_SaveGame | CPF_Transient));
	}
}

// Runs the four parameterized tests on each of the eleven records, 44 in all. A new record needs
// only a new row in the table. The two pointers mark the start of the array and one past its end.
INSTANTIATE_TEST_SUITE_P(SharedRecords, TavrinRecordsTest, ::testing::ValuesIn(RecordCases().GetData(), RecordCases().GetData() + RecordCases().Num()), CaseName);

// Tools that count a record's reflected properties see the inner element property of each array
// as an entry of its own: the tier's two cost lists make 16 fields 18 entries.
TEST(TavrinRecordsReflection, TierCountsInnerEntriesOfItsLists)
{
	const UScriptStruct* Struct = FTavrinTier::StaticStruct();
	// This helper lists the fields alone, the same view the field order test uses, so the two
	// counts differ by exactly the inner entries.
	EXPECT_EQ(TavrinTest::PropertyNames(Struct).Num(), 16);
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(Struct).Num(), 18);

	for (const TCHAR* ListName : { TEXT("Cost"), TEXT("UpkeepPerDay") })
	{
		const FArrayProperty* List = FindFProperty<FArrayProperty>(Struct, ListName);
		ASSERT_NE(List, nullptr) << ListName;
		// The cast gives null when the elements are not structs, which the assertion catches
		// before Struct is read.
		const FStructProperty* Inner = CastField<FStructProperty>(List->Inner);
		ASSERT_NE(Inner, nullptr) << ListName;
		EXPECT_EQ(Inner->Struct, FTavrinItemCost::StaticStruct()) << ListName;
	}
}

// The permissions are five one-byte access levels in a row, as buildings and save records store them.
TEST(TavrinRecordsReflection, PermissionsAreFiveOneByteAccessLevels)
{
	// Fails if an access level grows beyond a byte, if padding appears or if a sixth level is
	// added, each of which would change the stored layout.
	EXPECT_EQ(sizeof(FTavrinPermissions), 5u);
	for (TFieldIterator<FProperty> It(FTavrinPermissions::StaticStruct()); It; ++It)
	{
		const FEnumProperty* Level = CastField<FEnumProperty>(*It);
		// An enum class is reflected as an enum property, while an old-style enum held in a byte
		// gives a byte property and would make this cast null.
		ASSERT_NE(Level, nullptr) << *It->GetName();
		// The right size is not enough: another one-byte enum would pass the size checks, so the
		// type itself is compared.
		EXPECT_EQ(Level->GetEnum(), StaticEnum<ETavrinAccess>());
		EXPECT_EQ(Level->GetSize(), 1);
	}
}

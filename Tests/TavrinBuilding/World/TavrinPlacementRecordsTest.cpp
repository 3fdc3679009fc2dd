// The records that carry a placement and a saved world, as scripts, editors, save games and the
// network see them: registered names, fields in order with their defaults, and per-field flags.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/PropertyFactory.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "Player/TavrinCostAdapter.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinSaveRecords.h"
#include "TavrinPropertyText.h"

#include <gtest/gtest.h>

namespace
{
	// How one field is exposed to the editor and to scripts.
	enum class EAccess
	{
		// Expects CPF_Edit and CPF_BlueprintVisible set and CPF_BlueprintReadOnly clear, so the
		// field can be changed both in the editor and from scripts.
		EditAndScriptWrite,
		// Editable in the editor but invisible to scripts; the two double-precision clock fields
		// of the save records use it.
		EditOnly,
		// The one access that expects CPF_BlueprintReadOnly; scripts can see the field but not set
		// it, and the editor does not offer it.
		ScriptRead,
		// Scripts may read and set the field, but it has no edit flag.
		ScriptWrite,
		// Neither flag is expected, yet the field is still reflected, so it must keep its row and
		// its place in the order.
		NativeOnly
	};

	// One expected row of a record. Its position in the list counts as much as its content,
	// because names are compared index by index.
	struct FRecordField
	{
		const TCHAR* Name;
		EAccess Access;
		// Null where the default is checked natively below.
		const TCHAR* DefaultText;
	};

	// Everything the parameterized tests need to know about one record. A field added to, renamed
	// in or moved within the struct needs the same change here.
	struct FRecordCase
	{
		// A pointer to StaticStruct rather than its result, so filling the table asks for no
		// reflection data; each test makes the call itself.
		UScriptStruct* (*StructFunc)();
		// The struct name without its F. It also becomes the test's suffix, so it must be unique
		// in the table and hold only letters, digits or underscores.
		const TCHAR* RegisteredName;
		TArray<FRecordField> Fields;
	};

	// Short names for the accesses that fill most of the table; the two rare ones, EditOnly and
	// NativeOnly, are spelled out in their rows.
	constexpr EAccess EditWrite = EAccess::EditAndScriptWrite;
	constexpr EAccess Read = EAccess::ScriptRead;
	constexpr EAccess Write = EAccess::ScriptWrite;

	// The default of the four Transform fields below. Identity is not all zeros: the rotation has
	// W=1 and the scale is 1 on each axis.
	const TCHAR* const IdentityText = TEXT("(Rotation=(X=0,Y=0,Z=0,W=1),Translation=(X=0,Y=0,Z=0),Scale3D=(X=1,Y=1,Z=1))");

	// Returns a reference to one static table built on first use. The suite takes its begin and
	// end pointers from separate calls, so returning by value would give two pointers into
	// different arrays.
	const TArray<FRecordCase>& RecordCases()
	{
		static const TArray<FRecordCase> Cases = {
			{ &FTavrinPlacementQuery::StaticStruct, TEXT("TavrinPlacementQuery"), {
				{ TEXT("Piece"), EditWrite, TEXT("None") },
				{ TEXT("Tier"), EditWrite, TEXT("0") },
				{ TEXT("ViewLocation"), EditWrite, TEXT("(X=0,Y=0,Z=0)") },
				{ TEXT("ViewDirection"), EditWrite, TEXT("(X=1,Y=0,Z=0)") },
				{ TEXT("MaxDistance"), EditWrite, TEXT("650.0") },
				{ TEXT("RotationIndex"), EditWrite, TEXT("0") },
				{ TEXT("HeightOffset"), EditWrite, TEXT("0.0") },
				{ TEXT("bGridSnap"), EditWrite, TEXT("False") },
				{ TEXT("IgnoreActors"), EditWrite, TEXT("()") } } },
			{ &FTavrinPlacementContext::StaticStruct, TEXT("TavrinPlacementContext"), {
				{ TEXT("Builder"), EditWrite, TEXT("(PlayerId=\"\",TeamId=-1,bAdmin=False)") },
				{ TEXT("BuilderActor"), EditWrite, TEXT("None") },
				{ TEXT("CostAdapter"), EditWrite, TEXT("None") },
				{ TEXT("bCheckCost"), EditWrite, TEXT("True") },
				{ TEXT("MaxDistance"), EditWrite, TEXT("0.0") },
				{ TEXT("Predicted"), EditWrite, TEXT("()") } } },
			{ &FTavrinPlacement::StaticStruct, TEXT("TavrinPlacement"), {
				{ TEXT("Piece"), Read, TEXT("None") },
				{ TEXT("Tier"), Read, TEXT("0") },
				{ TEXT("Kind"), Read, TEXT("None") },
				{ TEXT("Transform"), Read, IdentityText },
				{ TEXT("Building"), Read, TEXT("None") },
				{ TEXT("AttachedTo"), Read, TEXT("-1") },
				{ TEXT("Stilts"), Read, TEXT("()") },
				{ TEXT("Stability"), Read, TEXT("1.0") },
				{ TEXT("bGrounded"), Read, TEXT("False") },
				{ TEXT("Result"), Read, TEXT("NoPiece") } } },
			{ &FTavrinPlaceRequest::StaticStruct, TEXT("TavrinPlaceRequest"), {
				{ TEXT("Piece"), Write, TEXT("None") },
				{ TEXT("Tier"), Write, TEXT("0") },
				{ TEXT("Kind"), Write, TEXT("None") },
				{ TEXT("Location"), EAccess::NativeOnly, nullptr },
				{ TEXT("Rotation"), EAccess::NativeOnly, TEXT("(Pitch=0,Yaw=0,Roll=0)") },
				{ TEXT("Building"), Write, TEXT("None") },
				{ TEXT("AttachedTo"), Write, TEXT("-1") },
				{ TEXT("HeightOffset"), Write, TEXT("0.0") },
				{ TEXT("RequestId"), Write, TEXT("0") } } },
			{ &FTavrinPredictedPiece::StaticStruct, TEXT("TavrinPredictedPiece"), {
				{ TEXT("Piece"), Read, TEXT("None") },
				{ TEXT("Transform"), Read, IdentityText } } },
			{ &FTavrinWorldSaveData::StaticStruct, TEXT("TavrinWorldSaveData"), {
				{ TEXT("Version"), EditWrite, TEXT("1") },
				{ TEXT("MapName"), EditWrite, TEXT("\"\"") },
				{ TEXT("Buildings"), EditWrite, TEXT("()") },
				{ TEXT("UpkeepClock"), EAccess::EditOnly, TEXT("0.0") } } },
			{ &FTavrinBuildingSaveData::StaticStruct, TEXT("TavrinBuildingSaveData"), {
				{ TEXT("Transform"), EditWrite, IdentityText },
				{ TEXT("OwnerId"), EditWrite, TEXT("\"\"") },
				{ TEXT("OwnerTeam"), EditWrite, TEXT("-1") },
				{ TEXT("Permissions"), EditWrite, TEXT("(Build=OwnerAndTeam,Upgrade=OwnerAndTeam,Repair=Everyone,Demolish=OwnerAndTeam,Use=OwnerAndTeam)") },
				{ TEXT("NextPieceId"), EditWrite, TEXT("1") },
				{ TEXT("Pieces"), EditWrite, TEXT("()") },
				{ TEXT("bExemptFromUpkeep"), EditWrite, TEXT("False") },
				{ TEXT("DecayGraceUntil"), EAccess::EditOnly, TEXT("0.0") } } },
			{ &FTavrinPieceSaveData::StaticStruct, TEXT("TavrinPieceSaveData"), {
				{ TEXT("Id"), EditWrite, TEXT("0") },
				{ TEXT("PieceId"), EditWrite, TEXT("None") },
				{ TEXT("PieceAsset"), EditWrite, nullptr },
				{ TEXT("TierId"), EditWrite, TEXT("None") },
				{ TEXT("Transform"), EditWrite, IdentityText },
				{ TEXT("Health"), EditWrite, TEXT("-1.0") },
				{ TEXT("Stilts"), EditWrite, TEXT("()") },
				{ TEXT("bGrounded"), EditWrite, TEXT("False") },
				{ TEXT("ActorState"), EditWrite, TEXT("()") } } },
		};
		return Cases;
	}

	// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
	// FRecordCase. It makes a failure name the record instead of dumping the bytes of the case.
	void PrintTo(const FRecordCase& Case, std::ostream* Out)
	{
		*Out << Case.RegisteredName;
	}

	// Needs no state of its own; it only carries the parameter. Four tests run over eight records,
	// giving 32 test instances.
	class TavrinPlacementRecordsTest : public ::testing::TestWithParam<FRecordCase>
	{
	};

	// Replaces the default numeric suffix, so a test ends in /TavrinPlacement rather than /2 and
	// keeps its name when rows are reordered.
	std::string CaseName(const ::testing::TestParamInfo<FRecordCase>& Info)
	{
		// The implicit conversion to std::string compiles only where TCHAR is a narrow char.
		return Info.param.RegisteredName;
	}
}

TEST_P(TavrinPlacementRecordsTest, RegisteredUnderItsNameWithoutPrefix)
{
	const UScriptStruct* Struct = GetParam().StructFunc();
	ASSERT_NE(Struct, nullptr);
	EXPECT_STREQ(*Struct->GetName(), GetParam().RegisteredName);
	// The outermost object is the module's script package. Together with the name it forms the
	// path by which assets refer to the struct, such as /Script/TavrinBuilding.TavrinPlacement.
	EXPECT_STREQ(*Struct->GetOutermost()->GetName(), TEXT("/Script/TavrinBuilding"));
	EXPECT_STREQ(*Struct->GetMetaData(TEXT("BlueprintType")), TEXT("true"));
}

TEST_P(TavrinPlacementRecordsTest, FieldsInDeclarationOrder)
{
	const TArray<FString> Actual = TavrinTest::PropertyNames(GetParam().StructFunc());
	const TArray<FRecordField>& Expected = GetParam().Fields;
	// Must stop the test on a mismatch, since the loop indexes Actual by the length of Expected.
	ASSERT_EQ(Actual.Num(), Expected.Num());
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_STREQ(*Actual[Index], Expected[Index].Name) << "field #" << (Index + 1);
	}
}

TEST_P(TavrinPlacementRecordsTest, DefaultConstructedValues)
{
	const UScriptStruct* Struct = GetParam().StructFunc();
	const TavrinTest::FStructInstance Instance(Struct);
	for (const FRecordField& Field : GetParam().Fields)
	{
		// Two fields take this path, Location of the place request and PieceAsset of the piece
		// save; the reflection tests further down check them on a native instance.
		if (Field.DefaultText == nullptr)
		{
			continue;
		}
		const FProperty* Property = FindFProperty<FProperty>(Struct, Field.Name);
		ASSERT_NE(Property, nullptr) << Field.Name;
		FString Why;
		EXPECT_TRUE(TavrinTest::ValueMatchesText(Property, Instance.Get(), Field.DefaultText, Why)) << Field.Name << ": " << *Why;
	}
}

TEST_P(TavrinPlacementRecordsTest, EditorAndScriptFlagsPerField)
{
	const UScriptStruct* Struct = GetParam().StructFunc();
	for (const FRecordField& Field : GetParam().Fields)
	{
		const FProperty* Property = FindFProperty<FProperty>(Struct, Field.Name);
		ASSERT_NE(Property, nullptr) << Field.Name;
		// The three flag checks and the transient check print no field name themselves; the trace
		// adds it to whichever fails.
		SCOPED_TRACE(Field.Name);
		// The access is turned into one expected value per flag, so absent flags are checked as
		// strictly as present ones. EditOnly, for example, gives edit true, script false and
		// read-only false.
		const bool bEdit = Field.Access == EAccess::EditAndScriptWrite || Field.Access == EAccess::EditOnly;
		const bool bScript = Field.Access == EAccess::EditAndScriptWrite || Field.Access == EAccess::ScriptRead || Field.Access == EAccess::ScriptWrite;
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_Edit), bEdit);
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintVisible), bScript);
		EXPECT_EQ(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly), Field.Access == EAccess::ScriptRead);
		// These records travel and persist whole; no field opts out of copies or saves.
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_Transient));
	}
}

INSTANTIATE_TEST_SUITE_P(PlacementAndSaveRecords, TavrinPlacementRecordsTest, ::testing::ValuesIn(RecordCases().GetData(), RecordCases().GetData() + RecordCases().Num()), CaseName);

// Tools that count reflected entries see each array's element and each enumeration's underlying
// byte as entries of their own.
TEST(TavrinPlacementRecordsReflection, EntryCountsIncludeInnerProperties)
{
	// Ten declared fields, plus the float element of Stilts and the underlying bytes of Kind and
	// Result, make 13.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(FTavrinPlacement::StaticStruct()).Num(), 13);
	// Nine declared fields plus the underlying byte of Kind make 10. Tier adds nothing because it
	// is a plain byte, and the struct fields are not expanded into their members.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(FTavrinPlaceRequest::StaticStruct()).Num(), 10);

	const FArrayProperty* Stilts = FindFProperty<FArrayProperty>(FTavrinPlacement::StaticStruct(), TEXT("Stilts"));
	ASSERT_NE(Stilts, nullptr);
	EXPECT_NE(CastField<FFloatProperty>(Stilts->Inner), nullptr);
	for (const TCHAR* Name : { TEXT("Kind"), TEXT("Result") })
	{
		// CastField passes null through, so the assertion below catches both a missing field and
		// one that is not an enumeration.
		const FEnumProperty* Enum = CastField<FEnumProperty>(FindFProperty<FProperty>(FTavrinPlacement::StaticStruct(), Name));
		ASSERT_NE(Enum, nullptr) << Name;
		EXPECT_EQ(Enum->GetSize(), 1) << Name;
	}
}

TEST(TavrinPlacementRecordsReflection, RequestTierIsOneByteAndLocationIsQuantized)
{
	const UScriptStruct* Struct = FTavrinPlaceRequest::StaticStruct();
	const FByteProperty* Tier = CastField<FByteProperty>(FindFProperty<FProperty>(Struct, TEXT("Tier")));
	ASSERT_NE(Tier, nullptr);
	// No enumeration is attached: the tier is a bare number. One byte limits it to 0 to 255, and a
	// larger index cast to uint8 wraps, 256 becoming 0.
	EXPECT_EQ(Tier->Enum, nullptr);

	const FStructProperty* Location = CastField<FStructProperty>(FindFProperty<FProperty>(Struct, TEXT("Location")));
	ASSERT_NE(Location, nullptr);
	// This type rounds each component to one decimal place when it is sent, so 12.34 arrives as
	// 12.3. A receiver must not expect the sender's exact position.
	EXPECT_STREQ(*Location->Struct->GetName(), TEXT("Vector_NetQuantize10"));
	// Deriving from FVector adds only the network serialization, so code that takes an FVector
	// accepts the field unchanged.
	EXPECT_EQ(Location->Struct->GetSuperStruct(), TBaseStructure<FVector>::Get());

	const FTavrinPlaceRequest Request;
	// Stands in for the default text that the table leaves null for Location.
	EXPECT_EQ(FVector(Request.Location), FVector::ZeroVector);
}

TEST(TavrinPlacementRecordsReflection, ContextHoldsAnInstancedCostAdapter)
{
	const UScriptStruct* Struct = FTavrinPlacementContext::StaticStruct();
	const FObjectProperty* Adapter = CastField<FObjectProperty>(FindFProperty<FProperty>(Struct, TEXT("CostAdapter")));
	ASSERT_NE(Adapter, nullptr);
	EXPECT_EQ(Adapter->PropertyClass, UTavrinCostAdapter::StaticClass());
	// Instanced means the record holds the adapter as a subobject of its own, not as a reference
	// to a shared object.
	EXPECT_TRUE(Adapter->HasAnyPropertyFlags(CPF_InstancedReference));
	// The field's flag has to show on the whole struct too, since the engine looks there to learn
	// whether a record contains instanced objects.
	EXPECT_TRUE((Struct->StructFlags & STRUCT_HasInstancedReference) != 0);
	// Only the record that owns a subobject says so.
	EXPECT_FALSE((FTavrinPlacement::StaticStruct()->StructFlags & STRUCT_HasInstancedReference) != 0);

	const FArrayProperty* Predicted = FindFProperty<FArrayProperty>(Struct, TEXT("Predicted"));
	ASSERT_NE(Predicted, nullptr);
	const FStructProperty* Element = CastField<FStructProperty>(Predicted->Inner);
	ASSERT_NE(Element, nullptr);
	// Compares struct pointers, so only this exact element type passes, not one that merely has
	// the same layout.
	EXPECT_EQ(Element->Struct, FTavrinPredictedPiece::StaticStruct());
}

TEST(TavrinPlacementRecordsReflection, SaveRecordsNestAndHoldTheirContainers)
{
	const FArrayProperty* Buildings = FindFProperty<FArrayProperty>(FTavrinWorldSaveData::StaticStruct(), TEXT("Buildings"));
	ASSERT_NE(Buildings, nullptr);
	// With the check on Pieces below, this fixes the nesting of a save: the world holds buildings,
	// and each building holds its pieces.
	EXPECT_EQ(CastField<FStructProperty>(Buildings->Inner)->Struct, FTavrinBuildingSaveData::StaticStruct());
	const FArrayProperty* Pieces = FindFProperty<FArrayProperty>(FTavrinBuildingSaveData::StaticStruct(), TEXT("Pieces"));
	ASSERT_NE(Pieces, nullptr);
	EXPECT_EQ(CastField<FStructProperty>(Pieces->Inner)->Struct, FTavrinPieceSaveData::StaticStruct());

	// Actor state is saved as names mapped to text; the key and value types are checked separately
	// because either one alone would change the saved form.
	const FMapProperty* ActorState = FindFProperty<FMapProperty>(FTavrinPieceSaveData::StaticStruct(), TEXT("ActorState"));
	ASSERT_NE(ActorState, nullptr);
	EXPECT_NE(CastField<FNameProperty>(ActorState->KeyProp), nullptr);
	EXPECT_NE(CastField<FStrProperty>(ActorState->ValueProp), nullptr);

	// The clock values keep double precision: whole UTC seconds do not fit a float.
	EXPECT_NE(CastField<FDoubleProperty>(FindFProperty<FProperty>(FTavrinWorldSaveData::StaticStruct(), TEXT("UpkeepClock"))), nullptr);
	// Near 1.7 billion seconds neighbouring floats lie 128 apart, so a deadline stored as a float
	// could shift by up to 64 seconds.
	EXPECT_NE(CastField<FDoubleProperty>(FindFProperty<FProperty>(FTavrinBuildingSaveData::StaticStruct(), TEXT("DecayGraceUntil"))), nullptr);

	const FTavrinPieceSaveData Piece;
	// The table gives PieceAsset no default text, so its empty default is checked here.
	EXPECT_TRUE(Piece.PieceAsset.IsNull());
	EXPECT_EQ(Piece.ActorState.Num(), 0);
}

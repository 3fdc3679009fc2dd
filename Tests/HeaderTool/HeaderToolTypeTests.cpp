// The reflection tables the header tool writes for enums, structs and classes, read back through the
// runtime: names, types, offsets, flags and metadata must describe the C++ declarations exactly.
#include "HtTestObject.h"
#include "HtTestTypes.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	class FHeaderToolTypes : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Registration of the compiled-in types is only queued at static initialisation; it
			// has to be finished before the tests look types up by path.
			ProcessNewlyLoadedUObjects();
		}
	};

	// Finds a property and checks its class in two steps, so the log tells a missing member from
	// one of the wrong type. A miss fails both checks, as CastField passes null through, and
	// returns null. With FProperty as the argument the second step accepts each kind of property.
	template<typename TProperty>
	TProperty* PropertyOf(const UStruct* Owner, const TCHAR* Name)
	{
		FProperty* Property = FindFProperty<FProperty>(Owner, FName(Name));
		EXPECT_NE(Property, nullptr) << Name;
		TProperty* Typed = CastField<TProperty>(Property);
		EXPECT_NE(Typed, nullptr) << Name << " has the wrong property class";
		return Typed;
	}
}

TEST_F(FHeaderToolTypes, EnumeratorsKeepNamesValuesAndMetadata)
{
	UEnum* Mood = StaticEnum<EHtMood>();
	ASSERT_NE(Mood, nullptr);
	// The path lookup must return the very object StaticEnum gives, which ties the enum to its
	// script package and to a name that keeps the E.
	EXPECT_EQ(Mood, FindObject<UEnum>(nullptr, TEXT("/Script/TavrinHeaderToolTestTypes.EHtMood")));
	EXPECT_EQ(Mood->GetCppForm(), UEnum::ECppForm::EnumClass);
	struct FCase
	{
		const TCHAR* Name;
		int64 Value;
		const TCHAR* DisplayName;
		bool bHidden;
	};
	// The row number is the enumerator's index and can differ from its value: index 2 holds 5 and
	// index 3 holds 6, so a table that stored positions would fail.
	const FCase Cases[] = {
		{ TEXT("EHtMood::Calm"), 0, TEXT(""), false },
		{ TEXT("EHtMood::Angry"), 1, TEXT("Very Angry"), false },
		{ TEXT("EHtMood::Secret"), 5, TEXT(""), true },
		{ TEXT("EHtMood::Last"), 6, TEXT(""), false },
	};
	for (int32 Index = 0; Index < int32(UE_ARRAY_COUNT(Cases)); ++Index)
	{
		const FCase& Case = Cases[Index];
		EXPECT_EQ(Mood->GetNameByIndex(Index), FName(Case.Name));
		EXPECT_EQ(Mood->GetValueByIndex(Index), Case.Value) << Case.Name;
		EXPECT_EQ(Mood->GetMetaData(TEXT("DisplayName"), Index), FString(Case.DisplayName)) << Case.Name;
		EXPECT_EQ(Mood->HasMetaData(TEXT("Hidden"), Index), Case.bHidden) << Case.Name;
	}
	EXPECT_EQ(Mood->GetMetaData(TEXT("Tag")), FString(TEXT("Moods")));
	EXPECT_EQ(Mood->GetMetaData(TEXT("BlueprintType")), FString(TEXT("true")));

	UEnum* Channel = StaticEnum<EHtChannel>();
	ASSERT_NE(Channel, nullptr);
	EXPECT_EQ(Channel->GetCppForm(), UEnum::ECppForm::Regular);
	// An unscoped enum keeps bare enumerator names, without a prefix such as the EHtMood:: seen
	// above.
	EXPECT_EQ(Channel->GetNameByIndex(1), FName(TEXT("HtChannel_One")));
	EXPECT_EQ(Channel->GetValueByIndex(2), 10);
	EXPECT_EQ(Channel->GetMetaData(TEXT("DisplayName"), 1), FString(TEXT("One")));
}

TEST_F(FHeaderToolTypes, StructTablesDescribeMembersInDeclarationOrder)
{
	UScriptStruct* Record = FHtRecord::StaticStruct();
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record, StaticStruct<FHtRecord>());
	EXPECT_EQ(Record->GetName(), FString(TEXT("HtRecord")));
	EXPECT_EQ(Record->GetSuperStruct(), FHtBase::StaticStruct());
	EXPECT_EQ(Record->GetStructureSize(), int32(sizeof(FHtRecord)));
	EXPECT_TRUE((Record->StructFlags & STRUCT_Native) != 0);
	EXPECT_TRUE((Record->StructFlags & STRUCT_Atomic) != 0);
	EXPECT_TRUE((FHtFrozen::StaticStruct()->StructFlags & STRUCT_Immutable) != 0);
	EXPECT_EQ(Record->GetMetaData(TEXT("HasNativeMake")), FString());
	// GetMetaData also returns an empty string for a key that is absent, so only this check proves
	// that the key was recorded.
	EXPECT_TRUE(Record->HasMetaData(TEXT("HasNativeMake")));

	struct FCase
	{
		const TCHAR* Name;
		int32 Offset;
		// Number of elements of a C array member: 4 for Slots, 1 for a single value. The
		// containers Values, Groups and Tags count as one value each.
		int32 ArrayDim;
		// Flags that must be present. Others are not reported, apart from the parameter, network
		// and config bits, which the loop refuses for each row.
		EPropertyFlags Flags;
	};
	// The generated tables take their offsets from the compiler's layout of these non-standard-layout
	// types; the check compares against the same layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	const FCase Cases[] = {
		{ TEXT("Weight"), int32(STRUCT_OFFSET(FHtRecord, Weight)), 1, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly },
		{ TEXT("Name"), int32(STRUCT_OFFSET(FHtRecord, Name)), 1, CPF_Edit | CPF_EditConst | CPF_SaveGame | CPF_AdvancedDisplay },
		{ TEXT("Label"), int32(STRUCT_OFFSET(FHtRecord, Label)), 1, CPF_Edit | CPF_DisableEditOnInstance | CPF_RepSkip },
		{ TEXT("Values"), int32(STRUCT_OFFSET(FHtRecord, Values)), 1, CPF_Edit | CPF_DisableEditOnTemplate | CPF_Transient },
		{ TEXT("Groups"), int32(STRUCT_OFFSET(FHtRecord, Groups)), 1, CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance },
		{ TEXT("Tags"), int32(STRUCT_OFFSET(FHtRecord, Tags)), 1, CPF_Edit | CPF_EditConst | CPF_DisableEditOnTemplate },
		{ TEXT("Slots"), int32(STRUCT_OFFSET(FHtRecord, Slots)), 4, CPF_Edit },
		{ TEXT("Mood"), int32(STRUCT_OFFSET(FHtRecord, Mood)), 1, CPF_Edit },
		{ TEXT("Channel"), int32(STRUCT_OFFSET(FHtRecord, Channel)), 1, CPF_Edit },
		{ TEXT("bFlag"), int32(STRUCT_OFFSET(FHtRecord, bFlag)), 1, CPF_Edit },
		{ TEXT("Small"), int32(STRUCT_OFFSET(FHtRecord, Small)), 1, CPF_Edit },
	};
#pragma GCC diagnostic pop
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Record); It; ++It)
	{
		Names.Add(It->GetName());
	}
	// The table leaves out Id, which is expected first, hence the one extra name. Row 0, Weight,
	// is therefore Names[1], and the last row, Small, is Names[11]. The assert keeps Index + 1 in
	// range.
	ASSERT_EQ(Names.Num(), int32(UE_ARRAY_COUNT(Cases)) + 1);
	EXPECT_EQ(Names[0], FString(TEXT("Id")));
	for (int32 Index = 0; Index < int32(UE_ARRAY_COUNT(Cases)); ++Index)
	{
		const FCase& Case = Cases[Index];
		EXPECT_EQ(Names[Index + 1], FString(Case.Name));
		FProperty* Property = PropertyOf<FProperty>(Record, Case.Name);
		ASSERT_NE(Property, nullptr);
		EXPECT_EQ(Property->GetOffset_ForInternal(), Case.Offset) << Case.Name;
		EXPECT_EQ(Property->ArrayDim, Case.ArrayDim) << Case.Name;
		EXPECT_TRUE(Property->HasAllPropertyFlags(Case.Flags)) << Case.Name;
		EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_Parm | CPF_Net | CPF_Config)) << Case.Name;
	}
	FProperty* Weight = PropertyOf<FFloatProperty>(Record, TEXT("Weight"));
	EXPECT_EQ(Weight->GetMetaData(TEXT("ClampMin")), FString(TEXT("0")));
	EXPECT_EQ(Weight->GetMetaData(TEXT("ClampMax")), FString(TEXT("10")));
	EXPECT_TRUE(Weight->HasMetaData(TEXT("EditCondition")));
	EXPECT_EQ(Weight->GetMetaData(TEXT("Category")), FString(TEXT("Record")));
	// Calls FindPropertyByName directly because null is the wanted answer here, and PropertyOf
	// would report it as a failure.
	EXPECT_EQ(Record->FindPropertyByName(TEXT("Scratch")), nullptr);
}

TEST_F(FHeaderToolTypes, InlineMembersLeaveTheReflectedOnesIntact)
{
	UScriptStruct* Keyed = FHtKeyed::StaticStruct();
	ASSERT_NE(Keyed, nullptr);
	EXPECT_EQ(Keyed->GetStructureSize(), int32(sizeof(FHtKeyed)));
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(Keyed); It; ++It)
	{
		Names.Add(It->GetName());
	}
	// Exactly three names: the constructor, the constant and the operator of the struct must not
	// turn up as properties or hide the ones around them.
	ASSERT_EQ(Names.Num(), 3);
	EXPECT_EQ(Names[0], FString(TEXT("Key")));
	EXPECT_EQ(Names[1], FString(TEXT("Count")));
	EXPECT_EQ(Names[2], FString(TEXT("Note")));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	EXPECT_EQ(PropertyOf<FStrProperty>(Keyed, TEXT("Key"))->GetOffset_ForInternal(), int32(STRUCT_OFFSET(FHtKeyed, Key)));
	EXPECT_EQ(PropertyOf<FIntProperty>(Keyed, TEXT("Count"))->GetOffset_ForInternal(), int32(STRUCT_OFFSET(FHtKeyed, Count)));
	EXPECT_EQ(PropertyOf<FStrProperty>(Keyed, TEXT("Note"))->GetOffset_ForInternal(), int32(STRUCT_OFFSET(FHtKeyed, Note)));
#pragma GCC diagnostic pop

	// The struct's own constructor (with its initialiser list) builds reflected values, and the inline
	// operator== is the comparison reflection uses: values differing only in the note are equal.
	alignas(FHtKeyed) uint8 Storage[sizeof(FHtKeyed)];
	// Runs the struct's constructor in raw, suitably aligned bytes, as reflection does for a value
	// it owns. Made is valid only between this call and DestroyStruct.
	Keyed->InitializeStruct(Storage);
	const FHtKeyed& Made = *reinterpret_cast<const FHtKeyed*>(Storage);
	EXPECT_EQ(Made.Key, FString(TEXT("(none)")));
	EXPECT_EQ(Made.Count, FHtKeyed::DefaultCount);
	FHtKeyed Annotated(TEXT("(none)"));
	Annotated.Note = TEXT("seen twice");
	FHtKeyed Other(TEXT("other"));
	// Annotated shares the key "(none)" and differs from Made in Note, so a member-by-member
	// comparison would say false here. Other has a different key and guards against a comparison
	// that accepts everything.
	EXPECT_TRUE(Keyed->CompareScriptStruct(&Made, &Annotated, 0));
	EXPECT_FALSE(Keyed->CompareScriptStruct(&Made, &Other, 0));
	// The byte array never runs a destructor, so the strings in Made are released here; Annotated
	// and Other clean up at the end of the scope.
	Keyed->DestroyStruct(Storage);
}

TEST_F(FHeaderToolTypes, MemberTypesBecomeTheMatchingPropertyClasses)
{
	UScriptStruct* Record = FHtRecord::StaticStruct();
	EXPECT_NE(PropertyOf<FIntProperty>(Record, TEXT("Id")), nullptr);
	EXPECT_NE(PropertyOf<FNameProperty>(Record, TEXT("Name")), nullptr);
	EXPECT_NE(PropertyOf<FStrProperty>(Record, TEXT("Label")), nullptr);
	EXPECT_NE(PropertyOf<FBoolProperty>(Record, TEXT("bFlag")), nullptr);
	// Small and Channel share a property class; the Enum pointer tells them apart, null for the
	// plain byte and EHtChannel for the enum. The enum class Mood gets an FEnumProperty instead.
	EXPECT_EQ(PropertyOf<FByteProperty>(Record, TEXT("Small"))->Enum, nullptr);
	// Container properties own child properties for their elements, so the element type is checked
	// through Inner, KeyProp, ValueProp and ElementProp.
	EXPECT_NE(CastField<FIntProperty>(PropertyOf<FArrayProperty>(Record, TEXT("Values"))->Inner), nullptr);
	FMapProperty* Groups = PropertyOf<FMapProperty>(Record, TEXT("Groups"));
	EXPECT_NE(CastField<FNameProperty>(Groups->KeyProp), nullptr);
	EXPECT_NE(CastField<FArrayProperty>(Groups->ValueProp), nullptr);
	EXPECT_NE(CastField<FNameProperty>(PropertyOf<FSetProperty>(Record, TEXT("Tags"))->ElementProp), nullptr);
	EXPECT_EQ(PropertyOf<FEnumProperty>(Record, TEXT("Mood"))->GetEnum(), StaticEnum<EHtMood>());
	EXPECT_EQ(PropertyOf<FByteProperty>(Record, TEXT("Channel"))->Enum, StaticEnum<EHtChannel>());

	UClass* Class = UHtTestObject::StaticClass();
	EXPECT_EQ(PropertyOf<FObjectProperty>(Class, TEXT("Inner"))->PropertyClass, UObject::StaticClass());
	EXPECT_EQ(PropertyOf<FObjectProperty>(Class, TEXT("Peer"))->PropertyClass, UHtTestObject::StaticClass());
	// For a class reference MetaClass holds the limit on which classes may be stored;
	// PropertyClass would describe the UClass object itself.
	EXPECT_EQ(PropertyOf<FClassProperty>(Class, TEXT("Kind"))->MetaClass, UObject::StaticClass());
	EXPECT_NE(PropertyOf<FWeakObjectProperty>(Class, TEXT("Watched")), nullptr);
	EXPECT_NE(PropertyOf<FSoftObjectProperty>(Class, TEXT("Asset")), nullptr);
	EXPECT_NE(PropertyOf<FSoftClassProperty>(Class, TEXT("AssetClass")), nullptr);
	// The stored class is the reflected UHtDescribable, not the native IHtDescribable, which is no
	// UObject type itself.
	EXPECT_EQ(PropertyOf<FInterfaceProperty>(Class, TEXT("Describer"))->InterfaceClass, UHtDescribable::StaticClass());
	EXPECT_EQ(PropertyOf<FStructProperty>(Class, TEXT("Record"))->Struct, FHtRecord::StaticStruct());
	// Both delegate members must point at the same signature function that their delegate type
	// returns, so binding and calling use one parameter list.
	EXPECT_EQ(PropertyOf<FMulticastInlineDelegateProperty>(Class, TEXT("OnChanged"))->SignatureFunction, FHtOnChanged::StaticSignature());
	EXPECT_EQ(PropertyOf<FDelegateProperty>(Class, TEXT("OnDone"))->SignatureFunction, FHtOnDone::StaticSignature());

	// A plain C++ struct reflected from a declaration only the tool reads.
	FStructProperty* Point = PropertyOf<FStructProperty>(Class, TEXT("Point"));
	ASSERT_NE(Point->Struct, nullptr);
	EXPECT_EQ(Point->Struct, StaticStruct<FHtPlainPoint>());
	EXPECT_EQ(PropertyOf<FIntProperty>(Point->Struct, TEXT("Y"))->GetOffset_ForInternal(), int32(STRUCT_OFFSET(FHtPlainPoint, Y)));
	EXPECT_TRUE((Point->Struct->StructFlags & STRUCT_NoExport) != 0);
}

TEST_F(FHeaderToolTypes, ClassTablesCarryFlagsConfigAndMetadata)
{
	UClass* Test = UHtTestObject::StaticClass();
	EXPECT_EQ(Test, FindObject<UClass>(nullptr, TEXT("/Script/TavrinHeaderToolTestTypes.HtTestObject")));
	EXPECT_EQ(Test->GetSuperClass(), UObject::StaticClass());
	EXPECT_TRUE(Test->HasAllClassFlags(CLASS_Native | CLASS_Config | CLASS_DefaultConfig));
	EXPECT_FALSE(Test->HasAnyClassFlags(CLASS_Abstract | CLASS_Interface));
	EXPECT_EQ(Test->ClassConfigName, FName(TEXT("Game")));
	EXPECT_EQ(Test->GetMetaData(TEXT("DisplayName")), FString(TEXT("Header Tool Test")));
	EXPECT_EQ(Test->GetMetaData(TEXT("IsBlueprintBase")), FString(TEXT("true")));

	UClass* Child = UHtTestChild::StaticClass();
	EXPECT_EQ(Child->GetSuperClass(), Test);
	EXPECT_TRUE(Child->HasAllClassFlags(CLASS_Abstract | CLASS_EditInlineNew | CLASS_DefaultToInstanced | CLASS_Transient
		| CLASS_NotPlaceable | CLASS_HideDropDown | CLASS_MinimalAPI));
	EXPECT_EQ(Child->GetMetaData(TEXT("ClassGroupNames")), FString(TEXT("HeaderTool")));
	// The grandchild must be concrete: the function tests create one with NewObject, which does
	// not allow an abstract class.
	EXPECT_FALSE(UHtTestGrandChild::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(UHtTestGrandChild::StaticClass()->IsChildOf(Test));

	struct FCase
	{
		const TCHAR* Name;
		EPropertyFlags Flags;
		// Name of the function called after replication. FName turns the text None into NAME_None,
		// the value of a property without one.
		const TCHAR* RepNotify;
	};
	const FCase Cases[] = {
		{ TEXT("Health"), CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Net | CPF_RepNotify, TEXT("OnRep_Health") },
		{ TEXT("Score"), CPF_Config | CPF_GlobalConfig | CPF_Net, TEXT("None") },
		{ TEXT("Inner"), CPF_Edit | CPF_InstancedReference | CPF_ExportObject, TEXT("None") },
		{ TEXT("Peer"), CPF_Edit | CPF_ExportObject, TEXT("None") },
		{ TEXT("OnChanged"), CPF_BlueprintAssignable, TEXT("None") },
	};
	for (const FCase& Case : Cases)
	{
		FProperty* Property = PropertyOf<FProperty>(Test, Case.Name);
		ASSERT_NE(Property, nullptr);
		EXPECT_TRUE(Property->HasAllPropertyFlags(Case.Flags)) << Case.Name;
		EXPECT_EQ(Property->RepNotifyFunc, FName(Case.RepNotify)) << Case.Name;
	}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	const int32 HealthOffset = int32(STRUCT_OFFSET(UHtTestObject, Health));
#pragma GCC diagnostic pop
	EXPECT_EQ(PropertyOf<FProperty>(Test, TEXT("Health"))->GetOffset_ForInternal(), HealthOffset);
	EXPECT_EQ(PropertyOf<FProperty>(Test, TEXT("Health"))->GetMetaData(TEXT("ToolTip")), FString(TEXT("Hit points left.")));
	// Compares pointers: the child must find its parent's property object, not a copy in its own
	// table.
	EXPECT_EQ(Child->FindPropertyByName(TEXT("Health")), Test->FindPropertyByName(TEXT("Health")));
}

TEST_F(FHeaderToolTypes, InterfacesAreListedWithTheirPointerOffset)
{
	UClass* Interface = UHtDescribable::StaticClass();
	EXPECT_TRUE(Interface->HasAllClassFlags(CLASS_Interface | CLASS_Abstract | CLASS_MinimalAPI));
	UHtDescribed* Object = NewObject<UHtDescribed>();
	EXPECT_TRUE(Object->GetClass()->ImplementsInterface(Interface));
	EXPECT_TRUE(Object->Implements<UHtDescribable>());
	IHtDescribable* Native = Cast<IHtDescribable>(Object);
	// Cast adds the offset stored in the class's interface list, while static_cast uses the
	// compiler's own adjustment. Equal addresses prove the stored offset; a wrong one would send
	// virtual calls through the wrong table.
	EXPECT_EQ(Native, static_cast<IHtDescribable*>(Object));
	// The counter-example: a class that does not list the interface must be refused, so the checks
	// above cannot pass for just any class.
	EXPECT_FALSE(UHtTestObject::StaticClass()->ImplementsInterface(Interface));
}

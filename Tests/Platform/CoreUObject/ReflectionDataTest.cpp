// Reflection data: enums, struct operations, property descriptions and counting, binary form.
#include "ReflectionTestTypes.h"

#include "Serialization/BufferArchive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"
#include "UObject/TextProperty.h"

#include <gtest/gtest.h>
#include <typeinfo>

// Names are stored in full, such as ETestMood::Angry, and the short form is derived from them. The
// generated _MAX entry counts as an entry of its own, at index 3 with value 3, one above Sleepy.
TEST(ReflectionData, EnumNamesInFullAndShortForm)
{
	UEnum* Enum = StaticEnum<ETestMood>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_STREQ(*Enum->GetName(), TEXT("ETestMood"));
	EXPECT_STREQ(*Enum->CppType, TEXT("ETestMood"));
	EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);
	// Stops here on a wrong count, because entries are read by index further down.
	ASSERT_EQ(Enum->NumEnums(), 4) << "three enumerators and the generated _MAX";
	EXPECT_STREQ(*Enum->GetNameByIndex(1).ToString(), TEXT("ETestMood::Angry"));
	EXPECT_STREQ(*Enum->GetNameByIndex(3).ToString(), TEXT("ETestMood::ETestMood_MAX"));
	EXPECT_EQ(Enum->GetValueByIndex(3), 3);
	// The generated entry carries Hidden metadata, which tells it apart from the three enumerators
	// written by hand.
	EXPECT_TRUE(Enum->HasMetaData(TEXT("Hidden"), 3));
	// The maximum includes the generated entry, so it is 3 and not Sleepy's 2.
	EXPECT_EQ(Enum->GetMaxEnumValue(), 3);
	EXPECT_STREQ(*Enum->GetNameStringByValue(2), TEXT("Sleepy"));
	EXPECT_STREQ(*Enum->GetNameByValue(2).ToString(), TEXT("ETestMood::Sleepy"));
	EXPECT_STREQ(*Enum->GetDisplayNameTextByValue(1).ToString(), TEXT("Very Angry"));
	EXPECT_STREQ(*Enum->GetDisplayNameTextByValue(0).ToString(), TEXT("Calm"));
	EXPECT_STREQ(*Enum->GetMetaData(TEXT("DisplayName"), 1), TEXT("Very Angry"));
	EXPECT_TRUE(Enum->IsValidEnumValue(2));
	EXPECT_FALSE(Enum->IsValidEnumValue(9));

	struct FCase
	{
		const TCHAR* Name;
		int64 Value;
	};
	// Full and short names both match, and case is ignored, so "sleepy" gives 2. A wrong prefix is
	// refused even when the part after it exists: "EOther::Angry" must not fall back to Angry.
	const FCase Cases[] = {
		{ TEXT("ETestMood::Angry"), 1 },
		{ TEXT("Angry"), 1 },
		{ TEXT("sleepy"), 2 },
		{ TEXT("EOther::Angry"), INDEX_NONE },
		{ TEXT("Happy"), INDEX_NONE },
		{ TEXT(""), INDEX_NONE },
	};
	// Runs each name through the string lookup and the FName lookup, which have to agree.
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Enum->GetValueByNameString(FString(Case.Name)), Case.Value) << Case.Name;
		EXPECT_EQ(Enum->GetValueByName(FName(Case.Name)), Case.Value) << Case.Name;
	}
	EXPECT_EQ(Enum->GetIndexByName(FName(TEXT("ETestMood::Sleepy"))), 2);

	// The older style wraps a plain enum called Type in a namespace. Its entries are named after
	// the namespace, ETestLegacy::First, without Type in between.
	UEnum* Legacy = StaticEnum<ETestLegacy::Type>();
	ASSERT_NE(Legacy, nullptr);
	EXPECT_EQ(Legacy->GetCppForm(), UEnum::ECppForm::Namespaced);
	EXPECT_STREQ(*Legacy->GetNameByIndex(0).ToString(), TEXT("ETestLegacy::First"));
}

// Works on structs through their reflected description alone: copy, compare, construct and
// destroy. FTestInner is compared member by member, while FTestEquatable brings its own operator.
TEST(ReflectionData, StructOperations)
{
	UScriptStruct* Struct = FTestInner::StaticStruct();
	ASSERT_NE(Struct, nullptr);
	EXPECT_STREQ(*Struct->GetName(), TEXT("TestInner"));
	EXPECT_STREQ(*Struct->GetStructCPPName(), TEXT("FTestInner"));
	ASSERT_NE(Struct->GetCppStructOps(), nullptr);
	// The reflected size must equal sizeof, since code that allocates by the reflected size would
	// otherwise give the native constructor too little or too much room.
	EXPECT_EQ(Struct->GetStructureSize(), (int32)sizeof(FTestInner));
	EXPECT_TRUE(Struct->StructFlags & STRUCT_Native);

	FTestInner A;
	A.Count = 4;
	A.Label = TEXT("four");
	FTestInner B;
	// The destination comes first and the source second.
	Struct->CopyScriptStruct(&B, &A);
	EXPECT_EQ(B.Count, 4);
	EXPECT_STREQ(*B.Label, TEXT("four"));
	EXPECT_TRUE(Struct->CompareScriptStruct(&A, &B, 0)) << "member-wise without an operator==";
	B.Label = TEXT("FOUR");
	// Label now differs from A only in case, "FOUR" against "four", which is enough to make the
	// structs unequal.
	EXPECT_FALSE(Struct->CompareScriptStruct(&A, &B, 0)) << "strings compare with case";

	// Bare bytes with the right size and alignment, in which no constructor has run.
	// InitializeStruct has to build the object before the casts below may read it.
	alignas(FTestInner) uint8 Raw[sizeof(FTestInner)];
	Struct->InitializeStruct(Raw);
	EXPECT_EQ(reinterpret_cast<FTestInner*>(Raw)->Count, 1) << "the native constructor ran";
	EXPECT_STREQ(*reinterpret_cast<FTestInner*>(Raw)->Label, TEXT("inner"));
	// Ends the lifetime that InitializeStruct began. The compiler sees only bytes and would never
	// run the destructor, so the string in Label would leak.
	Struct->DestroyStruct(Raw);

	UScriptStruct* Equatable = FTestEquatable::StaticStruct();
	ASSERT_TRUE(Equatable->GetCppStructOps()->HasIdentical());
	EXPECT_TRUE(Equatable->StructFlags & STRUCT_IdenticalNative);
	// Key is equal and Noise differs, so a member-wise comparison would answer false. Getting true
	// shows that the struct's own operator was asked; changing Key then turns the answer to false.
	FTestEquatable X;
	X.Key = 1;
	X.Noise = 1;
	FTestEquatable Y;
	Y.Key = 1;
	Y.Noise = 2;
	EXPECT_TRUE(Equatable->CompareScriptStruct(&X, &Y, 0)) << "the native operator== decides";
	Y.Key = 2;
	EXPECT_FALSE(Equatable->CompareScriptStruct(&X, &Y, 0));
}

// Checks that the core math structs are described with real members and can be exported and walked
// like any generated struct.
TEST(ReflectionData, CoreStructsHaveMembers)
{
	UScriptStruct* Vector = TBaseStructure<FVector>::Get();
	ASSERT_NE(Vector, nullptr);
	EXPECT_STREQ(*Vector->GetPathName(), TEXT("/Script/CoreUObject.Vector"));
	FVector Value(1.f, 2.f, 3.f);
	FString Text;
	// No defaults are passed, so all three components are written.
	Vector->ExportText(Text, &Value, nullptr, nullptr, PPF_None, nullptr);
	EXPECT_STREQ(*Text, TEXT("(X=1.000000,Y=2.000000,Z=3.000000)"));

	UScriptStruct* Transform = TBaseStructure<FTransform>::Get();
	TArray<FString> Members;
	// Fields come in a stable order, which the checks on Members[0] and Members[2] rely on. Each
	// transform member must be a struct property too.
	for (TFieldIterator<FProperty> It(Transform); It; ++It)
	{
		Members.Add(It->GetName());
		EXPECT_NE(CastField<FStructProperty>(*It), nullptr);
	}
	ASSERT_EQ(Members.Num(), 3);
	EXPECT_STREQ(*Members[0], TEXT("Rotation"));
	EXPECT_STREQ(*Members[2], TEXT("Scale3D"));
	EXPECT_NE(TBaseStructure<FLinearColor>::Get(), nullptr);
	EXPECT_NE(TBaseStructure<FColor>::Get(), nullptr);
	EXPECT_NE(TBaseStructure<FGuid>::Get(), nullptr);
	EXPECT_NE(TBaseStructure<FSoftObjectPath>::Get(), nullptr);
}

// Checks for each kind of property the C++ type it prints, the field class that describes it and
// the class that owns it.
TEST(ReflectionData, PropertyDescriptions)
{
	UClass* Class = UTestObject::StaticClass();
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* CppType;
		const TCHAR* FieldClass;
	};
	// Similar declarations can map to different kinds. Legacy is a byte property that prints its
	// TEnumAsByte wrapper, while the scoped enum Mood has an EnumProperty. SubClass and AnyClass
	// share ClassProperty and differ only in the printed type.
	const FCase Cases[] = {
		{ TEXT("bFlag"), TEXT("bool"), TEXT("BoolProperty") },
		{ TEXT("Count"), TEXT("int32"), TEXT("IntProperty") },
		{ TEXT("Byte"), TEXT("uint8"), TEXT("ByteProperty") },
		{ TEXT("Legacy"), TEXT("TEnumAsByte<ETestLegacy::Type>"), TEXT("ByteProperty") },
		{ TEXT("Mood"), TEXT("ETestMood"), TEXT("EnumProperty") },
		{ TEXT("Inner"), TEXT("FTestInner"), TEXT("StructProperty") },
		{ TEXT("Numbers"), TEXT("TArray<int32>"), TEXT("ArrayProperty") },
		{ TEXT("Names"), TEXT("TSet<FName>"), TEXT("SetProperty") },
		{ TEXT("Scores"), TEXT("TMap<FString, int32>"), TEXT("MapProperty") },
		{ TEXT("Other"), TEXT("UObject*"), TEXT("ObjectProperty") },
		{ TEXT("SubClass"), TEXT("TSubclassOf<UTestObject>"), TEXT("ClassProperty") },
		{ TEXT("AnyClass"), TEXT("UClass*"), TEXT("ClassProperty") },
		{ TEXT("Weak"), TEXT("TWeakObjectPtr<UObject>"), TEXT("WeakObjectProperty") },
		{ TEXT("Soft"), TEXT("TSoftObjectPtr<UObject>"), TEXT("SoftObjectProperty") },
		{ TEXT("SoftClass"), TEXT("TSoftClassPtr<UObject>"), TEXT("SoftClassProperty") },
		{ TEXT("Greeter"), TEXT("TScriptInterface<ITestGreeter>"), TEXT("InterfaceProperty") },
		{ TEXT("Caption"), TEXT("FText"), TEXT("TextProperty") },
	};
	for (const FCase& Case : Cases)
	{
		FProperty* Property = FindFProperty<FProperty>(Class, Case.Name);
		// Stops on a missing property, because the lines below dereference it.
		ASSERT_NE(Property, nullptr) << Case.Name;
		EXPECT_STREQ(*Property->GetCPPType(), Case.CppType) << Case.Name;
		EXPECT_STREQ(*Property->GetClass()->GetName(), Case.FieldClass) << Case.Name;
		EXPECT_EQ(Property->GetOwnerClass(), Class) << Case.Name;
	}
	FProperty* Count = FindFProperty<FProperty>(Class, TEXT("Count"));
	UTestObject* Probe = NewObject<UTestObject>();
	// The property adds its stored offset to the object's address. If the offset were wrong, reads
	// and writes through reflection would hit another member.
	EXPECT_EQ(Count->ContainerPtrToValuePtr<int32>(Probe), &Probe->Count) << "the offset reaches the member";
	Probe->MarkPendingKill();
	EXPECT_TRUE(Count->HasAnyPropertyFlags(CPF_Edit));
	EXPECT_STREQ(*Count->GetMetaData(TEXT("DisplayName")), TEXT("Hit Count"));
	EXPECT_STREQ(*Count->GetMetaData(TEXT("ClampMin")), TEXT("0"));
	// Enum, class and struct properties each point at the one shared description of their type, so
	// comparing pointers is enough.
	EXPECT_EQ(FindFProperty<FEnumProperty>(Class, TEXT("Mood"))->GetEnum(), StaticEnum<ETestMood>());
	EXPECT_EQ(FindFProperty<FClassProperty>(Class, TEXT("SubClass"))->MetaClass, UTestObject::StaticClass());
	EXPECT_EQ(FindFProperty<FStructProperty>(Class, TEXT("Location"))->Struct, TBaseStructure<FVector>::Get());
	// Mood exists but is not an int property. The lookup gives null rather than a pointer of the
	// wrong type.
	EXPECT_EQ(FindFProperty<FIntProperty>(Class, TEXT("Mood")), nullptr) << "the type filters the lookup";
}

namespace
{
	// CastField answers from the field classes, except for the templates between two declared
	// types; every answer must be the language's own cast of the same field.
	template <typename FieldType>
	void ExpectCastAsTheLanguage(FProperty* Property)
	{
		// Compares the pointers, not just whether each cast succeeded. When the field is not of
		// that type, both sides must be null.
		EXPECT_EQ(CastField<FieldType>(Property), dynamic_cast<FieldType*>(Property)) << *Property->GetName() << " as " << typeid(FieldType).name();
		// The const overload is a separate path and gets the same check.
		EXPECT_EQ(CastField<FieldType>(static_cast<const FField*>(Property)), dynamic_cast<const FieldType*>(Property)) << *Property->GetName() << " as " << typeid(FieldType).name();
	}

	// Expands to one check for each type in the list, so a single call tests a property against
	// all of them.
	template <typename... FieldTypes>
	void ExpectCastsAsTheLanguage(FProperty* Property)
	{
		(ExpectCastAsTheLanguage<FieldTypes>(Property), ...);
	}
}

// Casts every property, inner ones included, to a range of types, so the failing casts are tested
// as much as the successful ones.
TEST(ReflectionData, CastsFollowTheFieldClasses)
{
	const TArray<FProperty*> Properties = UECodeGen_Private::GetAllProperties(UTestObject::StaticClass());
	// Without a lower bound, an empty list would skip the loop and the test would pass without
	// checking anything.
	ASSERT_GT(Properties.Num(), 30);
	for (FProperty* Property : Properties)
	{
		// The two TProperty_Numeric types are the templates between declared types, sitting
		// between FNumericProperty and the concrete int and byte properties.
		ExpectCastsAsTheLanguage<FField, FProperty, FNumericProperty, TProperty_Numeric<int32>, TProperty_Numeric<uint8>, FIntProperty, FByteProperty, FFloatProperty,
			FBoolProperty, FNameProperty, FStrProperty, FTextProperty, FEnumProperty, FStructProperty, FArrayProperty, FSetProperty, FMapProperty,
			FObjectPropertyBase, FObjectProperty, FClassProperty, FWeakObjectProperty, FSoftObjectProperty, FSoftClassProperty, FInterfaceProperty>(Property);
	}
	// The family tree as the engine draws it.
	FProperty* SubClass = FindFProperty<FProperty>(UTestObject::StaticClass(), TEXT("SubClass"));
	EXPECT_TRUE(SubClass->GetClass()->IsChildOf(FObjectPropertyBase::StaticClass()));
	// A class property is a special object property, so code that handles object properties gets
	// class properties as well.
	EXPECT_EQ(SubClass->GetClass()->GetSuperClass(), FObjectProperty::StaticClass());
	EXPECT_EQ(FIntProperty::StaticClass()->GetSuperClass(), FNumericProperty::StaticClass());
	EXPECT_EQ(FField::StaticClass()->GetSuperClass(), nullptr);
	// An enum property holds a numeric property inside it but is not one itself, so a numeric cast
	// must not accept it.
	EXPECT_FALSE(FEnumProperty::StaticClass()->IsChildOf(FNumericProperty::StaticClass()));
	// Casting null gives null, so callers can chain a lookup and a cast without a check in
	// between.
	EXPECT_EQ(CastField<FProperty>(static_cast<FField*>(nullptr)), nullptr);
}

// Separates two ways of counting: the iterator visits only top-level properties, while
// GetAllProperties adds the element, key, value and underlying properties nested in them.
TEST(ReflectionData, CountingTopLevelAndInnerEntries)
{
	// The child class lists the parent's properties first and adds none of its own.
	TArray<FString> TopLevel;
	for (TFieldIterator<FProperty> It(UTestObjectChild::StaticClass()); It; ++It)
	{
		TopLevel.Add(It->GetName());
	}
	int32 Own = 0;
	// With ExcludeSuper the walk stays within the child class, so the count is 0 although the full
	// walk finds 32.
	for (TFieldIterator<FProperty> It(UTestObjectChild::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
	{
		++Own;
	}
	EXPECT_EQ(Own, 0);
	// A fixed array adds one to this number, whatever its dimension. With the six inner entries
	// the full list comes to 38.
	ASSERT_EQ(TopLevel.Num(), 32);
	EXPECT_STREQ(*TopLevel[0], TEXT("bFlag"));
	// Inner entries: two arrays, a set (1), a map (2) and a scoped enum's underlying byte.
	EXPECT_EQ(UECodeGen_Private::GetAllProperties(UTestObject::StaticClass()).Num(), 32 + 2 + 1 + 2 + 1);
	int32 InRange = 0;
	for (FProperty* Property : TFieldRange<FProperty>(FTestInner::StaticStruct()))
	{
		InRange += Property ? 1 : 0;
	}
	EXPECT_EQ(InRange, 2);
}

// Writes an object's properties to bytes, reads them into a fresh object and compares. Values are
// chosen to differ from the defaults where it matters, so a property that was skipped would show.
TEST(ReflectionData, BinaryFormRoundTrips)
{
	UTestObject* Source = NewObject<UTestObject>();
	UTestObject* Referenced = NewObject<UTestObject>();
	Source->Count = -5;
	Source->Ratio = 0.75f;
	Source->Tag = TEXT("Wall");
	Source->Text = TEXT("line");
	Source->Mood = ETestMood::Sleepy;
	Source->Inner.Label = TEXT("binary");
	Source->Numbers = { 9, 8, 7 };
	Source->Inners.AddDefaulted(2);
	Source->Names.Add(TEXT("A"));
	Source->Scores.Add(TEXT("ada"), 3);
	Source->Other = Referenced;
	Source->Soft = TSoftObjectPtr<UObject>(FSoftObjectPath(TEXT("/Game/X.X")));

	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	// The same SerializeBin call writes or reads depending on the archive it is given, which keeps
	// the order of fields the same in both directions.
	UTestObject::StaticClass()->SerializeBin(Writer, Source);
	ASSERT_GT(Bytes.Num(), 0);

	UTestObject* Copy = NewObject<UTestObject>();
	FMemoryReader Reader(Bytes);
	UTestObject::StaticClass()->SerializeBin(Reader, Copy);
	EXPECT_FALSE(Reader.IsError());
	// The reader must end exactly at the last byte. Stopping earlier or later would mean that
	// reading and writing disagree about some property's size.
	EXPECT_EQ(Reader.Tell(), (int64)Bytes.Num());
	EXPECT_EQ(Copy->Count, -5);
	EXPECT_FLOAT_EQ(Copy->Ratio, 0.75f);
	EXPECT_EQ(Copy->Tag, FName(TEXT("Wall")));
	EXPECT_STREQ(*Copy->Text, TEXT("line"));
	EXPECT_EQ(Copy->Mood, ETestMood::Sleepy);
	EXPECT_STREQ(*Copy->Inner.Label, TEXT("binary"));
	ASSERT_EQ(Copy->Numbers.Num(), 3);
	EXPECT_EQ(Copy->Numbers[2], 7);
	EXPECT_EQ(Copy->Inners.Num(), 2);
	EXPECT_TRUE(Copy->Names.Contains(FName(TEXT("A"))));
	// Checked for null first, because the next line dereferences the result.
	ASSERT_NE(Copy->Scores.Find(TEXT("ada")), nullptr);
	EXPECT_EQ(*Copy->Scores.Find(TEXT("ada")), 3);
	// The reference leads back to the same object; the object it points to is not duplicated.
	EXPECT_EQ(Copy->Other, Referenced);
	EXPECT_STREQ(*Copy->Soft.ToString(), TEXT("/Game/X.X"));

	// A truncated block is an error, not a crash.
	TArray<uint8> Truncated = Bytes;
	// Half the data ends somewhere inside the property list, so reading has to run out of bytes
	// partway through.
	Truncated.SetNum(Bytes.Num() / 2);
	UTestObject* Damaged = NewObject<UTestObject>();
	FMemoryReader ShortReader(Truncated);
	UTestObject::StaticClass()->SerializeBin(ShortReader, Damaged);
	// The failure shows only on the archive, so callers must check IsError before they use the
	// object that was read.
	EXPECT_TRUE(ShortReader.IsError());
	Source->MarkPendingKill();
	Referenced->MarkPendingKill();
	Copy->MarkPendingKill();
	Damaged->MarkPendingKill();
}

// A soft pointer stores a path and looks the object up by it. The test covers a path that
// resolves, one that does not, an empty pointer, a class bound and an object that is going away.
TEST(ReflectionData, SoftPointersResolveObjectsInMemory)
{
	UPackage* Package = CreatePackage(TEXT("/Game/SoftTest"));
	UTestObject* Asset = NewObject<UTestObject>(Package, TEXT("Asset"));
	TSoftObjectPtr<UTestObject> Soft(FSoftObjectPath(TEXT("/Game/SoftTest.Asset")));
	EXPECT_FALSE(Soft.IsNull());
	EXPECT_EQ(Soft.Get(), Asset);
	EXPECT_EQ(Soft.LoadSynchronous(), Asset);
	EXPECT_STREQ(*Soft.GetAssetName(), TEXT("Asset"));
	EXPECT_STREQ(*Soft.GetLongPackageName(), TEXT("/Game/SoftTest"));
	EXPECT_STREQ(*Soft.ToSoftObjectPath().ToString(), TEXT("/Game/SoftTest.Asset"));

	TSoftObjectPtr<UTestObject> Missing(FSoftObjectPath(TEXT("/Game/SoftTest.Missing")));
	// Pending means that a path is set but no object is found for it. That is different from null,
	// which means there is no path at all.
	EXPECT_TRUE(Missing.IsPending());
	EXPECT_EQ(Missing.LoadSynchronous(), nullptr);
	EXPECT_TRUE(TSoftObjectPtr<UTestObject>().IsNull());

	TSoftClassPtr<UTestObject> SoftClass(FSoftObjectPath(TEXT("/Script/TavrinReflectionTestTypes.TestObjectChild")));
	EXPECT_EQ(SoftClass.Get(), UTestObjectChild::StaticClass());
	// TestObject is the parent of TestObjectChild, so it exists in memory but does not meet the
	// narrower bound.
	TSoftClassPtr<UTestObjectChild> Narrow(FSoftObjectPath(TEXT("/Script/TavrinReflectionTestTypes.TestObject")));
	EXPECT_EQ(Narrow.Get(), nullptr) << "a class outside the bound is not returned";

	Asset->MarkPendingKill();
	// The path is unchanged, but an object marked pending kill is no longer handed out.
	EXPECT_EQ(Soft.Get(), nullptr);
	DestroyObjectsWithOuter(Package);
}

// Plain values are stored one after another without names or tags, so the reader must ask for the
// same types in the same order as they were written.
TEST(ReflectionData, ArchivesCarryPlainValues)
{
	FBufferArchive Writer;
	int32 Int = -7;
	uint64 Wide = 0x1122334455667788ull;
	float Real = 1.25f;
	bool bYes = true;
	// Holds a letter outside ASCII, so a string form that keeps only plain characters would fail
	// the comparison.
	FString Text(TEXT("héllo"));
	FString Empty;
	FName Name(TEXT("Wall"));
	TArray<int32> List = { 3, 4 };
	Writer << Int << Wide << Real << bYes << Text << Empty << Name << List;
	EXPECT_TRUE(Writer.IsSaving());

	// The writer is its own byte buffer, so it can be given directly to the reader.
	FMemoryReader Reader(Writer);
	int32 ReadInt = 0;
	uint64 ReadWide = 0;
	float ReadReal = 0.f;
	bool bReadYes = false;
	FString ReadText;
	// Starts with text in it. The check below then proves that reading an empty string clears the
	// target instead of leaving it alone.
	FString ReadEmpty(TEXT("not empty"));
	FName ReadName;
	TArray<int32> ReadList;
	Reader << ReadInt << ReadWide << ReadReal << bReadYes << ReadText << ReadEmpty << ReadName << ReadList;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_EQ(ReadInt, -7);
	EXPECT_EQ(ReadWide, Wide);
	EXPECT_EQ(ReadReal, 1.25f);
	EXPECT_TRUE(bReadYes);
	EXPECT_STREQ(*ReadText, TEXT("héllo"));
	EXPECT_TRUE(ReadEmpty.IsEmpty());
	EXPECT_EQ(ReadName, FName(TEXT("Wall")));
	ASSERT_EQ(ReadList.Num(), 2);
	EXPECT_EQ(ReadList[1], 4);

	// Starts at 99, so finding 0 afterwards shows that the failed read did write to the variable.
	int32 PastTheEnd = 99;
	Reader << PastTheEnd;
	EXPECT_TRUE(Reader.IsError());
	EXPECT_EQ(PastTheEnd, 0) << "reading past the end yields zeros";
}

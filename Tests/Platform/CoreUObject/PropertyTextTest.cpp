// Text forms of every property kind: import then export, partial structs, and refused values.
#include "ReflectionTestTypes.h"

#include "Misc/OutputDevice.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Keeps each message it is handed, so a test can both count the complaints and search their
	// text.
	class FCollectingOutput final : public FOutputDevice
	{
	public:
		virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			(void)Verbosity;
			(void)Category;
			// Copied into an FString, so the text can still be read after this call has returned.
			Messages.Add(FString(V));
		}

		TArray<FString> Messages;
	};

	// Looks the property up on UTestObject by its reflected name. A name that is not found is
	// recorded as a test failure that shows the name, and null is returned.
	FProperty* Prop(const TCHAR* Name)
	{
		FProperty* Property = FindFProperty<FProperty>(UTestObject::StaticClass(), FName(Name));
		EXPECT_NE(Property, nullptr) << Name;
		return Property;
	}

	// Passes null as the defaults to compare with, so a struct is written with all its members.
	// That is why the Inners row below shows Count=1 and Label="inner" although its input never
	// gave them together.
	FString Export(UObject* Object, const TCHAR* Name)
	{
		FProperty* Property = Prop(Name);
		FString Text;
		Property->ExportTextItem(Text, Property->ContainerPtrToValuePtr<void>(Object), nullptr, Object, PPF_None);
		return Text;
	}

	/** Imports and reports what stayed unread ("" when everything was read); "<failed>" on failure. */
	FString Import(UObject* Object, const TCHAR* Name, const TCHAR* Text, FOutputDevice* Errors = nullptr)
	{
		FProperty* Property = Prop(Name);
		// ImportText returns the position after the last character it used, or null on failure.
		// Returning the rest as a string lets one comparison cover both results: "12 rest" read as
		// a number gives " rest".
		const TCHAR* End = Property->ImportText(Text, Property->ContainerPtrToValuePtr<void>(Object), PPF_None, Object, Errors);
		return End ? FString(End) : FString(TEXT("<failed>"));
	}

	// Gives each test a package with three objects under fixed names, so that text such as
	// /Game/TextTest.Target has something in memory to resolve to.
	class PropertyText : public testing::Test
	{
	protected:
		virtual void SetUp() override
		{
			Package = CreatePackage(TEXT("/Game/TextTest"));
			Object = NewObject<UTestObject>(Package, TEXT("Subject"));
			Target = NewObject<UTestObject>(Package, TEXT("Target"));
			Greeter = NewObject<UTestGreeterImpl>(Package, TEXT("Greeter"));
		}

		virtual void TearDown() override
		{
			// Removes the three objects together through their shared outer. The next test's SetUp
			// creates the same package path and names again.
			DestroyObjectsWithOuter(Package);
		}

		UPackage* Package = nullptr;
		UTestObject* Object = nullptr;
		UTestObject* Target = nullptr;
		UTestGreeterImpl* Greeter = nullptr;
	};
}

// Imports each row, then exports the same property and compares the text. Input and output differ
// where several spellings are accepted but one is written, such as "+42" giving "42" or a bare
// object path gaining its class name.
TEST_F(PropertyText, EveryKindReadsAndWritesItsTextForm)
{
	struct FCase
	{
		const TCHAR* Property;
		const TCHAR* Input;
		const TCHAR* Exported;
	};
	// All rows write to the same Object, so their order matters. The second SoftPath row names
	// only AssetPathName, and its export still ends in :PersistentLevel.Actor because the row
	// before it set that part. Array elements start from struct defaults instead: "(Label=\"b\")"
	// comes back with Count=1.
	const FCase Cases[] = {
		{ TEXT("bFlag"), TEXT("True"), TEXT("True") },
		{ TEXT("bFlag"), TEXT("false"), TEXT("False") },
		{ TEXT("Tiny"), TEXT("-12"), TEXT("-12") },
		{ TEXT("Small"), TEXT("30000"), TEXT("30000") },
		{ TEXT("Count"), TEXT("+42"), TEXT("42") },
		{ TEXT("Big"), TEXT("-9000000000"), TEXT("-9000000000") },
		{ TEXT("Byte"), TEXT("255"), TEXT("255") },
		{ TEXT("UShort"), TEXT("65535"), TEXT("65535") },
		{ TEXT("UInt"), TEXT("4000000000"), TEXT("4000000000") },
		{ TEXT("ULong"), TEXT("18000000000000000000"), TEXT("18000000000000000000") },
		{ TEXT("Ratio"), TEXT("2.5"), TEXT("2.500000") },
		{ TEXT("Ratio"), TEXT("3"), TEXT("3.000000") },
		{ TEXT("Precise"), TEXT("-0.125"), TEXT("-0.125000") },
		{ TEXT("Tag"), TEXT("Stone_Wall"), TEXT("Stone_Wall") },
		{ TEXT("Tag"), TEXT("\"Two Words\""), TEXT("Two Words") },
		{ TEXT("Text"), TEXT("plain words, with a comma"), TEXT("plain words, with a comma") },
		{ TEXT("Text"), TEXT("\"quoted \\\"inner\\\"\""), TEXT("quoted \"inner\"") },
		{ TEXT("Caption"), TEXT("NSLOCTEXT(\"Build\", \"Wall\", \"Stone wall\")"), TEXT("NSLOCTEXT(\"Build\", \"Wall\", \"Stone wall\")") },
		{ TEXT("Caption"), TEXT("INVTEXT(\"42 left\")"), TEXT("INVTEXT(\"42 left\")") },
		{ TEXT("Mood"), TEXT("ETestMood::Angry"), TEXT("Angry") },
		{ TEXT("Mood"), TEXT("Sleepy"), TEXT("Sleepy") },
		{ TEXT("Legacy"), TEXT("Second"), TEXT("Second") },
		{ TEXT("Legacy"), TEXT("ETestLegacy::First"), TEXT("First") },
		{ TEXT("Inner"), TEXT("(Count=5,Label=\"five\")"), TEXT("(Count=5,Label=\"five\")") },
		{ TEXT("Location"), TEXT("(X=1,Y=2,Z=3)"), TEXT("(X=1.000000,Y=2.000000,Z=3.000000)") },
		{ TEXT("Numbers"), TEXT("(3, 1 ,2)"), TEXT("(3,1,2)") },
		{ TEXT("Numbers"), TEXT("()"), TEXT("()") },
		{ TEXT("Inners"), TEXT("((Count=1),(Label=\"b\"))"), TEXT("((Count=1,Label=\"inner\"),(Count=1,Label=\"b\"))") },
		{ TEXT("Names"), TEXT("(Wall,Floor)"), TEXT("(\"Wall\",\"Floor\")") },
		{ TEXT("Scores"), TEXT("((\"ada\",3),(\"bo\",4))"), TEXT("((\"ada\",3),(\"bo\",4))") },
		{ TEXT("Other"), TEXT("TestObject'/Game/TextTest.Target'"), TEXT("TestObject'/Game/TextTest.Target'") },
		{ TEXT("Other"), TEXT("/Game/TextTest.Target"), TEXT("TestObject'/Game/TextTest.Target'") },
		{ TEXT("Other"), TEXT("None"), TEXT("None") },
		{ TEXT("SubClass"), TEXT("/Script/TavrinReflectionTestTypes.TestObjectChild"), TEXT("Class'/Script/TavrinReflectionTestTypes.TestObjectChild'") },
		{ TEXT("AnyClass"), TEXT("Class'/Script/CoreUObject.Object'"), TEXT("Class'/Script/CoreUObject.Object'") },
		{ TEXT("Soft"), TEXT("\"/Game/Meshes/Wall.Wall\""), TEXT("/Game/Meshes/Wall.Wall") },
		{ TEXT("Soft"), TEXT("/Game/Meshes/Wall.Wall"), TEXT("/Game/Meshes/Wall.Wall") },
		{ TEXT("Soft"), TEXT("None"), TEXT("None") },
		{ TEXT("SoftClass"), TEXT("/Script/TavrinReflectionTestTypes.TestObject"), TEXT("/Script/TavrinReflectionTestTypes.TestObject") },
		{ TEXT("SoftPath"), TEXT("/Game/Maps/Map.Map:PersistentLevel.Actor"), TEXT("/Game/Maps/Map.Map:PersistentLevel.Actor") },
		{ TEXT("SoftPath"), TEXT("(AssetPathName=\"/Game/A.A\")"), TEXT("/Game/A.A:PersistentLevel.Actor") },
		{ TEXT("Greeter"), TEXT("/Game/TextTest.Greeter"), TEXT("TestGreeterImpl'/Game/TextTest.Greeter'") },
	};
	for (const FCase& Case : Cases)
	{
		FCollectingOutput Errors;
		// An empty remainder means the whole input was used; a failure would give "<failed>" here.
		EXPECT_STREQ(*Import(Object, Case.Property, Case.Input, &Errors), TEXT("")) << Case.Property << " <- " << Case.Input;
		// A successful import must also be silent, since a message without a failure would mislead
		// whoever reads the log.
		EXPECT_EQ(Errors.Messages.Num(), 0) << Case.Property << " <- " << Case.Input;
		EXPECT_STREQ(*Export(Object, Case.Property), Case.Exported) << Case.Property << " <- " << Case.Input;
	}
	// The last row left Greeter set. Its interface pointer must be the ITestGreeter part of the
	// object, whose address can differ from that of the object itself, hence the static_cast.
	EXPECT_EQ(Object->Greeter.GetInterface(), static_cast<ITestGreeter*>(Greeter));
}

// Import writes into the existing struct rather than a fresh one, so members the text leaves out
// keep their values. Export with a defaults pointer does the reverse and leaves out members that
// match.
TEST_F(PropertyText, StructLiteralsChangeOnlyTheNamedMembers)
{
	Object->Inner.Count = 9;
	Object->Inner.Label = TEXT("kept");
	EXPECT_STREQ(*Import(Object, TEXT("Inner"), TEXT("(Count=3)")), TEXT(""));
	EXPECT_EQ(Object->Inner.Count, 3);
	EXPECT_STREQ(*Object->Inner.Label, TEXT("kept"));

	Object->Location = FVector(7.f, 8.f, 9.f);
	// Spaces around names, the equals sign and the brackets are accepted. Only Z is named, so X
	// and Y stay 7 and 8.
	EXPECT_STREQ(*Import(Object, TEXT("Location"), TEXT("( Z = -1.5 )")), TEXT(""));
	EXPECT_EQ(Object->Location, FVector(7.f, 8.f, -1.5f));

	// Members equal to a default are left out of the text.
	FTestInner Defaults;
	// Starts equal to Defaults, so after the next line Label is the only difference and Count must
	// not appear in the text.
	FTestInner Changed;
	Changed.Label = TEXT("changed");
	FString Text;
	FindFProperty<FStructProperty>(UTestObject::StaticClass(), TEXT("Inner"))->ExportTextItem(Text, &Changed, &Defaults, nullptr, PPF_None);
	EXPECT_STREQ(*Text, TEXT("(Label=\"changed\")"));
}

// A value may sit inside a longer text, so import has to stop at the first character that is not
// part of it and leave that character for the caller.
TEST_F(PropertyText, ImportStopsAfterTheValueItRead)
{
	EXPECT_STREQ(*Import(Object, TEXT("Count"), TEXT("12 rest")), TEXT(" rest"));
	// A comma ends an object path, unlike the unquoted Text row above, where the comma belongs to
	// the string.
	EXPECT_STREQ(*Import(Object, TEXT("Other"), TEXT("/Game/TextTest.Target,next")), TEXT(",next"));
	EXPECT_EQ(Object->Other, Target);
	EXPECT_STREQ(*Import(Object, TEXT("Inner"), TEXT("(Count=1),next")), TEXT(",next"));
	EXPECT_STREQ(*Import(Object, TEXT("Numbers"), TEXT("(1,2) tail")), TEXT(" tail"));
}

// Each refused value must return null and log exactly one message, and that message must contain
// the part of the input or the type that caused the refusal.
TEST_F(PropertyText, UnreadableValuesFailAndSayWhy)
{
	struct FCase
	{
		const TCHAR* Property;
		const TCHAR* Input;
		const TCHAR* Mentions;
	};
	// The rows cover different reasons: 300 is a number but too large for Tiny, and 1e39 fits a
	// double but exceeds the float limit of about 3.4e38. A class outside SubClass's bound and an
	// object without the greeter interface are found but still refused. For "(1,two,3)" the
	// message has to name the bad element.
	const FCase Cases[] = {
		{ TEXT("Count"), TEXT("many"), TEXT("many") },
		{ TEXT("Tiny"), TEXT("300"), TEXT("300") },
		{ TEXT("UInt"), TEXT("-1"), TEXT("-1") },
		// Not finite in the property's type, whether written as a word or as a number too large.
		{ TEXT("Ratio"), TEXT("inf"), TEXT("inf") },
		{ TEXT("Ratio"), TEXT("1e39"), TEXT("1e39") },
		{ TEXT("Ratio"), TEXT("-1e39"), TEXT("-1e39") },
		{ TEXT("Ratio"), TEXT("1e400"), TEXT("1e400") },
		{ TEXT("Precise"), TEXT("1e400"), TEXT("1e400") },
		{ TEXT("Precise"), TEXT("-1e400"), TEXT("-1e400") },
		{ TEXT("Precise"), TEXT("nan"), TEXT("nan") },
		{ TEXT("bFlag"), TEXT("perhaps"), TEXT("perhaps") },
		{ TEXT("Mood"), TEXT("Furious"), TEXT("Furious") },
		{ TEXT("Mood"), TEXT("EOtherEnum::Calm"), TEXT("EOtherEnum::Calm") },
		{ TEXT("Inner"), TEXT("(Missing=1)"), TEXT("Missing") },
		{ TEXT("Inner"), TEXT("Count=1"), TEXT("(") },
		{ TEXT("Numbers"), TEXT("(1,two,3)"), TEXT("two") },
		{ TEXT("Other"), TEXT("/Game/TextTest.Nobody"), TEXT("/Game/TextTest.Nobody") },
		{ TEXT("SubClass"), TEXT("/Script/CoreUObject.Object"), TEXT("Object") },
		{ TEXT("Greeter"), TEXT("/Game/TextTest.Target"), TEXT("TestGreeter") },
		{ TEXT("Text"), TEXT("\"never closed"), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		FCollectingOutput Errors;
		EXPECT_STREQ(*Import(Object, Case.Property, Case.Input, &Errors), TEXT("<failed>")) << Case.Property << " <- " << Case.Input;
		// Stops the test unless there is exactly one message, because the next line reads
		// Messages[0].
		ASSERT_EQ(Errors.Messages.Num(), 1) << Case.Property << " <- " << Case.Input;
		EXPECT_TRUE(Errors.Messages[0].Contains(Case.Mentions)) << *Errors.Messages[0];
	}
	// The largest finite values of each type still read as written.
	EXPECT_STREQ(*Import(Object, TEXT("Ratio"), TEXT("3.4e38")), TEXT(""));
	// Just below the float limit of about 3.4028e38, so the range check must not refuse too early.
	EXPECT_EQ(Object->Ratio, 3.4e38f);
	EXPECT_STREQ(*Import(Object, TEXT("Precise"), TEXT("-1.7e308")), TEXT(""));
	EXPECT_EQ(Object->Precise, -1.7e308);
}

// The first element "1" reads well and only "x" fails, so this shows that elements already read do
// not reach the property when a later one is refused.
TEST_F(PropertyText, ArrayImportFailureKeepsTheOldValue)
{
	Object->Numbers = { 4, 5 };
	FCollectingOutput Errors;
	EXPECT_STREQ(*Import(Object, TEXT("Numbers"), TEXT("(1,x)"), &Errors), TEXT("<failed>"));
	// Has to stop the test on a wrong size, since the next line indexes the array.
	ASSERT_EQ(Object->Numbers.Num(), 2);
	EXPECT_EQ(Object->Numbers[0], 4);
}

// A C-style array is described by one property: ArrayDim holds the number of elements, and
// ElementSize is the size of one element, not of the whole array.
TEST_F(PropertyText, FixedArraysAreOnePropertyWithADimension)
{
	FProperty* Fixed = Prop(TEXT("Fixed"));
	EXPECT_EQ(Fixed->ArrayDim, 3);
	EXPECT_EQ(Fixed->ElementSize, (int32)sizeof(int32));
	// Index 2 moves the address two elements on, and ImportText then fills that single element.
	// Fixed[1] staying 0 shows that the neighbour was not written.
	EXPECT_STREQ(Fixed->ImportText(TEXT("8"), Fixed->ContainerPtrToValuePtr<void>(Object, 2), PPF_None, Object), TEXT(""));
	EXPECT_EQ(Object->Fixed[2], 8);
	EXPECT_EQ(Object->Fixed[1], 0);
}

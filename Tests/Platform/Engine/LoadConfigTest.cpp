// Config values imported onto fresh objects through their reflected config properties.
#include "EngineTestEnvironment.h"

#include "ConfigTestTypes.h"
#include "HAL/FileManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// Kept with its brackets, as a section line in a file and as the messages print it. Calls that
	// take a bare section name need them removed.
	const TCHAR* const ObjectSection = TEXT("[/Script/TavrinEngineTestTypes.ConfigTestObject]");

	// The expected messages are built from this same full path, so it must match the path the
	// loader reports.
	FString TestIni(const TCHAR* Name)
	{
		return FPaths::ConvertRelativePathToFull(FString(TEXT("Tests/Platform/Engine/Config/")) + Name);
	}

	// Copies into a standard vector so that a whole array can be compared in one check and printed
	// when it differs.
	std::vector<int32> ToVector(const TArray<int32>& Values)
	{
		return std::vector<int32>(Values.GetData(), Values.GetData() + Values.Num());
	}

	// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
	// Comparing the result therefore also compares the number of messages.
	std::vector<std::string> Lines(const std::string& Text)
	{
		std::vector<std::string> Result;
		std::istringstream Stream(Text);
		for (std::string Line; std::getline(Stream, Line);)
		{
			Result.push_back(Line);
		}
		return Result;
	}

	/** Whether the property's value inside Object equals what Text imports to. */
	testing::AssertionResult HoldsText(const UObject* Object, const TCHAR* Name, const TCHAR* Text)
	{
		// The lookup is by name at run time, so a misspelt name in a table of cases ends as a
		// failed check and not as a null access.
		const FProperty* Property = FindFProperty<FProperty>(Object->GetClass(), Name);
		if (!Property)
		{
			return testing::AssertionFailure() << "no property " << Name;
		}
		// Expected text is imported onto a fresh object, so members it leaves out take their
		// defaults, just as they would in a loaded object.
		UConfigTestObject* Scratch = NewObject<UConfigTestObject>();
		void* Expected = Property->ContainerPtrToValuePtr<void>(Scratch);
		// ImportText returns null when the text cannot be read. That counts as a failure below, so
		// a mistake in the expected text cannot pass by comparing a half-imported value.
		const TCHAR* End = Property->ImportText(Text, Expected, PPF_None, Scratch);
		const void* Actual = Property->ContainerPtrToValuePtr<void>(Object);
		if (!End || !Property->Identical(Actual, Expected, PPF_None))
		{
			FString Held;
			Property->ExportTextItem(Held, Actual, nullptr, nullptr, PPF_None);
			return testing::AssertionFailure() << Name << " holds " << *Held << ", expected " << Text;
		}
		return testing::AssertionSuccess();
	}

	/** A file of its own for one case: a loaded file stays cached under its name. */
	FString WriteScratchIni(const FString& Name, const std::string& Bytes)
	{
		// The process id in the directory name keeps test processes that run at the same time from
		// overwriting each other's files.
		const FString File = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())),
			*FString::Printf(TEXT("TavrinBadConfig-%d/%s.ini"), static_cast<int32>(getpid()), *Name));
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(File), true);
		// Binary mode and the string's own length write the bytes unchanged, including a NUL. The
		// temporary stream closes at the end of this statement, so the file is complete before its
		// path is returned.
		std::ofstream(std::string(*File), std::ios::binary) << Bytes;
		return File;
	}
}

TEST(LoadConfig, NewObjectsKeepConstructorValuesUntilTheyLoadConfig)
{
	// The class default object was configured from the fixture's DefaultGame.ini (Count=11) when
	// the class registered; a new instance runs its constructor only.
	const UConfigTestObject* Default = GetDefault<UConfigTestObject>();
	EXPECT_EQ(Default->Count, 11);

	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	EXPECT_EQ(Object->Count, 3);
	// With no arguments the load reads the class's own config, which brings Count from the
	// constructor's 3 to 11. Scale and Numbers must still hold the values a new object has.
	Object->LoadConfig();
	EXPECT_EQ(Object->Count, 11);
	EXPECT_FLOAT_EQ(Object->Scale, 1.5f);
	EXPECT_EQ(ToVector(Object->Numbers), (std::vector<int32>{ 1, 2, 3 }));
}

// Loads a single file and then checks each kind of property in turn: plain values, enums, structs,
// arrays, references, text and a fixed-size array. Values the file does not set must stay as the
// constructor left them.
TEST(LoadConfig, ImportsEveryPropertyKindFromOneFile)
{
	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	// The null class means the object's own class; the file name takes the place of that class's
	// usual config file.
	Object->LoadConfig(nullptr, *TestIni(TEXT("LoadConfig.ini")));

	EXPECT_EQ(Object->Count, 42);
	EXPECT_FLOAT_EQ(Object->Scale, 0.25f);
	EXPECT_TRUE(Object->bEnabled);
	EXPECT_EQ(Object->Mode, ETestConfigMode::Fast);
	EXPECT_EQ(Object->Channel.GetValue(), ECC_Camera);

	// A partial struct keeps the members it does not name.
	EXPECT_EQ(Object->Point.X, 1);
	EXPECT_EQ(Object->Point.Y, 9);
	EXPECT_STREQ(*Object->Point.Label, "origin");

	// Arrays named by the file are replaced, entry by entry; the cleared one is empty.
	EXPECT_EQ(ToVector(Object->Numbers), (std::vector<int32>{ 7, 8 }));
	EXPECT_EQ(Object->Hours.Num(), 0);
	ASSERT_EQ(Object->Points.Num(), 2);
	// Members an entry does not name take the struct's defaults: the first entry sets X to 5 and
	// keeps Y at 2, the second sets Y to 6 and keeps X at 1.
	EXPECT_EQ(Object->Points[0].X, 5);
	EXPECT_EQ(Object->Points[0].Y, 2);
	EXPECT_STREQ(*Object->Points[0].Label, "five");
	EXPECT_EQ(Object->Points[1].X, 1);
	EXPECT_EQ(Object->Points[1].Y, 6);

	// An array the file does not mention keeps its constructor's values.
	ASSERT_EQ(Object->Words.Num(), 1);
	EXPECT_STREQ(*Object->Words[0], "keep");

	// Soft references are compared by path alone, so the assets they name need not be loaded.
	// ClassRef below must resolve to the class object itself.
	EXPECT_STREQ(*Object->SoftIcon.ToString(), "/Game/Icons/Wall.Wall");
	EXPECT_STREQ(*Object->SoftPath.ToString(), "/Game/Maps/Start.Start");
	EXPECT_STREQ(*Object->SoftClass.ToString(), "/Script/TavrinEngineTestTypes.ConfigTestChild");
	EXPECT_EQ(Object->ClassRef.Get(), UConfigTestChild::StaticClass());
	EXPECT_STREQ(*Object->Title, "A title, with comma");
	EXPECT_EQ(Object->Tag, FName(TEXT("Walls")));
	// This property is not marked as config, so a load must leave the constructor's 7 in place.
	EXPECT_EQ(Object->NotConfig, 7);
	// Slots is a plain C array without a count of its own, so its three elements are copied
	// through a pointer range.
	EXPECT_EQ(std::vector<int32>(Object->Slots, Object->Slots + 3), (std::vector<int32>{ 5, 0, 7 }));
}

// Covers arrays written as one value on one line, in contrast to the entry-by-entry form of the
// test above.
TEST(LoadConfig, WholeArrayLinesAndClearedArrays)
{
	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	Object->LoadConfig(nullptr, *TestIni(TEXT("LoadConfigWholeArrays.ini")));

	EXPECT_EQ(ToVector(Object->Numbers), (std::vector<int32>{ 4, 5, 6 }));
	ASSERT_EQ(Object->Words.Num(), 2);
	EXPECT_STREQ(*Object->Words[0], "one");
	// The comma belongs to the text of this entry and must not split it, which would give three
	// words instead of two.
	EXPECT_STREQ(*Object->Words[1], "two, three");
	ASSERT_EQ(Object->Points.Num(), 2);
	EXPECT_EQ(Object->Points[0].X, 3);
	EXPECT_EQ(Object->Points[0].Y, 2);
	EXPECT_EQ(Object->Points[1].X, 1);
	EXPECT_EQ(Object->Points[1].Y, 4);
	EXPECT_EQ(Object->Hours.Num(), 0);
	// Still the constructor's 3 and not 11: the named file is read instead of the class's own
	// config, not on top of it.
	EXPECT_EQ(Object->Count, 3);
	// An enumerator may also be written with its enumeration's name.
	EXPECT_EQ(Object->Mode, ETestConfigMode::Slow);
}

// Loads the same faulty file into two objects. Messages must appear for the first load only, but
// both objects must end up with the same values.
TEST(LoadConfig, BadLinesAreSkippedAndNamedOncePerFileAndLine)
{
	const FString File = TestIni(TEXT("LoadConfigProblems.ini"));
	// One capture spans both loads, so a message repeated by the second load would show up as an
	// extra line.
	testing::internal::CaptureStderr();
	UConfigTestObject* First = NewObject<UConfigTestObject>();
	First->LoadConfig(nullptr, *File);
	UConfigTestObject* Second = NewObject<UConfigTestObject>();
	Second->LoadConfig(nullptr, *File);
	const std::string Output = testing::internal::GetCapturedStderr();

	const FString Section(ObjectSection);
	// The messages are joined and split again so that both sides are compared line by line. The
	// numbers skip 9 and 11, so those lines of the file must give no message.
	const std::vector<std::string> Expected = Lines(std::string(*(
		FConfigMessages::Format(File, 4, FString(TEXT("unknown key 'Foo' in ")) + Section) + TEXT("\n") +
		FConfigMessages::Format(File, 5, FString(TEXT("invalid value 'not-a-number' for 'Scale' in ")) + Section + TEXT("; the default is kept")) + TEXT("\n") +
		FConfigMessages::Format(File, 6, FString(TEXT("invalid value 'Sideways' for 'Mode' in ")) + Section + TEXT("; the default is kept")) + TEXT("\n") +
		FConfigMessages::Format(File, 7, FString(TEXT("unknown key 'NotConfig' in ")) + Section) + TEXT("\n") +
		FConfigMessages::Format(File, 8, FString(TEXT("'HardIcon' in ")) + Section + TEXT(" refers to '/Game/Icons/Missing.Missing', which is not loaded; it stays None")) + TEXT("\n") +
		FConfigMessages::Format(File, 10, FString(TEXT("invalid value 'oops' for 'Numbers' in ")) + Section + TEXT("; the entry is skipped")) + TEXT("\n") +
		FConfigMessages::Format(File, 12, FString(TEXT("'Point' in ")) + Section + TEXT(" refers to '/Game/Icons/Missing.Missing', which is not loaded; it stays None")) + TEXT("\n") +
		FConfigMessages::Format(File, 13, FString(TEXT("'Points' in ")) + Section + TEXT(" refers to '/Game/Icons/Other.Other', which is not loaded; it stays None")))));
	EXPECT_EQ(Lines(Output), Expected) << "one message per bad line, in the order of the lines";

	// Checking the second object too shows that keeping quiet about known problems does not mean
	// skipping the load.
	for (const UConfigTestObject* Object : { First, Second })
	{
		EXPECT_EQ(Object->Count, 12);
		EXPECT_FLOAT_EQ(Object->Scale, 1.5f);
		EXPECT_EQ(Object->Mode, ETestConfigMode::Off);
		EXPECT_EQ(Object->NotConfig, 7);
		EXPECT_EQ(Object->HardIcon, nullptr);
		EXPECT_EQ(ToVector(Object->Numbers), (std::vector<int32>{ 1 }));
		EXPECT_TRUE(Object->bEnabled);
		// A struct keeps the members that import; only the unresolved reference reads as None.
		EXPECT_EQ(Object->Point.X, 4);
		EXPECT_EQ(Object->Point.Icon, nullptr);
		ASSERT_EQ(Object->Points.Num(), 1);
		EXPECT_EQ(Object->Points[0].Y, 8);
		EXPECT_EQ(Object->Points[0].Icon, nullptr);
	}
}

// A value that does not read is refused where it stands, with the property's value before it kept
// and one message naming the line; the line after it still reads.
TEST(LoadConfig, BadValuesAreRefusedWithTheDefaultKept)
{
	using namespace std::string_literals;
	struct FCase
	{
		const char* Case;
		// A std::string and not a character pointer, because one case holds a NUL byte that would
		// cut a C string short.
		std::string Line;
		const TCHAR* Property;
		const TCHAR* Expected;
		// The %s stands for the section name and is filled in by the loop.
		const TCHAR* Message;
	};
	// Cuts off the brackets, because the messages below already write them around %s. For "[ab]",
	// of length 4, Mid(1, 2) gives "ab".
	const FString Section = FString(ObjectSection).Mid(1, FString(ObjectSection).Len() - 2);
	// 1e39 fits a double but exceeds the largest float, about 3.4e38, while -1e400 exceeds a
	// double as well. Inside a whole array one unreadable element refuses the entire value, but a
	// missing asset only leaves its reference at None and the rest is kept. In the last case the s
	// suffix keeps the bytes after the NUL; without it the line would end at "Scale=2".
	const FCase Cases[] = {
		{ "a number beyond a float", "Scale=1e39", TEXT("Scale"), TEXT("1.5"), TEXT("invalid value '1e39' for 'Scale' in [%s]; the default is kept") },
		{ "a number beyond a double", "Scale=-1e400", TEXT("Scale"), TEXT("1.5"), TEXT("invalid value '-1e400' for 'Scale' in [%s]; the default is kept") },
		{ "infinity in a whole array", "Hours=(1,1e39,3)", TEXT("Hours"), TEXT("(24,48)"),
			TEXT("invalid value '(1,1e39,3)' for 'Hours' in [%s]; the whole value is refused and the default is kept") },
		{ "a word in a whole array", "Numbers=(1,abc,3)", TEXT("Numbers"), TEXT("(1,2,3)"),
			TEXT("invalid value '(1,abc,3)' for 'Numbers' in [%s]; the whole value is refused and the default is kept") },
		{ "a missing asset in a whole array", "Points=((X=3,Icon=/Game/Icons/Missing.Missing),(Y=4))", TEXT("Points"), TEXT("((X=3),(Y=4))"),
			TEXT("'Points' in [%s] refers to '/Game/Icons/Missing.Missing', which is not loaded; it stays None") },
		{ "a NUL byte", "Scale=2\0.5"s, TEXT("Scale"), TEXT("1.5"), TEXT("the line holds a NUL byte and is ignored") },
	};
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		const FString File = WriteScratchIni(FString::Printf(TEXT("Case%d"), Row++), std::string(*FString(ObjectSection)) + "\n" + Case.Line + "\nCount=5\n");
		testing::internal::CaptureStderr();
		UConfigTestObject* Object = NewObject<UConfigTestObject>();
		Object->LoadConfig(nullptr, *File);
		const std::vector<std::string> Output = Lines(testing::internal::GetCapturedStderr());

		EXPECT_TRUE(HoldsText(Object, Case.Property, Case.Expected));
		EXPECT_EQ(Object->Count, 5) << "the line after the bad one is read";
		const FString Message = FString(Case.Message).Replace(TEXT("%s"), *Section);
		// Comparing with a vector of one entry also fails when the load prints anything more than
		// this message.
		EXPECT_EQ(Output, std::vector<std::string>{ std::string(*FConfigMessages::Format(File, 2, Message)) });
	}
	// Writing one more, empty file is just a way to get the shared directory's path; the directory
	// is then deleted with the files of all cases. This must stay after the loop, which still
	// writes there.
	IFileManager::Get().DeleteDirectory(*FPaths::GetPath(WriteScratchIni(TEXT("Last"), std::string())), false, true);
}

// The counterpart to the missing-asset cases: a hard reference whose target is already in memory
// resolves to that very object, both as a property and inside a struct.
TEST(LoadConfig, HardReferencesResolveToObjectsInMemory)
{
	// The object must exist before the load, because a hard reference to something not loaded
	// stays None. Its path is taken from the object itself, so the file is sure to name it.
	UTexture2D* Existing = NewObject<UTexture2D>(GetTransientPackage(), TEXT("ConfigTestIcon"));
	const FString Path = Existing->GetPathName();
	const FString File = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinHardRef-%d/HardRef.ini"), static_cast<int32>(getpid())));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(ObjectSection) + TEXT("\nHardIcon=") + Path + TEXT("\nPoint=(Icon=") + Path + TEXT(",Y=3)\n"), *File));

	testing::internal::CaptureStderr();
	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	Object->LoadConfig(nullptr, *File);
	// A reference that resolves must not print the "not loaded" message.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(Object->HardIcon, Existing);
	EXPECT_EQ(Object->Point.Icon, Existing);
	// Y follows the reference in the same struct value, so this shows that reading went on after
	// the path.
	EXPECT_EQ(Object->Point.Y, 3);
	IFileManager::Get().DeleteDirectory(*FPaths::GetPath(File), false, true);
}

// Reads one file as two classes. Count differs, 5 for the child and 99 for the parent, because
// each class reads its own section. Shared is 77 for both, because a global config property is
// read from the section of the class that declares it.
TEST(LoadConfig, SubclassReadsItsOwnSectionAndGlobalConfigFromTheOwner)
{
	UConfigTestChild* Child = NewObject<UConfigTestChild>();
	Child->LoadConfig(nullptr, *TestIni(TEXT("LoadConfigChild.ini")));
	EXPECT_EQ(Child->Count, 5);
	EXPECT_EQ(Child->ChildOnly, 6);
	EXPECT_EQ(Child->Shared, 77);

	UConfigTestObject* Parent = NewObject<UConfigTestObject>();
	Parent->LoadConfig(nullptr, *TestIni(TEXT("LoadConfigChild.ini")));
	EXPECT_EQ(Parent->Count, 99);
	EXPECT_EQ(Parent->Shared, 77);
}

TEST(LoadConfig, OnePropertyOnlyWhenAskedFor)
{
	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	FProperty* Scale = FindFProperty<FProperty>(UConfigTestObject::StaticClass(), TEXT("Scale"));
	ASSERT_NE(Scale, nullptr);
	// The last argument limits the load to this property. The same file sets Count to 42 and
	// Numbers to 7 and 8 in the full import above, yet here both must keep the constructor's
	// values.
	Object->LoadConfig(nullptr, *TestIni(TEXT("LoadConfig.ini")), 0, Scale);
	EXPECT_FLOAT_EQ(Object->Scale, 0.25f);
	EXPECT_EQ(Object->Count, 3);
	EXPECT_EQ(ToVector(Object->Numbers), (std::vector<int32>{ 1, 2, 3 }));
}

// Changes a file on disk between loads to tell the two calls apart: LoadConfig answers from the
// cached copy, and ReloadConfig reads the file again.
TEST(LoadConfig, ReloadConfigRereadsAChangedFile)
{
	const FString File = FPaths::Combine(FPaths::ConvertRelativePathToFull(FString(testing::TempDir().c_str())), *FString::Printf(TEXT("TavrinReload-%d/Reload.ini"), static_cast<int32>(getpid())));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(ObjectSection) + TEXT("\nCount=1\n"), *File));
	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	// This first load is what puts the file into the cache; without it the second load would read
	// 2 from disk.
	Object->LoadConfig(nullptr, *File);
	EXPECT_EQ(Object->Count, 1);

	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(ObjectSection) + TEXT("\nCount=2\n"), *File));
	Object->LoadConfig(nullptr, *File);
	EXPECT_EQ(Object->Count, 1) << "a loaded file is cached until reloaded";
	Object->ReloadConfig(nullptr, *File);
	EXPECT_EQ(Object->Count, 2);
	IFileManager::Get().DeleteDirectory(*FPaths::GetPath(File), false, true);
}

// Works on the global config that the whole test process shares. The reload at the end matters
// beyond this test, because a Count of 77 left in memory would reach other tests that expect 11.
TEST(LoadConfig, ReadsTheLiveHierarchyAndReloadsItFromDisk)
{
	// The config cache takes section names without brackets, so ObjectSection cannot be used here.
	const TCHAR* const Section = TEXT("/Script/TavrinEngineTestTypes.ConfigTestObject");
	ASSERT_NE(GConfig, nullptr);
	GConfig->SetInt(Section, TEXT("Count"), 77, GGameIni);

	UConfigTestObject* Object = NewObject<UConfigTestObject>();
	Object->LoadConfig();
	EXPECT_EQ(Object->Count, 77) << "a value set in memory is what the next load reads";

	Object->ReloadConfig();
	EXPECT_EQ(Object->Count, 11) << "a reload reads the files again";
	int32 Count = 0;
	// Asks the cache itself, not the object, to show that the reload replaced the value set in
	// memory. Count starts at 0, so 11 can only come from the lookup.
	EXPECT_TRUE(GConfig->GetInt(Section, TEXT("Count"), Count, GGameIni));
	EXPECT_EQ(Count, 11);
}

// The ini reader and the layer operators, without any object involved.
#include "Misc/ConfigCacheIni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Has to match the section header that MergeTwoLayers writes into its buffers, or ValuesOf
	// finds nothing.
	const TCHAR* const Section = TEXT("/Script/Fixture.Ops");

	// Copies the values of a key into standard strings, in their stored order, so that googletest
	// can compare and print whole lists. A key without values gives an empty vector, which is what
	// the clear case expects.
	std::vector<std::string> ValuesOf(const FConfigFile& File, const TCHAR* Key)
	{
		TArray<FString> Values;
		File.GetArray(Section, Key, Values);
		std::vector<std::string> Result;
		for (const FString& Value : Values)
		{
			Result.push_back(*Value);
		}
		return Result;
	}

	// Lower and Upper hold only the lines of a section. The test puts the header in front of each,
	// and an empty string stands for a layer that sets nothing.
	struct FOperatorCase
	{
		const char* Name;
		const char* Lower;
		const char* Upper;
		std::vector<std::string> Expected;
	};

	// googletest finds this through the type of its argument, so it has to stay in the namespace
	// of FOperatorCase. Without it a case would be shown as raw bytes.
	void PrintTo(const FOperatorCase& Case, std::ostream* Stream)
	{
		*Stream << Case.Name;
	}

	class ConfigOperators : public testing::TestWithParam<FOperatorCase>
	{
	};
}

TEST_P(ConfigOperators, MergeTwoLayers)
{
	const FOperatorCase& Case = GetParam();
	FConfigFile File;
	// Both layers go into the same FConfigFile, and the order of the calls is the order of the
	// layers: the operators of the second buffer act on what the first one left. The paths only
	// label where values come from, as the text is passed in directly.
	File.CombineFromBuffer(FString((std::string("[/Script/Fixture.Ops]\n") + Case.Lower).c_str()), FString(TEXT("/virtual/Lower.ini")));
	File.CombineFromBuffer(FString((std::string("[/Script/Fixture.Ops]\n") + Case.Upper).c_str()), FString(TEXT("/virtual/Upper.ini")));
	EXPECT_EQ(ValuesOf(File, TEXT("K")), Case.Expected);
}

// Plus compares before it adds: with a in the lower layer, "+K=a" is dropped and "+K=b" appended,
// which gives a, b. Dot adds without comparing, so the same value may stand twice, and minus then
// takes away just one of them. The case names become test names, so they must be unique and
// contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ConfigOperators, testing::Values(
	FOperatorCase{ "SetReplacesEveryLowerValue", "K=a\n+K=b\n", "K=c\n", { "c" } },
	FOperatorCase{ "SetReplacesEarlierLineOfSameFile", "", "K=a\nK=b\n", { "b" } },
	FOperatorCase{ "SetThenAddBuildsAnArray", "K=a\n", "+K=b\n", { "a", "b" } },
	FOperatorCase{ "PlusSkipsIdenticalValue", "+K=a\n", "+K=a\n+K=b\n", { "a", "b" } },
	FOperatorCase{ "PlusIsCaseSensitive", "+K=a\n", "+K=A\n", { "a", "A" } },
	FOperatorCase{ "DotAddsDuplicates", ".K=a\n", ".K=a\n", { "a", "a" } },
	FOperatorCase{ "MinusRemovesThatValueOnly", "+K=a\n+K=b\n+K=c\n", "-K=b\n", { "a", "c" } },
	FOperatorCase{ "MinusRemovesOneOfDuplicates", ".K=a\n.K=a\n", "-K=a\n", { "a" } },
	FOperatorCase{ "MinusOfAbsentValueChangesNothing", "+K=a\n", "-K=z\n", { "a" } },
	FOperatorCase{ "ClearRemovesAll", "+K=a\n+K=b\n", "!K=ClearArray\n", {} },
	FOperatorCase{ "ClearThenAddKeepsOnlyNew", "+K=a\n", "!K=ClearArray\n+K=c\n+K=d\n", { "c", "d" } },
	FOperatorCase{ "CommentsAndBlankLinesIgnored", "K=a\n", "; K=x\n# K=y\n\n   \n", { "a" } },
	FOperatorCase{ "KeysAreCaseInsensitive", "k=a\n", "K=b\n", { "b" } },
	FOperatorCase{ "SpacesAroundKeyAndValueTrimmed", "", "  K =  spaced value  \r\n", { "spaced value" } },
	FOperatorCase{ "OnePairOfQuotesStripped", "", "K=\"a, b\"\n", { "a, b" } },
	FOperatorCase{ "EscapedQuotesInsideQuotes", "", "K=\"say \\\"hi\\\"\"\n", { "say \"hi\"" } },
	FOperatorCase{ "InnerQuotesOfStructKept", "", "K=(Name=\"x\",Count=2)\n", { "(Name=\"x\",Count=2)" } },
	FOperatorCase{ "EmptyValueIsAValue", "K=a\n", "K=\n", { "" } },
	FOperatorCase{ "OtherKeysUntouched", "K=a\n", "Other=b\n-Other=b\n", { "a" } }),
	[](const testing::TestParamInfo<FOperatorCase>& Info) { return std::string(Info.param.Name); });

TEST(ConfigFile, ValuesRememberFileAndLineOfTheLayerThatWon)
{
	FConfigFile File;
	File.CombineFromBuffer(FString(TEXT("; lower\n[S]\nA=1\nB=1\n+List=x\n")), FString(TEXT("/virtual/Lower.ini")));
	File.CombineFromBuffer(FString(TEXT("[S]\n\nB=2\n+List=y\n")), FString(TEXT("/virtual/Upper.ini")));

	const FConfigSection* Found = File.Find(FString(TEXT("S")));
	ASSERT_NE(Found, nullptr);
	struct FExpectedOrigin
	{
		const TCHAR* Key;
		int32 Index;
		const char* Value;
		const char* File;
		int32 Line;
	};
	// B was set again, so it carries the origin of the upper layer. List was only added to, so
	// each of its elements keeps the file and line it came from.
	const FExpectedOrigin Expected[] = {
		{ TEXT("A"), 0, "1", "/virtual/Lower.ini", 3 },
		{ TEXT("B"), 0, "2", "/virtual/Upper.ini", 3 },
		{ TEXT("List"), 0, "x", "/virtual/Lower.ini", 5 },
		{ TEXT("List"), 1, "y", "/virtual/Upper.ini", 4 },
	};
	for (const FExpectedOrigin& Origin : Expected)
	{
		TArray<FConfigValue> Values;
		Found->MultiFind(FName(Origin.Key), Values);
		// Guards the index below, so a missing element fails with the key's name instead of
		// reading past the end of the array.
		ASSERT_GT(Values.Num(), Origin.Index) << Origin.Key;
		const FConfigValue& Value = Values[Origin.Index];
		EXPECT_STREQ(*Value.GetValue(), Origin.Value) << Origin.Key;
		EXPECT_STREQ(*Value.GetSourceFile(), Origin.File) << Origin.Key;
		EXPECT_EQ(Value.GetSourceLine(), Origin.Line) << Origin.Key;
	}
}

TEST(ConfigFile, ClearIsRememberedWhereItWasWritten)
{
	FConfigFile File;
	File.CombineFromBuffer(FString(TEXT("[S]\n+Kept=a\n+Gone=a\n")), FString(TEXT("/virtual/Clear1.ini")));
	File.CombineFromBuffer(FString(TEXT("[S]\n!Gone=ClearArray\n")), FString(TEXT("/virtual/Clear2.ini")));
	const FConfigSection* Found = File.Find(FString(TEXT("S")));
	ASSERT_NE(Found, nullptr);

	// After a clear the key has no values, but the section keeps a separate record of the clear
	// with its file and line. A key that was never cleared has no such record.
	EXPECT_FALSE(Found->Contains(FName(TEXT("Gone"))));
	const FConfigValue* Clear = Found->FindClear(FName(TEXT("Gone")));
	ASSERT_NE(Clear, nullptr);
	EXPECT_STREQ(*Clear->GetSourceFile(), "/virtual/Clear2.ini");
	EXPECT_EQ(Clear->GetSourceLine(), 2);
	EXPECT_EQ(Found->FindClear(FName(TEXT("Kept"))), nullptr);

	const TArray<FName> Keys = Found->GetKeys();
	EXPECT_TRUE(Keys.Contains(FName(TEXT("Kept"))));
	// A key that was only cleared is still listed, so code that walks the keys can learn of the
	// clear.
	EXPECT_TRUE(Keys.Contains(FName(TEXT("Gone"))));
}

TEST(ConfigFile, SectionNamesAreCaseInsensitiveAndKeepTheirOrder)
{
	FConfigFile File;
	File.CombineFromBuffer(FString(TEXT("[First]\nA=1\n[Second]\nB=2\n[first]\nC=3\n")), FString(TEXT("/virtual/Sections.ini")));
	// "[first]" reopens "[First]" instead of starting a third section, so C ends up beside A and
	// both are found under either spelling.
	EXPECT_EQ(File.Num(), 2);
	FString Value;
	EXPECT_TRUE(File.GetString(TEXT("FIRST"), TEXT("C"), Value));
	EXPECT_STREQ(*Value, "3");
	EXPECT_TRUE(File.GetString(TEXT("First"), TEXT("A"), Value));
	// A lookup stays within its section: A exists, but not in this one.
	EXPECT_FALSE(File.GetString(TEXT("Second"), TEXT("A"), Value));
}

TEST(ConfigFile, TypedGettersReadTheEngineForms)
{
	FConfigFile File;
	File.CombineFromBuffer(FString(TEXT(
		"[T]\n"
		"True=True\nYes=yes\nOn=ON\nOne=1\nFalse=False\nZero=0\nWord=maybe\n"
		"Int=-42\nFloat=2.5\nDouble=0.125\n")), FString(TEXT("/virtual/Typed.ini")));

	struct FBoolCase
	{
		const TCHAR* Key;
		bool bExpected;
	};
	const FBoolCase Bools[] = {
		{ TEXT("True"), true }, { TEXT("Yes"), true }, { TEXT("On"), true }, { TEXT("One"), true },
		{ TEXT("False"), false }, { TEXT("Zero"), false }, { TEXT("Word"), false },
	};
	for (const FBoolCase& Case : Bools)
	{
		// Starts from the opposite of the expected answer, so a getter that returns true without
		// writing the value is caught. The word "maybe" counts as found, and its value reads as
		// false.
		bool bValue = !Case.bExpected;
		EXPECT_TRUE(File.GetBool(TEXT("T"), Case.Key, bValue)) << Case.Key;
		EXPECT_EQ(bValue, Case.bExpected) << Case.Key;
	}

	int32 Int = 0;
	float Float = 0.0f;
	double Double = 0.0;
	EXPECT_TRUE(File.GetInt(TEXT("T"), TEXT("Int"), Int));
	EXPECT_TRUE(File.GetFloat(TEXT("T"), TEXT("Float"), Float));
	EXPECT_TRUE(File.GetDouble(TEXT("T"), TEXT("Double"), Double));
	EXPECT_EQ(Int, -42);
	EXPECT_FLOAT_EQ(Float, 2.5f);
	EXPECT_DOUBLE_EQ(Double, 0.125);

	int32 Untouched = 7;
	EXPECT_FALSE(File.GetInt(TEXT("T"), TEXT("Missing"), Untouched));
	EXPECT_FALSE(File.GetInt(TEXT("NoSection"), TEXT("Int"), Untouched));
	// A failed lookup leaves the variable as it was, so a caller can put its default there
	// beforehand.
	EXPECT_EQ(Untouched, 7);
}

TEST(ConfigFile, MalformedLinesAreReportedOnceWithFileAndLine)
{
	const FString Text(TEXT("Orphan=1\n[S]\nno equals sign here\nGood=1\n"));
	testing::internal::CaptureStderr();
	FConfigFile First;
	// The same text is read twice under the same path by two separate objects, and all of the
	// error output is captured. Each message may appear only once, so what has been reported must
	// be remembered beyond the life of a single FConfigFile.
	First.CombineFromBuffer(Text, FString(TEXT("/virtual/Malformed.ini")));
	FConfigFile Second;
	Second.CombineFromBuffer(Text, FString(TEXT("/virtual/Malformed.ini")));
	const std::string Output = testing::internal::GetCapturedStderr();

	EXPECT_EQ(Output,
		"/virtual/Malformed.ini:1: line outside any [Section] is ignored\n"
		"/virtual/Malformed.ini:3: line without '=' is ignored\n");
	FString Value;
	// A bad line is skipped on its own, and the lines after it are still read, even on the second
	// load, which reports nothing.
	EXPECT_TRUE(Second.GetString(TEXT("S"), TEXT("Good"), Value));
}

TEST(ConfigCache, ReadsAnUnknownFileNameFromDiskAsOneFile)
{
	FConfigCacheIni Cache(EConfigCacheType::DiskBacked);
	// The path is relative, so the test has to run from the directory that contains Tests.
	const FString Filename(TEXT("Tests/Platform/Engine/Config/SingleFile.ini"));

	FConfigFile* File = Cache.Find(Filename);
	ASSERT_NE(File, nullptr);
	// A name given as a path is read as that single file, with no other layers merged into it.
	EXPECT_EQ(File->GetSourceFiles().Num(), 1);

	TArray<FString> Values;
	// The return value is the number of values found, here the same as the size of the array.
	EXPECT_EQ(Cache.GetArray(TEXT("/Script/Fixture.Single"), TEXT("Names"), Values, Filename), 2);
	ASSERT_EQ(Values.Num(), 2);
	EXPECT_STREQ(*Values[0], "First");
	EXPECT_STREQ(*Values[1], "Second");
	EXPECT_STREQ(*Cache.GetStr(TEXT("/Script/Fixture.Single"), TEXT("Title"), Filename), "Only this file");

	EXPECT_EQ(Cache.Find(FString(TEXT("Tests/Platform/Engine/Config/DoesNotExist.ini"))), nullptr);
	// Without the flag a file that does not exist gives null. With it, the cache makes an entry
	// for that name.
	EXPECT_NE(Cache.Find(FString(TEXT("Tests/Platform/Engine/Config/DoesNotExist.ini")), true), nullptr);

	// The new value has to be visible to the next read through the same cache, without a flush or
	// a reload in between.
	Cache.SetInt(TEXT("/Script/Fixture.Single"), TEXT("Count"), 5, Filename);
	int32 Count = 0;
	EXPECT_TRUE(Cache.GetInt(TEXT("/Script/Fixture.Single"), TEXT("Count"), Count, Filename));
	EXPECT_EQ(Count, 5);
}

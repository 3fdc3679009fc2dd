/*
 * Exercises FName, which splits text into a base spelling and an optional number, registers the
 * base in a table without regard to case, and compares names by entry and number. The table is
 * shared by the whole process, and entries added by one test remain for the next. Checks on a
 * missing name or on the first spelling therefore depend on text that is not registered elsewhere
 * beforehand. The later tests cover ordering, registration from several threads, display text and
 * the hardcoded names.
 */
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
	// Built during static initialisation, before main and before any test touches the table.
	const FName GStaticInitName(TEXT("CoreTextStaticInitName"));
	// C++ does not fix the order of static initialisation across source files, so the table has to
	// be ready whenever the first name is built.
	const FName GStaticInitNone(TEXT("none"));
}

TEST(Name, NamespaceScopeNamesAreBuiltDuringStaticInitialisation)
{
	EXPECT_STREQ(*GStaticInitName.ToString(), TEXT("CoreTextStaticInitName"));
	EXPECT_EQ(GStaticInitName, FName(TEXT("coretextstaticinitname")));
	EXPECT_TRUE(GStaticInitNone.IsNone());
}

TEST(Name, NoneCases)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bIsNone;
	};
	// None_1 is not None, because its number sets it apart even though the base matches. The
	// leading space in the last case is kept, not trimmed.
	const FCase Cases[] = {
		{ TEXT(""), true },
		{ TEXT("None"), true },
		{ TEXT("none"), true },
		{ TEXT("NONE"), true },
		{ TEXT("Nonee"), false },
		{ TEXT("None_1"), false },
		{ TEXT(" None"), false },
	};
	for (const FCase& Case : Cases)
	{
		const FName Name(Case.Text);
		EXPECT_EQ(Name.IsNone(), Case.bIsNone) << Case.Text;
		EXPECT_EQ(Name == NAME_None, Case.bIsNone) << Case.Text;
		EXPECT_EQ(Name == FName(), Case.bIsNone) << Case.Text;
	}
	EXPECT_TRUE(FName(nullptr).IsNone());
	EXPECT_STREQ(*FName().ToString(), TEXT("None"));
	EXPECT_TRUE(FName() == TEXT("none"));
	EXPECT_TRUE(FName() == TEXT(""));
	EXPECT_FALSE(FName(TEXT("Wall")) == TEXT(""));
}

TEST(Name, ComparisonIgnoresCaseAndTheFirstSpellingIsKept)
{
	// First must be built before Second, as the spelling registered first is the one both print.
	const FName First(TEXT("CoreTextFirstSpelling"));
	const FName Second(TEXT("coretextFIRSTspelling"));
	EXPECT_EQ(First, Second);
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	EXPECT_STREQ(*Second.ToString(), TEXT("CoreTextFirstSpelling"));
	EXPECT_STREQ(*Second.GetPlainNameString(), TEXT("CoreTextFirstSpelling"));
	EXPECT_TRUE(Second == TEXT("CORETEXTFIRSTSPELLING"));
	// One character short: a comparison that stopped at the end of the shorter text would wrongly
	// pass.
	EXPECT_FALSE(Second == TEXT("CoreTextFirstSpellin"));
	EXPECT_NE(First, FName(TEXT("CoreTextOtherSpelling")));
}

TEST(Name, FindDoesNotAdd)
{
	const int32 SizeBefore = FName::GetNameTableSize();
	const FName Missing(TEXT("CoreTextNeverAddedBeforeThisLine"), FNAME_Find);
	EXPECT_TRUE(Missing.IsNone());
	EXPECT_EQ(FName::GetNameTableSize(), SizeBefore);

	const FName Added(TEXT("CoreTextAddedThenFound"));
	const FName Found(TEXT("coretextaddedthenfound"), FNAME_Find);
	EXPECT_FALSE(Found.IsNone());
	EXPECT_EQ(Found, Added);
	// A find looks up only the base. This numbered form was never created, but its base exists, so
	// it is found; the next one has no registered base and gives None.
	EXPECT_FALSE(FName(TEXT("CoreTextAddedThenFound_4"), FNAME_Find).IsNone());
	EXPECT_TRUE(FName(TEXT("CoreTextNeverAddedBase_4"), FNAME_Find).IsNone());
}

TEST(Name, NumberSuffixIsSplitOffAndPrintedBack)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Plain;
		int32 Number;
	};
	// The number is stored in an internal form so that a suffix of _0 stays distinct from no
	// suffix. _7 stays whole because splitting it would leave an empty base, and 99999999999 does
	// so because it does not fit in an int32.
	const FCase Cases[] = {
		{ TEXT("CoreTextWall_2"), TEXT("CoreTextWall"), NAME_EXTERNAL_TO_INTERNAL(2) },
		{ TEXT("CoreTextWall_0"), TEXT("CoreTextWall"), NAME_EXTERNAL_TO_INTERNAL(0) },
		{ TEXT("CoreTextWall_120"), TEXT("CoreTextWall"), NAME_EXTERNAL_TO_INTERNAL(120) },
		// A leading zero would not print back the same, so it stays part of the name.
		{ TEXT("CoreTextWall_02"), TEXT("CoreTextWall_02"), NAME_NO_NUMBER_INTERNAL },
		{ TEXT("CoreTextWall_"), TEXT("CoreTextWall_"), NAME_NO_NUMBER_INTERNAL },
		{ TEXT("CoreTextWall2"), TEXT("CoreTextWall2"), NAME_NO_NUMBER_INTERNAL },
		{ TEXT("_7"), TEXT("_7"), NAME_NO_NUMBER_INTERNAL },
		{ TEXT("CoreTextWall_99999999999"), TEXT("CoreTextWall_99999999999"), NAME_NO_NUMBER_INTERNAL },
	};
	for (const FCase& Case : Cases)
	{
		const FName Name(Case.Text);
		EXPECT_STREQ(*Name.ToString(), Case.Text);
		EXPECT_STREQ(*Name.GetPlainNameString(), Case.Plain) << Case.Text;
		EXPECT_EQ(Name.GetNumber(), Case.Number) << Case.Text;
	}
	EXPECT_NE(FName(TEXT("CoreTextWall_1")), FName(TEXT("CoreTextWall_2")));
	EXPECT_NE(FName(TEXT("CoreTextWall_1")), FName(TEXT("CoreTextWall")));
	// Numbered siblings share one table entry and differ only in the number, so the comparison
	// index alone does not identify a name.
	EXPECT_EQ(FName(TEXT("CoreTextWall_1")).GetComparisonIndex(), FName(TEXT("CoreTextWall_2")).GetComparisonIndex());
	EXPECT_EQ(FName(FName(TEXT("CoreTextWall")), NAME_EXTERNAL_TO_INTERNAL(5)), FName(TEXT("coretextwall_5")));
}

TEST(Name, LexicalOrderIgnoresCaseAndFastOrderIsConsistent)
{
	TArray<FName> Names;
	for (const TCHAR* Text : { TEXT("CoreTextBeta"), TEXT("coretextalpha"), TEXT("CoreText_z"), TEXT("CoreTextAlpha_2"), TEXT("CoreTextAlpha_10") })
	{
		Names.Add(FName(Text));
	}
	Names.Sort();
	// The underscore sorts before lower-case letters but after capitals, so CoreText_z comes first
	// only if case is folded to lower. Numbers compare by value, which puts 2 before 10, and the
	// plain name precedes both.
	const TCHAR* const Expected[] = { TEXT("CoreText_z"), TEXT("coretextalpha"), TEXT("coretextalpha_2"), TEXT("coretextalpha_10"), TEXT("CoreTextBeta") };
	ASSERT_EQ(Names.Num(), 5);
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_TRUE(Names[Index] == Expected[Index]) << Index << ": " << *Names[Index].ToString();
	}

	const FName A(TEXT("CoreTextFastA"));
	const FName B(TEXT("CoreTextFastB"));
	// Exactly one direction must hold, but which one is left open, as fast order need not be
	// alphabetical.
	EXPECT_NE(A.FastLess(B), B.FastLess(A));
	EXPECT_FALSE(A.FastLess(A));
	EXPECT_EQ(A.Compare(FName(TEXT("coretextfasta"))), 0);
}

TEST(Name, ConcurrentRegistrationGivesOneEntryPerSpelling)
{
	constexpr int32 NumThreads = 8;
	constexpr int32 NumNames = 500;
	// The outer vector gets its full size before any thread starts, and each thread appends only
	// to its own inner vector, so the results need no lock. They are read only after every join.
	std::vector<std::vector<FName>> Results(NumThreads);
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < NumThreads; ++Thread)
	{
		Threads.emplace_back([Thread, &Results]()
		{
			for (int32 Index = 0; Index < NumNames; ++Index)
			{
				// Alternate the case so threads race on different spellings of one name.
				const FString Text = FString::Printf((Thread % 2) ? TEXT("CORETEXTTHREADED%d") : TEXT("CoreTextThreaded%d"), Index);
				Results[Thread].push_back(FName(*Text));
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	for (int32 Index = 0; Index < NumNames; ++Index)
	{
		for (int32 Thread = 1; Thread < NumThreads; ++Thread)
		{
			ASSERT_EQ(Results[Thread][Index], Results[0][Index]) << Index;
		}
	}
}

TEST(Name, NameToDisplayStringTable)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bIsBool;
		const TCHAR* Expected;
	};
	// A space goes before a capital or digit that follows a lower-case letter, but not after a
	// digit, hence Tier 2Wall. Runs of capitals stay together, so HUDScale is unchanged.
	// Underscores become spaces, except that a trailing one leaves nothing behind.
	const FCase Cases[] = {
		{ TEXT("IronIngot"), false, TEXT("Iron Ingot") },
		{ TEXT("bIsOpen"), true, TEXT("Is Open") },
		{ TEXT("bIsOpen"), false, TEXT("B Is Open") },
		// A 'b' not followed by a capital is part of the word.
		{ TEXT("bounce"), true, TEXT("Bounce") },
		{ TEXT("max_health"), false, TEXT("Max Health") },
		{ TEXT("Max_Health"), false, TEXT("Max Health") },
		{ TEXT("HUDScale"), false, TEXT("HUDScale") },
		{ TEXT("DrawScale3D"), false, TEXT("Draw Scale 3D") },
		{ TEXT("Tier2Wall"), false, TEXT("Tier 2Wall") },
		{ TEXT("MaxHP"), false, TEXT("Max HP") },
		{ TEXT("decayRate"), false, TEXT("Decay Rate") },
		{ TEXT("Health_"), false, TEXT("Health") },
		{ TEXT(""), false, TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*FName::NameToDisplayString(FString(Case.Name), Case.bIsBool), Case.Expected) << Case.Name;
	}
}

TEST(Name, HardcodedNamesHaveTheirSpellings)
{
	EXPECT_STREQ(*FName(NAME_IntProperty).ToString(), TEXT("IntProperty"));
	// Text in another case must reach the same entry as the hardcoded constant, not create a
	// second one.
	EXPECT_EQ(FName(TEXT("intproperty")), FName(NAME_IntProperty));
	EXPECT_STREQ(LexToString(NAME_Object), TEXT("Object"));
	EXPECT_FALSE(FName(NAME_Name).IsNone());
}

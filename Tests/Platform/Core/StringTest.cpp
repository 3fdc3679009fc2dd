/*
 * Pins down the string class and its C-string helpers, mostly through tables of inputs and
 * expected results that one loop runs through. Many tables build their results while being
 * initialised, so the loop just compares. Comparisons use the raw character pointers with
 * EXPECT_STREQ, because FString's own == ignores case. Text is held as UTF-8, so lengths and
 * indices count bytes, not letters. Besides plain results the tests cover edges: arguments that
 * point into the string being changed, out-of-range positions, failed searches and elements moved
 * by array growth.
 */
#include "Containers/UnrealString.h"
#include "Misc/CString.h"
#include "Misc/Char.h"
#include "Misc/StringFormatArg.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
	// An empty list gives an empty array, which serves as the expected result for empty input.
	TArray<FString> Strings(std::initializer_list<const TCHAR*> List)
	{
		TArray<FString> Result;
		for (const TCHAR* Item : List)
		{
			Result.Add(FString(Item));
		}
		return Result;
	}

	// Case-sensitive element comparison; FString's operator== would hide case faults.
	void ExpectSameStrings(const TArray<FString>& Actual, const TArray<FString>& Expected, const char* Context)
	{
		// A failed ASSERT returns from this helper alone and the calling test goes on. It keeps
		// the loop from indexing past the end of Expected.
		ASSERT_EQ(Actual.Num(), Expected.Num()) << Context;
		for (int32 Index = 0; Index < Actual.Num(); ++Index)
		{
			EXPECT_STREQ(*Actual[Index], *Expected[Index]) << Context << " at " << Index;
		}
	}
}

TEST(StringPrintf, FormatsLikeTheCLibrary)
{
	struct FCase
	{
		// Formatted while the table is built, so a case holds a finished result.
		FString Actual;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		// Ties round to even, as printf does with the exact binary value.
		{ FString::Printf(TEXT("%.0f"), 248.5), TEXT("248") },
		{ FString::Printf(TEXT("%.0f"), 249.5), TEXT("250") },
		{ FString::Printf(TEXT("%.1f"), 0.25), TEXT("0.2") },
		{ FString::Printf(TEXT("%.1f"), 0.75), TEXT("0.8") },
		// 0.35 is stored just below the tie, so it rounds down.
		{ FString::Printf(TEXT("%.1f"), 0.35), TEXT("0.3") },
		{ FString::Printf(TEXT("%f"), 1.5f), TEXT("1.500000") },
		{ FString::Printf(TEXT("%5.2f"), 3.14159), TEXT(" 3.14") },
		{ FString::Printf(TEXT("%d|%d"), 42, -7), TEXT("42|-7") },
		{ FString::Printf(TEXT("%u"), 4294967295u), TEXT("4294967295") },
		{ FString::Printf(TEXT("%08x"), 0xBEEFu), TEXT("0000beef") },
		{ FString::Printf(TEXT("%lld"), -9000000000LL), TEXT("-9000000000") },
		{ FString::Printf(TEXT("%c%c"), 'O', 'K'), TEXT("OK") },
		{ FString::Printf(TEXT("[%s][%s]"), TEXT("a"), *FString(TEXT("b"))), TEXT("[a][b]") },
		{ FString::Printf(TEXT("%-4s|"), TEXT("ab")), TEXT("ab  |") },
		{ FString::Printf(TEXT("100%%")), TEXT("100%") },
		{ FString::Printf(TEXT("")), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual, Case.Expected);
		// EXPECT_STREQ stops at the first zero, so the length is checked too, to catch a
		// terminator that was counted or extra characters behind it.
		EXPECT_EQ(Case.Actual.Len(), FCString::Strlen(Case.Expected));
	}
}

TEST(StringPrintf, LongOutputAndAppendf)
{
	const FString Long = FString::ChrN(5000, 'x');
	const FString Result = FString::Printf(TEXT("<%s>"), *Long);
	// 5000 characters plus the two brackets, so the result has to be sized to its content. The
	// last valid index is 5001.
	ASSERT_EQ(Result.Len(), 5002);
	EXPECT_EQ(Result[0], '<');
	EXPECT_EQ(Result[5001], '>');

	FString Built(TEXT("Count:"));
	Built.Appendf(TEXT(" %d"), 1);
	Built.Appendf(TEXT(" %d"), 22);
	EXPECT_STREQ(*Built, TEXT("Count: 1 22"));
}

TEST(StringCompare, EqualityIgnoresCaseButEqualsAndCompareDoNotByDefault)
{
	struct FCase
	{
		const TCHAR* A;
		const TCHAR* B;
		// The expected outcome of == and of the calls that pass IgnoreCase.
		bool bEqualIgnoringCase;
		bool bEqualCaseSensitive;
	};
	const FCase Cases[] = {
		{ TEXT("Wall"), TEXT("wall"), true, false },
		{ TEXT("Wall"), TEXT("Wall"), true, true },
		{ TEXT("Wall"), TEXT("Walls"), false, false },
		{ TEXT(""), TEXT(""), true, true },
		{ TEXT(""), TEXT("a"), false, false },
		{ TEXT("_a"), TEXT("_A"), true, false },
		// Only ASCII letters fold: these differ in a two-byte character.
		{ TEXT("Größe"), TEXT("GRÖSSE"), false, false },
	};
	// Runs a pair through the operators with an FString on both sides, then with a raw pointer on
	// the right and on the left, so the overloads cannot drift apart.
	for (const FCase& Case : Cases)
	{
		const FString A(Case.A);
		const FString B(Case.B);
		EXPECT_EQ(A == B, Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A != B, !Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A == Case.B, Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
		EXPECT_EQ(Case.A == B, Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A.Equals(B), Case.bEqualCaseSensitive) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A.Equals(B, ESearchCase::IgnoreCase), Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A.Compare(B) == 0, Case.bEqualCaseSensitive) << Case.A << " vs " << Case.B;
		EXPECT_EQ(A.Compare(B, ESearchCase::IgnoreCase) == 0, Case.bEqualIgnoringCase) << Case.A << " vs " << Case.B;
	}
}

TEST(StringCompare, SortingFoldsToLowerCaseSoUnderscoreComesFirst)
{
	TArray<FString> Names = Strings({ TEXT("b"), TEXT("_a"), TEXT("A"), TEXT("aa"), TEXT("B_") });
	// Folded to lower case the names are _a, a, aa, b and b_. The underscore (0x5F) sorts before a
	// (0x61), and a name sorts before a longer one that begins with it.
	Names.Sort();
	ExpectSameStrings(Names, Strings({ TEXT("_a"), TEXT("A"), TEXT("aa"), TEXT("b"), TEXT("B_") }), "sorted");

	// Folding to upper case would put 'A' (0x41) before '_' (0x5F); the engine folds to lower.
	EXPECT_LT(FCString::Stricmp(TEXT("_"), TEXT("A")), 0);
	EXPECT_LT(FCString::Stricmp(TEXT("_"), TEXT("a")), 0);
	EXPECT_GT(FCString::Stricmp(TEXT("b"), TEXT("A")), 0);
	// The first four characters match apart from case. A limit of five also takes in X against y.
	EXPECT_EQ(FCString::Strnicmp(TEXT("WallX"), TEXT("wally"), 4), 0);
	EXPECT_NE(FCString::Strnicmp(TEXT("WallX"), TEXT("wally"), 5), 0);
	EXPECT_LT(FString(TEXT("abc")).Compare(FString(TEXT("abd"))), 0);
	// When one string is the beginning of the other, the longer one is greater.
	EXPECT_GT(FString(TEXT("abc")).Compare(FString(TEXT("ab"))), 0);
}

TEST(StringSearch, FindTable)
{
	struct FCase
	{
		const TCHAR* Haystack;
		const TCHAR* Needle;
		ESearchCase::Type Case;
		ESearchDir::Type Dir;
		// INDEX_NONE asks for a search of the whole string.
		int32 Start;
		// An index into the whole haystack, not relative to Start: starting at 1, the second Wall
		// is reported at 5.
		int32 Expected;
	};
	// Searching from the end at 8 rejects the second Wall, which covers 5 up to 9, and falls back
	// to the one at 0. At 3 even the first, which ends at 4, does not fit.
	const FCase Cases[] = {
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 0 },
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE },
		{ TEXT("Wall_Wall"), TEXT("Wall"), ESearchCase::CaseSensitive, ESearchDir::FromStart, 1, 5 },
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 5 },
		// From the end, the match must end at or before the start position.
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 8, 0 },
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 9, 5 },
		{ TEXT("Wall_Wall"), TEXT("wall"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 3, INDEX_NONE },
		{ TEXT("abc"), TEXT("abcd"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE },
		{ TEXT("abc"), TEXT("c"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 5, INDEX_NONE },
		{ TEXT(""), TEXT("a"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE },
		{ TEXT("a.b.c"), TEXT("."), ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 3 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Haystack).Find(Case.Needle, Case.Case, Case.Dir, Case.Start), Case.Expected)
			<< Case.Haystack << " / " << Case.Needle << " from " << Case.Start;
	}

	const FString Path(TEXT("Game/Walls/Stone.Stone"));
	EXPECT_TRUE(Path.Contains(TEXT("WALLS")));
	EXPECT_FALSE(Path.Contains(TEXT("WALLS"), ESearchCase::CaseSensitive));
	int32 Index = 0;
	EXPECT_TRUE(Path.FindChar('/', Index));
	EXPECT_EQ(Index, 4);
	EXPECT_TRUE(Path.FindLastChar('/', Index));
	EXPECT_EQ(Index, 10);
	// A failed search overwrites Index with INDEX_NONE, so the 10 from the previous call does not
	// survive.
	EXPECT_FALSE(Path.FindChar('#', Index));
	EXPECT_EQ(Index, INDEX_NONE);
}

TEST(StringSearch, StartsWithEndsWithIgnoreCaseByDefault)
{
	const FString Name(TEXT("BP_WallPiece"));
	EXPECT_TRUE(Name.StartsWith(TEXT("bp_")));
	EXPECT_FALSE(Name.StartsWith(TEXT("bp_"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Name.EndsWith(TEXT("PIECE")));
	EXPECT_FALSE(Name.EndsWith(TEXT("PIECE"), ESearchCase::CaseSensitive));
	// An empty prefix counts as no match.
	EXPECT_FALSE(Name.StartsWith(TEXT("")));
	// The suffix is one character longer than the name, so the comparison must not start before
	// the beginning.
	EXPECT_FALSE(Name.EndsWith(TEXT("XBP_WallPiece")));

	FString Trimmed = Name;
	// The return value says whether something was cut. Case is ignored here as well, so bp_ takes
	// off BP_.
	EXPECT_TRUE(Trimmed.RemoveFromStart(TEXT("bp_")));
	EXPECT_TRUE(Trimmed.RemoveFromEnd(TEXT("piece")));
	EXPECT_STREQ(*Trimmed, TEXT("Wall"));
	EXPECT_FALSE(Trimmed.RemoveFromEnd(TEXT("x")));
	// The star stands for any run, here Stone, and the question mark for exactly one character,
	// here 3.
	EXPECT_TRUE(FString(TEXT("Wall_Stone_03")).MatchesWildcard(TEXT("wall_*_0?")));
	EXPECT_FALSE(FString(TEXT("Wall_Stone_03")).MatchesWildcard(TEXT("wall_*_1?")));
}

TEST(StringSearch, SplitTable)
{
	struct FCase
	{
		const TCHAR* Source;
		const TCHAR* Separator;
		ESearchDir::Type Dir;
		// When false, both outputs must keep what they held before the call.
		bool bFound;
		const TCHAR* Left;
		const TCHAR* Right;
	};
	const FCase Cases[] = {
		{ TEXT("Key=Value"), TEXT("="), ESearchDir::FromStart, true, TEXT("Key"), TEXT("Value") },
		{ TEXT("a.b.c"), TEXT("."), ESearchDir::FromStart, true, TEXT("a"), TEXT("b.c") },
		{ TEXT("a.b.c"), TEXT("."), ESearchDir::FromEnd, true, TEXT("a.b"), TEXT("c") },
		{ TEXT("a::b"), TEXT("::"), ESearchDir::FromStart, true, TEXT("a"), TEXT("b") },
		{ TEXT("=x"), TEXT("="), ESearchDir::FromStart, true, TEXT(""), TEXT("x") },
		{ TEXT("x="), TEXT("="), ESearchDir::FromStart, true, TEXT("x"), TEXT("") },
		{ TEXT("NoSeparator"), TEXT("="), ESearchDir::FromStart, false, TEXT("untouched"), TEXT("untouched") },
	};
	for (const FCase& Case : Cases)
	{
		// The marker text makes an unwanted write visible in the case without a separator.
		FString Left(TEXT("untouched"));
		FString Right(TEXT("untouched"));
		EXPECT_EQ(FString(Case.Source).Split(Case.Separator, &Left, &Right, ESearchCase::IgnoreCase, Case.Dir), Case.bFound) << Case.Source;
		EXPECT_STREQ(*Left, Case.Left) << Case.Source;
		EXPECT_STREQ(*Right, Case.Right) << Case.Source;
	}

	// The source may be one of the outputs.
	FString Line(TEXT("Head,Tail"));
	// The left part is written over the text being read, so the split must be worked out before
	// the assignment. The null output means the right part is not wanted.
	ASSERT_TRUE(Line.Split(TEXT(","), &Line, nullptr));
	EXPECT_STREQ(*Line, TEXT("Head"));
}

TEST(StringSubstrings, LeftRightMidClampToTheString)
{
	const FString S(TEXT("Foundation"));
	struct FCase
	{
		FString Actual;
		const TCHAR* Expected;
	};
	// Out-of-range arguments are cut to the string. Mid(-2, 4) covers positions -2 up to 2, of
	// which 0 and 1 exist, giving Fo. In Mid(2, 0x7fffffff) start plus count exceeds int32, so the
	// count has to be limited without forming that sum.
	const FCase Cases[] = {
		{ S.Left(4), TEXT("Foun") },
		{ S.Left(0), TEXT("") },
		{ S.Left(-3), TEXT("") },
		{ S.Left(99), TEXT("Foundation") },
		{ S.Right(3), TEXT("ion") },
		{ S.Right(99), TEXT("Foundation") },
		{ S.Mid(5), TEXT("ation") },
		{ S.Mid(5, 2), TEXT("at") },
		{ S.Mid(-2, 4), TEXT("Fo") },
		{ S.Mid(8, 10), TEXT("on") },
		{ S.Mid(20, 2), TEXT("") },
		{ S.Mid(2, 0x7fffffff), TEXT("undation") },
		{ S.LeftChop(3), TEXT("Foundat") },
		{ S.LeftChop(20), TEXT("") },
		{ S.RightChop(6), TEXT("tion") },
		{ S.RightChop(20), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual, Case.Expected);
	}

	// The steps build on one another: Foundation becomes ound, then oun, then n, then nothing.
	FString Inline = S;
	Inline.MidInline(1, 4);
	EXPECT_STREQ(*Inline, TEXT("ound"));
	Inline.LeftChopInline(1);
	EXPECT_STREQ(*Inline, TEXT("oun"));
	Inline.RightInline(1);
	EXPECT_STREQ(*Inline, TEXT("n"));
	Inline.LeftInline(0);
	EXPECT_TRUE(Inline.IsEmpty());
	EXPECT_EQ(Inline.Len(), 0);
	// An empty string still yields a pointer to a terminated empty text, not null.
	EXPECT_STREQ(*Inline, TEXT(""));
}

TEST(StringParse, ParseIntoArrayTable)
{
	struct FCase
	{
		const TCHAR* Source;
		const TCHAR* Delimiter;
		// When true, empty pieces between, before and after delimiters are dropped. When false,
		// ",a," gives three pieces, yet an empty source still gives none.
		bool bCullEmpty;
		TArray<FString> Expected;
	};
	const FCase Cases[] = {
		{ TEXT("a,b,,c"), TEXT(","), true, Strings({ TEXT("a"), TEXT("b"), TEXT("c") }) },
		{ TEXT("a,b,,c"), TEXT(","), false, Strings({ TEXT("a"), TEXT("b"), TEXT(""), TEXT("c") }) },
		{ TEXT(",a,"), TEXT(","), false, Strings({ TEXT(""), TEXT("a"), TEXT("") }) },
		{ TEXT(",a,"), TEXT(","), true, Strings({ TEXT("a") }) },
		{ TEXT("x::y::z"), TEXT("::"), true, Strings({ TEXT("x"), TEXT("y"), TEXT("z") }) },
		{ TEXT("x:y"), TEXT("::"), true, Strings({ TEXT("x:y") }) },
		{ TEXT(" a b "), TEXT(" "), true, Strings({ TEXT("a"), TEXT("b") }) },
		{ TEXT(""), TEXT(","), false, Strings({}) },
		// Delimiters are matched case-sensitively.
		{ TEXT("aXbxc"), TEXT("x"), true, Strings({ TEXT("aXb"), TEXT("c") }) },
	};
	for (const FCase& Case : Cases)
	{
		// The old entry must be gone afterwards, which shows that parsing replaces the array's
		// content.
		TArray<FString> Out = Strings({ TEXT("stale") });
		const int32 Count = FString(Case.Source).ParseIntoArray(Out, Case.Delimiter, Case.bCullEmpty);
		EXPECT_EQ(Count, Case.Expected.Num()) << Case.Source;
		ExpectSameStrings(Out, Case.Expected, Case.Source);
	}

	TArray<FString> Words;
	// A run such as \r\n counts as one gap, and blanks at the ends give no empty words.
	FString(TEXT("  one\ttwo\r\nthree  ")).ParseIntoArrayWS(Words);
	ExpectSameStrings(Words, Strings({ TEXT("one"), TEXT("two"), TEXT("three") }), "whitespace");
	TArray<FString> Lines;
	// \r\n is one line break, not two. With false passed for culling, the empty line between the
	// two \n is kept.
	FString(TEXT("first\r\nsecond\n\nthird")).ParseIntoArrayLines(Lines, false);
	ExpectSameStrings(Lines, Strings({ TEXT("first"), TEXT("second"), TEXT(""), TEXT("third") }), "lines");
}

TEST(StringEdit, ReplaceCountsAndRespectsCase)
{
	struct FCase
	{
		const TCHAR* Source;
		const TCHAR* From;
		const TCHAR* To;
		ESearchCase::Type Case;
		const TCHAR* Expected;
		int32 Count;
	};
	// Matches do not overlap and the search goes on behind the last one: in aaa the first two
	// letters become b and the single a left over stays, giving ba. An empty search text matches
	// nothing.
	const FCase Cases[] = {
		{ TEXT("Wall wall WALL"), TEXT("wall"), TEXT("Floor"), ESearchCase::IgnoreCase, TEXT("Floor Floor Floor"), 3 },
		{ TEXT("Wall wall WALL"), TEXT("wall"), TEXT("Floor"), ESearchCase::CaseSensitive, TEXT("Wall Floor WALL"), 1 },
		{ TEXT("aaa"), TEXT("aa"), TEXT("b"), ESearchCase::CaseSensitive, TEXT("ba"), 1 },
		{ TEXT("a.b.c"), TEXT("."), TEXT(""), ESearchCase::CaseSensitive, TEXT("abc"), 2 },
		// The replacement contains the search text: no endless loop, no re-replacing.
		{ TEXT("ab"), TEXT("a"), TEXT("aa"), ESearchCase::CaseSensitive, TEXT("aab"), 1 },
		{ TEXT("none here"), TEXT("x"), TEXT("y"), ESearchCase::CaseSensitive, TEXT("none here"), 0 },
		{ TEXT("abc"), TEXT(""), TEXT("y"), ESearchCase::CaseSensitive, TEXT("abc"), 0 },
	};
	for (const FCase& Case : Cases)
	{
		FString Inline(Case.Source);
		EXPECT_EQ(Inline.ReplaceInline(Case.From, Case.To, Case.Case), Case.Count) << Case.Source;
		EXPECT_STREQ(*Inline, Case.Expected) << Case.Source;
		EXPECT_STREQ(*FString(Case.Source).Replace(Case.From, Case.To, Case.Case), Case.Expected) << Case.Source;
	}
}

TEST(StringEdit, AppendingFromItselfAndBuildingUp)
{
	FString S(TEXT("ab"));
	for (int32 Round = 0; Round < 10; ++Round)
	{
		// The argument points into the storage that growing reallocates.
		S.Append(*S, S.Len());
	}
	// Each round doubles the length, so ten rounds take 2 to 2048.
	ASSERT_EQ(S.Len(), 2 << 10);
	for (int32 Index = 0; Index < S.Len(); ++Index)
	{
		// Bytes read from storage that had been released or overwritten would break the ab
		// pattern.
		ASSERT_EQ(S[Index], Index % 2 == 0 ? 'a' : 'b');
	}
	// Assigns from a pointer into the string's own buffer, three characters before the end. Index
	// 2045 is odd and holds b, so the tail reads bab. The characters must be taken before the
	// buffer is reused.
	S = *S + S.Len() - 3;
	EXPECT_STREQ(*S, TEXT("bab"));

	FString Built;
	Built += TEXT("Wall");
	Built += '_';
	// Built now reads Wall_12, with the number appended as decimal text.
	Built.AppendInt(12);
	Built += FString(TEXT("/x"));
	EXPECT_STREQ(*(Built + TEXT("!")), TEXT("Wall_12/x!"));
	EXPECT_STREQ(*(TEXT(">") + Built), TEXT(">Wall_12/x"));
	Built.InsertAt(0, 'A');
	// An index equal to the length is valid and appends.
	Built.InsertAt(Built.Len(), FString(TEXT("Z")));
	EXPECT_STREQ(*Built, TEXT("AWall_12/xZ"));
	// Cuts the four characters of Wall that follow the inserted A.
	Built.RemoveAt(1, 4);
	EXPECT_STREQ(*Built, TEXT("A_12/xZ"));
	Built.RemoveAt(0, Built.Len());
	EXPECT_TRUE(Built.IsEmpty());
	// Once the text is gone the character array is empty as well and keeps no lone terminator.
	EXPECT_EQ(Built.GetCharArray().Num(), 0);
}

TEST(StringEdit, PathJoinAddsOneSlash)
{
	struct FCase
	{
		FString Actual;
		const TCHAR* Expected;
	};
	// A slash is inserted unless the left side is empty or already ends with one, so an empty left
	// side does not turn a relative path into an absolute one.
	const FCase Cases[] = {
		{ FString(TEXT("Content")) / TEXT("Walls"), TEXT("Content/Walls") },
		{ FString(TEXT("Content/")) / TEXT("Walls"), TEXT("Content/Walls") },
		{ FString(TEXT("")) / TEXT("Walls"), TEXT("Walls") },
		{ FString(TEXT("a")) / FString(TEXT("b")) / TEXT("c.ini"), TEXT("a/b/c.ini") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual, Case.Expected);
	}
	// The separator goes between items, not after the last.
	EXPECT_STREQ(*FString::Join(Strings({ TEXT("a"), TEXT("b"), TEXT("c") }), TEXT(", ")), TEXT("a, b, c"));
	EXPECT_STREQ(*FString::Join(Strings({}), TEXT(", ")), TEXT(""));
}

TEST(StringEdit, TrimAndCase)
{
	EXPECT_STREQ(*FString(TEXT(" \t x y \r\n")).TrimStartAndEnd(), TEXT("x y"));
	EXPECT_STREQ(*FString(TEXT("  x  ")).TrimStart(), TEXT("x  "));
	EXPECT_STREQ(*FString(TEXT("  x  ")).TrimEnd(), TEXT("  x"));
	EXPECT_STREQ(*FString(TEXT("   ")).TrimStartAndEnd(), TEXT(""));
	EXPECT_STREQ(*FString(TEXT("\"quoted\"")).TrimQuotes(), TEXT("quoted"));
	// Multi-byte characters pass through case mapping untouched.
	EXPECT_STREQ(*FString(TEXT("größe_1")).ToUpper(), TEXT("GRößE_1"));
	EXPECT_STREQ(*FString(TEXT("MiXeD")).ToLower(), TEXT("mixed"));
	EXPECT_STREQ(*FString(TEXT("abc")).Reverse(), TEXT("cba"));

	FString Path(TEXT("Game\\Walls\\Stone"));
	Path.ReplaceCharInline('\\', '/');
	EXPECT_STREQ(*Path, TEXT("Game/Walls/Stone"));
	// Case is ignored by default, so the lower-case s also replaces the capital S of Stone.
	Path.ReplaceCharInline('s', '_');
	EXPECT_STREQ(*Path, TEXT("Game/Wall_/_tone"));
	// With case respected, the leading capital G matches.
	Path.ReplaceCharInline('G', 'g', ESearchCase::CaseSensitive);
	EXPECT_STREQ(*Path, TEXT("game/Wall_/_tone"));
}

TEST(StringNumbers, ParsingAndNumericChecks)
{
	struct FNumericCase
	{
		const TCHAR* Text;
		// Covers the text as a whole: an optional sign, digits and at most one point. Exponents,
		// spaces and trailing letters make it false, although the parsers below still read a
		// number from such text.
		bool bNumeric;
		// The parser stops at the first character that cannot belong to an integer, so 1e3 gives 1
		// while the floating-point parser gives 1000.
		int32 Atoi;
		double Atof;
	};
	const FNumericCase Cases[] = {
		{ TEXT("42"), true, 42, 42.0 },
		{ TEXT("-42"), true, -42, -42.0 },
		{ TEXT("+7"), true, 7, 7.0 },
		{ TEXT("3.25"), true, 3, 3.25 },
		{ TEXT(".5"), true, 0, 0.5 },
		{ TEXT("1.2.3"), false, 1, 1.2 },
		{ TEXT("1e3"), false, 1, 1000.0 },
		{ TEXT(" 12"), false, 12, 12.0 },
		{ TEXT("12abc"), false, 12, 12.0 },
		{ TEXT("abc"), false, 0, 0.0 },
		{ TEXT(""), false, 0, 0.0 },
	};
	for (const FNumericCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Text).IsNumeric(), Case.bNumeric) << Case.Text;
		EXPECT_EQ(FCString::Atoi(Case.Text), Case.Atoi) << Case.Text;
		EXPECT_DOUBLE_EQ(FCString::Atod(Case.Text), Case.Atof) << Case.Text;
	}

	struct FBoolCase
	{
		const TCHAR* Text;
		bool bExpected;
	};
	// Besides the words, a non-zero number counts as true, and an unknown word counts as false.
	const FBoolCase Bools[] = {
		{ TEXT("True"), true }, { TEXT("yes"), true }, { TEXT("ON"), true }, { TEXT("1"), true }, { TEXT("7"), true },
		{ TEXT("False"), false }, { TEXT("no"), false }, { TEXT("off"), false }, { TEXT("0"), false }, { TEXT("maybe"), false },
	};
	for (const FBoolCase& Case : Bools)
	{
		EXPECT_EQ(FCString::ToBool(Case.Text), Case.bExpected) << Case.Text;
	}

	// The null argument means the caller does not want to know where parsing stopped.
	EXPECT_EQ(FCString::Strtoi(TEXT("ff"), nullptr, 16), 255);
	// The value does not fit in 32 bits, so it shows that the wide parser keeps the full range.
	EXPECT_EQ(FCString::Atoi64(TEXT("-9000000000")), -9000000000LL);
	int32 Parsed = 0;
	// Blanks around the number are accepted. Other trailing text and values outside the target
	// type's range are refused below.
	EXPECT_TRUE(LexTryParseString(Parsed, TEXT(" 123 ")));
	EXPECT_EQ(Parsed, 123);
	EXPECT_FALSE(LexTryParseString(Parsed, TEXT("123x")));
	EXPECT_FALSE(LexTryParseString(Parsed, TEXT("99999999999")));
	uint8 Small = 0;
	// 256 is one above the largest uint8 and -1 lies below its range; neither may wrap round and
	// be accepted.
	EXPECT_FALSE(LexTryParseString(Small, TEXT("256")));
	EXPECT_FALSE(LexTryParseString(Small, TEXT("-1")));
	float Value = 0.0f;
	EXPECT_TRUE(LexTryParseString(Value, TEXT("2.5")));
	EXPECT_FLOAT_EQ(Value, 2.5f);
	// This call reports no failure. Text that is not a number simply gives 0.
	LexFromString(Parsed, TEXT("oops"));
	EXPECT_EQ(Parsed, 0);
}

TEST(StringNumbers, ToStringConversions)
{
	struct FCase
	{
		FString Actual;
		const TCHAR* Expected;
	};
	// The second argument of SanitizeFloat is a minimum number of decimals, not a limit: with 0,
	// the value 2.0 becomes 2 but 2.5 stays 2.5. 1e-7 vanishes at six decimals, leaving 0.0, and
	// negative zero loses its sign. The smallest int32 has no positive counterpart in 32 bits, so
	// grouping its digits cannot simply negate it; it is written as a subtraction because
	// 2147483648 does not fit in an int.
	const FCase Cases[] = {
		{ FString::SanitizeFloat(1.0), TEXT("1.0") },
		{ FString::SanitizeFloat(0.25), TEXT("0.25") },
		{ FString::SanitizeFloat(-0.0), TEXT("0.0") },
		{ FString::SanitizeFloat(100.0), TEXT("100.0") },
		{ FString::SanitizeFloat(-2.5), TEXT("-2.5") },
		{ FString::SanitizeFloat(2.0, 0), TEXT("2") },
		{ FString::SanitizeFloat(2.5, 0), TEXT("2.5") },
		{ FString::SanitizeFloat(2.0, 3), TEXT("2.000") },
		{ FString::SanitizeFloat(1e-7), TEXT("0.0") },
		{ FString::FromInt(-15), TEXT("-15") },
		{ FString::FormatAsNumber(1234567), TEXT("1,234,567") },
		{ FString::FormatAsNumber(-1000), TEXT("-1,000") },
		{ FString::FormatAsNumber(999), TEXT("999") },
		{ FString::FormatAsNumber(-2147483647 - 1), TEXT("-2,147,483,648") },
		{ LexToString(int32(7)), TEXT("7") },
		{ LexToString(int64(-9000000000LL)), TEXT("-9000000000") },
		{ LexToString(uint64(18446744073709551615ULL)), TEXT("18446744073709551615") },
		{ LexToString(1.5f), TEXT("1.500000") },
		{ LexToSanitizedString(1.5f), TEXT("1.5") },
		{ LexToString(true), TEXT("true") },
		{ LexToString(false), TEXT("false") },
		{ BytesToHex(reinterpret_cast<const uint8*>("\x01\xAB"), 2), TEXT("01AB") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual, Case.Expected);
	}
}

TEST(StringHash, LegacyCaseInsensitiveCrcOverUtf16Units)
{
	// Golden values from an independent script, run once: the legacy table (polynomial
	// 0x04C11DB7, most significant bit first), each UTF-16 unit's low byte then its high byte.
	//   python3 -c "T=[(lambda c:[c:=((c<<1)^0x04C11DB7)&0xFFFFFFFF if c&0x80000000 else (c<<1)&0xFFFFFFFF for _ in range(8)][-1])(i<<24) for i in range(256)]
	//   def h(s):
	//    H=0;b=s.encode('utf-16-le')
	//    for C in [b[i]|(b[i+1]<<8) for i in range(0,len(b),2)]:
	//     C=C-32 if 97<=C<=122 else C
	//     for x in (C&0xFF,C>>8): H=((H>>8)&0xFFFFFF)^T[(H^x)&0xFF]
	//    return H
	//   print([hex(h(s)) for s in ['Instances_Wall','A','Größe','東']])"
	struct FCase
	{
		const TCHAR* Text;
		uint32 Expected;
	};
	// The three spellings of Instances_Wall are equal under ==, so they must share a hash, or a
	// map lookup with different case would miss. Empty text never enters the hashing loop and
	// keeps the starting value 0.
	const FCase Cases[] = {
		{ TEXT("Instances_Wall"), 0x8cd13673u },
		{ TEXT("INSTANCES_WALL"), 0x8cd13673u },
		{ TEXT("instances_wall"), 0x8cd13673u },
		{ TEXT("A"), 0x5dbad7f4u },
		{ TEXT(""), 0u },
		// Non-ASCII: hashing the UTF-8 bytes instead of the UTF-16 units gives other values.
		{ TEXT("Größe"), 0x5701ab8fu },
		{ TEXT("東"), 0xca914895u },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(GetTypeHash(FString(Case.Text)), Case.Expected) << Case.Text;
	}
}

TEST(StringConversion, Utf16RoundTripAndLengths)
{
	struct FCase
	{
		const TCHAR* Text;
		// UTF-8 length. Größe has five letters, but ö and ß take two bytes each, so it is 7 while
		// Units holds five entries.
		int32 Bytes;
		TArray<UTF16CHAR> Units;
	};
	const FCase Cases[] = {
		{ TEXT("Wall"), 4, { u'W', u'a', u'l', u'l' } },
		{ TEXT("Größe"), 7, { u'G', u'r', 0x00F6, 0x00DF, u'e' } },
		{ TEXT("東"), 3, { 0x6771 } },
		// Outside the basic plane: a surrogate pair.
		{ TEXT("\xF0\x9F\x98\x80!"), 5, { 0xD83D, 0xDE00, u'!' } },
	};
	for (const FCase& Case : Cases)
	{
		const FString Source(Case.Text);
		EXPECT_EQ(Source.Len(), Case.Bytes) << Case.Text;
		// The count must match the units produced by the conversion below; the symbol outside the
		// basic plane adds two.
		EXPECT_EQ(Source.NumUTF16(), Case.Units.Num()) << Case.Text;
		const TArray<UTF16CHAR> Units = StringConv::Utf8ToUtf16(Source);
		EXPECT_TRUE(Units == Case.Units) << Case.Text;
		// Converts back and compares with the source text, so a loss in either direction shows up.
		EXPECT_STREQ(*StringConv::Utf16ToUtf8(Units), Case.Text);
	}

	// Malformed input decodes to one replacement character per offending byte.
	const TArray<UTF16CHAR> Broken = StringConv::Utf8ToUtf16(FString(TEXT("a\xC3" "b\x80")));
	// The lead byte 0xC3 is followed by b, which cannot continue it, so the lead byte alone is
	// replaced and b is kept. The final 0x80 has no lead byte and is replaced too.
	const TArray<UTF16CHAR> Expected = { u'a', 0xFFFD, u'b', 0xFFFD };
	EXPECT_TRUE(Broken == Expected);
}

TEST(StringStorage, ManyShortStringsSurviveArrayGrowthAndShuffles)
{
	// TArray relocates its elements with memcpy; an FString that pointed into itself would break here
	// (and the sanitizers would see it).
	TArray<FString> Items;
	constexpr int32 Count = 5000;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Items.Add(FString::Printf(TEXT("S%d"), Index));
	}
	for (int32 Index = 0; Index < 100; ++Index)
	{
		// Inserting at the front shifts the existing strings each time, and Front99 ends up first.
		Items.Insert(FString::Printf(TEXT("Front%d"), Index), 0);
	}
	Items.RemoveAt(0, 50);
	// The previous line dropped Front99 to Front50. This one drops ten more, Front49 to Front40,
	// and fills the gap from the end of the array, so 40 front items and the 5000 plain ones
	// remain.
	Items.RemoveAtSwap(0, 10);
	ASSERT_EQ(Items.Num(), Count + 40);
	int32 Fronts = 0;
	int32 Plain = 0;
	// Order is broken by the swap, so items are told apart by their text and not by position.
	for (FString& Item : Items)
	{
		// Appending writes to each string's own storage, which exposes a buffer that was shared or
		// lost in a move.
		Item += TEXT("!");
		if (Item.StartsWith(TEXT("Front"), ESearchCase::CaseSensitive))
		{
			++Fronts;
		}
		else
		{
			++Plain;
			// Skips the S; parsing stops at the exclamation mark. The name is then rebuilt from
			// the number and must match exactly.
			const int32 Number = FCString::Atoi(*Item + 1);
			EXPECT_STREQ(*Item, *FString::Printf(TEXT("S%d!"), Number));
		}
	}
	EXPECT_EQ(Fronts, 40);
	EXPECT_EQ(Plain, Count);

	TArray<FString> Copy = Items;
	// The copy has to own its text, because the source strings are destroyed before it is sorted
	// and read.
	Items.Empty();
	Copy.Sort();
	EXPECT_STREQ(*Copy[0], TEXT("Front0!"));
	// The order is by text, not by number: S999! beats S4999! because 9 is greater than 4 at the
	// second character.
	EXPECT_STREQ(*Copy.Last(), TEXT("S999!"));
}

TEST(StringFormat, OrderedAndNamedPlaceholders)
{
	const FStringFormatOrderedArguments Ordered = { FStringFormatArg(3), FStringFormatArg(TEXT("walls")), FStringFormatArg(FString(TEXT("Stone"))), FStringFormatArg(uint64(18446744073709551615ULL)) };
	struct FCase
	{
		const TCHAR* Pattern;
		const TCHAR* Expected;
	};
	// Arguments can be used out of order and more than once. Index 4 is one past the last of the
	// four arguments, so {4} is left alone. A backtick before a brace makes it plain text, so
	// `{0`} prints as {0}.
	const FCase Cases[] = {
		{ TEXT("{0} {2} {1}"), TEXT("3 Stone walls") },
		{ TEXT("{1}{1}"), TEXT("wallswalls") },
		{ TEXT("{3}"), TEXT("18446744073709551615") },
		// Unknown or malformed placeholders stay as written.
		{ TEXT("{4} {x} {-1} {0"), TEXT("{4} {x} {-1} {0") },
		{ TEXT("`{0`} = {0}"), TEXT("{0} = 3") },
		{ TEXT(""), TEXT("") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*FString::Format(Case.Pattern, Ordered), Case.Expected) << Case.Pattern;
	}

	FStringFormatNamedArguments Named;
	Named.Add(FString(TEXT("Piece")), FStringFormatArg(TEXT("Wall")));
	Named.Add(FString(TEXT("Health")), FStringFormatArg(0.5));
	// A floating-point argument is written with six decimals, and an unknown name keeps its
	// braces.
	EXPECT_STREQ(*FString::Format(TEXT("{Piece}: {Health} {Missing}"), Named), TEXT("Wall: 0.500000 {Missing}"));
}

TEST(StringCString, BoundedCopiesAlwaysTerminate)
{
	// Room for five characters and the terminator. The calls below pass no size, so the limit has
	// to come from the array type.
	TCHAR Buffer[6];
	FCString::Strcpy(Buffer, TEXT("Foundation"));
	EXPECT_STREQ(Buffer, TEXT("Found"));
	FCString::Strcpy(Buffer, TEXT("ab"));
	// Two characters are in use, so three more fit and the rest is dropped.
	FCString::Strcat(Buffer, TEXT("cdefgh"));
	EXPECT_STREQ(Buffer, TEXT("abcde"));
	// Returns a pointer into the searched text at the match, so the rest of the text follows it.
	EXPECT_STREQ(FCString::Stristr(TEXT("Stone WALL piece"), TEXT("wall")), TEXT("WALL piece"));
	EXPECT_EQ(FCString::Strstr(TEXT("Stone WALL piece"), TEXT("wall")), nullptr);
	// With quoted parts skipped, the match inside the quotes does not count.
	const TCHAR* const Quoted = TEXT("\"wall\" Wall");
	// The quoted part takes indices 0 to 5 and a space follows, so the next Wall begins at 7.
	// Without skipping, the match is at 1, right behind the opening quote.
	EXPECT_EQ(FCString::Strifind(Quoted, TEXT("wall"), true), Quoted + 7);
	EXPECT_EQ(FCString::Strifind(Quoted, TEXT("wall"), false), Quoted + 1);
	EXPECT_EQ(FCString::Strlen(FCString::Spc(5)), 5);
}

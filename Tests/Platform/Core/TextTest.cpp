/*
 * Checks how FText values are created, compared, turned into numbers and filled into patterns,
 * always through the string they finally display. The tests build texts from literals or the
 * localization macros, run them through AsNumber or Format, and compare the result with English
 * output such as grouped thousands. Most formatting tests are tables of cases walked by one loop,
 * so a new case is usually just a new row. The expected strings depend on English number and
 * plural rules, so they hold only while the active culture follows those.
 */
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"

#include <gtest/gtest.h>

#include <cstdint>

// LOCTEXT takes its namespace from this macro, so it must be defined before the first use below.
// The first test checks that exactly this string arrives in the text.
#define LOCTEXT_NAMESPACE "CoreTextTests"

TEST(Text, LocalizedTextsCarryNamespaceKeyAndSource)
{
	const FText TooFar = NSLOCTEXT("Tavrin", "TooFar", "Too far away");
	// These are ASSERTs because the lines below read the values: going on with an unset namespace
	// or key would call GetValue on nothing.
	ASSERT_TRUE(FTextInspector::GetNamespace(TooFar).IsSet());
	ASSERT_TRUE(FTextInspector::GetKey(TooFar).IsSet());
	EXPECT_STREQ(*FTextInspector::GetNamespace(TooFar).GetValue(), TEXT("Tavrin"));
	EXPECT_STREQ(*FTextInspector::GetKey(TooFar).GetValue(), TEXT("TooFar"));
	ASSERT_NE(FTextInspector::GetSourceString(TooFar), nullptr);
	// GetSourceString returns a pointer to a string, so the first star reaches the FString and the
	// second its characters.
	EXPECT_STREQ(**FTextInspector::GetSourceString(TooFar), TEXT("Too far away"));
	EXPECT_STREQ(*TooFar.ToString(), TEXT("Too far away"));
	EXPECT_TRUE(TooFar.ShouldGatherForLocalization());

	const FText Local = LOCTEXT("Blocked", "Placement blocked");
	EXPECT_STREQ(*FTextInspector::GetNamespace(Local).GetValue(), TEXT("CoreTextTests"));
	EXPECT_STREQ(*FTextInspector::GetKey(Local).GetValue(), TEXT("Blocked"));
	EXPECT_STREQ(*Local.ToString(), TEXT("Placement blocked"));

	// An invariant text has no key and is not offered for translation, although it still displays
	// normally.
	const FText Invariant = INVTEXT("42");
	EXPECT_TRUE(Invariant.IsCultureInvariant());
	EXPECT_FALSE(FTextInspector::GetKey(Invariant).IsSet());
	EXPECT_FALSE(Invariant.ShouldGatherForLocalization());
}

TEST(Text, EmptyFromStringAndIdentity)
{
	EXPECT_TRUE(FText().IsEmpty());
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	// Two separately obtained empty texts count as identical, unlike the separately built
	// non-empty ones below.
	EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
	EXPECT_TRUE(FText::FromString(FString(TEXT(" \t"))).IsEmptyOrWhitespace());
	EXPECT_FALSE(FText::FromString(FString(TEXT(" x"))).IsEmptyOrWhitespace());

	// A and B show the same words but were created separately. EqualTo compares what is displayed,
	// while plain IdenticalTo asks whether both are the same text, which holds for a copy but not
	// for B. LexicalCompareInvariants lets texts like these match by content.
	const FText A = FText::FromString(FString(TEXT("Stone Wall")));
	const FText B = FText::FromString(FString(TEXT("Stone Wall")));
	const FText Copy = A;
	EXPECT_FALSE(FTextInspector::GetNamespace(A).IsSet());
	EXPECT_FALSE(FTextInspector::GetKey(A).IsSet());
	EXPECT_TRUE(A.EqualTo(B));
	EXPECT_FALSE(A.IdenticalTo(B));
	EXPECT_TRUE(A.IdenticalTo(B, ETextIdenticalModeFlags::LexicalCompareInvariants));
	EXPECT_TRUE(A.IdenticalTo(Copy));
	EXPECT_FALSE(A.EqualTo(FText::FromString(FString(TEXT("stone wall")))));
	EXPECT_TRUE(A.EqualToCaseIgnored(FText::FromString(FString(TEXT("stone wall")))));
	EXPECT_STREQ(*FText::FromName(FName(TEXT("CoreTextPiece_3"))).ToString(), TEXT("CoreTextPiece_3"));

	// Even the same namespace, key and source do not make two separately created texts identical
	// by default. DeepCompare accepts them, but still tells texts apart by key when the displayed
	// words are equal.
	const FText L1 = NSLOCTEXT("Tavrin", "Same", "Same");
	const FText L2 = NSLOCTEXT("Tavrin", "Same", "Same");
	EXPECT_FALSE(L1.IdenticalTo(L2));
	EXPECT_TRUE(L1.IdenticalTo(L2, ETextIdenticalModeFlags::DeepCompare));
	EXPECT_FALSE(L1.IdenticalTo(NSLOCTEXT("Tavrin", "Other", "Same"), ETextIdenticalModeFlags::DeepCompare));

	// A moved-from text is still a valid (empty) text.
	FText Moved = FText::FromString(FString(TEXT("x")));
	FText Target = MoveTemp(Moved);
	EXPECT_STREQ(*Target.ToString(), TEXT("x"));
}

TEST(TextNumbers, AsNumberWithEnglishGrouping)
{
	struct FCase
	{
		FText Actual;
		const TCHAR* Expected;
	};
	// AsNumber takes its options by pointer, so each set is a named variable that the table can
	// point to.
	FNumberFormattingOptions TwoFractional;
	TwoFractional.MinimumFractionalDigits = 2;
	TwoFractional.MaximumFractionalDigits = 2;
	const FNumberFormattingOptions ThreeIntegral = FNumberFormattingOptions().SetMinimumIntegralDigits(3);
	const FNumberFormattingOptions NoFraction = FNumberFormattingOptions().SetMaximumFractionalDigits(0);
	// Rounds ties away from zero, so 2.5 gives 3 and -2.5 gives -3. NoFraction above keeps the
	// default of ties to even, which gives 2 for 2.5 and 4 for 3.5.
	const FNumberFormattingOptions HalfUp = FNumberFormattingOptions().SetMaximumFractionalDigits(0).SetRoundingMode(ERoundingMode::HalfFromZero);
	const FNumberFormattingOptions Signed = FNumberFormattingOptions().SetAlwaysSign(true);
	const FNumberFormattingOptions TwoIntegralMax = FNumberFormattingOptions().SetMaximumIntegralDigits(2);
	// By default at most three fractional digits are shown and trailing zeros are dropped.
	// Rounding comes before grouping, so 999.9996 turns into 1,000, and a value that rounds to
	// zero loses its minus sign. A maximum of two integral digits keeps the low ones: 1234 prints
	// as 34. The smallest int64 is written as a subtraction because its magnitude does not fit a
	// signed literal.
	const FCase Cases[] = {
		{ FText::AsNumber(0), TEXT("0") },
		{ FText::AsNumber(999), TEXT("999") },
		{ FText::AsNumber(1000), TEXT("1,000") },
		{ FText::AsNumber(1234567), TEXT("1,234,567") },
		{ FText::AsNumber(-1234), TEXT("-1,234") },
		{ FText::AsNumber(-999), TEXT("-999") },
		{ FText::AsNumber(INT32_MIN), TEXT("-2,147,483,648") },
		{ FText::AsNumber(uint32(4000000000u)), TEXT("4,000,000,000") },
		{ FText::AsNumber(int64(-9223372036854775807LL - 1)), TEXT("-9,223,372,036,854,775,808") },
		{ FText::AsNumber(1234.5), TEXT("1,234.5") },
		{ FText::AsNumber(1234.5f), TEXT("1,234.5") },
		{ FText::AsNumber(0.1f), TEXT("0.1") },
		{ FText::AsNumber(1.0), TEXT("1") },
		{ FText::AsNumber(-0.25), TEXT("-0.25") },
		{ FText::AsNumber(3.14159), TEXT("3.142") },
		{ FText::AsNumber(999.9996), TEXT("1,000") },
		// Exact binary ties at the third digit round to even.
		{ FText::AsNumber(0.0625), TEXT("0.062") },
		{ FText::AsNumber(0.1875), TEXT("0.188") },
		{ FText::AsNumber(-0.0001), TEXT("0") },
		{ FText::AsNumber(1234567, &FNumberFormattingOptions::DefaultNoGrouping()), TEXT("1234567") },
		{ FText::AsNumber(5, &TwoFractional), TEXT("5.00") },
		{ FText::AsNumber(2.5, &TwoFractional), TEXT("2.50") },
		{ FText::AsNumber(7, &ThreeIntegral), TEXT("007") },
		{ FText::AsNumber(2.5, &NoFraction), TEXT("2") },
		{ FText::AsNumber(3.5, &NoFraction), TEXT("4") },
		{ FText::AsNumber(2.5, &HalfUp), TEXT("3") },
		{ FText::AsNumber(-2.5, &HalfUp), TEXT("-3") },
		{ FText::AsNumber(12, &Signed), TEXT("+12") },
		{ FText::AsNumber(-12, &Signed), TEXT("-12") },
		{ FText::AsNumber(1234, &TwoIntegralMax), TEXT("34") },
		{ FText::AsPercent(0.25), TEXT("25%") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual.ToString(), Case.Expected);
	}
}

TEST(TextFormat, OrderedArguments)
{
	struct FCase
	{
		FText Actual;
		const TCHAR* Expected;
	};
	const FText Wall = NSLOCTEXT("Tavrin", "Wall", "Wall");
	// Placeholders pick arguments by index, so they may be swapped, repeated or left unused.
	// Numeric arguments are formatted as AsNumber would do it, which is why 12345 appears as
	// 12,345 and 1234.5678 as 1,234.568. Spaces inside the braces are ignored.
	const FCase Cases[] = {
		{ FText::Format(LOCTEXT("OfTotal", "{0} of {1}"), 3, 10), TEXT("3 of 10") },
		{ FText::Format(LOCTEXT("Swapped", "{1} before {0}"), 1, 2), TEXT("2 before 1") },
		{ FText::Format(LOCTEXT("Twice", "{0}-{0}"), Wall), TEXT("Wall-Wall") },
		{ FText::Format(LOCTEXT("Big", "Cost: {0}"), 12345), TEXT("Cost: 12,345") },
		{ FText::Format(LOCTEXT("Float", "{0}m"), 2.5f), TEXT("2.5m") },
		{ FText::Format(LOCTEXT("Double", "{0}"), 1234.5678), TEXT("1,234.568") },
		{ FText::Format(LOCTEXT("Mixed", "{0} {1} {2}"), Wall, int64(-5000), uint32(7)), TEXT("Wall -5,000 7") },
		// Missing arguments are written back as their placeholder.
		{ FText::Format(LOCTEXT("Missing", "{0} and {2}"), 1), TEXT("1 and {2}") },
		// A backtick escapes braces and itself.
		{ FText::Format(LOCTEXT("Escaped", "`{0`} is {0}, `` stays"), 5), TEXT("{0} is 5, ` stays") },
		{ FText::Format(LOCTEXT("Plain", "no arguments"), 5), TEXT("no arguments") },
		{ FText::Format(LOCTEXT("Spaced", "{ 0 }!"), 5), TEXT("5!") },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_STREQ(*Case.Actual.ToString(), Case.Expected);
	}

	// The position in the array is the placeholder number, so the order of the Add calls matters.
	FFormatOrderedArguments Arguments;
	Arguments.Add(FText::FromString(FString(TEXT("Stone"))));
	Arguments.Add(FFormatArgumentValue(4));
	EXPECT_STREQ(*FText::Format(LOCTEXT("Array", "{0} x{1}"), Arguments).ToString(), TEXT("Stone x4"));
	EXPECT_STREQ(*FText::FormatOrdered(LOCTEXT("Variadic", "{0}{1}{2}"), 1, 2, 3).ToString(), TEXT("123"));
}

TEST(TextFormat, PluralAndOrdinalForms)
{
	struct FCase
	{
		const TCHAR* Pattern;
		FFormatArgumentValue Value;
		const TCHAR* Expected;
	};
	// The first {0} prints the number. The second is consumed by the modifier, which prints only
	// the chosen branch.
	const TCHAR* const Minutes = TEXT("{0} {0}|plural(one=minute,other=minutes)");
	// Spaces around branch names and values are trimmed, so the result is "apple" without padding.
	const TCHAR* const Spaced = TEXT("{0}|plural( one = apple , other = apples )");
	// Quotes let a branch contain commas and parentheses, which would otherwise end the branch or
	// the modifier.
	const TCHAR* const Quoted = TEXT("{0}|plural(one=\"exactly one, really\",other=\"many (or none)\")");
	// The chosen branch is itself a pattern, so {0} inside it is filled in, with grouping: 2500
	// gives "2,500 walls".
	const TCHAR* const Nested = TEXT("{0}|plural(one=one wall,other={0} walls)");
	const TCHAR* const Ordinal = TEXT("{0}{0}|ordinal(one=st,two=nd,few=rd,other=th)");
	// English has no zero category of its own, but an explicit zero branch wins for 0. Without
	// one, as in Minutes, 0 falls to other.
	const TCHAR* const Zero = TEXT("{0}|plural(zero=nothing,one=one,other=some)");
	// Only a value equal to 1 takes the one branch, whether it comes as 1 or 1.0; 1.5 and -1 take
	// other. Ordinals look at the last two digits first: 111 ends in 11 and gets th, while 101
	// ends in 01 and gets st.
	const FCase Cases[] = {
		{ Minutes, 0, TEXT("0 minutes") },
		{ Minutes, 1, TEXT("1 minute") },
		{ Minutes, 2, TEXT("2 minutes") },
		{ Minutes, 1.5f, TEXT("1.5 minutes") },
		{ Minutes, 1.0, TEXT("1 minute") },
		{ Minutes, -1, TEXT("-1 minutes") },
		{ Minutes, 1000, TEXT("1,000 minutes") },
		{ Spaced, 1, TEXT("apple") },
		{ Spaced, 3, TEXT("apples") },
		{ Quoted, 1, TEXT("exactly one, really") },
		{ Quoted, 0, TEXT("many (or none)") },
		{ Nested, 1, TEXT("one wall") },
		{ Nested, 2500, TEXT("2,500 walls") },
		{ Zero, 0, TEXT("nothing") },
		{ Zero, 1, TEXT("one") },
		{ Ordinal, 1, TEXT("1st") },
		{ Ordinal, 2, TEXT("2nd") },
		{ Ordinal, 3, TEXT("3rd") },
		{ Ordinal, 4, TEXT("4th") },
		{ Ordinal, 11, TEXT("11th") },
		{ Ordinal, 12, TEXT("12th") },
		{ Ordinal, 13, TEXT("13th") },
		{ Ordinal, 21, TEXT("21st") },
		{ Ordinal, 22, TEXT("22nd") },
		{ Ordinal, 101, TEXT("101st") },
		{ Ordinal, 111, TEXT("111th") },
	};
	for (const FCase& Case : Cases)
	{
		const FTextFormat Format = FTextFormat::FromString(FString(Case.Pattern));
		// The validation error is streamed so that a rejected pattern shows its reason in the test
		// output.
		EXPECT_TRUE(Format.IsValid()) << Case.Pattern << ": " << *Format.GetValidationError();
		EXPECT_STREQ(*FText::Format(Format, Case.Value).ToString(), Case.Expected) << Case.Pattern;
	}

	// The branches have no names and are chosen by position: feminine takes the second and neuter
	// the third.
	const FTextFormat Gendered = FTextFormat::FromString(FString(TEXT("{0}|gender(his,her,its) hammer")));
	EXPECT_STREQ(*FText::Format(Gendered, ETextGender::Feminine).ToString(), TEXT("her hammer"));
	EXPECT_STREQ(*FText::Format(Gendered, ETextGender::Neuter).ToString(), TEXT("its hammer"));
}

TEST(TextFormat, NamedArgumentsAndHistory)
{
	FFormatNamedArguments Arguments;
	Arguments.Add(FString(TEXT("Count")), 3);
	Arguments.Add(FString(TEXT("Item")), NSLOCTEXT("Tavrin", "Plank", "Plank"));
	// Count is used twice, once printed and once to choose the suffix. The one branch is empty, so
	// a single item gets no ending, while 3 adds an s to Plank.
	const FText Pattern = LOCTEXT("Need", "Need {Count} {Item}{Count}|plural(one=,other=s)");
	const FText Result = FText::Format(Pattern, Arguments);
	EXPECT_STREQ(*Result.ToString(), TEXT("Need 3 Planks"));

	// A formatted text has no key of its own but remembers its pattern and arguments.
	EXPECT_FALSE(FTextInspector::GetKey(Result).IsSet());
	// For a formatted text the source string is the finished sentence and not the pattern, which
	// is available only through GetFormatHistory.
	EXPECT_STREQ(**FTextInspector::GetSourceString(Result), TEXT("Need 3 Planks"));
	FTextFormat Source;
	FFormatNamedArguments Remembered;
	ASSERT_TRUE(Result.GetFormatHistory(Source, Remembered));
	// IdenticalTo without flags is the strict comparison, so the history has to hold the pattern
	// text itself and not a rebuilt look-alike.
	EXPECT_TRUE(Source.GetSourceText().IdenticalTo(Pattern));
	ASSERT_NE(Remembered.Find(FString(TEXT("Count"))), nullptr);
	EXPECT_EQ(Remembered.Find(FString(TEXT("Count")))->GetIntValue(), 3);
	// A text that was not produced by Format has no history, and the call reports that by
	// returning false.
	EXPECT_FALSE(FText::FromString(FString(TEXT("x"))).GetFormatHistory(Source, Remembered));

	const FText Ordered = FText::Format(LOCTEXT("One", "{0}"), 9);
	ASSERT_TRUE(Ordered.GetFormatHistory(Source, Remembered));
	// Ordered arguments come back in the same named map, with their index as the name, so the
	// first one is found under "0".
	ASSERT_NE(Remembered.Find(FString(TEXT("0"))), nullptr);

	TArray<FString> Names;
	// Each name is listed once, in order of first appearance, even though the pattern uses Count
	// twice.
	FTextFormat(Pattern).GetFormatArgumentNames(Names);
	ASSERT_EQ(Names.Num(), 2);
	EXPECT_STREQ(*Names[0], TEXT("Count"));
	EXPECT_STREQ(*Names[1], TEXT("Item"));
}

TEST(TextFormat, InvalidPatternsAreReportedAndWrittenLiterally)
{
	struct FCase
	{
		const TCHAR* Pattern;
		const TCHAR* Expected;
	};
	// A broken pattern still formats: the part that cannot be parsed is written as it stands. In
	// the last row only the modifier is unclosed, so {0} is still replaced by 1 and the rest stays
	// literal.
	const FCase Cases[] = {
		{ TEXT("{0"), TEXT("{0") },
		{ TEXT("a}b"), TEXT("a}b") },
		{ TEXT("{}"), TEXT("{}") },
		{ TEXT("{0}|plural(one=x"), TEXT("1|plural(one=x") },
	};
	for (const FCase& Case : Cases)
	{
		const FTextFormat Format = FTextFormat::FromString(FString(Case.Pattern));
		EXPECT_FALSE(Format.IsValid()) << Case.Pattern;
		EXPECT_STREQ(*FText::Format(Format, 1).ToString(), Case.Expected) << Case.Pattern;
	}
	// An unknown modifier is not an error. The pattern stays valid, the argument is filled in and
	// the modifier text is printed unchanged.
	EXPECT_TRUE(FTextFormat::FromString(FString(TEXT("{0}|unknown(x)"))).IsValid());
	EXPECT_STREQ(*FText::Format(FTextFormat::FromString(FString(TEXT("{0}|unknown(x)"))), 1).ToString(), TEXT("1|unknown(x)"));
}

TEST(Text, ManyTextsSurviveArrayGrowth)
{
	// Adding 3000 elements to an array with no reserved space forces it to reallocate repeatedly,
	// so the texts must survive being moved in memory.
	TArray<FText> Texts;
	for (int32 Index = 0; Index < 3000; ++Index)
	{
		Texts.Add(FText::AsNumber(Index * 1000));
	}
	// Removing the first 1000 leaves 2000 texts, starting with the one for index 1000. The insert
	// then shifts them by one, so 1,000,000 sits at position 1 and the count is 2001.
	Texts.RemoveAt(0, 1000);
	Texts.Insert(NSLOCTEXT("Tavrin", "Head", "Head"), 0);
	ASSERT_EQ(Texts.Num(), 2001);
	EXPECT_STREQ(*Texts[0].ToString(), TEXT("Head"));
	EXPECT_STREQ(*Texts[1].ToString(), TEXT("1,000,000"));
	// The last element comes from index 2999 and must be unaffected by the changes at the front.
	EXPECT_STREQ(*Texts.Last().ToString(), TEXT("2,999,000"));
}

#undef LOCTEXT_NAMESPACE

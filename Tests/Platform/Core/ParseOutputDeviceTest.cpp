/*
 * Checks how settings, switches, tokens and lines are read out of text, and how output devices
 * join, record or drop messages. The lookups return whether something was found and hand the value
 * back through an argument. Token and Line also move the caller's pointer forward, so each call
 * continues where the last one stopped.
 */
#include "Misc/OutputDevice.h"
#include "Misc/Parse.h"

#include <gtest/gtest.h>

TEST(Parse, ValueReadsSettingsOutOfAString)
{
	const TCHAR* const Line = TEXT("Mode=Build Count=12 Ratio=0.75 Label=\"Stone Wall\" List=(a,b) MaxCount=99");
	struct FCase
	{
		const TCHAR* Match;
		bool bStopOnSeparator;
		bool bFound;
		const TCHAR* Expected;
	};
	// Matching ignores case, and quotes keep the space inside a value. With the separator flag
	// set, "(a,b)" is cut at the comma and gives "a"; without it, reading runs on to the space.
	const FCase Cases[] = {
		{ TEXT("mode="), true, true, TEXT("Build") },
		{ TEXT("Label="), true, true, TEXT("Stone Wall") },
		{ TEXT("List=("), true, true, TEXT("a") },
		{ TEXT("List="), false, true, TEXT("(a,b)") },
		// "Count=" must not be found inside "MaxCount=".
		{ TEXT("Count="), true, true, TEXT("12") },
		{ TEXT("Absent="), true, false, TEXT("unchanged") },
	};
	for (const FCase& Case : Cases)
	{
		// The starting text is a marker: a failed lookup must leave it as it was.
		FString Value(TEXT("unchanged"));
		EXPECT_EQ(FParse::Value(Line, Case.Match, Value, Case.bStopOnSeparator), Case.bFound) << Case.Match;
		EXPECT_STREQ(*Value, Case.Expected) << Case.Match;
	}

	int32 Count = 0;
	// MaxCount comes first here, so a search that took the first textual match would read 99.
	ASSERT_TRUE(FParse::Value(TEXT("MaxCount=99 Count=12"), TEXT("Count="), Count));
	EXPECT_EQ(Count, 12);
	float Ratio = 0.0f;
	ASSERT_TRUE(FParse::Value(Line, TEXT("Ratio="), Ratio));
	EXPECT_FLOAT_EQ(Ratio, 0.75f);
	// A number that is not there is not read; a written zero is.
	struct FNumberCase
	{
		const TCHAR* Stream;
		bool bFound;
		int32 Value;
	};
	// Text inside quotes is not searched: in the last case the 5 belongs to the label, and the
	// real setting is 6.
	const FNumberCase Numbers[] = {
		{ TEXT("Count=0"), true, 0 },
		{ TEXT("Count=-3"), true, -3 },
		{ TEXT("Count=abc"), false, 0 },
		{ TEXT("Count="), false, 0 },
		{ TEXT("Label=\"Count=5\" Count=6"), true, 6 },
	};
	for (const FNumberCase& Case : Numbers)
	{
		int32 Value = -1;
		EXPECT_EQ(FParse::Value(Case.Stream, TEXT("Count="), Value), Case.bFound) << Case.Stream;
		// The value is compared only after a successful read, so the test does not fix what a
		// failed one leaves behind.
		if (Case.bFound)
		{
			EXPECT_EQ(Value, Case.Value) << Case.Stream;
		}
	}
	FName Mode;
	ASSERT_TRUE(FParse::Value(Line, TEXT("Mode="), Mode));
	// Names compare without regard to case, so "Build" from the text equals "build".
	EXPECT_EQ(Mode, FName(TEXT("build")));
}

TEST(Parse, BoolParamAndTokens)
{
	struct FCase
	{
		const TCHAR* Stream;
		bool bFound;
		bool bValue;
	};
	// A word that is no known boolean counts as not found, just like a missing key.
	const FCase Cases[] = {
		{ TEXT("Enabled=True"), true, true },
		{ TEXT("Enabled=off"), true, false },
		{ TEXT("Enabled=1"), true, true },
		{ TEXT("Enabled=banana"), false, false },
		{ TEXT("Other=1"), false, false },
	};
	for (const FCase& Case : Cases)
	{
		bool bValue = false;
		EXPECT_EQ(FParse::Bool(Case.Stream, TEXT("Enabled="), bValue), Case.bFound) << Case.Stream;
		EXPECT_EQ(bValue, Case.bValue) << Case.Stream;
	}

	// A switch needs its dash and must match as a whole word, though case does not matter.
	EXPECT_TRUE(FParse::Param(TEXT("Game -NoSound -log"), TEXT("nosound")));
	EXPECT_FALSE(FParse::Param(TEXT("Game -NoSoundX"), TEXT("NoSound")));
	EXPECT_FALSE(FParse::Param(TEXT("Game NoSound"), TEXT("NoSound")));

	// Token moves Cursor past each word, so the order of these calls matters. Leading spaces are
	// skipped and quotes are removed.
	const TCHAR* Cursor = TEXT("  first \"second token\" third");
	EXPECT_STREQ(*FParse::Token(Cursor, false), TEXT("first"));
	EXPECT_STREQ(*FParse::Token(Cursor, false), TEXT("second token"));
	EXPECT_STREQ(*FParse::Token(Cursor, false), TEXT("third"));
	FString Rest;
	// After "third" nothing is left, and this form reports that by returning false.
	EXPECT_FALSE(FParse::Token(Cursor, Rest, false));

	// Both kinds of line ending count as one break, and the last line is returned although no
	// terminator follows it.
	const TCHAR* Lines = TEXT("one\r\ntwo\nthree");
	FString Line;
	TArray<FString> Read;
	while (FParse::Line(&Lines, Line))
	{
		Read.Add(Line);
	}
	ASSERT_EQ(Read.Num(), 3);
	EXPECT_STREQ(*Read[1], TEXT("two"));
	EXPECT_STREQ(*Read[2], TEXT("three"));
}

TEST(OutputDevice, DevicesCollectOrDropMessages)
{
	FStringOutputDevice Joined;
	Joined.Log(TEXT("Bad value"));
	Joined.Logf(TEXT(" at %d"), 3);
	EXPECT_STREQ(*Joined, TEXT("Bad value at 3"));
	Joined.SetAutoEmitLineTerminator(true);
	Joined.Log(FString(TEXT("!")));
	// The terminator is added only to messages logged after the switch, so the earlier text gains
	// no breaks.
	EXPECT_STREQ(*Joined.GetString(), TEXT("Bad value at 3!\n"));

	FOutputDeviceCollector Collector;
	// Logging goes through the base class, as code that only knows FOutputDevice would do it.
	FOutputDevice& Device = Collector;
	Device.Logf(ELogVerbosity::Warning, TEXT("Unknown property %s"), TEXT("Heatlh"));
	Device.Log(FName(TEXT("LogCoreTextTest")), ELogVerbosity::Error, TEXT("second"));
	ASSERT_EQ(Collector.Num(), 2);
	EXPECT_EQ(Collector.Messages[0].Verbosity, ELogVerbosity::Warning);
	EXPECT_STREQ(*Collector.Messages[0].Text, TEXT("Unknown property Heatlh"));
	EXPECT_EQ(Collector.Messages[1].Category, FName(TEXT("LogCoreTextTest")));
	// The search ignores case and accepts part of a message.
	EXPECT_TRUE(Collector.Contains(TEXT("unknown PROPERTY")));
	EXPECT_FALSE(Collector.Contains(TEXT("missing")));

	FOutputDeviceNull Null;
	Null.Logf(TEXT("%d"), 1);
	EXPECT_STREQ(ToString(ELogVerbosity::Warning), TEXT("Warning"));
}

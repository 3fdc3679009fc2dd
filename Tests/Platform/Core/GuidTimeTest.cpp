// GUID identity and parsing, and calendar and clock arithmetic.
#include "Misc/Guid.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>

namespace
{
	// The parser takes a length and does not rely on a terminator, so this measures the literal
	// for it.
	bool ParseText(const char* Text, FGuid& Out)
	{
		return FGuid::Parse(Text, static_cast<int32>(std::strlen(Text)), Out);
	}
}

TEST(GuidIdentity, NewGuidsAreValidAndDistinct)
{
	std::set<std::tuple<uint32, uint32, uint32, uint32>> Seen;
	for (int32 Index = 0; Index < 1000; ++Index)
	{
		const FGuid Guid = FGuid::NewGuid();
		EXPECT_TRUE(Guid.IsValid());
		// emplace reports false when the same four words are already in the set, so a repeated
		// GUID fails here.
		EXPECT_TRUE(Seen.emplace(Guid.A, Guid.B, Guid.C, Guid.D).second);
	}
}

TEST(GuidIdentity, ValidityComparisonAndHash)
{
	FGuid Guid(1, 2, 3, 4);
	EXPECT_TRUE(Guid.IsValid());
	EXPECT_FALSE(FGuid().IsValid());
	// One non-zero word is enough to be valid; only all four at zero counts as invalid.
	EXPECT_TRUE(FGuid(0, 0, 0, 1).IsValid());
	EXPECT_EQ(Guid[2], 3u);
	Guid.Invalidate();
	EXPECT_FALSE(Guid.IsValid());
	EXPECT_EQ(Guid, FGuid());

	// Ordering goes word by word, A most significant.
	struct FCase
	{
		FGuid Left, Right;
		bool bLess;
	};
	// The second row is decided by A alone, although all later words are larger on the left. The
	// last row shows that equal values are not less.
	const FCase Cases[] = {
		{ FGuid(1, 0, 0, 0), FGuid(2, 0, 0, 0), true },
		{ FGuid(2, 0, 0, 0), FGuid(1, 9, 9, 9), false },
		{ FGuid(1, 1, 0, 0), FGuid(1, 2, 0, 0), true },
		{ FGuid(1, 2, 3, 4), FGuid(1, 2, 3, 5), true },
		{ FGuid(1, 2, 3, 4), FGuid(1, 2, 3, 4), false },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Left < Case.Right, Case.bLess);
	}
	EXPECT_EQ(GetTypeHash(FGuid(1, 2, 3, 4)), GetTypeHash(FGuid(1, 2, 3, 4)));
	EXPECT_NE(GetTypeHash(FGuid(1, 2, 3, 4)), GetTypeHash(FGuid(4, 3, 2, 1)));
}

TEST(GuidParse, EveryFormIsRecognised)
{
	// All four words differ, so a misplaced group shows. In the hyphenated forms B is put together
	// from two groups, 89AB and CDEF.
	const FGuid Expected(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);
	struct FCase
	{
		const char* Text;
		EGuidFormats Format;
	};
	const FCase Cases[] = {
		{ "0123456789ABCDEFFEDCBA9876543210", EGuidFormats::Digits },
		{ "0123456789abcdeffedcba9876543210", EGuidFormats::Digits },
		{ "01234567-89AB-CDEF-FEDC-BA9876543210", EGuidFormats::DigitsWithHyphens },
		{ "{01234567-89AB-CDEF-FEDC-BA9876543210}", EGuidFormats::DigitsWithHyphensInBraces },
		{ "(01234567-89AB-CDEF-FEDC-BA9876543210)", EGuidFormats::DigitsWithHyphensInParentheses },
		{ "{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}", EGuidFormats::HexValuesInBraces },
		{ "01234567-89ABCDEF-FEDCBA98-76543210", EGuidFormats::UniqueObjectGuid },
	};
	for (const FCase& Case : Cases)
	{
		FGuid Parsed;
		EXPECT_TRUE(ParseText(Case.Text, Parsed)) << Case.Text;
		EXPECT_EQ(Parsed, Expected) << Case.Text;
		// The same text must also parse when its format is named, which shows that the text
		// belongs to that format.
		FGuid Exact;
		EXPECT_TRUE(FGuid::ParseExact(Case.Text, static_cast<int32>(std::strlen(Case.Text)), Case.Format, Exact)) << Case.Text;
		EXPECT_EQ(Exact, Expected) << Case.Text;
	}
}

TEST(GuidParse, MalformedTextIsRejectedAndLeavesTheOutputAlone)
{
	// Each entry breaks one thing: no text, a digit short, a letter beyond F, a wrong separator,
	// an unknown or unmatched bracket. The leading plus sign matters because common number parsers
	// accept one.
	const char* Bad[] = {
		"",
		"0123456789ABCDEFFEDCBA987654321",
		"0123456789ABCDEFFEDCBA987654321G",
		"01234567-89AB-CDEF-FEDC_BA9876543210",
		"[01234567-89AB-CDEF-FEDC-BA9876543210]",
		"{01234567-89AB-CDEF-FEDC-BA9876543210)",
		"{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32;0x10}}",
		"01234567-89ABCDEF-FEDCBA98_76543210",
		"+1234567-89AB-CDEF-FEDC-BA9876543210",
	};
	for (const char* Text : Bad)
	{
		// Starts from a value no entry could produce, so a half-written result would be noticed.
		FGuid Out(7, 7, 7, 7);
		EXPECT_FALSE(ParseText(Text, Out)) << Text;
		EXPECT_EQ(Out, FGuid(7, 7, 7, 7)) << Text;
	}
	// A valid text in the wrong exact form fails.
	FGuid Out;
	EXPECT_FALSE(FGuid::ParseExact("0123456789ABCDEFFEDCBA9876543210", 32, EGuidFormats::DigitsWithHyphens, Out));
}

TEST(DateTimeCalendar, TicksCountFromYearOne)
{
	EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
	// There are 719162 days from 1 January of year 1 to 1970, at 864000000000 ticks of 100
	// nanoseconds each.
	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
	// 2000 is a leap year, so the 29th lies between and the gap is two days. 1900 is not, and its
	// gap is one.
	EXPECT_EQ(FDateTime(2000, 3, 1).GetTicks() - FDateTime(2000, 2, 28).GetTicks(), 2 * ETimespan::TicksPerDay);
	EXPECT_EQ(FDateTime(1900, 3, 1).GetTicks() - FDateTime(1900, 2, 28).GetTicks(), 1 * ETimespan::TicksPerDay);

	struct FCase
	{
		int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
		EDayOfWeek DayOfWeek;
		int32 DayOfYear;
	};
	// Day 60 appears twice: 31 + 29 for 29 February 2000 and 31 + 28 + 1 for 1 March 2023. The
	// rows for years 1 and 9999 cover distant dates.
	const FCase Cases[] = {
		{ 1, 1, 1, 0, 0, 0, 0, EDayOfWeek::Monday, 1 },
		{ 1970, 1, 1, 0, 0, 0, 0, EDayOfWeek::Thursday, 1 },
		{ 2000, 2, 29, 23, 59, 59, 999, EDayOfWeek::Tuesday, 60 },
		{ 2024, 12, 31, 12, 30, 15, 250, EDayOfWeek::Tuesday, 366 },
		{ 2023, 3, 1, 6, 7, 8, 9, EDayOfWeek::Wednesday, 60 },
		{ 9999, 12, 31, 23, 59, 59, 999, EDayOfWeek::Friday, 365 },
	};
	for (const FCase& Case : Cases)
	{
		const FDateTime Date(Case.Year, Case.Month, Case.Day, Case.Hour, Case.Minute, Case.Second, Case.Millisecond);
		int32 Year, Month, Day;
		// Takes the date apart again from its ticks, so each row is a round trip through the
		// constructor.
		Date.GetDate(Year, Month, Day);
		EXPECT_EQ(Year, Case.Year);
		EXPECT_EQ(Month, Case.Month);
		EXPECT_EQ(Day, Case.Day);
		EXPECT_EQ(Date.GetHour(), Case.Hour);
		EXPECT_EQ(Date.GetMinute(), Case.Minute);
		EXPECT_EQ(Date.GetSecond(), Case.Second);
		EXPECT_EQ(Date.GetMillisecond(), Case.Millisecond);
		EXPECT_EQ(Date.GetDayOfWeek(), Case.DayOfWeek) << Case.Year << "-" << Case.Month << "-" << Case.Day;
		EXPECT_EQ(Date.GetDayOfYear(), Case.DayOfYear);
	}
}

TEST(DateTimeCalendar, LeapYearsAndValidation)
{
	// Century years are leap years only when 400 divides them.
	EXPECT_TRUE(FDateTime::IsLeapYear(2000));
	EXPECT_FALSE(FDateTime::IsLeapYear(1900));
	EXPECT_TRUE(FDateTime::IsLeapYear(2024));
	EXPECT_FALSE(FDateTime::IsLeapYear(2023));
	EXPECT_EQ(FDateTime::DaysInMonth(2024, 2), 29);
	EXPECT_EQ(FDateTime::DaysInMonth(2023, 2), 28);
	EXPECT_EQ(FDateTime::DaysInYear(2024), 366);
	EXPECT_TRUE(FDateTime::Validate(2024, 2, 29, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2023, 2, 29, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2023, 13, 1, 0, 0, 0, 0));
	// Hours end at 23; midnight belongs to the next day as hour 0.
	EXPECT_FALSE(FDateTime::Validate(2023, 1, 1, 24, 0, 0, 0));
}

TEST(DateTimeClock, UnixTimestampsAndTheSystemClock)
{
	struct FCase
	{
		FDateTime Date;
		int64 Unix;
	};
	// The third row lies before the epoch and must give -1. The last is one second past the
	// largest signed 32-bit value, so a narrowed timestamp would fail.
	const FCase Cases[] = {
		{ FDateTime(1970, 1, 1), 0 },
		{ FDateTime(2001, 9, 9, 1, 46, 40), 1000000000 },
		{ FDateTime(1969, 12, 31, 23, 59, 59), -1 },
		{ FDateTime(2038, 1, 19, 3, 14, 8), 2147483648ll },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Date.ToUnixTimestamp(), Case.Unix);
		EXPECT_EQ(FDateTime::FromUnixTimestamp(Case.Unix), Case.Date);
	}
	// Fractions of a second are truncated.
	EXPECT_EQ((FDateTime(1970, 1, 1, 0, 0, 5, 900)).ToUnixTimestamp(), 5);

	// The C clock is read on both sides of the call, so the result must lie between them. A second
	// of slack on each side allows for clocks that round differently.
	const int64 Before = static_cast<int64>(std::time(nullptr));
	const int64 Now = FDateTime::UtcNow().ToUnixTimestamp();
	const int64 After = static_cast<int64>(std::time(nullptr));
	EXPECT_GE(Now, Before - 1);
	EXPECT_LE(Now, After + 1);
	// Local time differs from UTC by at most a day and a bit.
	EXPECT_LE((FDateTime::Now() - FDateTime::UtcNow()).GetDuration().GetTotalHours(), 26.0);
	EXPECT_EQ(FDateTime::Today().GetTimeOfDay(), FTimespan::Zero());
}

TEST(DateTimeSpan, ComponentsTotalsAndArithmetic)
{
	// Four arguments mean days, hours, minutes, seconds; three mean hours, minutes, seconds. The
	// total is 86400 + 7200 + 180 + 4 = 93784.
	const FTimespan Span(1, 2, 3, 4);
	EXPECT_EQ(Span.GetDays(), 1);
	EXPECT_EQ(Span.GetHours(), 2);
	EXPECT_EQ(Span.GetMinutes(), 3);
	EXPECT_EQ(Span.GetSeconds(), 4);
	EXPECT_DOUBLE_EQ(Span.GetTotalSeconds(), 93784.0);
	EXPECT_DOUBLE_EQ(FTimespan::FromMilliseconds(1500).GetTotalSeconds(), 1.5);
	// Half a tick rounds away from zero, to 1 here and to -1 for the negative value.
	EXPECT_EQ(FTimespan::FromSeconds(0.00000005).GetTicks(), 1);
	EXPECT_EQ(FTimespan::FromSeconds(-0.00000005).GetTicks(), -1);
	EXPECT_EQ(FTimespan::FromHours(1.5), FTimespan(1, 30, 0));
	EXPECT_EQ((FTimespan(0, 0, 10) * 0.5).GetTicks(), 5 * ETimespan::TicksPerSecond);
	// Components truncate toward zero: -90 seconds is -1 minute and -30 seconds, not -2 minutes.
	EXPECT_EQ(FTimespan(0, 0, -90).GetMinutes(), -1);
	EXPECT_EQ(FTimespan(0, 0, -90).GetDuration(), FTimespan(0, 1, 30));

	const FDateTime Start(2024, 2, 28, 23, 0, 0);
	const FDateTime End = Start + FTimespan(0, 2, 0, 0);
	// Two hours from 23:00 cross midnight into the leap day.
	EXPECT_EQ(End, FDateTime(2024, 2, 29, 1, 0, 0));
	EXPECT_EQ(End - Start, FTimespan(2, 0, 0));
	EXPECT_TRUE(Start < End);
	// Without arguments GetDate returns the same day at midnight.
	EXPECT_EQ(End.GetDate(), FDateTime(2024, 2, 29));
}

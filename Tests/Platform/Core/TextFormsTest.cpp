// Text forms of the math, GUID, hash and time types: what they print and what they read back.
#include "Math/UnrealMath.h"
#include "Misc/Guid.h"
#include "Misc/SecureHash.h"
#include "Misc/DateTime.h"
#include "Containers/UnrealString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Copies the characters into a std::string so that EXPECT_EQ compares contents and prints both
	// sides on failure. The copy also outlives the temporary FString that most callers pass. It
	// compiles only while TCHAR converts to char.
	std::string Str(const FString& Text)
	{
		return std::string(*Text);
	}
}

TEST(TextMath, PrintedForms)
{
	EXPECT_EQ(Str(FVector(1.f, -2.5f, 3.25f).ToString()), "X=1.000 Y=-2.500 Z=3.250");
	EXPECT_EQ(Str(FVector2D(1.f, 2.f).ToString()), "X=1.000 Y=2.000");
	EXPECT_EQ(Str(FIntVector(1, -2, 3).ToString()), "X=1 Y=-2 Z=3");
	EXPECT_EQ(Str(FRotator(10.f, 20.f, 30.f).ToString()), "P=10.000000 Y=20.000000 R=30.000000");
	EXPECT_EQ(Str(FQuat::Identity.ToString()), "X=0.000000000 Y=0.000000000 Z=0.000000000 W=1.000000000");
	EXPECT_EQ(Str(FLinearColor(1.f, 0.5f, 0.f, 1.f).ToString()), "(R=1.000000,G=0.500000,B=0.000000,A=1.000000)");
	EXPECT_EQ(Str(FColor(255, 128, 0, 64).ToString()), "(R=255,G=128,B=0,A=64)");
	EXPECT_EQ(Str(FTransform(FQuat::Identity, FVector(1.f, 2.f, 3.f), FVector(2.f, 1.f, 0.5f)).ToString()),
		"1.000000,2.000000,3.000000|0.000000,0.000000,0.000000|2.000000,1.000000,0.500000");
	EXPECT_EQ(Str(FBox(FVector(0.f), FVector(1.f)).ToString()), "IsValid=true, Min=(X=0.000 Y=0.000 Z=0.000), Max=(X=1.000 Y=1.000 Z=1.000)");
	// The compact form leaves out zero components and prints two decimals. When nothing would
	// remain it prints a single 0.
	EXPECT_EQ(Str(FVector(0.f, 2.f, 0.f).ToCompactString()), "V(Y=2.00)");
	EXPECT_EQ(Str(FVector(0.f).ToCompactString()), "V(0)");
}

TEST(TextMath, ReadingBackTheKeyedForms)
{
	FVector V(9.f);
	// Exponents are accepted, so 3e2 reads as 300.
	EXPECT_TRUE(V.InitFromString(FString(TEXT("X=1.5 Y=-2 Z=3e2"))));
	EXPECT_EQ(V, FVector(1.5f, -2.f, 300.f));
	// Three decimals hold 0.125, 7 and -8 exactly, so this round trip can be compared without a
	// tolerance.
	EXPECT_TRUE(V.InitFromString(FVector(0.125f, 7.f, -8.f).ToString()));
	EXPECT_EQ(V, FVector(0.125f, 7.f, -8.f));
	// A missing key leaves the vector untouched.
	EXPECT_FALSE(V.InitFromString(FString(TEXT("X=1 Y=2"))));
	EXPECT_EQ(V, FVector(0.125f, 7.f, -8.f));

	FRotator R;
	EXPECT_TRUE(R.InitFromString(FRotator(10.f, -20.f, 30.5f).ToString()));
	EXPECT_EQ(R, FRotator(10.f, -20.f, 30.5f));
	FQuat Q;
	// The components of this quaternion are not short decimals and the text keeps nine places, so
	// the result is compared within 1e-8 instead of exactly.
	const FQuat Source = FRotator(10.f, 20.f, 30.f).Quaternion();
	EXPECT_TRUE(Q.InitFromString(Source.ToString()));
	EXPECT_TRUE(Q.Equals(Source, 1e-8f));
	FLinearColor C;
	// Alpha may be missing: the parse still succeeds and the expected alpha is 1. A vector, by
	// contrast, refuses a missing Z.
	EXPECT_TRUE(C.InitFromString(FString(TEXT("(R=0.5,G=0.25,B=1)"))));
	EXPECT_EQ(C, FLinearColor(0.5f, 0.25f, 1.f, 1.f));
	FColor Bytes;
	EXPECT_TRUE(Bytes.InitFromString(FColor(1, 2, 3, 4).ToString()));
	EXPECT_EQ(Bytes, FColor(1, 2, 3, 4));
	FIntVector I;
	EXPECT_TRUE(I.InitFromString(FString(TEXT("X=-4 Y=5 Z=6"))));
	EXPECT_EQ(I, FIntVector(-4, 5, 6));

	FTransform T;
	// The text holds translation, rotation and scale, with the rotation written as three numbers.
	// Turning the quaternion into angles and back loses some precision, hence the wider 1e-4
	// tolerance.
	const FTransform Original(FRotator(10.f, 20.f, 30.f), FVector(1.f, 2.f, 3.f), FVector(2.f, 2.f, 2.f));
	EXPECT_TRUE(T.InitFromString(Original.ToString()));
	EXPECT_TRUE(T.Equals(Original, 1e-4f));
	// Three groups of three numbers are required. The first text lacks a group, the second has
	// only two numbers in its middle group.
	EXPECT_FALSE(T.InitFromString(FString(TEXT("1,2,3|4,5,6"))));
	EXPECT_FALSE(T.InitFromString(FString(TEXT("1,2,3|4,5|6,7,8"))));
}

TEST(TextMath, ColorHex)
{
	EXPECT_EQ(Str(FColor(0x12, 0xAB, 0x00, 0xFF).ToHex()), "12AB00FF");
	struct FCase
	{
		const char* Text;
		FColor Expected;
	};
	// The leading # is optional and letter case does not matter. In the three and four digit forms
	// each digit is doubled, so F80 becomes FF, 88, 00. Alpha defaults to FF when absent. A wrong
	// length, such as five digits, or a non-hex character gives all zeros, alpha included.
	const FCase Cases[] = {
		{ "12AB00FF", FColor(0x12, 0xAB, 0x00, 0xFF) },
		{ "#12ab0080", FColor(0x12, 0xAB, 0x00, 0x80) },
		{ "12AB00", FColor(0x12, 0xAB, 0x00, 0xFF) },
		{ "#F80", FColor(0xFF, 0x88, 0x00, 0xFF) },
		{ "F80C", FColor(0xFF, 0x88, 0x00, 0xCC) },
		{ "12AB0", FColor(0, 0, 0, 0) },
		{ "GGGGGG", FColor(0, 0, 0, 0) },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FColor::FromHex(FString(Case.Text)), Case.Expected) << Case.Text;
	}
}

TEST(TextGuid, EveryFormPrintsAndParsesBack)
{
	const FGuid Guid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);
	struct FCase
	{
		EGuidFormats Format;
		const char* Expected;
	};
	// The forms differ in how they cut the same 128 bits. HexValuesInBraces splits the second word
	// into 0x89AB and 0xCDEF and the last two words into eight single bytes, while
	// UniqueObjectGuid keeps the four words whole. Short needs 22 characters, since 128 bits at
	// six bits each do not fit in 21.
	const FCase Cases[] = {
		{ EGuidFormats::Digits, "0123456789ABCDEFFEDCBA9876543210" },
		{ EGuidFormats::DigitsWithHyphens, "01234567-89AB-CDEF-FEDC-BA9876543210" },
		{ EGuidFormats::DigitsWithHyphensInBraces, "{01234567-89AB-CDEF-FEDC-BA9876543210}" },
		{ EGuidFormats::DigitsWithHyphensInParentheses, "(01234567-89AB-CDEF-FEDC-BA9876543210)" },
		{ EGuidFormats::HexValuesInBraces, "{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}" },
		{ EGuidFormats::UniqueObjectGuid, "01234567-89ABCDEF-FEDCBA98-76543210" },
		{ EGuidFormats::Short, "Z0UjAe_Nq4mYutz-EDJUdg" },
	};
	// Each text is read twice: ParseExact is told the form, while Parse has to recognise it from
	// the text alone.
	for (const FCase& Case : Cases)
	{
		const FString Text = Guid.ToString(Case.Format);
		EXPECT_EQ(Str(Text), Case.Expected);
		FGuid Parsed;
		EXPECT_TRUE(FGuid::ParseExact(Text, Case.Format, Parsed)) << Case.Expected;
		EXPECT_EQ(Parsed, Guid) << Case.Expected;
		EXPECT_TRUE(FGuid::Parse(Text, Parsed)) << Case.Expected;
		EXPECT_EQ(Parsed, Guid) << Case.Expected;
	}
	EXPECT_EQ(Str(Guid.ToString()), "0123456789ABCDEFFEDCBA9876543210");
	EXPECT_EQ(Str(FGuid().ToString()), "00000000000000000000000000000000");
	EXPECT_EQ(Str(FGuid().ToString(EGuidFormats::DigitsWithHyphens)), "00000000-0000-0000-0000-000000000000");
	EXPECT_EQ(FGuid(FString(TEXT("01234567-89AB-CDEF-FEDC-BA9876543210"))), Guid);
	// The constructor cannot return a failure, so unreadable text shows up as an invalid GUID.
	EXPECT_FALSE(FGuid(FString(TEXT("not a guid"))).IsValid());
}

TEST(TextGuid, RandomGuidsRoundTripThroughEveryForm)
{
	// Base36Encoded is covered here and not in the fixed table above, so it is checked by round
	// trip and not against a literal.
	const EGuidFormats Formats[] = {
		EGuidFormats::Digits, EGuidFormats::DigitsWithHyphens, EGuidFormats::DigitsWithHyphensInBraces,
		EGuidFormats::DigitsWithHyphensInParentheses, EGuidFormats::HexValuesInBraces, EGuidFormats::UniqueObjectGuid,
		EGuidFormats::Short, EGuidFormats::Base36Encoded,
	};
	for (int32 Iteration = 0; Iteration < 200; ++Iteration)
	{
		const FGuid Guid = FGuid::NewGuid();
		for (const EGuidFormats Format : Formats)
		{
			FGuid Parsed;
			const FString Text = Guid.ToString(Format);
			EXPECT_TRUE(FGuid::ParseExact(Text, Format, Parsed)) << *Text;
			EXPECT_EQ(Parsed, Guid) << *Text;
		}
	}
	// The largest value still fits the 25 base-36 digits.
	const FGuid Max(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
	FGuid Parsed;
	EXPECT_TRUE(FGuid::ParseExact(Max.ToString(EGuidFormats::Base36Encoded), EGuidFormats::Base36Encoded, Parsed));
	EXPECT_EQ(Parsed, Max);
	// Twenty-five Z digits mean 36^25 - 1, about 8.1e38, while 128 bits end near 3.4e38. The
	// parser has to refuse such a value instead of wrapping it.
	EXPECT_FALSE(FGuid::ParseExact(FString(TEXT("ZZZZZZZZZZZZZZZZZZZZZZZZZ")), EGuidFormats::Base36Encoded, Parsed));
}

TEST(TextHash, ShaHashHexUpperCase)
{
	// The length of 3 leaves out the terminating null, which would otherwise change the digest.
	// The expected value is the well-known SHA-1 result for "abc".
	const FSHAHash Hash = FSHA1::HashBuffer("abc", 3);
	EXPECT_EQ(Str(Hash.ToString()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
	FSHAHash Parsed;
	EXPECT_TRUE(Parsed.FromString(FString(TEXT("a9993e364706816aba3e25717850c26c9cd0d89d"))));
	EXPECT_EQ(Parsed, Hash);
	// A SHA-1 hash needs 40 hex digits and this text has eight. The failed read also clears the
	// hash parsed before, unlike the vector, which keeps its old value.
	EXPECT_FALSE(Parsed.FromString(FString(TEXT("A9993E36"))));
	EXPECT_EQ(Parsed, FSHAHash());
}

TEST(TextTime, DateFormsAndParsing)
{
	// The last argument is milliseconds, so 42 prints as .042 in the ISO form. The default form
	// and the HTTP form drop it.
	const FDateTime Date(2024, 3, 5, 14, 7, 9, 42);
	EXPECT_EQ(Str(Date.ToIso8601()), "2024-03-05T14:07:09.042Z");
	EXPECT_EQ(Str(Date.ToString()), "2024.03.05-14.07.09");
	// %h is the 12-hour clock, so 14 prints as 02 with %p giving PM. %j counts days of the year:
	// 31 + 29 + 5 = 65 in this leap year, padded to 065.
	EXPECT_EQ(Str(Date.ToString(TEXT("%A %e %B %y, %h%p, day %j, %%"))), "Tuesday 5 March 24, 02PM, day 065, %");
	EXPECT_EQ(Str(Date.ToHttpDate()), "Tue, 05 Mar 2024 14:07:09 GMT");

	FDateTime Parsed;
	EXPECT_TRUE(FDateTime::Parse(FString(TEXT("2024.03.05-14.07.09")), Parsed));
	EXPECT_EQ(Parsed, FDateTime(2024, 3, 5, 14, 7, 9));
	EXPECT_TRUE(FDateTime::Parse(FString(TEXT("2024.03.05-14.07.09:042")), Parsed));
	EXPECT_EQ(Parsed, Date);
	// 2023 is not a leap year, so 29 February is refused and not carried over to 1 March.
	EXPECT_FALSE(FDateTime::Parse(FString(TEXT("2023.02.29-00.00.00")), Parsed));

	struct FCase
	{
		const char* Text;
		bool bValid;
		FDateTime Expected;
	};
	// Results are in UTC, so an offset is taken off: 16:07 at +02:00 and 12:07 at -0200 both
	// become 14:07. Digits after the point are a fraction of a second, so .5 is 500 ms, and .0421
	// is kept only to 42 ms. Text left over after the Z makes the parse fail.
	const FCase Cases[] = {
		{ "2024-03-05T14:07:09.042Z", true, Date },
		{ "2024-03-05", true, FDateTime(2024, 3, 5) },
		{ "2024-03-05T14:07", true, FDateTime(2024, 3, 5, 14, 7) },
		{ "2024-03-05T16:07:09.0421+02:00", true, Date },
		{ "2024-03-05T12:07:09.042-0200", true, Date },
		{ "2024-03-05T14:07:09.5Z", true, FDateTime(2024, 3, 5, 14, 7, 9, 500) },
		{ "2024-13-05", false, FDateTime() },
		{ "2024-03-05T14:07:09Zjunk", false, FDateTime() },
		{ "2024/03/05", false, FDateTime() },
	};
	for (const FCase& Case : Cases)
	{
		FDateTime Out;
		EXPECT_EQ(FDateTime::ParseIso8601(Case.Text, Out), Case.bValid) << Case.Text;
		// Only successful rows compare the output, so this test sets no rule for what a failed
		// parse leaves in it.
		if (Case.bValid)
		{
			EXPECT_EQ(Out, Case.Expected) << Case.Text;
		}
	}
	EXPECT_TRUE(FDateTime::ParseIso8601(*Date.ToIso8601(), Parsed));
	EXPECT_EQ(Parsed, Date);
}

TEST(TextTime, TimespanForm)
{
	// Three arguments are hours, minutes and seconds; four put days in front. The day part is
	// printed before a dot and is absent when there are no days.
	EXPECT_EQ(Str(FTimespan(1, 2, 3).ToString()), "01:02:03.000");
	EXPECT_EQ(Str(FTimespan(2, 3, 4, 5).ToString()), "2.03:04:05.000");
	// The sign is written once for the whole span, and the fields after it stay positive.
	EXPECT_EQ(Str((-FTimespan::FromMilliseconds(1500)).ToString()), "-00:00:01.500");
}

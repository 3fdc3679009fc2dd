// TCHAR text converted to UTF-8: the bytes a hash or a file gets must be the same as the 16-bit
// engine's conversion would give for the same text.
#include "CoreMinimal.h"
#include "Containers/StringConv.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Passes the length explicitly, so zero bytes inside the text are kept and compared.
	std::string BytesOf(const FTCHARToUTF8& Converted)
	{
		return std::string(Converted.Get(), static_cast<size_t>(Converted.Length()));
	}
}

TEST(StringConvUtf8, WellFormedTextComesThroughAndMalformedBytesBecomeReplacements)
{
	struct FCase
	{
		const char* Label;
		std::string Source;
		std::string Expected;
	};
	const FCase Cases[] = {
		{ "empty", "", "" },
		{ "ascii", "00000000000000000000000000000000:1234", "00000000000000000000000000000000:1234" },
		{ "two-byte letter", "\xC3\xA9", "\xC3\xA9" },
		{ "Arabic-Indic digit", "\xD9\xA3", "\xD9\xA3" },
		{ "four-byte symbol", "\xF0\x9F\x94\x92", "\xF0\x9F\x94\x92" },
		{ "stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz" },
		{ "cut-off sequence", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD" },
		{ "over-long slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" },
		{ "encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
	};
	// Malformed input costs one replacement per byte, so the two bytes of the cut-off sequence
	// give two and the three of the encoded surrogate give three.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		const FString Text(Case.Source.c_str());
		const FTCHARToUTF8 Converted(*Text);
		ASSERT_NE(Converted.Get(), nullptr);
		EXPECT_EQ(BytesOf(Converted), Case.Expected);
		// The terminator sits just past Length() and is not counted in it.
		EXPECT_EQ(Converted.Get()[Converted.Length()], '\0') << "terminated";

		// Both constructors must agree when the count equals the text's own length.
		const FTCHARToUTF8 Counted(*Text, Text.Len());
		EXPECT_EQ(BytesOf(Counted), Case.Expected);
	}
}

TEST(StringConvUtf8, AnExplicitLengthConvertsExactlyThatManyCharacters)
{
	// The array has no terminator at its end; the zero at index 1 is what stops the constructor
	// that takes no count.
	const TCHAR Source[] = { 'a', '\0', 'b', 'c', 'd' };
	const FTCHARToUTF8 WithNull(Source, 3);
	EXPECT_EQ(WithNull.Length(), 3);
	EXPECT_EQ(BytesOf(WithNull), std::string("a\0b", 3));

	const FTCHARToUTF8 UpToNull(Source);
	EXPECT_EQ(UpToNull.Length(), 1);

	// A zero count gives an empty, terminated result, which callers can tell from the null result
	// of a null source.
	const FTCHARToUTF8 Nothing(Source, 0);
	ASSERT_NE(Nothing.Get(), nullptr);
	EXPECT_EQ(Nothing.Length(), 0);
	EXPECT_EQ(Nothing.Get()[0], '\0');
}

TEST(StringConvUtf8, ANullSourceGivesANullResult)
{
	const FTCHARToUTF8 Converted(nullptr);
	EXPECT_EQ(Converted.Get(), nullptr);
	EXPECT_EQ(Converted.Length(), 0);
	// The count must not cause a read when there is no source.
	const FTCHARToUTF8 Counted(nullptr, 4);
	EXPECT_EQ(Counted.Get(), nullptr);
	EXPECT_EQ(Counted.Length(), 0);
}

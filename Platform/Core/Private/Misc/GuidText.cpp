// The text forms of GUIDs.
#include "Misc/Guid.h"
#include "Containers/UnrealString.h"

#include <cstring>

namespace
{
	FString ShortForm(const FGuid& Guid)
	{
		// The position of a character is its value, and Base64Value has to map it back to the same
		// number.
		static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
		const uint32 Words[4] = { Guid.A, Guid.B, Guid.C, Guid.D };
		uint8 Bytes[16];
		std::memcpy(Bytes, Words, sizeof(Bytes));

		// 22 characters and the terminator.
		char Text[23];
		int32 Out = 0;
		uint32 Accumulator = 0;
		int32 Bits = 0;
		for (const uint8 Byte : Bytes)
		{
			Accumulator = (Accumulator << 8) | Byte;
			Bits += 8;
			// A byte yields one or two characters. Three bytes leave 2, 4 and then 0 bits waiting,
			// so every third byte yields two.
			while (Bits >= 6)
			{
				Bits -= 6;
				Text[Out++] = Alphabet[(Accumulator >> Bits) & 0x3F];
			}
		}
		// 128 bits leave two over, padded with zeros into a last character.
		Text[Out++] = Alphabet[(Accumulator << (6 - Bits)) & 0x3F];
		Text[Out] = 0;
		return FString(Text);
	}

	FString Base36Form(const FGuid& Guid)
	{
		// A working copy, since the repeated division reduces it to zero.
		uint32 Words[4] = { Guid.A, Guid.B, Guid.C, Guid.D };
		char Text[26];
		for (int32 Index = 24; Index >= 0; --Index)
		{
			// Words /= 36, collecting the remainder as the next digit from the right.
			uint64 Remainder = 0;
			// Long division from the most significant word down, each remainder passing into the
			// next word.
			for (int32 Word = 0; Word < 4; ++Word)
			{
				const uint64 Current = (Remainder << 32) | Words[Word];
				// The remainder is below 36, so the quotient always fits in 32 bits.
				Words[Word] = static_cast<uint32>(Current / 36u);
				Remainder = Current % 36u;
			}
			// Small numbers keep their leading zeros. The text is always 25 digits long, the
			// length by which Parse recognises it.
			Text[Index] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[Remainder];
		}
		Text[25] = 0;
		return FString(Text);
	}
}

FGuid::FGuid(const FString& InGuidStr)
	: FGuid()
{
	// The format is found from the length. Text that cannot be read gives an invalid GUID and no
	// other signal, so callers should test IsValid.
	if (!Parse(InGuidStr, *this))
	{
		Invalidate();
	}
}

FString FGuid::ToString() const
{
	return ToString(EGuidFormats::Digits);
}

FString FGuid::ToString(EGuidFormats Format) const
{
	switch (Format)
	{
	case EGuidFormats::DigitsWithHyphens:
		// B and C are printed as halves: a B of 0x12345678 appears as 1234-5678. ReadHyphenated
		// joins them again.
		return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInBraces:
		return FString::Printf(TEXT("{%08X-%04X-%04X-%04X-%04X%08X}"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInParentheses:
		return FString::Printf(TEXT("(%08X-%04X-%04X-%04X-%04X%08X)"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::HexValuesInBraces:
		return FString::Printf(TEXT("{0x%08X,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}"),
			A, B >> 16, B & 0xFFFF,
			C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF,
			D >> 24, (D >> 16) & 0xFF, (D >> 8) & 0xFF, D & 0xFF);
	case EGuidFormats::UniqueObjectGuid:
		return FString::Printf(TEXT("%08X-%08X-%08X-%08X"), A, B, C, D);
	case EGuidFormats::Short:
		return ShortForm(*this);
	case EGuidFormats::Base36Encoded:
		return Base36Form(*this);
	case EGuidFormats::Digits:
	// An unknown format is written as plain digits, whereas ParseExact refuses one.
	default:
		return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
	}
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	return Parse(*GuidString, GuidString.Len(), OutGuid);
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	return ParseExact(*GuidString, GuidString.Len(), Format, OutGuid);
}

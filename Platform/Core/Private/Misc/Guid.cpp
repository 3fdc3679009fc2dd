// GUID creation, hashing and parsing; the text forms are written in GuidText.cpp.
#include "Misc/Guid.h"
#include "Misc/Crc.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>

FGuid FGuid::NewGuid()
{
	// The loop relies on a default FGuid being invalid; otherwise it would not run at all.
	FGuid Result;
	// An all-zero draw (odds of 2^-128) would be the invalid GUID, so draw again.
	while (!Result.IsValid())
	{
		uint32 Words[4];
		// All 128 bits are random, with no version or variant bits set as a version 4 UUID would
		// have. RAND_bytes returns 1 only on success, and on other results Words must not be used.
		const int Drawn = RAND_bytes(reinterpret_cast<unsigned char*>(Words), sizeof(Words));
		checkf(Drawn == 1, "The system random source failed to provide a GUID");
		Result = FGuid(Words[0], Words[1], Words[2], Words[3]);
	}
	return Result;
}

uint32 GetTypeHash(const FGuid& Guid)
{
	// Copying the parts into an array fixes their order and hashes exactly these 16 bytes, so
	// GUIDs with equal parts get equal hashes.
	const uint32 Words[4] = { Guid.A, Guid.B, Guid.C, Guid.D };
	return FCrc::MemCrc_DEPRECATED(Words, sizeof(Words));
}

namespace
{
	int32 HexValue(TCHAR Ch)
	{
		if (Ch >= '0' && Ch <= '9')
		{
			return Ch - '0';
		}
		if (Ch >= 'A' && Ch <= 'F')
		{
			return Ch - 'A' + 10;
		}
		if (Ch >= 'a' && Ch <= 'f')
		{
			return Ch - 'a' + 10;
		}
		return -1;
	}

	// Reads Count hex digits at Text[Offset]; false when any of them is not a hex digit.
	bool ReadHex(const TCHAR* Text, int32 Offset, int32 Count, uint32& OutValue)
	{
		// Holds eight digits at most; with a larger Count the first digits would be shifted out.
		uint32 Value = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const int32 Digit = HexValue(Text[Offset + Index]);
			if (Digit < 0)
			{
				return false;
			}
			Value = (Value << 4) | static_cast<uint32>(Digit);
		}
		OutValue = Value;
		return true;
	}

	bool Matches(const TCHAR* Text, int32 Offset, const char* Expected)
	{
		// Stops before the terminator of Expected, so a match says nothing about where Text ends.
		// Callers check the length themselves.
		for (int32 Index = 0; Expected[Index] != 0; ++Index)
		{
			if (Text[Offset + Index] != Expected[Index])
			{
				return false;
			}
		}
		return true;
	}

	// "00000000-0000-0000-0000-000000000000" at Text[Offset].
	bool ReadHyphenated(const TCHAR* Text, int32 Offset, FGuid& OutGuid)
	{
		if (Text[Offset + 8] != '-' || Text[Offset + 13] != '-' || Text[Offset + 18] != '-' || Text[Offset + 23] != '-')
		{
			return false;
		}
		// The groups are 8-4-4-4-12 digits. B and C are each split by a hyphen, and the last group
		// holds the low half of C followed by all of D.
		uint32 A, BHigh, BLow, CHigh, CLow, D;
		if (!ReadHex(Text, Offset, 8, A) || !ReadHex(Text, Offset + 9, 4, BHigh) || !ReadHex(Text, Offset + 14, 4, BLow)
			|| !ReadHex(Text, Offset + 19, 4, CHigh) || !ReadHex(Text, Offset + 24, 4, CLow) || !ReadHex(Text, Offset + 28, 8, D))
		{
			return false;
		}
		OutGuid = FGuid(A, (BHigh << 16) | BLow, (CHigh << 16) | CLow, D);
		return true;
	}

	int32 Base64Value(TCHAR Ch)
	{
		if (Ch >= 'A' && Ch <= 'Z')
		{
			return Ch - 'A';
		}
		if (Ch >= 'a' && Ch <= 'z')
		{
			return Ch - 'a' + 26;
		}
		if (Ch >= '0' && Ch <= '9')
		{
			return Ch - '0' + 52;
		}
		// The URL-safe alphabet has - and _ in place of + and /. These values must agree with the
		// order of Alphabet in ShortForm.
		if (Ch == '-')
		{
			return 62;
		}
		if (Ch == '_')
		{
			return 63;
		}
		return -1;
	}

	// 22 URL-safe base64 characters holding the 16 bytes of A, B, C, D as they lie in memory.
	bool ReadShort(const TCHAR* Text, FGuid& OutGuid)
	{
		uint8 Bytes[18] = {};
		int32 ByteCount = 0;
		uint32 Accumulator = 0;
		int32 Bits = 0;
		for (int32 Index = 0; Index < 22; ++Index)
		{
			const int32 Value = Base64Value(Text[Index]);
			if (Value < 0)
			{
				return false;
			}
			// Old bits are never cleared. They move out at the top, and only the lowest Bits bits
			// still count.
			Accumulator = (Accumulator << 6) | static_cast<uint32>(Value);
			Bits += 6;
			// One character completes at most one byte: the bits left over run 6, 4, 2, 0, so four
			// characters give three bytes. All 22 give 132 bits, which is 16 bytes and four bits.
			if (Bits >= 8)
			{
				Bits -= 8;
				Bytes[ByteCount++] = static_cast<uint8>((Accumulator >> Bits) & 0xFF);
			}
		}
		// The last character carries four padding bits, which a canonical encoding leaves zero.
		if ((Accumulator & ((1u << Bits) - 1u)) != 0 || ByteCount != 16)
		{
			return false;
		}
		uint32 Words[4];
		// Copies the bytes in memory order, the reverse of what ShortForm does, so the two must
		// change together.
		std::memcpy(Words, Bytes, sizeof(Words));
		OutGuid = FGuid(Words[0], Words[1], Words[2], Words[3]);
		return true;
	}

	// Either case is accepted, though Base36Form writes capitals.
	int32 Base36Value(TCHAR Ch)
	{
		if (Ch >= '0' && Ch <= '9')
		{
			return Ch - '0';
		}
		if (Ch >= 'A' && Ch <= 'Z')
		{
			return Ch - 'A' + 10;
		}
		if (Ch >= 'a' && Ch <= 'z')
		{
			return Ch - 'a' + 10;
		}
		return -1;
	}

	// 25 base-36 digits of the 128-bit number A:B:C:D, most significant first.
	bool ReadBase36(const TCHAR* Text, FGuid& OutGuid)
	{
		// 25 digits are needed because 36^24 is below 2^128 and 36^25 above it.
		uint32 Words[4] = { 0, 0, 0, 0 };
		for (int32 Index = 0; Index < 25; ++Index)
		{
			const int32 Digit = Base36Value(Text[Index]);
			if (Digit < 0)
			{
				return false;
			}
			// Words = Words * 36 + Digit, least significant word last.
			uint64 Carry = static_cast<uint64>(Digit);
			for (int32 Word = 3; Word >= 0; --Word)
			{
				// Cannot overflow 64 bits: the carry stays below 36, so the product is less than
				// 36 * 2^32.
				const uint64 Product = static_cast<uint64>(Words[Word]) * 36u + Carry;
				Words[Word] = static_cast<uint32>(Product & 0xFFFFFFFFu);
				Carry = Product >> 32;
			}
			// A carry out of the top word means the number has passed 2^128. It is refused,
			// because wrapping would give two texts the same GUID.
			if (Carry != 0)
			{
				return false;
			}
		}
		OutGuid = FGuid(Words[0], Words[1], Words[2], Words[3]);
		return true;
	}
}

bool FGuid::ParseExact(const TCHAR* Text, int32 Length, EGuidFormats Format, FGuid& OutGuid)
{
	// Filled first and copied out at the end, so OutGuid is unchanged on failure. Each case tests
	// Length before it reads a character, which keeps the fixed offsets inside the text.
	FGuid Parsed;
	switch (Format)
	{
	case EGuidFormats::Digits:
	{
		uint32 Words[4];
		if (Length != 32 || !ReadHex(Text, 0, 8, Words[0]) || !ReadHex(Text, 8, 8, Words[1]) || !ReadHex(Text, 16, 8, Words[2]) || !ReadHex(Text, 24, 8, Words[3]))
		{
			return false;
		}
		Parsed = FGuid(Words[0], Words[1], Words[2], Words[3]);
		break;
	}
	case EGuidFormats::DigitsWithHyphens:
		if (Length != 36 || !ReadHyphenated(Text, 0, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphensInBraces:
		if (Length != 38 || Text[0] != '{' || Text[37] != '}' || !ReadHyphenated(Text, 1, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::DigitsWithHyphensInParentheses:
		if (Length != 38 || Text[0] != '(' || Text[37] != ')' || !ReadHyphenated(Text, 1, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::HexValuesInBraces:
	{
		// {0xAAAAAAAA,0xBBBB,0xBBBB,{0xCC,0xCC,0xCC,0xCC,0xDD,0xDD,0xDD,0xDD}}
		if (Length != 68 || !Matches(Text, 0, "{0x") || !Matches(Text, 11, ",0x") || !Matches(Text, 18, ",0x") || !Matches(Text, 25, ",{0x") || !Matches(Text, 66, "}}"))
		{
			return false;
		}
		uint32 A, BHigh, BLow;
		if (!ReadHex(Text, 3, 8, A) || !ReadHex(Text, 14, 4, BHigh) || !ReadHex(Text, 21, 4, BLow))
		{
			return false;
		}
		uint32 Bytes[8];
		for (int32 Index = 0; Index < 8; ++Index)
		{
			// Each value takes five characters, two digits and the next ",0x". Value 1 starts at
			// 34 with its separator at 31; value 0 has its prefix tested above, at 25.
			const int32 Offset = 29 + Index * 5;
			if ((Index > 0 && !Matches(Text, Offset - 3, ",0x")) || !ReadHex(Text, Offset, 2, Bytes[Index]))
			{
				return false;
			}
		}
		// The first four bytes form C and the other four D, highest byte first: 12, 34, 56, 78
		// become 0x12345678.
		Parsed = FGuid(A, (BHigh << 16) | BLow,
			(Bytes[0] << 24) | (Bytes[1] << 16) | (Bytes[2] << 8) | Bytes[3],
			(Bytes[4] << 24) | (Bytes[5] << 16) | (Bytes[6] << 8) | Bytes[7]);
		break;
	}
	case EGuidFormats::UniqueObjectGuid:
	{
		uint32 Words[4];
		// Four groups of eight digits, so the hyphens fall at 8, 17 and 26 and each group is one
		// word.
		if (Length != 35 || Text[8] != '-' || Text[17] != '-' || Text[26] != '-'
			|| !ReadHex(Text, 0, 8, Words[0]) || !ReadHex(Text, 9, 8, Words[1]) || !ReadHex(Text, 18, 8, Words[2]) || !ReadHex(Text, 27, 8, Words[3]))
		{
			return false;
		}
		Parsed = FGuid(Words[0], Words[1], Words[2], Words[3]);
		break;
	}
	case EGuidFormats::Short:
		if (Length != 22 || !ReadShort(Text, Parsed))
		{
			return false;
		}
		break;
	case EGuidFormats::Base36Encoded:
		if (Length != 25 || !ReadBase36(Text, Parsed))
		{
			return false;
		}
		break;
	default:
		return false;
	}
	OutGuid = Parsed;
	return true;
}

bool FGuid::Parse(const TCHAR* Text, int32 Length, FGuid& OutGuid)
{
	// The length alone picks the format, except at 38. Text need not end in a zero, as nothing
	// beyond Length is read.
	switch (Length)
	{
	case 32:
		return ParseExact(Text, Length, EGuidFormats::Digits, OutGuid);
	case 36:
		return ParseExact(Text, Length, EGuidFormats::DigitsWithHyphens, OutGuid);
	case 38:
		// Whatever does not start with { is tried as the parenthesis form, which checks both of
		// its own brackets.
		return ParseExact(Text, Length, Text[0] == '{' ? EGuidFormats::DigitsWithHyphensInBraces : EGuidFormats::DigitsWithHyphensInParentheses, OutGuid);
	case 68:
		return ParseExact(Text, Length, EGuidFormats::HexValuesInBraces, OutGuid);
	case 35:
		return ParseExact(Text, Length, EGuidFormats::UniqueObjectGuid, OutGuid);
	case 22:
		return ParseExact(Text, Length, EGuidFormats::Short, OutGuid);
	case 25:
		return ParseExact(Text, Length, EGuidFormats::Base36Encoded, OutGuid);
	default:
		return false;
	}
}

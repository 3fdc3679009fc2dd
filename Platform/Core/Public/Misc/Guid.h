// A 128-bit globally unique identifier as four 32-bit words, as the engine's FGuid.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Templates/TypeHash.h"

class FString;

enum class EGuidFormats
{
	// "00000000000000000000000000000000": the four words in upper-case hex.
	Digits,
	// "00000000-0000-0000-0000-000000000000".
	DigitsWithHyphens,
	// "{00000000-0000-0000-0000-000000000000}".
	DigitsWithHyphensInBraces,
	// "(00000000-0000-0000-0000-000000000000)".
	DigitsWithHyphensInParentheses,
	// "{0x00000000,0x0000,0x0000,{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}}".
	HexValuesInBraces,
	// "00000000-00000000-00000000-00000000".
	UniqueObjectGuid,
	// The 16 bytes in URL-safe base64 ('+' as '-', '/' as '_') without padding: 22 characters.
	Short,
	// 25 base-36 digits (0-9, A-Z) of the 128-bit value, A most significant.
	Base36Encoded,
};

struct FGuid
{
	uint32 A;
	uint32 B;
	uint32 C;
	uint32 D;

	constexpr FGuid() : A(0), B(0), C(0), D(0) {}
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}
	// Parses any of the text forms; an unreadable text gives the invalid (all-zero) GUID.
	explicit FGuid(const FString& InGuidStr);

	friend constexpr bool operator==(const FGuid& X, const FGuid& Y)
	{
		return ((X.A ^ Y.A) | (X.B ^ Y.B) | (X.C ^ Y.C) | (X.D ^ Y.D)) == 0;
	}

	friend constexpr bool operator!=(const FGuid& X, const FGuid& Y)
	{
		return !(X == Y);
	}

	// Orders by A, then B, C and D.
	friend constexpr bool operator<(const FGuid& X, const FGuid& Y)
	{
		return ((X.A < Y.A) ? true : ((X.A > Y.A) ? false :
			((X.B < Y.B) ? true : ((X.B > Y.B) ? false :
			((X.C < Y.C) ? true : ((X.C > Y.C) ? false :
			((X.D < Y.D) ? true : ((X.D > Y.D) ? false : false))))))));
	}

	uint32& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 4, "FGuid index %d out of range", Index);
		switch (Index)
		{
		case 0: return A;
		case 1: return B;
		case 2: return C;
		default: return D;
		}
	}

	const uint32& operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 4, "FGuid index %d out of range", Index);
		switch (Index)
		{
		case 0: return A;
		case 1: return B;
		case 2: return C;
		default: return D;
		}
	}

	constexpr bool IsValid() const { return ((A | B | C | D) != 0); }
	void Invalidate() { A = B = C = D = 0; }

	FString ToString() const;
	FString ToString(EGuidFormats Format) const;

	// A new random GUID from the operating system's random source; never the invalid one.
	static FGuid NewGuid();
	// Recognises the form by its length and punctuation.
	static bool Parse(const FString& GuidString, FGuid& OutGuid);
	static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);
	// The same, on text that need not be an FString.
	static bool Parse(const TCHAR* GuidString, int32 Length, FGuid& OutGuid);
	static bool ParseExact(const TCHAR* GuidString, int32 Length, EGuidFormats Format, FGuid& OutGuid);

	friend uint32 GetTypeHash(const FGuid& Guid);
};

// The engine's C string helpers. Case-insensitive comparisons fold ASCII letters to lower case, so
// '_' (0x5F) sorts before every letter, as it does in the engine.
#pragma once

#include "HAL/Platform.h"
#include "Misc/Char.h"

template <typename T>
struct TCString
{
	typedef T CharType;

	static int32 Strlen(const CharType* String);
	static int32 Strcmp(const CharType* String1, const CharType* String2);
	static int32 Strncmp(const CharType* String1, const CharType* String2, SIZE_T Count);
	static int32 Stricmp(const CharType* String1, const CharType* String2);
	static int32 Strnicmp(const CharType* String1, const CharType* String2, SIZE_T Count);

	// Copies at most MaxLen - 1 characters and always terminates the destination.
	static CharType* Strncpy(CharType* Dest, const CharType* Src, int32 MaxLen);
	static CharType* Strcpy(CharType* Dest, SIZE_T DestCount, const CharType* Src);
	static CharType* Strcat(CharType* Dest, SIZE_T DestCount, const CharType* Src);
	template <SIZE_T DestCount>
	static CharType* Strcpy(CharType (&Dest)[DestCount], const CharType* Src) { return Strcpy(Dest, DestCount, Src); }
	template <SIZE_T DestCount>
	static CharType* Strcat(CharType (&Dest)[DestCount], const CharType* Src) { return Strcat(Dest, DestCount, Src); }

	static const CharType* Strstr(const CharType* String, const CharType* Find);
	static CharType* Strstr(CharType* String, const CharType* Find) { return const_cast<CharType*>(Strstr(static_cast<const CharType*>(String), Find)); }
	static const CharType* Stristr(const CharType* String, const CharType* Find);
	static CharType* Stristr(CharType* String, const CharType* Find) { return const_cast<CharType*>(Stristr(static_cast<const CharType*>(String), Find)); }
	static const CharType* Strchr(const CharType* String, CharType Char);
	static const CharType* Strrchr(const CharType* String, CharType Char);
	static const CharType* Strfind(const CharType* String, const CharType* Find, bool bSkipQuotedChars = false);
	static const CharType* Strifind(const CharType* String, const CharType* Find, bool bSkipQuotedChars = false);
	static const CharType* Spc(int32 NumSpaces);
	static const CharType* Tab(int32 NumTabs);

	// Leading whitespace is skipped; parsing stops at the first character that does not fit, and a
	// string without a number gives 0, as the C library does.
	static int32 Atoi(const CharType* String);
	static int64 Atoi64(const CharType* String);
	static float Atof(const CharType* String);
	static double Atod(const CharType* String);
	static int32 Strtoi(const CharType* Start, CharType** End, int32 Base);
	static int64 Strtoi64(const CharType* Start, CharType** End, int32 Base);
	static uint64 Strtoui64(const CharType* Start, CharType** End, int32 Base);
	static float Strtof(const CharType* Start, CharType** End);
	static double Strtod(const CharType* Start, CharType** End);

	// "True", "Yes" and "On" (any case) are true, "False", "No" and "Off" false; anything else is true
	// when it reads as a non-zero integer.
	static bool ToBool(const CharType* String);

	// An optional sign, then digits with at most one '.'; no exponent, no whitespace.
	static bool IsNumeric(const CharType* String);
};

typedef TCString<TCHAR> FCString;
typedef TCString<ANSICHAR> FCStringAnsi;

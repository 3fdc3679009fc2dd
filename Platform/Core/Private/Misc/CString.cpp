/*
 * Wraps the C library's string routines for TCHAR text and adds searching, bounded copying and
 * padding on top. The searches share two helpers: FindImpl scans the whole string, and
 * FindUnquoted skips quoted stretches or hands over to FindImpl. Copying and appending both end in
 * Strncpy, which keeps the terminator inside the buffer. Number parsing goes to the strto* family,
 * and ToBool falls back on Atoi when no keyword matches. Null is accepted by Strlen, Strstr,
 * Stristr and ToBool, while several others read their argument straight away.
 */
#include "Misc/CString.h"
#include "Misc/AssertionMacros.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
	// The casts to uint8 make bytes from 0x80 up compare as 128 to 255 rather than as negative
	// chars, the order strcmp uses. 'a' against 'B' gives 97 - 98 = -1.
	template <typename CharType>
	int32 FoldedDifference(CharType A, CharType B)
	{
		return int32(uint8(TChar<CharType>::ToLower(A))) - int32(uint8(TChar<CharType>::ToLower(B)));
	}

	template <typename CharType>
	const CharType* FindImpl(const CharType* String, const CharType* Find, bool bIgnoreCase)
	{
		if (String == nullptr || Find == nullptr)
		{
			return nullptr;
		}
		const int32 FindLen = TCString<CharType>::Strlen(Find);
		// An empty Find matches at the start, even when String is empty too; the loop below would
		// never run in that case.
		if (FindLen == 0)
		{
			return String;
		}
		// Comparing near the end of String stays in bounds, because both comparisons stop at the
		// first terminator they meet.
		for (const CharType* Start = String; *Start; ++Start)
		{
			const int32 Result = bIgnoreCase ? TCString<CharType>::Strnicmp(Start, Find, FindLen) : TCString<CharType>::Strncmp(Start, Find, FindLen);
			if (Result == 0)
			{
				return Start;
			}
		}
		return nullptr;
	}

	// Finds a match that is not inside a quoted part of the string.
	template <typename CharType>
	const CharType* FindUnquoted(const CharType* String, const CharType* Find, bool bSkipQuotedChars, bool bIgnoreCase)
	{
		if (!bSkipQuotedChars)
		{
			return FindImpl(String, Find, bIgnoreCase);
		}
		// This path reads String at once, so it must not be null here, unlike in the FindImpl path
		// above.
		const int32 FindLen = TCString<CharType>::Strlen(Find);
		bool bInQuotes = false;
		for (const CharType* Start = String; *Start; ++Start)
		{
			// A quote only flips the state and is never tried as the start of a match. Looking for
			// a comma in a="b,c",d skips the one at index 4 and returns the one at index 7.
			if (*Start == '"')
			{
				bInQuotes = !bInQuotes;
				continue;
			}
			if (!bInQuotes)
			{
				const int32 Result = bIgnoreCase ? TCString<CharType>::Strnicmp(Start, Find, FindLen) : TCString<CharType>::Strncmp(Start, Find, FindLen);
				if (Result == 0)
				{
					return Start;
				}
			}
		}
		return nullptr;
	}
}

template <typename T>
int32 TCString<T>::Strlen(const CharType* String)
{
	return String ? int32(std::strlen(String)) : 0;
}

template <typename T>
int32 TCString<T>::Strcmp(const CharType* String1, const CharType* String2)
{
	return std::strcmp(String1, String2);
}

template <typename T>
int32 TCString<T>::Strncmp(const CharType* String1, const CharType* String2, SIZE_T Count)
{
	return std::strncmp(String1, String2, Count);
}

template <typename T>
int32 TCString<T>::Stricmp(const CharType* String1, const CharType* String2)
{
	for (;; ++String1, ++String2)
	{
		const int32 Difference = FoldedDifference(*String1, *String2);
		// Testing String1 alone for the end is enough: if String2 ends first, its zero differs
		// from the character in String1 and the loop stops on the difference.
		if (Difference != 0 || *String1 == 0)
		{
			return Difference;
		}
	}
}

// Compares at most Count characters, so a Count of zero reports equality without reading either
// string.
template <typename T>
int32 TCString<T>::Strnicmp(const CharType* String1, const CharType* String2, SIZE_T Count)
{
	for (; Count > 0; --Count, ++String1, ++String2)
	{
		const int32 Difference = FoldedDifference(*String1, *String2);
		if (Difference != 0 || *String1 == 0)
		{
			return Difference;
		}
	}
	return 0;
}

// MaxLen is the size of Dest including the terminator: with MaxLen 4, "Hello" becomes "Hel".
// Unlike std::strncpy it terminates a truncated copy and does not pad the rest with zeros.
template <typename T>
typename TCString<T>::CharType* TCString<T>::Strncpy(CharType* Dest, const CharType* Src, int32 MaxLen)
{
	check(MaxLen > 0);
	int32 Index = 0;
	for (; Index < MaxLen - 1 && Src[Index]; ++Index)
	{
		Dest[Index] = Src[Index];
	}
	Dest[Index] = 0;
	return Dest;
}

template <typename T>
typename TCString<T>::CharType* TCString<T>::Strcpy(CharType* Dest, SIZE_T DestCount, const CharType* Src)
{
	return Strncpy(Dest, Src, int32(DestCount));
}

template <typename T>
typename TCString<T>::CharType* TCString<T>::Strcat(CharType* Dest, SIZE_T DestCount, const CharType* Src)
{
	const int32 Existing = Strlen(Dest);
	// Dest must already hold a terminated string shorter than DestCount, otherwise no room is left
	// for even the terminator.
	check(SIZE_T(Existing) < DestCount);
	// The room passed on still counts the terminator: with DestCount 8 and "Hello" in place, 3
	// remain, so two more characters fit.
	Strncpy(Dest + Existing, Src, int32(DestCount) - Existing);
	return Dest;
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Strstr(const CharType* String, const CharType* Find)
{
	return FindImpl(String, Find, false);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Stristr(const CharType* String, const CharType* Find)
{
	return FindImpl(String, Find, true);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Strchr(const CharType* String, CharType Char)
{
	return std::strchr(String, Char);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Strrchr(const CharType* String, CharType Char)
{
	return std::strrchr(String, Char);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Strfind(const CharType* String, const CharType* Find, bool bSkipQuotedChars)
{
	return FindUnquoted(String, Find, bSkipQuotedChars, false);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Strifind(const CharType* String, const CharType* Find, bool bSkipQuotedChars)
{
	return FindUnquoted(String, Find, bSkipQuotedChars, true);
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Spc(int32 NumSpaces)
{
	static const CharType Spaces[] = "                                                                                                                                ";
	constexpr int32 MaxSpaces = int32(sizeof(Spaces) / sizeof(Spaces[0])) - 1;
	check(NumSpaces >= 0 && NumSpaces <= MaxSpaces);
	// Points into the tail of the static array so that exactly NumSpaces characters precede the
	// terminator; zero lands on the terminator and gives an empty string. Nothing is allocated,
	// and the result stays valid because the array is static.
	return Spaces + MaxSpaces - NumSpaces;
}

template <typename T>
const typename TCString<T>::CharType* TCString<T>::Tab(int32 NumTabs)
{
	static const CharType Tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
	constexpr int32 MaxTabs = int32(sizeof(Tabs) / sizeof(Tabs[0])) - 1;
	check(NumTabs >= 0 && NumTabs <= MaxTabs);
	// Same tail trick as Spc: 3 returns the address of the last three tabs.
	return Tabs + MaxTabs - NumTabs;
}

// 4294967297 yields 1. Text beyond the 64-bit range is first clamped by strtoll, so a huge
// positive number yields -1.
template <typename T>
int32 TCString<T>::Atoi(const CharType* String)
{
	// Through the 64-bit parser so that an out-of-range value wraps as the engine's atoi does on
	// its platforms, instead of the undefined behaviour of std::atoi.
	return int32(std::strtoll(String, nullptr, 10));
}

template <typename T>
int64 TCString<T>::Atoi64(const CharType* String)
{
	return int64(std::strtoll(String, nullptr, 10));
}

template <typename T>
float TCString<T>::Atof(const CharType* String)
{
	return float(std::strtod(String, nullptr));
}

template <typename T>
double TCString<T>::Atod(const CharType* String)
{
	return std::strtod(String, nullptr);
}

// End, when given, receives the first character that was not parsed; Base 0 lets a 0x or 0 prefix
// choose the base.
template <typename T>
int32 TCString<T>::Strtoi(const CharType* Start, CharType** End, int32 Base)
{
	return int32(std::strtol(Start, End, Base));
}

template <typename T>
int64 TCString<T>::Strtoi64(const CharType* Start, CharType** End, int32 Base)
{
	return int64(std::strtoll(Start, End, Base));
}

template <typename T>
uint64 TCString<T>::Strtoui64(const CharType* Start, CharType** End, int32 Base)
{
	return uint64(std::strtoull(Start, End, Base));
}

template <typename T>
float TCString<T>::Strtof(const CharType* Start, CharType** End)
{
	return std::strtof(Start, End);
}

template <typename T>
double TCString<T>::Strtod(const CharType* Start, CharType** End)
{
	return std::strtod(Start, End);
}

template <typename T>
bool TCString<T>::ToBool(const CharType* String)
{
	if (String == nullptr)
	{
		return false;
	}
	// The words come before the number because Atoi would read "True" as 0. Other text counts as
	// true only if it starts with a non-zero integer, so "2" is true and "maybe" is false.
	if (Stricmp(String, "True") == 0 || Stricmp(String, "Yes") == 0 || Stricmp(String, "On") == 0)
	{
		return true;
	}
	if (Stricmp(String, "False") == 0 || Stricmp(String, "No") == 0 || Stricmp(String, "Off") == 0)
	{
		return false;
	}
	return Atoi(String) != 0;
}

// Allows one leading sign, then digits with at most one dot: "-1.5" passes, "1.2.3" and "1e5" do
// not.
template <typename T>
bool TCString<T>::IsNumeric(const CharType* String)
{
	if (*String == '-' || *String == '+')
	{
		++String;
	}
	bool bHasDot = false;
	for (; *String; ++String)
	{
		if (*String == '.')
		{
			if (bHasDot)
			{
				return false;
			}
			bHasDot = true;
		}
		else if (!TChar<CharType>::IsDigit(*String))
		{
			return false;
		}
	}
	return true;
}

// The template bodies live in this file, so other translation units can link only against what is
// instantiated here.
template struct TCString<TCHAR>;

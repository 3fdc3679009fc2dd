// Character classification and case mapping. Text is UTF-8 here, so these see one byte at a time:
// only ASCII letters and digits are classified, and bytes of multi-byte sequences (0x80 and above)
// are neither letters, digits nor whitespace, which keeps them intact through case mapping.
#pragma once

#include "HAL/Platform.h"

#include <type_traits>

template <typename CharType>
struct TChar
{
	static constexpr bool IsAscii(CharType Char) { return static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Char)) < 0x80u; }
	static constexpr bool IsUpper(CharType Char) { return Char >= 'A' && Char <= 'Z'; }
	static constexpr bool IsLower(CharType Char) { return Char >= 'a' && Char <= 'z'; }
	static constexpr bool IsAlpha(CharType Char) { return IsUpper(Char) || IsLower(Char); }
	static constexpr bool IsDigit(CharType Char) { return Char >= '0' && Char <= '9'; }
	static constexpr bool IsAlnum(CharType Char) { return IsAlpha(Char) || IsDigit(Char); }
	static constexpr bool IsHexDigit(CharType Char) { return IsDigit(Char) || (Char >= 'a' && Char <= 'f') || (Char >= 'A' && Char <= 'F'); }
	static constexpr bool IsOctDigit(CharType Char) { return Char >= '0' && Char <= '7'; }
	static constexpr bool IsUnderscore(CharType Char) { return Char == '_'; }
	static constexpr bool IsPrint(CharType Char) { return Char >= 0x20 && Char < 0x7f; }
	static constexpr bool IsGraph(CharType Char) { return Char > 0x20 && Char < 0x7f; }
	static constexpr bool IsPunct(CharType Char) { return IsGraph(Char) && !IsAlnum(Char); }
	static constexpr bool IsWhitespace(CharType Char) { return Char == ' ' || Char == '\t' || Char == '\n' || Char == '\r' || Char == '\v' || Char == '\f'; }
	static constexpr bool IsLinebreak(CharType Char) { return Char == '\n' || Char == '\r' || Char == '\v' || Char == '\f'; }
	static constexpr CharType ToUpper(CharType Char) { return IsLower(Char) ? CharType(Char - ('a' - 'A')) : Char; }
	static constexpr CharType ToLower(CharType Char) { return IsUpper(Char) ? CharType(Char + ('a' - 'A')) : Char; }
	static constexpr int32 ConvertCharDigitToInt(CharType Char) { return static_cast<int32>(Char) - static_cast<int32>('0'); }
};

typedef TChar<TCHAR> FChar;
typedef TChar<ANSICHAR> FCharAnsi;

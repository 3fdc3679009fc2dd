// FString: the engine's dynamic string, stored as UTF-8 in this build.
//
// The characters live in a TArray<TCHAR> that holds a terminating null whenever it is not empty,
// so an FString is bitwise relocatable like every TArray and may itself be stored in one.
//
// Lengths and indices (Len, operator[], Left, Mid, Find...) count bytes of the UTF-8 storage, not
// characters: the plug-in only indexes ASCII texts, where the two agree. Whatever must match the
// engine's 16-bit characters (hashes, checksums, text measured in characters) goes through the
// UTF-16 helpers of StringConv below, which decode the storage into UTF-16 code units.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Array.h"
#include "Misc/Char.h"
#include "Misc/CString.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/UnrealTypeTraits.h"

#include <cstdarg>
#include <iosfwd>
#include <type_traits>

namespace ESearchCase
{
	enum Type
	{
		CaseSensitive,
		IgnoreCase,
	};
}

namespace ESearchDir
{
	enum Type
	{
		FromStart,
		FromEnd,
	};
}

class FString;
struct FStringFormatArg;
typedef TMap<FString, FStringFormatArg> FStringFormatNamedArguments;
typedef TArray<FStringFormatArg> FStringFormatOrderedArguments;

namespace UE::String::Private
{
	// Arguments of Printf go through C varargs, which only carry scalars: an FString must be passed as
	// *Str, and this catches the mistake at compile time instead of printing garbage.
	template <typename T>
	inline constexpr bool TIsPrintfArgument = std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T> || std::is_null_pointer_v<T>;
}

class FString
{
public:
	typedef TArray<TCHAR> DataType;
	typedef TCHAR ElementType;

	FString() = default;
	FString(const FString&) = default;
	FString(FString&& Other) : Data(MoveTemp(Other.Data)) {}
	FString& operator=(const FString&) = default;
	FString& operator=(FString&& Other)
	{
		if (this != &Other)
		{
			Data = MoveTemp(Other.Data);
		}
		return *this;
	}

	FString(const TCHAR* Str);
	FString(int32 InCount, const TCHAR* InSrc);
	FString(const FString& Other, int32 ExtraSlack);
	FString& operator=(const TCHAR* Str);

	// The characters, always null-terminated; an empty string gives "" rather than a null pointer.
	FORCEINLINE const TCHAR* operator*() const { return Data.Num() ? Data.GetData() : TEXT(""); }

	FORCEINLINE DataType& GetCharArray() { return Data; }
	FORCEINLINE const DataType& GetCharArray() const { return Data; }

	FORCEINLINE int32 Len() const { return Data.Num() ? Data.Num() - 1 : 0; }
	FORCEINLINE bool IsEmpty() const { return Data.Num() <= 1; }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	SIZE_T GetAllocatedSize() const { return Data.GetAllocatedSize(); }

	// Number of UTF-16 code units the text decodes to, i.e. its length in the engine's characters.
	int32 NumUTF16() const;

	FORCEINLINE TCHAR& operator[](int32 Index)
	{
		checkf(IsValidIndex(Index), "String index out of bounds: %d from a string of length %d", int(Index), int(Len()));
		return Data.GetData()[Index];
	}

	FORCEINLINE const TCHAR& operator[](int32 Index) const
	{
		checkf(IsValidIndex(Index), "String index out of bounds: %d from a string of length %d", int(Index), int(Len()));
		return Data.GetData()[Index];
	}

	// Ranged-for over the characters, not including the terminator.
	TCHAR* begin() { return Data.GetData(); }
	TCHAR* end() { return Data.GetData() + Len(); }
	const TCHAR* begin() const { return Data.GetData(); }
	const TCHAR* end() const { return Data.GetData() + Len(); }

	void Empty(int32 Slack = 0);
	void Reset(int32 NewReservedSize = 0);
	void Reserve(int32 CharacterCount);
	void Shrink();

	FString& Append(const TCHAR* Text, int32 Count);
	FString& Append(const TCHAR* Text);
	FString& Append(const FString& Text) { return Append(Text.Data.GetData(), Text.Len()); }
	FString& AppendChars(const TCHAR* Text, int32 Count) { return Append(Text, Count); }
	FString& AppendChar(TCHAR InChar);
	void AppendInt(int32 InNum);

	FString& operator+=(const TCHAR* Str) { return Append(Str); }
	FString& operator+=(const FString& Str) { return Append(Str); }
	FString& operator+=(TCHAR InChar) { return AppendChar(InChar); }

	// Appends with a '/' between the parts unless this already ends with a slash, as paths are built.
	void PathAppend(const TCHAR* Str, int32 StrLength);
	FString& operator/=(const TCHAR* Str) { PathAppend(Str, FCString::Strlen(Str)); return *this; }
	FString& operator/=(const FString& Str) { PathAppend(*Str, Str.Len()); return *this; }

	void InsertAt(int32 Index, TCHAR Character);
	void InsertAt(int32 Index, const FString& Characters);
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true);
	bool RemoveFromStart(const TCHAR* InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromStart(const FString& InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromStart(*InPrefix, SearchCase); }
	bool RemoveFromEnd(const TCHAR* InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) { return RemoveFromEnd(*InSuffix, SearchCase); }

	// Comparison. Note the engine's defaults: Equals and Compare are case-sensitive unless told
	// otherwise, while operator==, operator< and the searches ignore case.
	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	// Sub-strings; counts and positions are clamped to the string, so they never fail.
	FString Left(int32 Count) const;
	FString LeftChop(int32 Count) const { return Left(Len() - Count); }
	FString Right(int32 Count) const;
	FString RightChop(int32 Count) const { return Mid(Count); }
	FString Mid(int32 Start, int32 Count = 0x7fffffff) const;
	void LeftInline(int32 Count, bool bAllowShrinking = true);
	void LeftChopInline(int32 Count, bool bAllowShrinking = true) { LeftInline(Len() - Count, bAllowShrinking); }
	void RightInline(int32 Count, bool bAllowShrinking = true);
	void RightChopInline(int32 Count, bool bAllowShrinking = true) { MidInline(Count, 0x7fffffff, bAllowShrinking); }
	void MidInline(int32 Start, int32 Count = 0x7fffffff, bool bAllowShrinking = true);

	// Position of SubStr or INDEX_NONE. Searching from the end with a StartPosition looks for a match
	// that ends before it.
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		return Find(*SubStr, SearchCase, SearchDir, StartPosition);
	}
	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool FindChar(TCHAR InChar, int32& Index) const;
	bool FindLastChar(TCHAR InChar, int32& Index) const;
	template <typename Predicate>
	int32 FindLastCharByPredicate(Predicate Pred, int32 Count) const
	{
		check(Count >= 0 && Count <= Len());
		for (int32 Index = Count - 1; Index >= 0; --Index)
		{
			if (Pred(Data.GetData()[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename Predicate>
	int32 FindLastCharByPredicate(Predicate Pred) const { return FindLastCharByPredicate(Pred, Len()); }

	bool StartsWith(const TCHAR* InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const FString& InPrefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const { return StartsWith(*InPrefix, SearchCase); }
	bool EndsWith(const TCHAR* InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& InSuffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const { return EndsWith(*InSuffix, SearchCase); }
	bool MatchesWildcard(const TCHAR* Wildcard, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	// Splits around the first (or last) occurrence of InS; false, leaving the outputs alone, if absent.
	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const;

	// Replaces OutArray with the pieces between delimiters; returns their number.
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty = true) const;
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool bCullEmpty = true) const;
	int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim = nullptr, bool bCullEmpty = true) const;
	int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty = true) const;

	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	// Returns the number of replacements made.
	int32 ReplaceInline(const TCHAR* SearchText, const TCHAR* ReplacementText, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	void ReplaceCharInline(TCHAR SearchChar, TCHAR ReplacementChar, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	FString ReplaceCharWithEscapedChar() const;
	FString ReplaceQuotesWithEscapedQuotes() const;

	FString ToUpper() const;
	FString ToLower() const;
	void ToUpperInline();
	void ToLowerInline();

	FString TrimStart() const;
	FString TrimEnd() const;
	FString TrimStartAndEnd() const;
	void TrimStartInline();
	void TrimEndInline();
	void TrimStartAndEndInline();
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	void TrimQuotesInline(bool* bQuotesRemoved = nullptr);
	FString TrimChar(TCHAR CharacterToTrim, bool* bCharRemoved = nullptr) const;
	FString Reverse() const;
	void ReverseString();
	FString LeftPad(int32 ChCount) const;
	FString RightPad(int32 ChCount) const;

	bool IsNumeric() const;
	bool ToBool() const { return FCString::ToBool(**this); }

	static FString Chr(TCHAR Ch);
	static FString ChrN(int32 NumCharacters, TCHAR Char);
	static FString FromInt(int32 Num);
	// Decimal with thousands separated by commas: 1234567 -> "1,234,567".
	static FString FormatAsNumber(int32 InNumber);

	// "%f" with the trailing zeros removed, keeping at least InMinFractionalDigits: 1.0 -> "1.0",
	// 0.25 -> "0.25", -0.0 -> "0.0".
	static FString SanitizeFloat(double InFloat, int32 InMinFractionalDigits = 1);

	template <typename RangeType>
	static FString Join(const RangeType& Range, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Element : Range)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += Element;
			bFirst = false;
		}
		return Result;
	}

	// The C library's formatting: "%s" takes a const TCHAR* (pass *Str), "%.0f" of 248.5 is "248".
	template <typename... Types>
	static FString Printf(const TCHAR* Fmt, Types... Args)
	{
		static_assert((UE::String::Private::TIsPrintfArgument<Types> && ...), "Printf arguments must be numbers, enums or pointers (pass *String for %s)");
		return PrintfImpl(Fmt, Args...);
	}

	template <typename... Types>
	FString& Appendf(const TCHAR* Fmt, Types... Args)
	{
		static_assert((UE::String::Private::TIsPrintfArgument<Types> && ...), "Appendf arguments must be numbers, enums or pointers (pass *String for %s)");
		return Append(PrintfImpl(Fmt, Args...));
	}

	// Replaces "{0}" / "{Name}" with the arguments (see Misc/StringFormatArg.h); "`{" is a literal
	// brace, and a placeholder without an argument is left as it is.
	static FString Format(const TCHAR* InFormatString, const FStringFormatNamedArguments& InNamedArguments);
	static FString Format(const TCHAR* InFormatString, const FStringFormatOrderedArguments& InOrderedArguments);

	static FString PrintfImpl(const TCHAR* Fmt, ...);
	static FString VPrintf(const TCHAR* Fmt, va_list Args);

	friend FString operator+(const FString& Lhs, const FString& Rhs);
	friend FString operator+(FString&& Lhs, const FString& Rhs);
	friend FString operator+(const FString& Lhs, const TCHAR* Rhs);
	friend FString operator+(FString&& Lhs, const TCHAR* Rhs);
	friend FString operator+(const TCHAR* Lhs, const FString& Rhs);
	friend FString operator+(const FString& Lhs, TCHAR Rhs);
	friend FString operator/(const FString& Lhs, const FString& Rhs);
	friend FString operator/(const FString& Lhs, const TCHAR* Rhs);
	friend FString operator/(const TCHAR* Lhs, const FString& Rhs);

	// Case-insensitive, as the engine's operators are.
	friend bool operator==(const FString& Lhs, const FString& Rhs) { return Lhs.Equals(Rhs, ESearchCase::IgnoreCase); }
	friend bool operator==(const FString& Lhs, const TCHAR* Rhs) { return FCString::Stricmp(*Lhs, Rhs ? Rhs : TEXT("")) == 0; }
	friend bool operator==(const TCHAR* Lhs, const FString& Rhs) { return Rhs == Lhs; }
	friend bool operator!=(const FString& Lhs, const FString& Rhs) { return !(Lhs == Rhs); }
	friend bool operator!=(const FString& Lhs, const TCHAR* Rhs) { return !(Lhs == Rhs); }
	friend bool operator!=(const TCHAR* Lhs, const FString& Rhs) { return !(Rhs == Lhs); }
	friend bool operator<(const FString& Lhs, const FString& Rhs) { return FCString::Stricmp(*Lhs, *Rhs) < 0; }
	friend bool operator<(const FString& Lhs, const TCHAR* Rhs) { return FCString::Stricmp(*Lhs, Rhs) < 0; }
	friend bool operator<(const TCHAR* Lhs, const FString& Rhs) { return FCString::Stricmp(Lhs, *Rhs) < 0; }
	friend bool operator>(const FString& Lhs, const FString& Rhs) { return Rhs < Lhs; }
	friend bool operator<=(const FString& Lhs, const FString& Rhs) { return !(Rhs < Lhs); }
	friend bool operator>=(const FString& Lhs, const FString& Rhs) { return !(Lhs < Rhs); }

private:
	DataType Data;
};

template <> struct TIsZeroConstructType<FString> { enum { Value = true }; };

// The engine's case-insensitive string hash over UTF-16 code units (letters folded to upper case),
// so that hashes agree with data written by the 16-bit engine.
uint32 GetTypeHash(const FString& Str);

// Lets GoogleTest and other streams print a string.
void PrintTo(const FString& Str, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FString& Str);

// Conversions between the UTF-8 storage and the engine's 16-bit characters. Malformed UTF-8 (a stray
// continuation byte, a cut-off sequence, an over-long form) decodes to U+FFFD, one per offending byte.
namespace StringConv
{
	TArray<UTF16CHAR> Utf8ToUtf16(const TCHAR* Str, int32 Len);
	TArray<UTF16CHAR> Utf8ToUtf16(const FString& Str);
	FString Utf16ToUtf8(const UTF16CHAR* Str, int32 Len);
	FString Utf16ToUtf8(const TArray<UTF16CHAR>& Str);

	// Calls Visitor(UTF16CHAR) for each code unit, without building an array.
	template <typename VisitorType>
	void ForEachUtf16Unit(const TCHAR* Str, int32 Len, VisitorType&& Visitor);
}

namespace UE::String::Private
{
	// Decodes one code point at Str[Index] (advancing Index), U+FFFD for a malformed byte.
	uint32 DecodeUtf8(const TCHAR* Str, int32 Len, int32& Index);

	// Calls AppendByte(uint32) for each byte of the code point's UTF-8 form, lead byte first.
	template <typename AppendByteType>
	void EncodeUtf8(uint32 CodePoint, AppendByteType&& AppendByte)
	{
		if (CodePoint < 0x80u)
		{
			AppendByte(CodePoint);
		}
		else if (CodePoint < 0x800u)
		{
			AppendByte(0xC0u | (CodePoint >> 6));
			AppendByte(0x80u | (CodePoint & 0x3Fu));
		}
		else if (CodePoint < 0x10000u)
		{
			AppendByte(0xE0u | (CodePoint >> 12));
			AppendByte(0x80u | ((CodePoint >> 6) & 0x3Fu));
			AppendByte(0x80u | (CodePoint & 0x3Fu));
		}
		else
		{
			AppendByte(0xF0u | (CodePoint >> 18));
			AppendByte(0x80u | ((CodePoint >> 12) & 0x3Fu));
			AppendByte(0x80u | ((CodePoint >> 6) & 0x3Fu));
			AppendByte(0x80u | (CodePoint & 0x3Fu));
		}
	}
}

template <typename VisitorType>
void StringConv::ForEachUtf16Unit(const TCHAR* Str, int32 Len, VisitorType&& Visitor)
{
	int32 Index = 0;
	while (Index < Len)
	{
		const uint32 CodePoint = UE::String::Private::DecodeUtf8(Str, Len, Index);
		if (CodePoint >= 0x10000u)
		{
			const uint32 Offset = CodePoint - 0x10000u;
			Visitor(static_cast<UTF16CHAR>(0xD800u + (Offset >> 10)));
			Visitor(static_cast<UTF16CHAR>(0xDC00u + (Offset & 0x3FFu)));
		}
		else
		{
			Visitor(static_cast<UTF16CHAR>(CodePoint));
		}
	}
}

// Conversions to and from strings for generic code, with the engine's formats: integers in decimal,
// floats through "%f" ("1.500000"; LexToSanitizedString gives "1.5"), bools as "true"/"false".
inline FString LexToString(const FString& Value) { return Value; }
inline FString LexToString(FString&& Value) { return MoveTemp(Value); }
inline FString LexToString(const TCHAR* Value) { return FString(Value); }
inline FString LexToString(bool Value) { return Value ? FString(TEXT("true")) : FString(TEXT("false")); }
inline FString LexToString(int8 Value) { return FString::Printf(TEXT("%d"), int32(Value)); }
inline FString LexToString(uint8 Value) { return FString::Printf(TEXT("%u"), uint32(Value)); }
inline FString LexToString(int16 Value) { return FString::Printf(TEXT("%d"), int32(Value)); }
inline FString LexToString(uint16 Value) { return FString::Printf(TEXT("%u"), uint32(Value)); }
inline FString LexToString(int32 Value) { return FString::Printf(TEXT("%d"), Value); }
inline FString LexToString(uint32 Value) { return FString::Printf(TEXT("%u"), Value); }
inline FString LexToString(int64 Value) { return FString::Printf(TEXT("%lld"), static_cast<long long>(Value)); }
inline FString LexToString(uint64 Value) { return FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value)); }
#if defined(__linux__) && defined(__LP64__)
inline FString LexToString(long long Value) { return FString::Printf(TEXT("%lld"), Value); }
inline FString LexToString(unsigned long long Value) { return FString::Printf(TEXT("%llu"), Value); }
#endif
inline FString LexToString(float Value) { return FString::Printf(TEXT("%f"), double(Value)); }
inline FString LexToString(double Value) { return FString::Printf(TEXT("%f"), Value); }
inline FString LexToString(TCHAR Value) { return FString::Chr(Value); }
inline FString LexToSanitizedString(float Value) { return FString::SanitizeFloat(Value); }
inline FString LexToSanitizedString(double Value) { return FString::SanitizeFloat(Value); }

// Parse with FCString's rules: whatever does not read as a number gives 0.
inline void LexFromString(int8& OutValue, const TCHAR* Buffer) { OutValue = int8(FCString::Atoi(Buffer)); }
inline void LexFromString(uint8& OutValue, const TCHAR* Buffer) { OutValue = uint8(FCString::Atoi(Buffer)); }
inline void LexFromString(int16& OutValue, const TCHAR* Buffer) { OutValue = int16(FCString::Atoi(Buffer)); }
inline void LexFromString(uint16& OutValue, const TCHAR* Buffer) { OutValue = uint16(FCString::Atoi(Buffer)); }
inline void LexFromString(int32& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atoi(Buffer); }
inline void LexFromString(uint32& OutValue, const TCHAR* Buffer) { OutValue = uint32(FCString::Strtoui64(Buffer, nullptr, 10)); }
inline void LexFromString(int64& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atoi64(Buffer); }
inline void LexFromString(uint64& OutValue, const TCHAR* Buffer) { OutValue = FCString::Strtoui64(Buffer, nullptr, 10); }
inline void LexFromString(float& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atof(Buffer); }
inline void LexFromString(double& OutValue, const TCHAR* Buffer) { OutValue = FCString::Atod(Buffer); }
inline void LexFromString(bool& OutValue, const TCHAR* Buffer) { OutValue = FCString::ToBool(Buffer); }
inline void LexFromString(FString& OutValue, const TCHAR* Buffer) { OutValue = Buffer; }

// Strict parsing: true only if the whole string (surrounding whitespace aside) is a number in range.
bool LexTryParseString(int8& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint8& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int16& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint16& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int32& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int64& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer);
bool LexTryParseString(float& OutValue, const TCHAR* Buffer);
bool LexTryParseString(double& OutValue, const TCHAR* Buffer);
bool LexTryParseString(bool& OutValue, const TCHAR* Buffer);

inline FString BytesToHex(const uint8* Bytes, int32 Count)
{
	FString Result;
	Result.Reserve(Count * 2);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Result.Appendf(TEXT("%02X"), uint32(Bytes[Index]));
	}
	return Result;
}

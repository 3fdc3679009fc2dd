/*
 * Implements a string stored as UTF-8 bytes in one array, together with its UTF-16 conversions,
 * hash and parsing of numbers and booleans. The array is either empty or ends in a zero byte, and
 * editing methods restore that form, so an empty string does not keep a lone terminator. Lengths,
 * indices and counts are in bytes, not characters. Growth mostly goes through Append and
 * shortening through RemoveAt, while searches share MatchesAt. Many copying methods simply run
 * their inline twin on a copy.
 */
#include "Containers/UnrealString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <ostream>

namespace
{
	// The engine's legacy CRC table (polynomial 0x04C11DB7, most significant bit first), built
	// once at compile time; the string hash is defined over it.
	struct FCrcTable
	{
		uint32 Entries[256];

		// The zero-initialised array lets this run as a constant expression, where a member may
		// not be left unset under older language rules.
		constexpr FCrcTable()
			: Entries()
		{
			for (uint32 Index = 0; Index < 256; ++Index)
			{
				// The index sits in the top byte and is shifted out bit by bit, folding in the
				// polynomial whenever a set bit leaves. For index 1 the bit reaches the top after
				// seven shifts, and the eighth yields 0x04C11DB7.
				uint32 Value = Index << 24;
				for (int32 Bit = 0; Bit < 8; ++Bit)
				{
					Value = (Value & 0x80000000u) ? ((Value << 1) ^ 0x04C11DB7u) : (Value << 1);
				}
				Entries[Index] = Value;
			}
		}
	};

	constexpr FCrcTable CrcTable;

	// Callers pass a position with at least PatternLen bytes left. A zero PatternLen matches
	// anywhere, so callers that must refuse an empty pattern test for it themselves.
	bool MatchesAt(const TCHAR* Text, const TCHAR* Pattern, int32 PatternLen, ESearchCase::Type SearchCase)
	{
		return SearchCase == ESearchCase::CaseSensitive
			? FCString::Strncmp(Text, Pattern, PatternLen) == 0
			: FCString::Strnicmp(Text, Pattern, PatternLen) == 0;
	}

	bool WildcardMatch(const TCHAR* Text, const TCHAR* Pattern, bool bIgnoreCase)
	{
		// Iterative matcher with backtracking to the last '*'.
		const TCHAR* StarPattern = nullptr;
		const TCHAR* StarText = nullptr;
		while (*Text)
		{
			const bool bSame = bIgnoreCase ? FChar::ToLower(*Pattern) == FChar::ToLower(*Text) : *Pattern == *Text;
			// Tested before the equality branch, because a literal '*' in the text would otherwise
			// use up the wildcard as an ordinary character.
			if (*Pattern == '*')
			{
				StarPattern = Pattern++;
				StarText = Text;
			}
			else if (*Pattern && (*Pattern == '?' || bSame))
			{
				++Pattern;
				++Text;
			}
			else if (StarPattern)
			{
				// Lets the last star swallow one more byte and retries what follows it. With "*ab"
				// on "aab", 'b' fails against the second 'a', so the star takes the first 'a' and
				// "ab" then matches.
				Pattern = StarPattern + 1;
				Text = ++StarText;
			}
			else
			{
				return false;
			}
		}
		// The text is used up, and trailing stars may match nothing; any other pattern character
		// left over means failure.
		while (*Pattern == '*')
		{
			++Pattern;
		}
		return *Pattern == 0;
	}
}

FString::FString(const TCHAR* Str)
{
	// Null and empty input both leave the array without storage, not even a terminator.
	if (Str && *Str)
	{
		const int32 Length = FCString::Strlen(Str);
		Data.AddUninitialized(Length + 1);
		// The extra byte brings the source's terminator along. Lengths serve directly as byte
		// counts here because a TCHAR is one byte.
		std::memcpy(Data.GetData(), Str, SIZE_T(Length) + 1);
	}
}

FString::FString(int32 InCount, const TCHAR* InSrc)
{
	check(InCount >= 0);
	if (InCount > 0 && InSrc && *InSrc)
	{
		// A count past an earlier terminator stops at the terminator, as the engine's does.
		int32 Length = 0;
		while (Length < InCount && InSrc[Length])
		{
			++Length;
		}
		Data.AddUninitialized(Length + 1);
		std::memcpy(Data.GetData(), InSrc, SIZE_T(Length));
		// Written by hand, since the source need not have a terminator at this position.
		Data.GetData()[Length] = 0;
	}
}

// A non-empty source already counts its terminator. An empty one does not, so requested slack gets
// one more slot: slack 3 asks for 4.
FString::FString(const FString& Other, int32 ExtraSlack)
	: Data(Other.Data, ExtraSlack + ((Other.Data.Num() || ExtraSlack == 0) ? 0 : 1))
{
}

FString& FString::operator=(const TCHAR* Str)
{
	// The range test also catches a pointer to a suffix, such as assigning *S + 2 to S.
	if (Str >= Data.GetData() && Str < Data.GetData() + Data.Num())
	{
		// Assigning a pointer into ourselves: take a copy first.
		FString Copy(Str);
		*this = MoveTemp(Copy);
		return *this;
	}
	const int32 Length = FCString::Strlen(Str);
	// An empty source leaves the array empty instead of holding just a terminator.
	Data.Reset(Length ? Length + 1 : 0);
	if (Length)
	{
		Data.AddUninitialized(Length + 1);
		std::memcpy(Data.GetData(), Str, SIZE_T(Length) + 1);
	}
	return *this;
}

// Counts UTF-16 units, so a character beyond U+FFFF, four bytes in storage, adds 2.
int32 FString::NumUTF16() const
{
	int32 Count = 0;
	StringConv::ForEachUtf16Unit(**this, Len(), [&Count](UTF16CHAR) { ++Count; });
	return Count;
}

// Slack is given in characters. One slot is added for the terminator, except that zero asks for no
// storage at all; Reset follows the same rule.
void FString::Empty(int32 Slack)
{
	Data.Empty(Slack ? Slack + 1 : 0);
}

void FString::Reset(int32 NewReservedSize)
{
	Data.Reset(NewReservedSize ? NewReservedSize + 1 : 0);
}

void FString::Reserve(int32 CharacterCount)
{
	check(CharacterCount >= 0);
	if (CharacterCount > 0)
	{
		Data.Reserve(CharacterCount + 1);
	}
}

void FString::Shrink()
{
	Data.Shrink();
}

// Outside the self-copy path, Count bytes are copied without looking for a terminator, so the
// caller must not pass more than the text holds.
FString& FString::Append(const TCHAR* Text, int32 Count)
{
	check(Count >= 0);
	if (Count == 0 || Text == nullptr)
	{
		return *this;
	}
	// The source may lie inside our own storage, which growing would free: copy it out first.
	if (Text >= Data.GetData() && Text < Data.GetData() + Data.Num())
	{
		FString Copy(Count, Text);
		// Uses the copy's own length and not Count, because the copying constructor stops at a
		// terminator.
		return Append(Copy.Data.GetData(), Copy.Len());
	}
	const int32 OldLen = Len();
	// The new text starts on top of the old terminator. The same sum covers an empty string, which
	// has no terminator yet.
	Data.SetNumUninitialized(OldLen + Count + 1, false);
	std::memcpy(Data.GetData() + OldLen, Text, SIZE_T(Count));
	Data.GetData()[OldLen + Count] = 0;
	return *this;
}

FString& FString::Append(const TCHAR* Text)
{
	return Append(Text, FCString::Strlen(Text));
}

FString& FString::AppendChar(TCHAR InChar)
{
	// A zero byte inside the text would end it early for code that reads it as a C string.
	check(InChar != 0);
	// InChar is a by-value copy, so appending one of this string's own characters survives a
	// reallocation.
	return Append(&InChar, 1);
}

void FString::AppendInt(int32 InNum)
{
	Appendf(TEXT("%d"), InNum);
}

void FString::PathAppend(const TCHAR* Str, int32 StrLength)
{
	const int32 OldLen = Len();
	// No separator is added to an empty base or after an existing slash or backslash: "a" and "a/"
	// both give "a/b" for "b". A leading slash in Str is kept, so "a" with "/b" gives "a//b".
	if (OldLen > 0 && Data[OldLen - 1] != '/' && Data[OldLen - 1] != '\\')
	{
		AppendChar('/');
	}
	Append(Str, StrLength);
}

void FString::InsertAt(int32 Index, TCHAR Character)
{
	check(Character != 0);
	InsertAt(Index, Chr(Character));
}

void FString::InsertAt(int32 Index, const FString& Characters)
{
	check(Index >= 0 && Index <= Len());
	if (Characters.IsEmpty())
	{
		return;
	}
	// With no terminator in the array there is nothing to insert in front of, so the text is
	// assigned instead.
	if (Data.Num() == 0)
	{
		*this = Characters;
		return;
	}
	// Characters may be this same string, whose storage can move during the insertion.
	const FString Copy = Characters;
	// An Index equal to Len() places the text just before the terminator.
	Data.Insert(Copy.Data.GetData(), Copy.Len(), Index);
}

void FString::RemoveAt(int32 Index, int32 Count, bool bAllowShrinking)
{
	// Bounding the range by Len() keeps the terminator out of what is removed.
	check(Index >= 0 && Count >= 0 && Index + Count <= Len());
	if (Count == 0)
	{
		return;
	}
	Data.RemoveAt(Index, Count, bAllowShrinking);
	// Just the terminator is left, so the array goes back to the empty form.
	if (Data.Num() == 1)
	{
		Data.Reset();
	}
}

bool FString::RemoveFromStart(const TCHAR* InPrefix, ESearchCase::Type SearchCase)
{
	const int32 PrefixLen = FCString::Strlen(InPrefix);
	if (PrefixLen == 0 || !StartsWith(InPrefix, SearchCase))
	{
		return false;
	}
	RemoveAt(0, PrefixLen);
	return true;
}

bool FString::RemoveFromEnd(const TCHAR* InSuffix, ESearchCase::Type SearchCase)
{
	const int32 SuffixLen = FCString::Strlen(InSuffix);
	if (SuffixLen == 0 || !EndsWith(InSuffix, SearchCase))
	{
		return false;
	}
	RemoveAt(Len() - SuffixLen, SuffixLen);
	return true;
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	// Strings of different byte length are unequal under either case rule, so no text is compared.
	if (Len() != Other.Len())
	{
		return false;
	}
	return Compare(Other, SearchCase) == 0;
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	return SearchCase == ESearchCase::CaseSensitive ? FCString::Strcmp(**this, *Other) : FCString::Stricmp(**this, *Other);
}

FString FString::Left(int32 Count) const
{
	// Out-of-range counts are clamped: on "abc", 10 gives the whole string and -1 gives an empty
	// one.
	const int32 Clamped = Count < 0 ? 0 : (Count > Len() ? Len() : Count);
	return FString(Clamped, **this);
}

FString FString::Right(int32 Count) const
{
	const int32 Clamped = Count < 0 ? 0 : (Count > Len() ? Len() : Count);
	// A suffix runs up to the existing terminator, so its start is all the constructor needs.
	return FString(**this + Len() - Clamped);
}

FString FString::Mid(int32 Start, int32 Count) const
{
	if (Count < 0)
	{
		return FString();
	}
	// Summed in 64 bits because Start plus a very large Count would overflow int32. A negative
	// Start uses up part of Count: Mid(-2, 5) of "abcdef" ends at 3 and gives "abc".
	const int64 End64 = int64(Start) + int64(Count);
	const int32 ClampedStart = Start < 0 ? 0 : (Start > Len() ? Len() : Start);
	const int32 ClampedEnd = End64 < ClampedStart ? ClampedStart : (End64 > Len() ? Len() : int32(End64));
	return FString(ClampedEnd - ClampedStart, **this + ClampedStart);
}

void FString::LeftInline(int32 Count, bool bAllowShrinking)
{
	const int32 Length = Len();
	const int32 Clamped = Count < 0 ? 0 : (Count > Length ? Length : Count);
	// Clamping keeps the range within RemoveAt's precondition, and a Count at or past the length
	// removes nothing.
	RemoveAt(Clamped, Length - Clamped, bAllowShrinking);
}

void FString::RightInline(int32 Count, bool bAllowShrinking)
{
	const int32 Length = Len();
	const int32 Clamped = Count < 0 ? 0 : (Count > Length ? Length : Count);
	RemoveAt(0, Length - Clamped, bAllowShrinking);
}

void FString::MidInline(int32 Start, int32 Count, bool bAllowShrinking)
{
	*this = Mid(Start, Count);
	if (bAllowShrinking)
	{
		Shrink();
	}
}

int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	if (SubStr == nullptr)
	{
		return INDEX_NONE;
	}
	const int32 Length = Len();
	const int32 SubLen = FCString::Strlen(SubStr);
	const TCHAR* Text = **this;
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 First = StartPosition == INDEX_NONE || StartPosition < 0 ? 0 : StartPosition;
		// An empty needle matches at once, so this direction returns the start position for it
		// when that is within the string.
		for (int32 Index = First; Index + SubLen <= Length; ++Index)
		{
			if (MatchesAt(Text + Index, SubStr, SubLen, SearchCase))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// From the end: the match has to end at or before StartPosition. An empty needle counts as one
	// character wide, so it is never "found" past the end.
	const int32 End = StartPosition == INDEX_NONE || StartPosition > Length ? Length : StartPosition;
	const int32 Width = SubLen > 0 ? SubLen : 1;
	// Looking for "ab" in "abab" with StartPosition 3 begins at index 1, since a match at 2 would
	// end past 3, and finds index 0.
	for (int32 Index = End - Width; Index >= 0; --Index)
	{
		if (MatchesAt(Text + Index, SubStr, SubLen, SearchCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR InChar, int32& Index) const
{
	const int32 Length = Len();
	for (int32 Position = 0; Position < Length; ++Position)
	{
		if (Data.GetData()[Position] == InChar)
		{
			Index = Position;
			return true;
		}
	}
	// Index is written on failure too, so a caller's earlier value does not survive; FindLastChar
	// does the same.
	Index = INDEX_NONE;
	return false;
}

bool FString::FindLastChar(TCHAR InChar, int32& Index) const
{
	for (int32 Position = Len() - 1; Position >= 0; --Position)
	{
		if (Data.GetData()[Position] == InChar)
		{
			Index = Position;
			return true;
		}
	}
	Index = INDEX_NONE;
	return false;
}

bool FString::StartsWith(const TCHAR* InPrefix, ESearchCase::Type SearchCase) const
{
	const int32 PrefixLen = FCString::Strlen(InPrefix);
	// An empty prefix counts as no match, unlike in a forward Find. The length test comes before
	// MatchesAt so the comparison stays inside this string.
	return PrefixLen > 0 && PrefixLen <= Len() && MatchesAt(**this, InPrefix, PrefixLen, SearchCase);
}

bool FString::EndsWith(const TCHAR* InSuffix, ESearchCase::Type SearchCase) const
{
	const int32 SuffixLen = FCString::Strlen(InSuffix);
	return SuffixLen > 0 && SuffixLen <= Len() && MatchesAt(**this + Len() - SuffixLen, InSuffix, SuffixLen, SearchCase);
}

bool FString::MatchesWildcard(const TCHAR* Wildcard, ESearchCase::Type SearchCase) const
{
	// A null wildcard is taken as an empty pattern, which matches just the empty string.
	return WildcardMatch(**this, Wildcard ? Wildcard : TEXT(""), SearchCase == ESearchCase::IgnoreCase);
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	// The direction picks which delimiter divides the text: "a=b=c" on "=" gives "a" and "b=c"
	// from the start, "a=b" and "c" from the end. Without a match neither output is written.
	const int32 Index = Find(InS, SearchCase, SearchDir);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	// Compute both parts before writing either, so that *this may be one of the outputs.
	FString LeftPart = Left(Index);
	FString RightPart = Mid(Index + InS.Len());
	if (LeftS)
	{
		*LeftS = MoveTemp(LeftPart);
	}
	if (RightS)
	{
		*RightS = MoveTemp(RightPart);
	}
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty) const
{
	check(Delim != nullptr);
	const TCHAR* Delims[] = { Delim };
	return ParseIntoArray(OutArray, Delims, 1, bCullEmpty);
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool bCullEmpty) const
{
	// Work on a copy: OutArray may hold this very string.
	const FString Source = *this;
	OutArray.Reset();
	const TCHAR* Text = *Source;
	const int32 Length = Source.Len();
	int32 PieceStart = 0;
	int32 Index = 0;
	auto AddPiece = [&](int32 PieceEnd)
	{
		// With culling on, the empty pieces between adjacent delimiters or at either end are
		// dropped.
		if (!bCullEmpty || PieceEnd > PieceStart)
		{
			OutArray.Emplace(PieceEnd - PieceStart, Text + PieceStart);
		}
	};
	while (Index < Length)
	{
		int32 MatchedLen = 0;
		// The first delimiter that matches wins, not the longest, so a delimiter that begins with
		// another one must be listed before it. The comparison is case-sensitive.
		for (int32 DelimIndex = 0; DelimIndex < NumDelims; ++DelimIndex)
		{
			const int32 DelimLen = FCString::Strlen(DelimArray[DelimIndex]);
			if (DelimLen > 0 && FCString::Strncmp(Text + Index, DelimArray[DelimIndex], DelimLen) == 0)
			{
				MatchedLen = DelimLen;
				break;
			}
		}
		if (MatchedLen > 0)
		{
			AddPiece(Index);
			Index += MatchedLen;
			PieceStart = Index;
		}
		else
		{
			++Index;
		}
	}
	// The text after the last delimiter is a piece too: without culling, "a,b," gives "a", "b" and
	// an empty string. An empty source gives no pieces at all.
	if (Length > 0)
	{
		AddPiece(Length);
	}
	return OutArray.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
	const TCHAR* Delims[] = { TEXT(" "), TEXT("\t"), TEXT("\r"), TEXT("\n"), TEXT("") };
	// The fifth slot takes part when ExtraDelim has text. Otherwise the count stops before it, so
	// a null stored there is not read.
	const int32 NumDelims = (ExtraDelim && *ExtraDelim) ? 5 : 4;
	Delims[4] = ExtraDelim;
	return ParseIntoArray(OutArray, Delims, NumDelims, bCullEmpty);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
	// "\r\n" first so that a Windows line break counts once.
	const TCHAR* Delims[] = { TEXT("\r\n"), TEXT("\n"), TEXT("\r") };
	return ParseIntoArray(OutArray, Delims, 3, bCullEmpty);
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result = *this;
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

int32 FString::ReplaceInline(const TCHAR* SearchText, const TCHAR* ReplacementText, ESearchCase::Type SearchCase)
{
	const int32 SearchLen = FCString::Strlen(SearchText);
	if (SearchLen == 0 || IsEmpty())
	{
		return 0;
	}
	// A null replacement becomes an empty string, so the matches are deleted.
	const FString Replacement(ReplacementText);
	FString Result;
	Result.Reserve(Len());
	int32 Count = 0;
	int32 Index = 0;
	const TCHAR* Text = **this;
	const int32 Length = Len();
	int32 CopyStart = 0;
	while (Index + SearchLen <= Length)
	{
		// The scan reads the original text and jumps past a match, so inserted text is not
		// searched again: replacing "a" with "aa" in "aba" gives "aabaa" and a count of 2.
		if (MatchesAt(Text + Index, SearchText, SearchLen, SearchCase))
		{
			Result.Append(Text + CopyStart, Index - CopyStart);
			Result.Append(Replacement);
			Index += SearchLen;
			CopyStart = Index;
			++Count;
		}
		else
		{
			++Index;
		}
	}
	// Without a match the string and its storage stay as they were.
	if (Count > 0)
	{
		Result.Append(Text + CopyStart, Length - CopyStart);
		*this = MoveTemp(Result);
	}
	return Count;
}

void FString::ReplaceCharInline(TCHAR SearchChar, TCHAR ReplacementChar, ESearchCase::Type SearchCase)
{
	// Zero is refused as a replacement because it would cut the text short.
	check(SearchChar != 0 && ReplacementChar != 0);
	const bool bIgnoreCase = SearchCase == ESearchCase::IgnoreCase && FChar::IsAlpha(SearchChar);
	const TCHAR Lower = FChar::ToLower(SearchChar);
	for (TCHAR& Char : *this)
	{
		if (bIgnoreCase ? FChar::ToLower(Char) == Lower : Char == SearchChar)
		{
			Char = ReplacementChar;
		}
	}
}

FString FString::ReplaceCharWithEscapedChar() const
{
	// The backslash pair must come first. Run later, it would double the backslashes that the
	// other pairs insert, turning an escaped newline into an escaped backslash followed by 'n'.
	static const TCHAR* const Pairs[][2] = {
		{ TEXT("\\"), TEXT("\\\\") }, { TEXT("\n"), TEXT("\\n") }, { TEXT("\r"), TEXT("\\r") }, { TEXT("\t"), TEXT("\\t") },
		{ TEXT("'"), TEXT("\\'") }, { TEXT("\""), TEXT("\\\"") } };
	FString Result = *this;
	for (const auto& Pair : Pairs)
	{
		Result.ReplaceInline(Pair[0], Pair[1], ESearchCase::CaseSensitive);
	}
	return Result;
}

FString FString::ReplaceQuotesWithEscapedQuotes() const
{
	return Replace(TEXT("\""), TEXT("\\\""), ESearchCase::CaseSensitive);
}

FString FString::ToUpper() const
{
	FString Result = *this;
	Result.ToUpperInline();
	return Result;
}

FString FString::ToLower() const
{
	FString Result = *this;
	Result.ToLowerInline();
	return Result;
}

void FString::ToUpperInline()
{
	for (TCHAR& Char : *this)
	{
		Char = FChar::ToUpper(Char);
	}
}

void FString::ToLowerInline()
{
	for (TCHAR& Char : *this)
	{
		Char = FChar::ToLower(Char);
	}
}

FString FString::TrimStart() const
{
	FString Result = *this;
	Result.TrimStartInline();
	return Result;
}

FString FString::TrimEnd() const
{
	FString Result = *this;
	Result.TrimEndInline();
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	FString Result = *this;
	Result.TrimStartAndEndInline();
	return Result;
}

void FString::TrimStartInline()
{
	int32 Count = 0;
	while (Count < Len() && FChar::IsWhitespace(Data[Count]))
	{
		++Count;
	}
	// When the whole string is whitespace this removes all of it, and RemoveAt restores the empty
	// form.
	RemoveAt(0, Count);
}

void FString::TrimEndInline()
{
	int32 End = Len();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	RemoveAt(End, Len() - End);
}

void FString::TrimStartAndEndInline()
{
	// The result is the same in either order, but trimming the end first leaves fewer bytes to
	// move when the front is removed.
	TrimEndInline();
	TrimStartInline();
}

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	FString Result = *this;
	Result.TrimQuotesInline(bQuotesRemoved);
	return Result;
}

void FString::TrimQuotesInline(bool* bQuotesRemoved)
{
	bool bRemoved = false;
	if (Len() > 0 && Data[0] == '"')
	{
		RemoveAt(0);
		bRemoved = true;
	}
	// The two ends are handled separately, so an opening quote without a partner is still removed
	// and reported. The length is tested again because a string of one quote is already empty by
	// now.
	if (Len() > 0 && Data[Len() - 1] == '"')
	{
		RemoveAt(Len() - 1);
		bRemoved = true;
	}
	if (bQuotesRemoved)
	{
		*bQuotesRemoved = bRemoved;
	}
}

FString FString::TrimChar(TCHAR CharacterToTrim, bool* bCharRemoved) const
{
	FString Result = *this;
	bool bRemoved = false;
	// Takes at most one character from each end, paired or not: trimming 'x' from "xxaxx" gives
	// "xax".
	if (Result.Len() > 0 && Result[0] == CharacterToTrim)
	{
		Result.RemoveAt(0);
		bRemoved = true;
	}
	if (Result.Len() > 0 && Result[Result.Len() - 1] == CharacterToTrim)
	{
		Result.RemoveAt(Result.Len() - 1);
		bRemoved = true;
	}
	if (bCharRemoved)
	{
		*bCharRemoved = bRemoved;
	}
	return Result;
}

FString FString::Reverse() const
{
	FString Result = *this;
	Result.ReverseString();
	return Result;
}

void FString::ReverseString()
{
	const int32 Length = Len();
	// Stops at half the length, so the middle byte of an odd length stays where it is and the
	// terminator is not touched.
	for (int32 Index = 0; Index < Length / 2; ++Index)
	{
		const TCHAR Temp = Data[Index];
		Data[Index] = Data[Length - 1 - Index];
		Data[Length - 1 - Index] = Temp;
	}
}

FString FString::LeftPad(int32 ChCount) const
{
	// The width is in bytes. "abc" padded to 5 gets two spaces, and a string already that long
	// comes back unchanged.
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? ChrN(Pad, ' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, ' ') : *this;
}

bool FString::IsNumeric() const
{
	return !IsEmpty() && FCString::IsNumeric(**this);
}

FString FString::Chr(TCHAR Ch)
{
	const TCHAR Buffer[2] = { Ch, 0 };
	return FString(Buffer);
}

FString FString::ChrN(int32 NumCharacters, TCHAR Char)
{
	check(NumCharacters >= 0);
	FString Result;
	// A zero fill character gives an empty string, since a run of terminators would hold no text.
	if (NumCharacters > 0 && Char != 0)
	{
		// Fills one slot beyond the text, which the next line turns into the terminator.
		Result.Data.Init(Char, NumCharacters + 1);
		Result.Data[NumCharacters] = 0;
	}
	return Result;
}

FString FString::FromInt(int32 Num)
{
	return Printf(TEXT("%d"), Num);
}

FString FString::FormatAsNumber(int32 InNumber)
{
	// Widened before negation, because the smallest int32 has no positive counterpart in 32 bits.
	const FString Digits = Printf(TEXT("%lld"), InNumber < 0 ? -static_cast<long long>(InNumber) : static_cast<long long>(InNumber));
	FString Result;
	if (InNumber < 0)
	{
		Result.AppendChar('-');
	}
	for (int32 Index = 0; Index < Digits.Len(); ++Index)
	{
		// A comma goes in wherever the digits still to come are a multiple of three. For 1234567
		// that is before index 1, with 6 left, and index 4, with 3 left, giving 1,234,567.
		if (Index > 0 && (Digits.Len() - Index) % 3 == 0)
		{
			Result.AppendChar(',');
		}
		Result.AppendChar(Digits[Index]);
	}
	return Result;
}

FString FString::SanitizeFloat(double InFloat, int32 InMinFractionalDigits)
{
	// Negative zero prints as "0.0", not "-0.0".
	if (InFloat == 0.0)
	{
		InFloat = 0.0;
	}
	// This format prints six decimals, so smaller fractions are rounded away before any trimming.
	FString Result = Printf(TEXT("%f"), InFloat);
	int32 DotIndex = INDEX_NONE;
	if (!Result.FindChar('.', DotIndex))
	{
		// inf and nan have no fractional part to sanitise.
		return Result;
	}
	// Finds the end of the text to keep, stepping back over trailing zeros and then over a bare
	// dot: 1.500000 becomes "1.5" and 2.000000 becomes "2".
	int32 TrimIndex = Result.Len();
	while (TrimIndex > DotIndex + 1 && Result[TrimIndex - 1] == '0')
	{
		--TrimIndex;
	}
	if (TrimIndex == DotIndex + 1)
	{
		TrimIndex = DotIndex;
	}
	Result.RemoveAt(TrimIndex, Result.Len() - TrimIndex, false);
	if (InMinFractionalDigits > 0)
	{
		if (TrimIndex == DotIndex)
		{
			Result.AppendChar('.');
		}
		// Counts the decimals that survived and pads up to the minimum: with 2 asked for, "1.5"
		// becomes "1.50" and "2" becomes "2.00".
		const int32 Digits = Result.Len() - DotIndex - 1;
		for (int32 Pad = Digits; Pad < InMinFractionalDigits; ++Pad)
		{
			Result.AppendChar('0');
		}
	}
	return Result;
}

FString FString::PrintfImpl(const TCHAR* Fmt, ...)
{
	va_list Args;
	va_start(Args, Fmt);
	FString Result = VPrintf(Fmt, Args);
	va_end(Args);
	return Result;
}

FString FString::VPrintf(const TCHAR* Fmt, va_list Args)
{
	FString Result;
	va_list Measure;
	// The measuring pass uses up its argument list, so it works on a copy and leaves Args intact
	// for the pass that writes.
	va_copy(Measure, Args);
	const int Needed = std::vsnprintf(nullptr, 0, Fmt, Measure);
	va_end(Measure);
	checkf(Needed >= 0, "Invalid format string: %s", Fmt);
	// An empty result allocates nothing, which keeps the empty form.
	if (Needed > 0)
	{
		// The measured length leaves out the terminator, hence the extra slot.
		Result.Data.SetNumUninitialized(Needed + 1);
		std::vsnprintf(Result.Data.GetData(), SIZE_T(Needed) + 1, Fmt, Args);
	}
	return Result;
}

FString operator+(const FString& Lhs, const FString& Rhs)
{
	// Copies the left side with room for the right, so the append need not grow the storage.
	FString Result(Lhs, Rhs.Len());
	Result.Append(Rhs);
	return Result;
}

FString operator+(FString&& Lhs, const FString& Rhs)
{
	// Takes over the temporary's storage, so a chain of additions keeps extending one buffer.
	FString Result(MoveTemp(Lhs));
	Result.Append(Rhs);
	return Result;
}

FString operator+(const FString& Lhs, const TCHAR* Rhs)
{
	FString Result(Lhs, FCString::Strlen(Rhs));
	Result.Append(Rhs);
	return Result;
}

FString operator+(FString&& Lhs, const TCHAR* Rhs)
{
	FString Result(MoveTemp(Lhs));
	Result.Append(Rhs);
	return Result;
}

FString operator+(const TCHAR* Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result.Append(Rhs);
	return Result;
}

FString operator+(const FString& Lhs, TCHAR Rhs)
{
	FString Result(Lhs, 1);
	Result.AppendChar(Rhs);
	return Result;
}

FString operator/(const FString& Lhs, const FString& Rhs)
{
	// Asks for one slot more than Rhs needs, leaving room for a separator.
	FString Result(Lhs, Rhs.Len() + 1);
	Result /= Rhs;
	return Result;
}

FString operator/(const FString& Lhs, const TCHAR* Rhs)
{
	FString Result(Lhs, FCString::Strlen(Rhs) + 1);
	Result /= Rhs;
	return Result;
}

FString operator/(const TCHAR* Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result /= Rhs;
	return Result;
}

uint32 GetTypeHash(const FString& Str)
{
	uint32 Hash = 0;
	// Hashes UTF-16 units and not the stored bytes, so the result does not depend on the text
	// being held as UTF-8. An empty string hashes to 0.
	StringConv::ForEachUtf16Unit(*Str, Str.Len(), [&Hash](UTF16CHAR Unit)
	{
		uint32 Char = Unit;
		// Folds ASCII letters to upper case, so "Wood" and "WOOD" hash alike. Other letters keep
		// their case.
		Char = (Char >= 'a' && Char <= 'z') ? Char - ('a' - 'A') : Char;
		// Each UTF-16 unit feeds its low byte, then its high byte.
		Hash = ((Hash >> 8) & 0x00FFFFFFu) ^ CrcTable.Entries[(Hash ^ Char) & 0x000000FFu];
		Char >>= 8;
		Hash = ((Hash >> 8) & 0x00FFFFFFu) ^ CrcTable.Entries[(Hash ^ Char) & 0x000000FFu];
	});
	return Hash;
}

void PrintTo(const FString& Str, std::ostream* Stream)
{
	*Stream << '"' << *Str << '"';
}

std::ostream& operator<<(std::ostream& Stream, const FString& Str)
{
	return Stream << *Str;
}

// Reads one code point at Index, which must be below Len, and moves Index past it. Malformed input
// yields U+FFFD and moves on by a single byte, so a caller's loop makes progress and decoding
// resumes at the very next byte.
uint32 UE::String::Private::DecodeUtf8(const TCHAR* Str, int32 Len, int32& Index)
{
	constexpr uint32 Replacement = 0xFFFDu;
	const uint32 Lead = uint8(Str[Index]);
	if (Lead < 0x80u)
	{
		++Index;
		return Lead;
	}
	int32 Extra = 0;
	uint32 CodePoint = 0;
	uint32 Minimum = 0;
	// The lead byte's high bits give the number of continuation bytes. Minimum is the smallest
	// code point that needs this length, used below to refuse overlong forms.
	if ((Lead & 0xE0u) == 0xC0u)
	{
		Extra = 1;
		CodePoint = Lead & 0x1Fu;
		Minimum = 0x80u;
	}
	else if ((Lead & 0xF0u) == 0xE0u)
	{
		Extra = 2;
		CodePoint = Lead & 0x0Fu;
		Minimum = 0x800u;
	}
	else if ((Lead & 0xF8u) == 0xF0u)
	{
		Extra = 3;
		CodePoint = Lead & 0x07u;
		Minimum = 0x10000u;
	}
	else
	{
		++Index;
		return Replacement;
	}
	// The sequence is cut off by the end of the text, so the bytes past Len are not read.
	if (Index + Extra >= Len)
	{
		++Index;
		return Replacement;
	}
	for (int32 Offset = 1; Offset <= Extra; ++Offset)
	{
		const uint32 Continuation = uint8(Str[Index + Offset]);
		if ((Continuation & 0xC0u) != 0x80u)
		{
			++Index;
			return Replacement;
		}
		// Adds six bits per continuation byte: E2 82 AC starts at 2, becomes 0x82 and ends as
		// 0x20AC.
		CodePoint = (CodePoint << 6) | (Continuation & 0x3Fu);
	}
	// Refuses overlong forms, values beyond Unicode's range and surrogates. C0 80 decodes to 0,
	// below the minimum of 0x80, so both of its bytes end up as replacements.
	if (CodePoint < Minimum || CodePoint > 0x10FFFFu || (CodePoint >= 0xD800u && CodePoint <= 0xDFFFu))
	{
		++Index;
		return Replacement;
	}
	Index += Extra + 1;
	return CodePoint;
}

TArray<UTF16CHAR> StringConv::Utf8ToUtf16(const TCHAR* Str, int32 Len)
{
	TArray<UTF16CHAR> Result;
	// Enough for any input: one to three bytes make one unit and four bytes make two, so there are
	// no more units than bytes.
	Result.Reserve(Len);
	ForEachUtf16Unit(Str, Len, [&Result](UTF16CHAR Unit) { Result.Add(Unit); });
	return Result;
}

TArray<UTF16CHAR> StringConv::Utf8ToUtf16(const FString& Str)
{
	return Utf8ToUtf16(*Str, Str.Len());
}

FString StringConv::Utf16ToUtf8(const UTF16CHAR* Str, int32 Len)
{
	FString Result;
	Result.Reserve(Len);
	auto AppendByte = [&Result](uint32 Byte) { Result.AppendChar(TCHAR(uint8(Byte))); };
	for (int32 Index = 0; Index < Len; ++Index)
	{
		uint32 CodePoint = Str[Index];
		// Joins a high surrogate with the low one right after it. A half without its partner falls
		// through to the replacement below.
		if (CodePoint >= 0xD800u && CodePoint <= 0xDBFFu && Index + 1 < Len && Str[Index + 1] >= 0xDC00u && Str[Index + 1] <= 0xDFFFu)
		{
			// D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
			CodePoint = 0x10000u + ((CodePoint - 0xD800u) << 10) + (uint32(Str[Index + 1]) - 0xDC00u);
			++Index;
		}
		else if (CodePoint >= 0xD800u && CodePoint <= 0xDFFFu)
		{
			// An unpaired surrogate has no UTF-8 form.
			CodePoint = 0xFFFDu;
		}
		// A zero unit ends the text even before Len, and AppendChar would refuse a zero byte
		// anyway.
		if (CodePoint == 0)
		{
			break;
		}
		UE::String::Private::EncodeUtf8(CodePoint, AppendByte);
	}
	return Result;
}

FString StringConv::Utf16ToUtf8(const TArray<UTF16CHAR>& Str)
{
	return Utf16ToUtf8(Str.GetData(), Str.Num());
}

namespace
{
	// The whole buffer, surrounding whitespace aside, must be consumed by the parser.
	bool OnlyWhitespaceFollows(const TCHAR* End)
	{
		while (FChar::IsWhitespace(*End))
		{
			++End;
		}
		return *End == 0;
	}

	// Parses in the widest type and then checks the range of IntType, so "300" fails for uint8
	// instead of wrapping. OutValue is written on success alone.
	template <typename IntType>
	bool TryParseInteger(IntType& OutValue, const TCHAR* Buffer)
	{
		if (Buffer == nullptr || *Buffer == 0)
		{
			return false;
		}
		TCHAR* End = nullptr;
		// Cleared first because the parser sets errno on overflow but does not reset it on
		// success, so an old ERANGE would look like a failure.
		errno = 0;
		if constexpr (std::is_signed_v<IntType>)
		{
			const long long Value = std::strtoll(Buffer, &End, 10);
			if (End == Buffer || errno == ERANGE || !OnlyWhitespaceFollows(End)
				|| Value < (long long)std::numeric_limits<IntType>::min() || Value > (long long)std::numeric_limits<IntType>::max())
			{
				return false;
			}
			OutValue = IntType(Value);
		}
		else
		{
			// strtoull accepts a minus sign and wraps the value, turning "-1" into the largest
			// number. The sign is therefore looked for first, past the whitespace that strtoull
			// skips too.
			const TCHAR* First = Buffer;
			while (FChar::IsWhitespace(*First))
			{
				++First;
			}
			if (*First == '-')
			{
				return false;
			}
			const unsigned long long Value = std::strtoull(Buffer, &End, 10);
			if (End == Buffer || errno == ERANGE || !OnlyWhitespaceFollows(End) || Value > (unsigned long long)std::numeric_limits<IntType>::max())
			{
				return false;
			}
			OutValue = IntType(Value);
		}
		return true;
	}

	// Accepts whatever strtod does, including exponents such as "1e3" and the words for infinity
	// and nan, as long as nothing but whitespace follows.
	template <typename FloatType>
	bool TryParseFloat(FloatType& OutValue, const TCHAR* Buffer)
	{
		if (Buffer == nullptr || *Buffer == 0)
		{
			return false;
		}
		TCHAR* End = nullptr;
		const double Value = std::strtod(Buffer, &End);
		if (End == Buffer || !OnlyWhitespaceFollows(End))
		{
			return false;
		}
		OutValue = FloatType(Value);
		return true;
	}
}

// The overload's output type selects the template and the range it enforces: "200" fails for int8
// and passes for uint8.
bool LexTryParseString(int8& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(uint8& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(int16& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(uint16& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(int32& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(int64& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer) { return TryParseInteger(OutValue, Buffer); }
bool LexTryParseString(float& OutValue, const TCHAR* Buffer) { return TryParseFloat(OutValue, Buffer); }
bool LexTryParseString(double& OutValue, const TCHAR* Buffer) { return TryParseFloat(OutValue, Buffer); }

bool LexTryParseString(bool& OutValue, const TCHAR* Buffer)
{
	static const TCHAR* const TrueWords[] = { TEXT("true"), TEXT("yes"), TEXT("on"), TEXT("1") };
	static const TCHAR* const FalseWords[] = { TEXT("false"), TEXT("no"), TEXT("off"), TEXT("0") };
	// A null Buffer becomes an empty string, which matches no word and fails. The whole trimmed
	// text must equal a listed word, so "2" is refused and OutValue keeps its value.
	const FString Trimmed = FString(Buffer).TrimStartAndEnd();
	for (const TCHAR* Word : TrueWords)
	{
		if (Trimmed == Word)
		{
			OutValue = true;
			return true;
		}
	}
	for (const TCHAR* Word : FalseWords)
	{
		if (Trimmed == Word)
		{
			OutValue = false;
			return true;
		}
	}
	return false;
}

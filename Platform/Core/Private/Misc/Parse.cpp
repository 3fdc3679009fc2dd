/*
 * Finds named values and switches in command-line style text, and splits text into tokens and
 * lines. The Value overloads locate the text through FindValueStart; the numeric ones convert it
 * in place, while the buffer, name and Bool forms build on the string overload. Token, Line and
 * Command instead advance the caller's pointer past what they consumed, so repeated calls walk
 * through the text.
 */
#include "Misc/Parse.h"

namespace
{
	// Where the value after Match starts, or nullptr. Quoted parts of the stream are skipped, and a
	// match must not continue an identifier: "Max=" is not found inside "TheMax=" (the engine's
	// parser would find it; settings here never rely on that).
	const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
	{
		// An empty Match would compare equal at the first position, so it is refused.
		if (Stream == nullptr || Match == nullptr || *Match == 0)
		{
			return nullptr;
		}
		const int32 MatchLen = FCString::Strlen(Match);
		bool bInQuotes = false;
		for (const TCHAR* Cursor = Stream; *Cursor; ++Cursor)
		{
			if (*Cursor == '"')
			{
				// A quote that is never closed hides the rest of the stream from the search.
				bInQuotes = !bInQuotes;
				continue;
			}
			// The start of the stream is tested first so that Cursor[-1] is never read in front of
			// it. Case is ignored.
			if (!bInQuotes && (Cursor == Stream || !FChar::IsAlnum(Cursor[-1])) && FCString::Strnicmp(Cursor, Match, MatchLen) == 0)
			{
				return Cursor + MatchLen;
			}
		}
		return nullptr;
	}

	// As the engine's: a number is read if there is one; zero counts only when written as a digit.
	bool LooksNumeric(const TCHAR* Start, bool bNonZero)
	{
		// The converters return 0 both for "0" and for text that is no number, so a zero is
		// believed only if the text starts like a number.
		return bNonZero || FChar::IsDigit(*Start) || ((*Start == '-' || *Start == '+' || *Start == '.') && FChar::IsDigit(Start[1]));
	}
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	// A quoted value may contain spaces and separators. It ends at the next quote, or at the end
	// of the stream if there is none; backslashes have no meaning here.
	if (*Start == '"')
	{
		const TCHAR* End = FCString::Strchr(Start + 1, '"');
		const int32 Length = End ? int32(End - Start - 1) : FCString::Strlen(Start + 1);
		Value = FString(Length, Start + 1);
		return true;
	}
	const TCHAR* End = Start;
	// With the separator flag, "A=1,B=2" gives 1 for "A="; without it, the value is "1,B=2". An
	// empty value still counts as found.
	while (*End && !FChar::IsWhitespace(*End) && !(bShouldStopOnSeparator && (*End == ',' || *End == ')')))
	{
		++End;
	}
	Value = FString(int32(End - Start), Start);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, TCHAR* Value, int32 MaxLen, bool bShouldStopOnSeparator)
{
	FString Found;
	// The caller's buffer is written only when the value was found.
	if (!FParse::Value(Stream, Match, Found, bShouldStopOnSeparator))
	{
		return false;
	}
	FCString::Strncpy(Value, *Found, MaxLen);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FName& Name)
{
	FString Found;
	if (!FParse::Value(Stream, Match, Found))
	{
		return false;
	}
	Name = FName(*Found);
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	// Value is overwritten once Match is found, even if the result is false: "Max=abc" stores 0. A
	// quoted number also fails, because the conversion stops at the quote.
	Value = FCString::Atoi(Start);
	return LooksNumeric(Start, Value != 0);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	Value = uint32(FCString::Strtoui64(Start, nullptr, 10));
	return LooksNumeric(Start, Value != 0);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	Value = FCString::Atoi64(Start);
	return LooksNumeric(Start, Value != 0);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint8& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	// Only the low eight bits are kept. 256 stores 0 and still returns true, because the text
	// starts with a digit.
	Value = uint8(FCString::Atoi(Start));
	return LooksNumeric(Start, Value != 0);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	Value = FCString::Atof(Start);
	return LooksNumeric(Start, Value != 0.0f);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (Start == nullptr)
	{
		return false;
	}
	Value = FCString::Atod(Start);
	return LooksNumeric(Start, Value != 0.0);
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	FString Found;
	if (!FParse::Value(Stream, Match, Found))
	{
		return false;
	}
	static const TCHAR* const TrueWords[] = { TEXT("1"), TEXT("True"), TEXT("Yes"), TEXT("On") };
	static const TCHAR* const FalseWords[] = { TEXT("0"), TEXT("False"), TEXT("No"), TEXT("Off") };
	for (const TCHAR* Word : TrueWords)
	{
		if (Found == Word)
		{
			OnOff = true;
			return true;
		}
	}
	for (const TCHAR* Word : FalseWords)
	{
		if (Found == Word)
		{
			OnOff = false;
			return true;
		}
	}
	// A word from neither list leaves OnOff as it was, so a default set by the caller survives.
	return false;
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (Stream == nullptr || Param == nullptr || *Param == 0)
	{
		return false;
	}
	const int32 ParamLen = FCString::Strlen(Param);
	for (const TCHAR* Cursor = Stream; *Cursor; ++Cursor)
	{
		// A dash inside a word does not begin a switch, so "pre-log" does not contain -log.
		const bool bAtWordStart = Cursor == Stream || FChar::IsWhitespace(Cursor[-1]);
		if (bAtWordStart && (*Cursor == '-' || *Cursor == '/') && FCString::Strnicmp(Cursor + 1, Param, ParamLen) == 0)
		{
			const TCHAR After = Cursor[1 + ParamLen];
			// The name must end here: "log" is found in "-log" and "-log=1" but not in "-logfile".
			// After a near miss the search goes on.
			if (After == 0 || FChar::IsWhitespace(After) || After == '=')
			{
				return true;
			}
		}
	}
	return false;
}

bool FParse::Token(const TCHAR*& Str, FString& Arg, bool bUseEscape)
{
	Arg.Reset();
	while (*Str && FChar::IsWhitespace(*Str))
	{
		++Str;
	}
	if (*Str == '"')
	{
		++Str;
		while (*Str && *Str != '"')
		{
			// The backslash is dropped and the next character taken literally, so \" does not end
			// the token. The Str[1] test keeps a backslash at the very end as ordinary text.
			if (bUseEscape && *Str == '\\' && Str[1])
			{
				++Str;
			}
			Arg.AppendChar(*Str++);
		}
		if (*Str == '"')
		{
			++Str;
		}
		// True even for "", so a caller can tell an empty argument from the end of the text, where
		// the unquoted path returns false.
		return true;
	}
	// A quote in the middle of an unquoted token is an ordinary character and does not protect
	// spaces.
	while (*Str && !FChar::IsWhitespace(*Str))
	{
		Arg.AppendChar(*Str++);
	}
	return !Arg.IsEmpty();
}

FString FParse::Token(const TCHAR*& Str, bool bUseEscape)
{
	FString Arg;
	// The result is dropped, so here an empty quoted token and the end of the text look the same.
	Token(Str, Arg, bUseEscape);
	return Arg;
}

bool FParse::Line(const TCHAR** Stream, FString& Result, bool bExact)
{
	(void)bExact;
	Result.Reset();
	const TCHAR* Cursor = *Stream;
	// False only at the end of the text. A blank line returns true with an empty Result, so loops
	// should test the return value.
	if (*Cursor == 0)
	{
		return false;
	}
	while (*Cursor && *Cursor != '\n' && *Cursor != '\r')
	{
		Result.AppendChar(*Cursor++);
	}
	// Takes \r\n as one line end, and also accepts either character alone.
	if (*Cursor == '\r')
	{
		++Cursor;
	}
	if (*Cursor == '\n')
	{
		++Cursor;
	}
	*Stream = Cursor;
	return true;
}

bool FParse::Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution)
{
	(void)bParseMightTriggerExecution;
	const TCHAR* Cursor = *Stream;
	while (*Cursor == ' ' || *Cursor == '\t')
	{
		++Cursor;
	}
	const int32 MatchLen = FCString::Strlen(Match);
	// The command must not run on into a letter or digit: "open" does not match "opening". On
	// failure *Stream has not moved, so callers can try one command after another.
	if (FCString::Strnicmp(Cursor, Match, MatchLen) != 0 || FChar::IsAlnum(Cursor[MatchLen]))
	{
		return false;
	}
	Cursor += MatchLen;
	// Leaves the caller at the first argument. Line ends are not skipped.
	while (*Cursor == ' ' || *Cursor == '\t')
	{
		++Cursor;
	}
	*Stream = Cursor;
	return true;
}

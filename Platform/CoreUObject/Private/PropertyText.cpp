/*
 * Turns stretches of engine text into strings and back, as the lexer the property importers share.
 * Each reader takes a cursor, fills Out and returns the cursor just past what it used, so callers
 * chain the calls and no state is kept between them. Only a quoted read can fail, which shows as
 * nullptr; the bare readers stop at the first character they can't use and may leave Out empty.
 * Import errors go to the caller's output device or, without one, to stderr.
 */
#include "PropertyText.h"

#include "Misc/OutputDevice.h"
#include "UObject/UnrealType.h"

#include <cstdio>

namespace UE::CoreUObject::PropertyText
{
	const TCHAR* SkipWhitespace(const TCHAR* Buffer)
	{
		while (*Buffer == ' ' || *Buffer == '\t' || *Buffer == '\r' || *Buffer == '\n')
		{
			++Buffer;
		}
		return Buffer;
	}

	const TCHAR* ReadQuoted(const TCHAR* Buffer, FString& Out)
	{
		if (*Buffer != '"')
		{
			return nullptr;
		}
		++Buffer;
		Out.Empty();
		while (*Buffer && *Buffer != '"')
		{
			// A backslash that is the last character of the text is copied as it is; stepping over
			// it would carry the cursor past the terminator.
			if (*Buffer == '\\' && Buffer[1])
			{
				++Buffer;
				switch (*Buffer)
				{
				case 'n':
					Out.AppendChar('\n');
					break;
				case 't':
					Out.AppendChar('\t');
					break;
				case 'r':
					Out.AppendChar('\r');
					break;
				default:
					Out.AppendChar(*Buffer);
					break;
				}
				++Buffer;
				continue;
			}
			Out.AppendChar(*Buffer++);
		}
		if (*Buffer != '"')
		{
			return nullptr;
		}
		return Buffer + 1;
	}

	// Copies the text raw, quotes and backslashes included, so a nested value can be parsed again
	// later. From `(X=1,Y=2),Z=3)` it takes `(X=1,Y=2)`: the first comma is at depth 1, the second
	// at depth 0.
	const TCHAR* ReadDelimited(const TCHAR* Buffer, FString& Out)
	{
		Out.Empty();
		int32 Depth = 0;
		bool bInQuotes = false;
		while (*Buffer)
		{
			const TCHAR Char = *Buffer;
			if (bInQuotes)
			{
				// The escaped character is copied together with its backslash, so \" does not end
				// the quotes.
				if (Char == '\\' && Buffer[1])
				{
					Out.AppendChar(Char);
					++Buffer;
				}
				else if (Char == '"')
				{
					bInQuotes = false;
				}
			}
			else if (Char == '"')
			{
				bInQuotes = true;
			}
			else if (Char == '(')
			{
				++Depth;
			}
			else if (Char == ')' || Char == ',')
			{
				if (Depth == 0)
				{
					break;
				}
				if (Char == ')')
				{
					--Depth;
				}
			}
			Out.AppendChar(*Buffer++);
		}
		Out.TrimEndInline();
		return Buffer;
	}

	const TCHAR* ReadValueText(const TCHAR* Buffer, int32 PortFlags, FString& Out)
	{
		if (*Buffer == '"')
		{
			return ReadQuoted(Buffer, Out);
		}
		if (PortFlags & PPF_Delimited)
		{
			return ReadDelimited(Buffer, Out);
		}
		// Trimming affects Out only; the returned cursor is at the terminator.
		Out = FString(Buffer);
		Out.TrimEndInline();
		return Buffer + FCString::Strlen(Buffer);
	}

	const TCHAR* ReadIdentifier(const TCHAR* Buffer, FString& Out)
	{
		Out.Empty();
		while (*Buffer)
		{
			const TCHAR Char = *Buffer;
			const bool bWord = (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9') || Char == '_';
			if (bWord)
			{
				Out.AppendChar(*Buffer++);
			}
			else if (Char == ':' && Buffer[1] == ':')
			{
				Out += TEXT("::");
				Buffer += 2;
			}
			else
			{
				break;
			}
		}
		return Buffer;
	}

	const TCHAR* ReadNumberToken(const TCHAR* Buffer, FString& Out)
	{
		Out.Empty();
		while (*Buffer)
		{
			// Characters are accepted without regard to order, so "1-2" is one token; judging it
			// is left to the caller.
			const TCHAR Char = *Buffer;
			const bool bNumberChar = (Char >= '0' && Char <= '9') || Char == '.' || Char == '-' || Char == '+' || Char == 'e' || Char == 'E'
				|| Char == 'x' || Char == 'X' || (Char >= 'a' && Char <= 'f') || (Char >= 'A' && Char <= 'F');
			if (!bNumberChar)
			{
				break;
			}
			Out.AppendChar(*Buffer++);
		}
		return Buffer;
	}

	FString Quote(const FString& Value)
	{
		FString Result(TEXT("\""));
		for (const TCHAR Char : Value)
		{
			switch (Char)
			{
			case '"':
				Result += TEXT("\\\"");
				break;
			case '\\':
				Result += TEXT("\\\\");
				break;
			case '\n':
				Result += TEXT("\\n");
				break;
			case '\t':
				Result += TEXT("\\t");
				break;
			default:
				Result.AppendChar(Char);
				break;
			}
		}
		Result.AppendChar('"');
		return Result;
	}
}

void ReportImportError(FOutputDevice* ErrorText, const FString& Message)
{
	if (ErrorText)
	{
		ErrorText->Log(ELogVerbosity::Warning, Message);
	}
	else
	{
		std::fprintf(stderr, "Warning: %s\n", *Message);
	}
}

/*
 * Turns the bytes of an asset file into a class path and a list of key/value entries, each with
 * its line number. The bytes are first cut into lines, and lines with a NUL byte are noted and
 * blanked; a second pass then reads the lines in order and stops at the first error. The class
 * line has to come before any property. Keys and values stay plain text here: whether a class or
 * property exists is left to the caller.
 */
#include "Loading/AssetFile.h"

#include <string>

namespace UE::CoreUObject::Loading
{
	namespace
	{
		FString Trimmed(const FString& Text)
		{
			FString Result = Text;
			Result.TrimStartAndEndInline();
			return Result;
		}

		/** Parentheses must close and quotes must end on the line: a value never continues. */
		bool IsBalanced(const FString& Value, FString& OutWhy)
		{
			int32 Depth = 0;
			bool bInQuotes = false;
			for (int32 Index = 0; Index < Value.Len(); ++Index)
			{
				const TCHAR Char = Value[Index];
				if (bInQuotes)
				{
					// The escaped character is skipped, so \" does not end the text. A backslash
					// at the very end leaves the quote open, and the value is refused below.
					if (Char == '\\')
					{
						++Index;
					}
					else if (Char == '"')
					{
						bInQuotes = false;
					}
					continue;
				}
				if (Char == '"')
				{
					bInQuotes = true;
				}
				else if (Char == '(')
				{
					++Depth;
				}
				else if (Char == ')' && --Depth < 0)
				{
					// Checking at each ')' refuses ")(" too, although its counts are equal.
					// Parentheses inside quotes are not counted.
					OutWhy = TEXT("')' without a matching '('");
					return false;
				}
			}
			if (bInQuotes)
			{
				OutWhy = TEXT("a quoted text does not end");
				return false;
			}
			if (Depth > 0)
			{
				OutWhy = TEXT("'(' without a matching ')'");
				return false;
			}
			return true;
		}
	}

	bool ParseAssetText(const TArray<uint8>& Bytes, FAssetFile& Out, FAssetParseError& OutError)
	{
		// After a failure Out keeps what was read before the error, while RefusedLines already
		// covers the whole file, lines after the error included.
		Out = FAssetFile();
		// Split on '\n' only, so that line numbers stay right for "\r\n" files too (trimming drops the '\r').
		TArray<FString> Lines;
		int32 LineStart = 0;
		bool bHasNul = false;
		// The extra step at Bytes.Num() closes a last line that has no '\n'; the index test comes
		// first so that no byte past the end is read.
		for (int32 Index = 0; Index <= Bytes.Num(); ++Index)
		{
			if (Index == Bytes.Num() || Bytes[Index] == '\n')
			{
				const std::string Line(reinterpret_cast<const char*>(Bytes.GetData()) + LineStart, static_cast<std::size_t>(Index - LineStart));
				// A refused line stays in the list as an empty one, so later line numbers hold.
				// Converted through c_str(), it would be cut at the NUL and could pass as a
				// shorter value.
				Lines.Add(bHasNul ? FString() : FString(Line.c_str()));
				if (bHasNul)
				{
					Out.RefusedLines.Add(Lines.Num());
				}
				LineStart = Index + 1;
				bHasNul = false;
			}
			else if (Bytes[Index] == 0)
			{
				bHasNul = true;
			}
		}
		for (int32 Index = 0; Index < Lines.Num(); ++Index)
		{
			const int32 LineNumber = Index + 1;
			FString Line = Trimmed(Lines[Index]);
			// A UTF-8 byte order mark would otherwise become part of the first key, and "Class"
			// would not be recognised.
			if (Index == 0 && Line.StartsWith(TEXT("\xEF\xBB\xBF"), ESearchCase::CaseSensitive))
			{
				Line = Line.RightChop(3);
			}
			if (Line.IsEmpty() || Line[0] == ';' || Line[0] == '#')
			{
				continue;
			}
			int32 Equals = INDEX_NONE;
			// The first '=' divides the line, so "A=B=C" has the key "A" and the value "B=C".
			if (!Line.FindChar('=', Equals))
			{
				OutError = FAssetParseError{LineNumber, FString::Printf(TEXT("expected 'Key=Value', found '%s'"), *Line)};
				return false;
			}
			FAssetEntry Entry;
			Entry.Line = LineNumber;
			Entry.Key = Trimmed(Line.Left(Equals));
			Entry.Value = Trimmed(Line.RightChop(Equals + 1));
			if (Entry.Key.StartsWith(TEXT("+")))
			{
				Entry.bAppend = true;
				Entry.Key = Trimmed(Entry.Key.RightChop(1));
			}
			if (Entry.Key.IsEmpty())
			{
				OutError = FAssetParseError{LineNumber, TEXT("a line without a key")};
				return false;
			}
			FString Why;
			if (!IsBalanced(Entry.Value, Why))
			{
				OutError = FAssetParseError{LineNumber, FString::Printf(TEXT("the value of '%s' does not read: %s"), *Entry.Key, *Why)};
				return false;
			}
			if (Entry.Key.Equals(TEXT("Class"), ESearchCase::IgnoreCase) && !Entry.bAppend)
			{
				// Line numbers start at 1, so 0 means that no class line has been read yet.
				if (Out.ClassLine != 0)
				{
					OutError = FAssetParseError{LineNumber, FString::Printf(TEXT("a second 'Class' (the first is on line %d)"), Out.ClassLine)};
					return false;
				}
				if (Out.Entries.Num() > 0)
				{
					OutError = FAssetParseError{LineNumber, TEXT("'Class' must come before the properties")};
					return false;
				}
				Out.ClassPath = Entry.Value;
				Out.ClassLine = LineNumber;
				continue;
			}
			if (Out.ClassLine == 0)
			{
				OutError = FAssetParseError{LineNumber, TEXT("the file must start with 'Class=<class path>'")};
				return false;
			}
			// Repeated keys are all kept, in file order.
			Out.Entries.Add(MoveTemp(Entry));
		}
		if (Out.ClassLine == 0 || Out.ClassPath.IsEmpty())
		{
			OutError = FAssetParseError{Out.ClassLine > 0 ? Out.ClassLine : 1, TEXT("no 'Class=<class path>' line")};
			return false;
		}
		return true;
	}
}

/*
 * Replaces placeholders in braces with argument values. Both Format overloads share the scanner
 * FormatImpl and differ in the lookup they pass, which turns the text between the braces into an
 * argument or null. With null, the placeholder is copied to the output as written.
 */
#include "Misc/StringFormatArg.h"

namespace
{
	template <typename LookupType>
	FString FormatImpl(const TCHAR* InFormatString, const LookupType& Lookup)
	{
		FString Result;
		const TCHAR* Cursor = InFormatString ? InFormatString : TEXT("");
		while (*Cursor)
		{
			// A backtick escapes a brace or another backtick; before other characters it is
			// ordinary text.
			if (*Cursor == '`' && (Cursor[1] == '{' || Cursor[1] == '}' || Cursor[1] == '`'))
			{
				Result.AppendChar(Cursor[1]);
				Cursor += 2;
				continue;
			}
			if (*Cursor == '{')
			{
				const TCHAR* Close = Cursor + 1;
				// Another '{' stops the scan, so in "{a{0}" the text "{a" is copied and "{0}" is
				// still replaced.
				while (*Close && *Close != '}' && *Close != '{')
				{
					++Close;
				}
				if (*Close == '}')
				{
					const FString Name = FString(int32(Close - Cursor - 1), Cursor + 1).TrimStartAndEnd();
					if (const FStringFormatArg* Argument = Lookup(Name))
					{
						Result += Argument->ToString();
					}
					else
					{
						Result.Append(Cursor, int32(Close - Cursor) + 1);
					}
					Cursor = Close + 1;
					continue;
				}
			}
			Result.AppendChar(*Cursor);
			++Cursor;
		}
		return Result;
	}
}

FString FStringFormatArg::ToString() const
{
	switch (Type)
	{
	case Int: return LexToString(IntValue);
	case UInt: return LexToString(UIntValue);
	case Double: return LexToString(DoubleValue);
	case String: return StringValue;
	case StringLiteral: return FString(StringLiteralValue);
	}
	return FString();
}

FString FString::Format(const TCHAR* InFormatString, const FStringFormatNamedArguments& InNamedArguments)
{
	return FormatImpl(InFormatString, [&InNamedArguments](const FString& Name) { return InNamedArguments.Find(Name); });
}

FString FString::Format(const TCHAR* InFormatString, const FStringFormatOrderedArguments& InOrderedArguments)
{
	return FormatImpl(InFormatString, [&InOrderedArguments](const FString& Name) -> const FStringFormatArg*
	{
		// Only plain unsigned indices pass; signs and decimal points are refused here, before the
		// conversion to an integer.
		if (Name.IsEmpty() || !FCString::IsNumeric(*Name) || Name.Contains(TEXT(".")) || Name[0] == '-' || Name[0] == '+')
		{
			return nullptr;
		}
		const int64 Index = FCString::Atoi64(*Name);
		return Index < InOrderedArguments.Num() ? &InOrderedArguments[int32(Index)] : nullptr;
	});
}

// FText::Format: a small parser over the pattern, run each time a text is formatted.
//
// Pattern grammar, as the engine's:
//	literal text; a backtick escapes the next '{', '}' or '`'
//	{Name} or {0}             an argument (all digits: an ordered argument)
//	{0}|plural(one=..,other=..) plural form chosen by the number (English cardinal rules)
//	{0}|ordinal(one=st,two=nd,few=rd,other=th)
//	{0}|gender(masculine text,feminine text[,neuter text])
// Modifier values may be quoted ("a, b") and may themselves contain {arguments}.
#include "Internationalization/Text.h"
#include "TextData.h"

namespace
{
	// A backtick before any character that IsEscapable rejects is ordinary text, and Run writes it
	// out.
	const TCHAR EscapeChar = '`';

	bool IsEscapable(TCHAR Char)
	{
		return Char == '{' || Char == '}' || Char == EscapeChar;
	}

	// Looks an argument up by name: ordered arguments are named by their index.
	class FArgumentSource
	{
	public:
		// Exactly one of the two pointers is set, and Find relies on that to choose the kind of
		// lookup. The arguments are not copied, so they must outlive this object.
		explicit FArgumentSource(const FFormatOrderedArguments* InOrdered) : Ordered(InOrdered), Named(nullptr) {}
		explicit FArgumentSource(const FFormatNamedArguments* InNamed) : Ordered(nullptr), Named(InNamed) {}

		const FFormatArgumentValue* Find(const FString& Name) const
		{
			if (Named)
			{
				return Named->Find(Name);
			}
			// "{ }" yields an empty name after trimming. Without this test it would pass the digit
			// loop, convert to 0 and wrongly select the first argument.
			if (Name.IsEmpty())
			{
				return nullptr;
			}
			for (TCHAR Char : Name)
			{
				if (!FChar::IsDigit(Char))
				{
					return nullptr;
				}
			}
			const int64 Index = FCString::Atoi64(*Name);
			// The range is checked in 64 bits before narrowing, so a huge index cannot wrap round
			// to a valid one. An index out of range counts as a missing argument.
			return Index >= 0 && Index < Ordered->Num() ? &(*Ordered)[int32(Index)] : nullptr;
		}

	private:
		const FFormatOrderedArguments* Ordered;
		const FFormatNamedArguments* Named;
	};

	// The English rules below yield One, Two, Few and Other only.
	enum class EPluralForm
	{
		Zero,
		One,
		Two,
		Few,
		Many,
		Other,
	};

	const TCHAR* PluralFormName(EPluralForm Form)
	{
		switch (Form)
		{
		case EPluralForm::Zero: return TEXT("zero");
		case EPluralForm::One: return TEXT("one");
		case EPluralForm::Two: return TEXT("two");
		case EPluralForm::Few: return TEXT("few");
		case EPluralForm::Many: return TEXT("many");
		case EPluralForm::Other: return TEXT("other");
		}
		return TEXT("other");
	}

	// The number an argument holds, if it is one.
	bool GetNumber(const FFormatArgumentValue& Value, double& OutNumber)
	{
		switch (Value.GetType())
		{
		case EFormatArgumentType::Int: OutNumber = double(Value.GetIntValue()); return true;
		case EFormatArgumentType::UInt: OutNumber = double(Value.GetUIntValue()); return true;
		case EFormatArgumentType::Float: OutNumber = double(Value.GetFloatValue()); return true;
		case EFormatArgumentType::Double: OutNumber = Value.GetDoubleValue(); return true;
		default: return false;
		}
	}

	// English: "one" only for exactly 1 (1.5 is "other").
	EPluralForm CardinalForm(double Number)
	{
		return Number == 1.0 ? EPluralForm::One : EPluralForm::Other;
	}

	// English: 1st, 2nd, 3rd, 4th... 11th, 12th, 13th, 21st.
	EPluralForm OrdinalForm(double Number)
	{
		// A fraction has no ordinal of its own: 1.5 truncates to 1, differs, and becomes Other.
		if (Number != double(int64(Number)))
		{
			return EPluralForm::Other;
		}
		int64 Whole = int64(Number);
		Whole = Whole < 0 ? -Whole : Whole;
		// The last digit picks the form unless the last two are 11, 12 or 13. So 122 (2 and 22) is
		// Two, as in 122nd, while 112 (2 and 12) falls through to Other, as in 112th.
		const int64 Mod10 = Whole % 10;
		const int64 Mod100 = Whole % 100;
		if (Mod10 == 1 && Mod100 != 11)
		{
			return EPluralForm::One;
		}
		if (Mod10 == 2 && Mod100 != 12)
		{
			return EPluralForm::Two;
		}
		if (Mod10 == 3 && Mod100 != 13)
		{
			return EPluralForm::Few;
		}
		return EPluralForm::Other;
	}

	// One left-to-right pass over a pattern, with Position as the cursor shared by the parsing
	// methods. The same code checks and formats: null Arguments means check only. Problems are
	// recorded but do not stop the pass, so a malformed pattern still gives output. The pattern
	// and arguments are referenced, not copied, and must outlive the object.
	class FFormatter
	{
	public:
		FFormatter(const FString& InPattern, const FArgumentSource* InArguments)
			: Pattern(InPattern), Text(*Pattern), Length(Pattern.Len()), Arguments(InArguments)
		{
		}

		// Formats the whole pattern; with no arguments it only checks it and lists the names used.
		FString Run()
		{
			FString Out;
			Position = 0;
			while (Position < Length)
			{
				const TCHAR Char = Text[Position];
				// "`{" writes a plain brace. This test comes first, so an escaped brace never
				// reaches ParseArgument.
				if (Char == EscapeChar && Position + 1 < Length && IsEscapable(Text[Position + 1]))
				{
					Out.AppendChar(Text[Position + 1]);
					Position += 2;
				}
				else if (Char == '{')
				{
					// Moves Position forward by at least one character on every path, which is
					// what ends this loop.
					ParseArgument(Out);
				}
				else
				{
					if (Char == '}')
					{
						Fail(TEXT("Unmatched '}'"));
					}
					Out.AppendChar(Char);
					++Position;
				}
			}
			return Out;
		}

		// These three are the findings of Run. Error describes the first failure only, and
		// ArgumentNames lists each name once, in order of first use.
		bool bValid = true;
		FString Error;
		TArray<FString> ArgumentNames;

	private:
		void Fail(const TCHAR* Message)
		{
			if (bValid)
			{
				bValid = false;
				Error = FString::Printf(TEXT("%s at character %d"), Message, int(Position));
			}
		}

		void ParseArgument(FString& Out)
		{
			const int32 Start = Position;
			int32 Close = Position + 1;
			// Also stops at a second '{', so in "{a{b}" the first brace is plain text and {b} is
			// still read as an argument.
			while (Close < Length && Text[Close] != '}' && Text[Close] != '{')
			{
				++Close;
			}
			if (Close >= Length || Text[Close] != '}' || Close == Start + 1)
			{
				// Not an argument: the brace is written as it stands.
				Fail(Close == Start + 1 ? TEXT("Empty argument") : TEXT("Unclosed '{'"));
				Out.AppendChar('{');
				++Position;
				return;
			}
			// Spaces inside the braces do not count: "{ Name }" looks up "Name".
			const FString Name = FString(Close - Start - 1, Text + Start + 1).TrimStartAndEnd();
			ArgumentNames.AddUnique(Name);
			// ParseModifier starts reading at Position, so it must already be past the closing
			// brace.
			Position = Close + 1;

			FString ModifierName;
			FString ModifierArgs;
			const bool bHasModifier = ParseModifier(ModifierName, ModifierArgs);

			// A null Value has two meanings: with Arguments set the argument is missing, without
			// them this is only a check.
			const FFormatArgumentValue* Value = Arguments ? Arguments->Find(Name) : nullptr;
			if (Arguments && Value == nullptr)
			{
				// A missing argument is written back as its placeholder, as the engine does.
				Out.Append(Text + Start, Close + 1 - Start);
				return;
			}
			if (!bHasModifier)
			{
				if (Value)
				{
					Out += Value->ToFormattedString();
				}
				return;
			}
			// Also called with a null Value during a check, so that the modifier's values are
			// examined.
			ApplyModifier(Out, ModifierName, ModifierArgs, Value);
		}

		// Reads "|name(args)" after an argument; leaves Position alone if there is none.
		bool ParseModifier(FString& OutName, FString& OutArgs)
		{
			if (Position >= Length || Text[Position] != '|')
			{
				return false;
			}
			int32 Cursor = Position + 1;
			while (Cursor < Length && FChar::IsAlnum(Text[Cursor]))
			{
				++Cursor;
			}
			// A '|' without a name and an opening parenthesis is ordinary text and no failure.
			if (Cursor == Position + 1 || Cursor >= Length || Text[Cursor] != '(')
			{
				return false;
			}
			const FString Name(Cursor - Position - 1, Text + Position + 1);
			// An unknown name is left in place too: "{0}|list(x)" writes the argument followed by
			// "|list(x)".
			if (Name != TEXT("plural") && Name != TEXT("ordinal") && Name != TEXT("gender") && Name != TEXT("hpp"))
			{
				return false;
			}
			// Find the closing parenthesis outside quotes and nested arguments.
			const int32 ArgsStart = Cursor + 1;
			bool bInQuotes = false;
			int32 BraceDepth = 0;
			// Parentheses are not counted, only quotes and braces, so a value with a modifier of
			// its own must be quoted; otherwise the inner ')' would end the outer list.
			for (int32 Index = ArgsStart; Index < Length; ++Index)
			{
				const TCHAR Char = Text[Index];
				if (Char == EscapeChar && Index + 1 < Length)
				{
					++Index;
				}
				else if (Char == '\\' && bInQuotes && Index + 1 < Length)
				{
					++Index;
				}
				else if (Char == '"')
				{
					bInQuotes = !bInQuotes;
				}
				else if (!bInQuotes && Char == '{')
				{
					++BraceDepth;
				}
				else if (!bInQuotes && Char == '}' && BraceDepth > 0)
				{
					--BraceDepth;
				}
				else if (!bInQuotes && BraceDepth == 0 && Char == ')')
				{
					OutName = Name;
					OutArgs = FString(Index - ArgsStart, Text + ArgsStart);
					// Position moves only on success. After a failure it still stands on the '|',
					// and Run writes the rest as ordinary text.
					Position = Index + 1;
					return true;
				}
			}
			Fail(TEXT("Unclosed argument modifier"));
			return false;
		}

		// Splits "a=x, b="y, z"" (or "x, y" without keys) into pieces, unquoting values.
		static void SplitModifierArgs(const FString& Args, bool bKeyed, TArray<FString>& OutKeys, TArray<FString>& OutValues, bool& bOutValid)
		{
			// Whatever was split before an error stays in the output arrays, and ApplyModifier
			// goes on to use it.
			const TCHAR* Chars = *Args;
			const int32 Count = Args.Len();
			int32 Index = 0;
			bOutValid = true;
			while (Index < Count)
			{
				while (Index < Count && FChar::IsWhitespace(Chars[Index]))
				{
					++Index;
				}
				FString Key;
				if (bKeyed)
				{
					const int32 KeyStart = Index;
					// Stopping at a comma as well exposes a missing '=': in "one,other=x" the
					// first piece ends at the comma and is rejected.
					while (Index < Count && Chars[Index] != '=' && Chars[Index] != ',')
					{
						++Index;
					}
					if (Index >= Count || Chars[Index] != '=')
					{
						bOutValid = false;
						return;
					}
					Key = FString(Index - KeyStart, Chars + KeyStart).TrimStartAndEnd();
					++Index;
					while (Index < Count && FChar::IsWhitespace(Chars[Index]))
					{
						++Index;
					}
				}
				FString Value;
				if (Index < Count && Chars[Index] == '"')
				{
					++Index;
					while (Index < Count && Chars[Index] != '"')
					{
						// The backslash is dropped and the next character taken literally, so \"
						// puts a quote in the value.
						if (Chars[Index] == '\\' && Index + 1 < Count)
						{
							++Index;
						}
						Value.AppendChar(Chars[Index]);
						++Index;
					}
					if (Index >= Count)
					{
						bOutValid = false;
						return;
					}
					++Index;
					// Skips to the next comma; anything between the closing quote and that comma
					// is not part of the value.
					while (Index < Count && Chars[Index] != ',')
					{
						++Index;
					}
				}
				else
				{
					const int32 ValueStart = Index;
					int32 BraceDepth = 0;
					// A comma inside {braces} does not split. Backticks are skipped over but stay
					// in the value, because it is parsed again as a pattern and they are resolved
					// then.
					while (Index < Count && (Chars[Index] != ',' || BraceDepth > 0))
					{
						if (Chars[Index] == EscapeChar && Index + 1 < Count)
						{
							++Index;
						}
						else if (Chars[Index] == '{')
						{
							++BraceDepth;
						}
						else if (Chars[Index] == '}' && BraceDepth > 0)
						{
							--BraceDepth;
						}
						++Index;
					}
					Value = FString(Index - ValueStart, Chars + ValueStart).TrimStartAndEnd();
				}
				// Without keys an empty one is still added, keeping the arrays the same length;
				// FindForm uses an index from one to read the other.
				OutKeys.Add(MoveTemp(Key));
				OutValues.Add(MoveTemp(Value));
				if (Index < Count)
				{
					// Steps over the comma. If that was the last character the loop ends, so "a,"
					// gives one value and not two.
					++Index;
				}
			}
		}

		void ApplyModifier(FString& Out, const FString& ModifierName, const FString& ModifierArgs, const FFormatArgumentValue* Value)
		{
			const bool bKeyed = ModifierName == TEXT("plural") || ModifierName == TEXT("ordinal");
			TArray<FString> Keys;
			TArray<FString> Values;
			bool bArgsValid = true;
			SplitModifierArgs(ModifierArgs, bKeyed, Keys, Values, bArgsValid);
			if (!bArgsValid)
			{
				Fail(TEXT("Malformed argument modifier"));
			}
			// Every form is checked, not just the chosen one, so a mistake in a rarely used form
			// shows up whatever the argument is. The recursion ends because each value is shorter
			// than the pattern holding it.
			for (const FString& Piece : Values)
			{
				// Values are patterns too: check them, and collect the names they use.
				FFormatter Nested(Piece, nullptr);
				Nested.Run();
				for (const FString& NestedName : Nested.ArgumentNames)
				{
					ArgumentNames.AddUnique(NestedName);
				}
				if (!Nested.bValid)
				{
					// The nested message already has a position, counted from the start of the
					// value; Fail adds the position in this pattern.
					Fail(*Nested.Error);
				}
			}
			if (Value == nullptr)
			{
				return;
			}

			const FString* Chosen = nullptr;
			if (bKeyed)
			{
				double Number = 0.0;
				// A plural or ordinal of something that is not a number writes nothing.
				if (!GetNumber(*Value, Number))
				{
					return;
				}
				const EPluralForm Form = ModifierName == TEXT("plural") ? CardinalForm(Number) : OrdinalForm(Number);
				// An exact "=N" form wins over the category, then the category, then "other".
				const FString Exact = FString::Printf(TEXT("=%g"), Number);
				Chosen = FindForm(Keys, Values, *Exact);
				// English puts 0 under "other", but a "zero" form is preferred if present:
				// plural(zero=none,one=item,other=items) gives "none" for 0, "item" for 1 and
				// "items" for 2. Without it, 0 goes through the usual lookup below.
				if (Chosen == nullptr && Number == 0.0)
				{
					Chosen = FindForm(Keys, Values, TEXT("zero"));
				}
				if (Chosen == nullptr)
				{
					Chosen = FindForm(Keys, Values, PluralFormName(Form));
				}
				if (Chosen == nullptr)
				{
					// The last resort. If there is no "other" form either, Chosen stays null and
					// nothing is written.
					Chosen = FindForm(Keys, Values, TEXT("other"));
				}
			}
			else if (ModifierName == TEXT("gender"))
			{
				if (Value->GetType() != EFormatArgumentType::Gender || Values.Num() == 0)
				{
					return;
				}
				const int32 Index = int32(Value->GetGenderValue());
				// The gender's number is the index of the form. If there are too few forms the
				// last one stands in: with two values, index 2 takes the second.
				Chosen = &Values[Index < Values.Num() ? Index : Values.Num() - 1];
			}
			else
			{
				// Korean postpositions have no meaning for English: the argument is written plainly.
				Out += Value->ToFormattedString();
				return;
			}

			if (Chosen)
			{
				// Uses the same arguments, so a form such as "{1} items" can name any of them.
				// Failures in this run are not passed on, as the loop above has already reported
				// them.
				FFormatter Nested(*Chosen, Arguments);
				Out += Nested.Run();
			}
		}

		// Case does not matter, and the first of several equal keys wins. The pointer leads into
		// Values, which must stay unchanged while it is in use.
		static const FString* FindForm(const TArray<FString>& Keys, const TArray<FString>& Values, const TCHAR* Key)
		{
			for (int32 Index = 0; Index < Keys.Num(); ++Index)
			{
				if (Keys[Index].Equals(Key, ESearchCase::IgnoreCase))
				{
					return &Values[Index];
				}
			}
			return nullptr;
		}

		// Must stay declared before Text and Length: members are initialized in declaration order,
		// and those two are read from it.
		const FString& Pattern;
		const TCHAR* Text;
		int32 Length;
		int32 Position = 0;
		const FArgumentSource* Arguments;
	};

	// Names each argument by its index, "0", "1" and so on, so the stored history has one form and
	// {0} finds the same value when the pattern is formatted again by name.
	FFormatNamedArguments ToNamed(const FFormatOrderedArguments& Ordered)
	{
		FFormatNamedArguments Named;
		for (int32 Index = 0; Index < Ordered.Num(); ++Index)
		{
			Named.Add(FString::FromInt(Index), Ordered[Index]);
		}
		return Named;
	}
}

FTextFormat::FTextFormat()
{
}

// The pattern is checked once, at construction, so its validity is known before any Format call.
FTextFormat::FTextFormat(const FText& InText)
	: SourceText(InText)
{
	Validate();
}

FTextFormat FTextFormat::FromString(const FString& InString)
{
	return FTextFormat(FText::FromString(InString));
}

FTextFormat FTextFormat::FromString(FString&& InString)
{
	return FTextFormat(FText::FromString(MoveTemp(InString)));
}

// Runs the formatter without arguments and keeps only its findings. The verdict is informative:
// the Format functions do not consult it, and format an invalid pattern as far as it goes.
void FTextFormat::Validate()
{
	FFormatter Checker(SourceText.ToString(), nullptr);
	Checker.Run();
	bIsValid = Checker.bValid;
	ValidationError = Checker.Error;
}

// Adds to the caller's array without clearing it and skips names already there. Names used only
// inside modifier values are included.
void FTextFormat::GetFormatArgumentNames(TArray<FString>& OutArgumentNames) const
{
	FFormatter Checker(SourceText.ToString(), nullptr);
	Checker.Run();
	for (const FString& Name : Checker.ArgumentNames)
	{
		OutArgumentNames.AddUnique(Name);
	}
}

// Source and Formatter only point at the arguments, while the result gets its own copy through
// ToNamed for the history.
FText FText::Format(FTextFormat Fmt, const FFormatOrderedArguments& InArguments)
{
	const FArgumentSource Source(&InArguments);
	FFormatter Formatter(Fmt.GetSourceString(), &Source);
	return MakeFormatted(Formatter.Run(), Fmt, ToNamed(InArguments));
}

FText FText::Format(FTextFormat Fmt, FFormatOrderedArguments&& InArguments)
{
	// The values are copied into a named map in any case, so moving the array would gain nothing.
	// The cast selects the const overload explicitly.
	return Format(MoveTemp(Fmt), static_cast<const FFormatOrderedArguments&>(InArguments));
}

FText FText::Format(FTextFormat Fmt, const FFormatNamedArguments& InArguments)
{
	const FArgumentSource Source(&InArguments);
	FFormatter Formatter(Fmt.GetSourceString(), &Source);
	// The history needs its own map, so the caller's is copied and left as it was.
	return MakeFormatted(Formatter.Run(), Fmt, FFormatNamedArguments(InArguments));
}

FText FText::Format(FTextFormat Fmt, FFormatNamedArguments&& InArguments)
{
	const FArgumentSource Source(&InArguments);
	FFormatter Formatter(Fmt.GetSourceString(), &Source);
	// Run reads InArguments through Source, so the string is finished before the map is handed
	// over to be moved into the history.
	FString Result = Formatter.Run();
	return MakeFormatted(MoveTemp(Result), Fmt, MoveTemp(InArguments));
}

// The values are taken by value so that they can be moved on to FormatOrdered, in the order given.
// The longer overloads below work the same way.
FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1));
}

FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1), MoveTemp(V2));
}

FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1), MoveTemp(V2), MoveTemp(V3));
}

FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1), MoveTemp(V2), MoveTemp(V3), MoveTemp(V4));
}

FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4, FFormatArgumentValue V5)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1), MoveTemp(V2), MoveTemp(V3), MoveTemp(V4), MoveTemp(V5));
}

// The longest of these overloads. More values can be passed through those taking ordered or named
// arguments.
FText FText::Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4, FFormatArgumentValue V5, FFormatArgumentValue V6)
{
	return FormatOrdered(MoveTemp(Fmt), MoveTemp(V1), MoveTemp(V2), MoveTemp(V3), MoveTemp(V4), MoveTemp(V5), MoveTemp(V6));
}

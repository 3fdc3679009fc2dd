/*
 * Works on the text of a property value before it is imported: it finds the paths in it, tells
 * which class an object named at some place must have, and replaces chosen paths by None. The
 * class lookup follows the property's type and the text's brackets together, narrowing a range of
 * characters at each level until it meets an object property. All positions are offsets into the
 * whole value, so tokens are good only for the exact string they were found in.
 */
#include "Loading/AssetReferences.h"
#include "UObject/UnrealType.h"
#include "UObject/Class.h"

namespace UE::CoreUObject::Loading
{
	namespace
	{
		bool IsPathChar(TCHAR Char)
		{
			return (Char >= 'a' && Char <= 'z') || (Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9') || Char == '_' || Char == '-' || Char == '/' || Char == '.' || Char == ':';
		}

		/** A path element begins after a separator of the value's grammar and ends before one. */
		bool IsOpening(TCHAR Char)
		{
			return Char == '(' || Char == ',' || Char == '=' || Char == '"' || Char == '\'' || Char == ' ' || Char == '\t';
		}

		// '(' and '=' open an element but do not close one, so a path directly followed by either
		// is not a whole element.
		bool IsClosing(TCHAR Char)
		{
			return Char == ')' || Char == ',' || Char == '"' || Char == '\'' || Char == ' ' || Char == '\t';
		}

		// Half open: End is one past the last character.
		struct FRange
		{
			int32 Begin = 0;
			int32 End = 0;
		};

		/** The range without the blanks at its ends. */
		FRange Trimmed(const FString& Value, FRange Range)
		{
			while (Range.Begin < Range.End && (Value[Range.Begin] == ' ' || Value[Range.Begin] == '\t'))
			{
				++Range.Begin;
			}
			while (Range.End > Range.Begin && (Value[Range.End - 1] == ' ' || Value[Range.End - 1] == '\t'))
			{
				--Range.End;
			}
			return Range;
		}

		/** The part of the bracketed group "(a,b=(c,d),"e,f")" that holds Offset; false when there is none. */
		bool PartAt(const FString& Value, FRange Group, int32 Offset, FRange& OutPart)
		{
			Group = Trimmed(Value, Group);
			if (Group.End - Group.Begin < 2 || Value[Group.Begin] != '(' || Value[Group.End - 1] != ')')
			{
				return false;
			}
			int32 Depth = 0;
			bool bInQuotes = false;
			int32 PartBegin = Group.Begin + 1;
			// The loop runs onto the closing bracket, which ends the last part as a comma ends the
			// others. In "(a,b)" offset 3 is not in the part from 1 to 2, but is in the one from 3
			// to 4.
			for (int32 Index = Group.Begin + 1; Index <= Group.End - 1; ++Index)
			{
				const bool bLast = Index == Group.End - 1;
				const TCHAR Char = Value[Index];
				if (!bLast && bInQuotes)
				{
					if (Char == '\\')
					{
						// Steps over the escaped character, so that \" does not end the quoted
						// text.
						++Index;
					}
					else if (Char == '"')
					{
						bInQuotes = false;
					}
					continue;
				}
				if (!bLast && Char == '"')
				{
					bInQuotes = true;
				}
				else if (!bLast && Char == '(')
				{
					++Depth;
				}
				else if (!bLast && Char == ')')
				{
					--Depth;
				}
				else if (bLast || (Char == ',' && Depth == 0))
				{
					// Tested against the untrimmed part, so an offset on a blank beside the
					// element still finds it.
					if (Offset >= PartBegin && Offset < Index)
					{
						OutPart = Trimmed(Value, FRange{PartBegin, Index});
						return true;
					}
					PartBegin = Index + 1;
				}
			}
			return false;
		}

		// Range is the text of this property's own value and shrinks with each nested call, while
		// Offset keeps counting from the start of Value.
		UClass* ReferenceClassIn(const FProperty* Property, const FString& Value, FRange Range, int32 Offset)
		{
			// Soft references must be sorted out before the test for FObjectPropertyBase, which
			// they would pass too. A null property comes from a struct member name that was not
			// found.
			if (!Property || CastField<FSoftObjectProperty>(Property))
			{
				return nullptr;
			}
			if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
			{
				return Object->PropertyClass;
			}
			FRange Part;
			if (!PartAt(Value, Range, Offset, Part))
			{
				return nullptr;
			}
			if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
			{
				return ReferenceClassIn(Array->Inner, Value, Part, Offset);
			}
			if (const FSetProperty* Set = CastField<FSetProperty>(Property))
			{
				return ReferenceClassIn(Set->ElementProp, Value, Part, Offset);
			}
			if (const FMapProperty* Map = CastField<FMapProperty>(Property))
			{
				// A pair "(Key,Value)": the part before the first top-level comma is the key.
				FRange Side;
				if (!PartAt(Value, Part, Offset, Side))
				{
					return nullptr;
				}
				FRange KeySide;
				// The key side is found by asking for the part at the pair's first character after
				// the bracket. In "(/A,/B)" that part begins at 1; an offset in "/B" gives a side
				// beginning at 4, so it belongs to the value.
				const bool bIsKey = PartAt(Value, Part, Trimmed(Value, FRange{Part.Begin + 1, Part.End}).Begin, KeySide) && KeySide.Begin == Side.Begin;
				return ReferenceClassIn(bIsKey ? Map->KeyProp : Map->ValueProp, Value, Side, Offset);
			}
			if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
			{
				// A member "Name=Value".
				for (int32 Index = Part.Begin; Index < Part.End; ++Index)
				{
					// The first '=' ends the member's name; later ones belong to the member's own
					// value. In "Item=/Game/A" the name is "Item" and the nested range begins at
					// 5.
					if (Value[Index] == '=')
					{
						const FRange Name = Trimmed(Value, FRange{Part.Begin, Index});
						const FProperty* Member = FindFProperty<FProperty>(Struct->Struct, *Value.Mid(Name.Begin, Name.End - Name.Begin));
						return Offset > Index ? ReferenceClassIn(Member, Value, FRange{Index + 1, Part.End}, Offset) : nullptr;
					}
				}
			}
			return nullptr;
		}
	}

	UClass* ReferenceClassAt(const FProperty* Property, const FString& Value, int32 Offset)
	{
		return ReferenceClassIn(Property, Value, FRange{0, Value.Len()}, Offset);
	}

	// Judges by the property's type alone, without a value. Containers and structs answer for what
	// they hold, and one hard reference anywhere inside is enough.
	bool HasHardReference(const FProperty* Property)
	{
		if (!Property || CastField<FSoftObjectProperty>(Property))
		{
			return false;
		}
		if (CastField<FObjectPropertyBase>(Property))
		{
			return true;
		}
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			return HasHardReference(Array->Inner);
		}
		if (const FSetProperty* Set = CastField<FSetProperty>(Property))
		{
			return HasHardReference(Set->ElementProp);
		}
		if (const FMapProperty* Map = CastField<FMapProperty>(Property))
		{
			return HasHardReference(Map->KeyProp) || HasHardReference(Map->ValueProp);
		}
		if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
		{
			for (TFieldIterator<FProperty> It(Struct->Struct); It; ++It)
			{
				if (HasHardReference(*It))
				{
					return true;
				}
			}
		}
		return false;
	}

	void FindReferenceTokens(const FString& Value, TArray<FReferenceToken>& Out)
	{
		int32 Index = 0;
		while (Index < Value.Len())
		{
			// A slash inside a path or a word, as in "Game/A", starts nothing.
			if (Value[Index] != '/' || (Index > 0 && !IsOpening(Value[Index - 1])))
			{
				++Index;
				continue;
			}
			int32 End = Index;
			while (End < Value.Len() && IsPathChar(Value[End]))
			{
				++End;
			}
			if (End >= Value.Len() || IsClosing(Value[End]))
			{
				// "(/Game/A,/Game/B)" gives two tokens of length 7, at 1 and at 9.
				Out.Add(FReferenceToken{Index, End - Index, Value.Mid(Index, End - Index)});
			}
			// The slash is itself a path character, so End is past Index and the loop moves on
			// even when the path was refused.
			Index = End;
		}
	}

	// The tokens must be in ascending order and must not overlap, as FindReferenceTokens delivers
	// them, because Cursor only moves forward.
	FString WithTokensAsNone(const FString& Value, const TArray<FReferenceToken>& Tokens)
	{
		FString Result;
		int32 Cursor = 0;
		for (const FReferenceToken& Token : Tokens)
		{
			int32 Start = Token.Start;
			int32 End = Token.Start + Token.Len;
			// Take the quotes or the class decoration around the path with it: None stands bare.
			if (Start > 0 && End < Value.Len() && (Value[Start - 1] == '"' || Value[Start - 1] == '\'') && Value[End] == Value[Start - 1])
			{
				// Single quotes may have a class name in front, which has to go as well:
				// Texture2D'/Game/A.A' becomes a bare None.
				const bool bDecorated = Value[Start - 1] == '\'';
				--Start;
				++End;
				// Stopping at Cursor keeps the walk back out of text that an earlier token already
				// dealt with.
				while (bDecorated && Start > Cursor && IsPathChar(Value[Start - 1]) && Value[Start - 1] != '/')
				{
					--Start;
				}
			}
			Result += Value.Mid(Cursor, Start - Cursor);
			Result += TEXT("None");
			Cursor = End;
		}
		Result += Value.Mid(Cursor);
		return Result;
	}
}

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

		bool IsClosing(TCHAR Char)
		{
			return Char == ')' || Char == ',' || Char == '"' || Char == '\'' || Char == ' ' || Char == '\t';
		}
	}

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
				Out.Add(FReferenceToken{Index, End - Index, Value.Mid(Index, End - Index)});
			}
			Index = End;
		}
	}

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
				const bool bDecorated = Value[Start - 1] == '\'';
				--Start;
				++End;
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

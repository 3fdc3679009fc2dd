// Names, strings and texts.
#include "Internationalization/Text.h"
#include "PropertyText.h"
#include "Serialization/Archive.h"
#include "UObject/UnrealType.h"
#include "UObject/TextProperty.h"

using namespace UE::CoreUObject::PropertyText;

// ---- names

void FNameProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)ExportRootScope;
	const FString Text = ((const FName*)PropertyValue)->ToString();
	// A delimited value is quoted so that a comma or parenthesis in the name doesn't end it when
	// ReadValueText reads it back.
	ValueStr += (PortFlags & PPF_Delimited) ? Quote(Text) : Text;
}

const TCHAR* FNameProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)OwnerObject;
	// Read into a local first: an unterminated quote returns nullptr and leaves the name in Data
	// as it was.
	FString Text;
	const TCHAR* End = ReadValueText(Buffer, PortFlags, Text);
	if (!End)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unterminated quoted name for %s"), *GetName()));
		return nullptr;
	}
	*(FName*)Data = FName(*Text);
	return End;
}

void FNameProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	Ar << *(FName*)Value;
}

// ---- strings

bool FStrProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	const FString& ValueA = *(const FString*)A;
	// A null B stands for the default, an empty string. The comparison is case-sensitive, so a
	// change of case alone counts as a difference and is not skipped by UStruct::ExportText.
	return B ? ValueA.Equals(*(const FString*)B, ESearchCase::CaseSensitive) : ValueA.IsEmpty();
}

void FStrProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)ExportRootScope;
	const FString& Text = *(const FString*)PropertyValue;
	ValueStr += (PortFlags & PPF_Delimited) ? Quote(Text) : Text;
}

const TCHAR* FStrProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)OwnerObject;
	// As with names, Data is assigned only after the whole value has been read, so a failed import
	// keeps the old string.
	FString Text;
	const TCHAR* End = ReadValueText(Buffer, PortFlags, Text);
	if (!End)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unterminated quoted string for %s"), *GetName()));
		return nullptr;
	}
	*(FString*)Data = MoveTemp(Text);
	return End;
}

void FStrProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	Ar << *(FString*)Value;
}

// ---- texts

namespace
{
	/** Reads `"a", "b", ...` up to the closing ')' of a text macro. */
	const TCHAR* ReadMacroArguments(const TCHAR* Buffer, TArray<FString>& OutArguments)
	{
		Buffer = SkipWhitespace(Buffer);
		if (*Buffer != '(')
		{
			return nullptr;
		}
		Buffer = SkipWhitespace(Buffer + 1);
		// Text that ends early can't loop for ever: at the terminator ReadQuoted finds no opening
		// quote and returns nullptr.
		while (*Buffer != ')')
		{
			FString Argument;
			Buffer = ReadQuoted(Buffer, Argument);
			if (!Buffer)
			{
				return nullptr;
			}
			// The arguments are only collected here; their number is for the caller to check, and
			// "()" is accepted with none.
			OutArguments.Add(MoveTemp(Argument));
			Buffer = SkipWhitespace(Buffer);
			if (*Buffer == ',')
			{
				Buffer = SkipWhitespace(Buffer + 1);
			}
			else if (*Buffer != ')')
			{
				return nullptr;
			}
		}
		return Buffer + 1;
	}
}

bool FTextProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	const FText& ValueA = *(const FText*)A;
	if (!B)
	{
		return ValueA.IsEmpty();
	}
	// Compares the displayed strings only; namespace and key take no part.
	return ValueA.ToString().Equals(((const FText*)B)->ToString(), ESearchCase::CaseSensitive);
}

void FTextProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	const FText& Text = *(const FText*)PropertyValue;
	const TOptional<FString> Namespace = FTextInspector::GetNamespace(Text);
	const TOptional<FString> Key = FTextInspector::GetKey(Text);
	// The key decides the form. A text with a key is written like NSLOCTEXT("Menu", "Play", "Play
	// game"), so that import can restore its identity; one without is written as INVTEXT.
	if (Key.IsSet() && !Key.GetValue().IsEmpty())
	{
		// The source string is preferred because ToString may give a translation, which would then
		// be written out as the source. ToString serves only when there is no source string.
		const FString* Source = FTextInspector::GetSourceString(Text);
		ValueStr += FString::Printf(TEXT("NSLOCTEXT(%s, %s, %s)"), *Quote(Namespace.IsSet() ? Namespace.GetValue() : FString()), *Quote(Key.GetValue()),
			*Quote(Source ? *Source : Text.ToString()));
		return;
	}
	ValueStr += FString::Printf(TEXT("INVTEXT(%s)"), *Quote(Text.ToString()));
}

// Tries the three macro forms first and takes anything else as plain text. Text is assigned only
// after a complete read, so every failure leaves the old value.
const TCHAR* FTextProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)OwnerObject;
	FText& Text = *(FText*)Data;
	struct FMacro
	{
		const TCHAR* Name;
		int32 NumArguments;
	};
	// The order of the entries doesn't matter: the comparison starts at the first character, so
	// "LOCTEXT" can't match inside "NSLOCTEXT".
	static const FMacro Macros[] = { { TEXT("NSLOCTEXT"), 3 }, { TEXT("LOCTEXT"), 2 }, { TEXT("INVTEXT"), 1 } };
	for (const FMacro& Macro : Macros)
	{
		const int32 NameLength = FCString::Strlen(Macro.Name);
		if (FCString::Strncmp(Buffer, Macro.Name, NameLength) != 0)
		{
			continue;
		}
		TArray<FString> Arguments;
		// Once a macro name has matched there is no return to plain text: a bare value that begins
		// with "INVTEXT" but has no argument list is an error.
		const TCHAR* End = ReadMacroArguments(Buffer + NameLength, Arguments);
		// The count must match exactly, which also keeps the indexing of Arguments below within
		// range.
		if (!End || Arguments.Num() != Macro.NumArguments)
		{
			ReportImportError(ErrorText, FString::Printf(TEXT("malformed %s for %s"), Macro.Name, *GetName()));
			return nullptr;
		}
		if (Macro.NumArguments == 3)
		{
			Text = FText::MakeLocalized(*Arguments[0], *Arguments[1], *Arguments[2]);
		}
		else if (Macro.NumArguments == 2)
		{
			Text = FText::MakeLocalized(TEXT(""), *Arguments[0], *Arguments[1]);
		}
		else
		{
			Text = FText::AsCultureInvariant(Arguments[0]);
		}
		return End;
	}
	FString Plain;
	const TCHAR* End = ReadValueText(Buffer, PortFlags, Plain);
	if (!End)
	{
		ReportImportError(ErrorText, FString::Printf(TEXT("unterminated quoted text for %s"), *GetName()));
		return nullptr;
	}
	Text = FText::FromString(Plain);
	return End;
}

void FTextProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	FText& Text = *(FText*)Value;
	// One archive call serves both directions: saving fills Source before it, loading builds the
	// text after it. The binary form is this single string, so adding anything to it changes the
	// layout of saved data.
	FString Source = Ar.IsLoading() ? FString() : Text.ToString();
	Ar << Source;
	if (Ar.IsLoading())
	{
		Text = FText::FromString(Source);
	}
}

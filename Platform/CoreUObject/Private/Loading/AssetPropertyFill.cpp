/*
 * Turns the parsed entries of an asset file into property values on one object. Entries are first
 * grouped by property, so that a plain line and the append lines after it become a single text.
 * Each group then has its appended elements tried one by one, and what survives is imported as a
 * whole. Both steps write straight into the object's memory and rely on a saved copy of the value
 * to undo a failed try. Messages are collected along the way, sorted by line and reported at the
 * very end.
 */
#include "Loading/AssetPropertyFill.h"
#include "Loading/AssetFile.h"
#include "Loading/AssetLoader.h"
#include "Loading/AssetReferences.h"
#include "Misc/OutputDevice.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "PropertyImportSupport.h"

namespace UE::CoreUObject::Loading
{
	namespace
	{
		using UE::CoreUObject::Private::FImportErrorCollector;
		using UE::CoreUObject::Private::FSavedPropertyValue;

		struct FAppendedText
		{
			FString Text;
			int32 Line = 0;
		};

		/** The text one property is imported from: "Key=" replaces it, "+Key=" adds an element. */
		struct FPropertyText
		{
			FProperty* Property = nullptr;
			FString Key;
			int32 Line = 0;
			FString Base;
			bool bHasBase = false;
			TArray<FAppendedText> Appended;

			// Without appended elements the base is returned untouched, so it may be any kind of
			// value. Otherwise the elements join the list inside the base's brackets: base "(1,2)"
			// with "3" and "4" appended gives "(1,2,3,4)", and without a base the result is
			// "(3,4)".
			FString Compose() const
			{
				if (Appended.Num() == 0)
				{
					return Base;
				}
				FString Inner;
				if (bHasBase)
				{
					FString Trimmed = Base;
					Trimmed.TrimStartAndEndInline();
					Inner = Trimmed.Mid(1, Trimmed.Len() - 2);
					Inner.TrimStartAndEndInline();
				}
				for (const FAppendedText& Element : Appended)
				{
					Inner += Inner.IsEmpty() ? Element.Text : FString(TEXT(",")) + Element.Text;
				}
				return FString(TEXT("(")) + Inner + TEXT(")");
			}
		};

		bool IsBlank(const TCHAR* Text)
		{
			while (*Text == ' ' || *Text == '\t' || *Text == '\r' || *Text == '\n')
			{
				++Text;
			}
			return *Text == 0;
		}

		// A null End means the import itself failed; a set End means it stopped early, at the text
		// shown. The property's own error text goes before both.
		FString WhyNot(const FImportErrorCollector& Errors, const TCHAR* End)
		{
			return !Errors.Text.IsEmpty() ? Errors.Text : End ? FString::Printf(TEXT("unexpected '%s' after the value"), End) : FString(TEXT("it does not read"));
		}

		/**
		 * Drops the "+Key=" lines whose element does not import on its own, each with a message at
		 * its line: one bad element must not cost the array its other elements.
		 */
		void RefuseBadElements(UObject* Object, FPropertyText& Text, TArray<FAssetLineMessage>& OutMessages)
		{
			void* Value = Text.Property->ContainerPtrToValuePtr<void>(Object);
			// Every trial import overwrites the live value, so it is saved before the first one
			// and put back after the last.
			FSavedPropertyValue Saved(Text.Property, Value);
			Text.Appended.RemoveAll([&](const FAppendedText& Element)
			{
				FImportErrorCollector Errors;
				// The brackets make a list of one: "+Key=5" is tried as "(5)".
				const FString Alone = FString(TEXT("(")) + Element.Text + TEXT(")");
				const TCHAR* End = Text.Property->ImportText(*Alone, Value, PPF_None, Object, &Errors);
				// A returned end is not enough: text left after the value means only part of it
				// was read.
				if (End && IsBlank(End))
				{
					return false;
				}
				OutMessages.Add(FAssetLineMessage{Element.Line, FString::Printf(TEXT("the value of '+%s' does not fit the property (%s); the line is skipped"), *Text.Key, *WhyNot(Errors, End))});
				return true;
			});
			Saved.Restore();
		}

		void Import(UObject* Object, const FPropertyText& Text, TArray<FAssetLineMessage>& OutMessages)
		{
			void* Value = Text.Property->ContainerPtrToValuePtr<void>(Object);
			FSavedPropertyValue Saved(Text.Property, Value);
			FImportErrorCollector Errors;
			const FString Composed = Text.Compose();
			const TCHAR* End = Text.Property->ImportText(*Composed, Value, PPF_None, Object, &Errors);
			if (End && IsBlank(End))
			{
				return;
			}
			// The import may have written part of the value before it stopped.
			Saved.Restore();
			OutMessages.Add(FAssetLineMessage{Text.Line, FString::Printf(TEXT("the value of '%s' does not fit the property (%s); it keeps its default"), *Text.Key, *WhyNot(Errors, End))});
		}
	}

	void FillAssetProperties(UObject* Object, const FAssetFile& File, const TArray<TArray<FReferenceToken>>& Dangling, TArray<FAssetLineMessage> Messages, const FString& Filename)
	{
		UClass* Class = Object->GetClass();
		TArray<FPropertyText> Texts;
		// Said in the order of the file's lines, whichever step finds the problem.
		for (int32 EntryIndex = 0; EntryIndex < File.Entries.Num(); ++EntryIndex)
		{
			const FAssetEntry& Entry = File.Entries[EntryIndex];
			FProperty* Property = Class->FindPropertyByName(FName(*Entry.Key));
			if (!Property)
			{
				Messages.Add(FAssetLineMessage{Entry.Line, FString::Printf(TEXT("%s has no property '%s'; the line is skipped"), *Class->GetName(), *Entry.Key)});
				continue;
			}
			if (Entry.bAppend && (!CastField<FArrayProperty>(Property) || Property->ArrayDim != 1))
			{
				Messages.Add(FAssetLineMessage{Entry.Line, FString::Printf(TEXT("'+%s=' adds to arrays only; the line is skipped"), *Entry.Key)});
				continue;
			}
			// Dangling may be shorter than the entries; those beyond its end have nothing to blank
			// out.
			const bool bHasDangling = Dangling.IsValidIndex(EntryIndex) && Dangling[EntryIndex].Num() > 0;
			const FString Value = bHasDangling ? WithTokensAsNone(Entry.Value, Dangling[EntryIndex]) : Entry.Value;
			// Looked up afresh for every entry, because adding to Texts can move its elements and
			// leave an older pointer behind.
			FPropertyText* Text = Texts.FindByPredicate([Property](const FPropertyText& Candidate) { return Candidate.Property == Property; });
			if (!Text)
			{
				Text = &Texts.AddDefaulted_GetRef();
				Text->Property = Property;
				Text->Key = Entry.Key;
				Text->Line = Entry.Line;
			}
			if (Entry.bAppend)
			{
				Text->Appended.Add(FAppendedText{Value, Entry.Line});
			}
			else
			{
				// A plain line starts the property over: of "+A=1", "A=(2)" and "+A=3", in that
				// order, only the last two count and give "(2,3)".
				Text->Base = Value;
				Text->bHasBase = true;
				Text->Appended.Empty();
				Text->Line = Entry.Line;
			}
		}
		for (FPropertyText& Text : Texts)
		{
			// Has to come before Import, which takes the group as one text and would lose all of
			// it to one bad element.
			RefuseBadElements(Object, Text, Messages);
			Import(Object, Text, Messages);
		}
		// Stable, so that messages for the same line keep the order in which they were found.
		Messages.StableSort([](const FAssetLineMessage& A, const FAssetLineMessage& B) { return A.Line < B.Line; });
		for (const FAssetLineMessage& Message : Messages)
		{
			ReportAssetProblem(Filename, Message.Line, Message.Text);
		}
	}
}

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

		struct FLineMessage
		{
			int32 Line = 0;
			FString Text;
		};

		/** The text one property is imported from: "Key=" replaces it, "+Key=" adds an element. */
		struct FPropertyText
		{
			FProperty* Property = nullptr;
			FString Key;
			int32 Line = 0;
			FString Base;
			bool bHasBase = false;
			TArray<FString> Appended;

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
				for (const FString& Element : Appended)
				{
					Inner += Inner.IsEmpty() ? Element : FString(TEXT(",")) + Element;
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

		void Import(UObject* Object, const FPropertyText& Text, TArray<FLineMessage>& OutMessages)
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
			Saved.Restore();
			const FString Why = !Errors.Text.IsEmpty() ? Errors.Text : End ? FString::Printf(TEXT("unexpected '%s' after the value"), End) : FString(TEXT("it does not read"));
			OutMessages.Add(FLineMessage{Text.Line, FString::Printf(TEXT("the value of '%s' does not fit the property (%s); it keeps its default"), *Text.Key, *Why)});
		}
	}

	void FillAssetProperties(UObject* Object, const FAssetFile& File, const TArray<TArray<FReferenceToken>>& Dangling, const FString& Filename)
	{
		UClass* Class = Object->GetClass();
		TArray<FPropertyText> Texts;
		// Said in the order of the file's lines, whichever step finds the problem.
		TArray<FLineMessage> Messages;
		for (int32 EntryIndex = 0; EntryIndex < File.Entries.Num(); ++EntryIndex)
		{
			const FAssetEntry& Entry = File.Entries[EntryIndex];
			FProperty* Property = Class->FindPropertyByName(FName(*Entry.Key));
			if (!Property)
			{
				Messages.Add(FLineMessage{Entry.Line, FString::Printf(TEXT("%s has no property '%s'; the line is skipped"), *Class->GetName(), *Entry.Key)});
				continue;
			}
			if (Entry.bAppend && (!CastField<FArrayProperty>(Property) || Property->ArrayDim != 1))
			{
				Messages.Add(FLineMessage{Entry.Line, FString::Printf(TEXT("'+%s=' adds to arrays only; the line is skipped"), *Entry.Key)});
				continue;
			}
			const bool bHasDangling = Dangling.IsValidIndex(EntryIndex) && Dangling[EntryIndex].Num() > 0;
			const FString Value = bHasDangling ? WithTokensAsNone(Entry.Value, Dangling[EntryIndex]) : Entry.Value;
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
				Text->Appended.Add(Value);
			}
			else
			{
				Text->Base = Value;
				Text->bHasBase = true;
				Text->Appended.Empty();
				Text->Line = Entry.Line;
			}
		}
		for (const FPropertyText& Text : Texts)
		{
			Import(Object, Text, Messages);
		}
		Messages.StableSort([](const FLineMessage& A, const FLineMessage& B) { return A.Line < B.Line; });
		for (const FLineMessage& Message : Messages)
		{
			ReportAssetProblem(Filename, Message.Line, Message.Text);
		}
	}
}

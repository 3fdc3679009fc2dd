// Applying the ini configuration to objects through their reflected config properties.
//
// For every config property of the class (super class first) the key of the same name is looked
// up in the section named by the class's path, "/Script/<Module>.<Class>"; a globalconfig property
// uses the section of the class that declares it. Scalars and structs import the key's value as
// text (a struct literal naming some members leaves the others alone). An array keeps its
// constructor's values when the configuration says nothing about it; otherwise it is replaced by
// the key's values, one element each, or by one "(a,b,c)" line holding the whole array.
// Beyond the engine: "!Key=ClearArray" with no value after it leaves the array empty, where the
// engine would keep the constructor's values.
//
// A key no config property answers to, or a value that does not import, is skipped (the property
// keeps what it had) and named once on standard error with its file and line; one load says what it
// found in the order of the files and their lines. A whole array on one line that does not import
// leaves the array as it was. Hard object references load their assets through the asset loader;
// one that names nothing that exists or loads reads as None with a message.
#include "UObject/Object.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDevice.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "PropertyImportSupport.h"

namespace
{
	using UE::CoreUObject::Private::FImportErrorCollector;
	using UE::CoreUObject::Private::FSavedPropertyValue;

	bool IsBlank(const TCHAR* Text)
	{
		while (*Text == ' ' || *Text == '\t')
		{
			++Text;
		}
		return *Text == '\0';
	}

	bool IsHardObjectReference(const FProperty* Property)
	{
		return CastField<FObjectProperty>(Property) != nullptr && CastField<FClassProperty>(Property) == nullptr;
	}

	FString Trimmed(const FString& Text)
	{
		FString Result = Text;
		Result.TrimStartAndEndInline();
		return Result;
	}

	bool IsNoneText(const FString& Text)
	{
		const FString Value = Trimmed(Text);
		return Value.IsEmpty() || Value.Equals(FString(TEXT("None")), ESearchCase::IgnoreCase);
	}

	/**
	 * The top-level parts of "(a,b=(c,d),"e,f")": commas inside brackets or quotes do not split.
	 * False when Text is not one bracketed group.
	 */
	bool SplitGroup(const FString& Text, TArray<FString>& OutParts)
	{
		const FString Group = Trimmed(Text);
		const TCHAR* Chars = *Group;
		const int32 Length = Group.Len();
		if (Length < 2 || Chars[0] != '(' || Chars[Length - 1] != ')')
		{
			return false;
		}
		int32 Depth = 0;
		bool bInQuotes = false;
		int32 PartStart = 1;
		for (int32 Index = 1; Index < Length - 1; ++Index)
		{
			const TCHAR Char = Chars[Index];
			if (bInQuotes)
			{
				if (Char == '\\' && Index + 1 < Length - 1)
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
			else if (Char == ')')
			{
				if (--Depth < 0)
				{
					return false;
				}
			}
			else if (Char == ',' && Depth == 0)
			{
				OutParts.Add(Group.Mid(PartStart, Index - PartStart));
				PartStart = Index + 1;
			}
		}
		if (Depth != 0 || bInQuotes)
		{
			return false;
		}
		if (Length - 1 > PartStart || OutParts.Num() > 0)
		{
			OutParts.Add(Group.Mid(PartStart, Length - 1 - PartStart));
		}
		return true;
	}

	/** Whether Text imports into a scratch value of the property (nothing is reported). */
	bool CanImport(const FProperty* Property, const FString& Text, UObject* Owner)
	{
		const std::size_t Alignment = static_cast<std::size_t>(Property->GetMinAlignment() > 0 ? Property->GetMinAlignment() : 1);
		void* Scratch = ::operator new(static_cast<std::size_t>(Property->GetSize()), std::align_val_t(Alignment));
		Property->InitializeValue(Scratch);
		FImportErrorCollector Ignored;
		const TCHAR* End = Property->ImportText(*Text, Scratch, PPF_None, Owner, &Ignored);
		const bool bImported = End && IsBlank(End);
		Property->DestroyValue(Scratch);
		::operator delete(Scratch, std::align_val_t(Alignment));
		return bImported;
	}

	/**
	 * The text with every hard object reference that names no object (in memory or as a loadable
	 * asset) replaced by None, at any depth of structs and arrays; the replaced paths are added to
	 * OutMissing.
	 */
	FString WithoutMissingReferences(const FProperty* Property, const FString& Text, UObject* Owner, TArray<FString>& OutMissing)
	{
		if (!Property->ContainsObjectReference())
		{
			return Text;
		}
		if (IsHardObjectReference(Property))
		{
			if (IsNoneText(Text) || CanImport(Property, Text, Owner))
			{
				return Text;
			}
			OutMissing.Add(Trimmed(Text));
			return FString(TEXT("None"));
		}
		TArray<FString> Parts;
		const FStructProperty* StructProperty = CastField<FStructProperty>(Property);
		const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property);
		if ((!StructProperty && !ArrayProperty) || !SplitGroup(Text, Parts))
		{
			return Text;
		}
		FString Result(TEXT("("));
		for (int32 Index = 0; Index < Parts.Num(); ++Index)
		{
			FString Part = Parts[Index];
			if (ArrayProperty)
			{
				Part = WithoutMissingReferences(ArrayProperty->Inner, Part, Owner, OutMissing);
			}
			else
			{
				const int32 Equals = Part.Find(TEXT("="));
				const FProperty* Member = Equals > 0 ? FindFProperty<FProperty>(StructProperty->Struct, *Trimmed(Part.Left(Equals))) : nullptr;
				if (Member)
				{
					Part = Part.Left(Equals + 1) + WithoutMissingReferences(Member, Part.RightChop(Equals + 1), Owner, OutMissing);
				}
			}
			Result += (Index > 0 ? TEXT(",") : TEXT("")) + Part;
		}
		return Result + TEXT(")");
	}

	FString QuotedList(const TArray<FString>& Paths)
	{
		FString Result;
		for (int32 Index = 0; Index < Paths.Num(); ++Index)
		{
			if (Index > 0)
			{
				Result += Index + 1 == Paths.Num() ? TEXT(" and ") : TEXT(", ");
			}
			Result += FString(TEXT("'")) + Paths[Index] + TEXT("'");
		}
		return Result;
	}

	/** Imports one value into one property value, restoring what was there when it fails. */
	bool ImportValue(const FProperty* Property, const FString& Text, void* Value, UObject* Owner, FString& OutWarnings)
	{
		FSavedPropertyValue Saved(Property, Value);
		FImportErrorCollector Errors;
		const TCHAR* End = Property->ImportText(*Text, Value, PPF_None, Owner, &Errors);
		if (End && IsBlank(End))
		{
			OutWarnings = Errors.Text;
			return true;
		}
		Saved.Restore();
		return false;
	}

	class FConfigLoader
	{
	public:
		FConfigLoader(UObject* InObject, UClass* InClass, const FConfigFile& InFile)
			: Object(InObject)
			, Class(InClass)
			, File(InFile)
		{
		}

		/** Says what the load found, in the order of the files and of their lines. */
		void ReportMessages()
		{
			const TArray<FString>& Files = File.GetSourceFiles();
			Messages.StableSort([&Files](const FMessage& A, const FMessage& B)
			{
				const int32 FileA = Files.IndexOfByKey(A.SourceFile);
				const int32 FileB = Files.IndexOfByKey(B.SourceFile);
				return FileA != FileB ? FileA < FileB : A.SourceLine < B.SourceLine;
			});
			for (const FMessage& Message : Messages)
			{
				FConfigMessages::ReportOnce(Message.SourceFile, Message.SourceLine, Message.Text);
			}
			Messages.Empty();
		}

		void LoadProperty(FProperty* Property)
		{
			const UClass* SectionClass = Property->HasAnyPropertyFlags(CPF_GlobalConfig) ? Property->GetOwnerClass() : Class;
			const FString SectionName = (SectionClass ? SectionClass : Class)->GetPathName();
			const FConfigSection* Section = File.Find(SectionName);
			if (!Section)
			{
				return;
			}
			const FName Key = Property->GetFName();
			if (FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
			{
				LoadArray(ArrayProperty, *Section, SectionName, Key);
				return;
			}
			for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
			{
				const FName ElementKey = Property->ArrayDim > 1 ? FName(*FString::Printf(TEXT("%s[%d]"), *Key.ToString(), Index)) : Key;
				const FConfigValue* Value = Section->Find(ElementKey);
				if (Value)
				{
					LoadSingle(Property, *Value, Property->ContainerPtrToValuePtr<void>(Object, Index), SectionName, TEXT("; the default is kept"));
				}
			}
		}

		/** Names every key of the class's section that no config property of the class reads. */
		void ReportUnknownKeys()
		{
			const FString SectionName = Class->GetPathName();
			const FConfigSection* Section = File.Find(SectionName);
			if (!Section)
			{
				return;
			}
			for (const FName& Key : Section->GetKeys())
			{
				if (IsKnownKey(Key))
				{
					continue;
				}
				const FConfigValue* Where = Section->Find(Key);
				if (!Where)
				{
					Where = Section->FindClear(Key);
				}
				Report(*Where, FString::Printf(TEXT("unknown key '%s' in [%s]"), *Key.ToString(), *SectionName));
			}
		}

	private:
		struct FMessage
		{
			FString SourceFile;
			int32 SourceLine = 0;
			FString Text;
		};

		void Report(const FConfigValue& Where, const FString& Text)
		{
			Messages.Add(FMessage{ Where.GetSourceFile(), Where.GetSourceLine(), Text });
		}

		bool IsKnownKey(FName Key) const
		{
			for (TFieldIterator<FProperty> It(Class); It; ++It)
			{
				FProperty* Property = *It;
				if (!Property->HasAnyPropertyFlags(CPF_Config))
				{
					continue;
				}
				if (Property->GetFName() == Key)
				{
					return true;
				}
				for (int32 Index = 0; Property->ArrayDim > 1 && Index < Property->ArrayDim; ++Index)
				{
					if (FName(*FString::Printf(TEXT("%s[%d]"), *Property->GetName(), Index)) == Key)
					{
						return true;
					}
				}
			}
			return false;
		}

		bool LoadSingle(const FProperty* Property, const FConfigValue& Value, void* Dest, const FString& SectionName, const TCHAR* OnFailure)
		{
			const FString Name = Property->GetName();
			if (!LoadQuietly(Property, Property, Value, Dest, SectionName))
			{
				Report(Value, FString::Printf(TEXT("invalid value '%s' for '%s' in [%s]%s"), *Value.GetValue(), *Name, *SectionName, OnFailure));
				return false;
			}
			return true;
		}

		/**
		 * Imports the value, saying only what an import that succeeds leaves to say (references that
		 * read as None, warnings). NameSource is the property the messages name: an array's for its
		 * elements.
		 */
		bool LoadQuietly(const FProperty* Property, const FProperty* NameSource, const FConfigValue& Value, void* Dest, const FString& SectionName)
		{
			TArray<FString> Missing;
			const FString Text = WithoutMissingReferences(Property, Value.GetValue(), Object, Missing);
			FString Warnings;
			const FString Name = NameSource->GetName();
			if (!ImportValue(Property, Text, Dest, Object, Warnings))
			{
				return false;
			}
			if (Missing.Num() > 0)
			{
				Report(Value, FString::Printf(TEXT("'%s' in [%s] refers to %s, which %s not loaded; %s None"), *Name, *SectionName, *QuotedList(Missing),
					Missing.Num() > 1 ? TEXT("are") : TEXT("is"), Missing.Num() > 1 ? TEXT("they stay") : TEXT("it stays")));
			}
			else if (!Warnings.IsEmpty())
			{
				Report(Value, FString::Printf(TEXT("'%s' in [%s]: %s"), *Name, *SectionName, *Warnings));
			}
			return true;
		}

		void LoadArray(FArrayProperty* ArrayProperty, const FConfigSection& Section, const FString& SectionName, FName Key)
		{
			TArray<FConfigValue> Values;
			Section.MultiFind(Key, Values);
			if (Values.Num() == 0 && !Section.FindClear(Key))
			{
				return;
			}
			void* ArrayValue = ArrayProperty->ContainerPtrToValuePtr<void>(Object);
			FScriptArrayHelper Helper(ArrayProperty, ArrayValue);
			if (Values.Num() == 1 && Values[0].GetValue().StartsWith(TEXT("("), ESearchCase::CaseSensitive))
			{
				// "Key=(a,b,c)" holds the whole array, unless it is one struct element "(X=1)". A line
				// that is neither is refused whole: dropping only its bad entries would leave a list
				// that means something else (fewer tiers, or none at all).
				if (LoadQuietly(ArrayProperty, ArrayProperty, Values[0], ArrayValue, SectionName))
				{
					return;
				}
				TArray<FString> Ignored;
				if (!CanImport(ArrayProperty->Inner, WithoutMissingReferences(ArrayProperty->Inner, Values[0].GetValue(), Object, Ignored), Object))
				{
					Report(Values[0], FString::Printf(TEXT("invalid value '%s' for '%s' in [%s]; the whole value is refused and the default is kept"),
						*Values[0].GetValue(), *ArrayProperty->GetName(), *SectionName));
					return;
				}
			}
			Helper.EmptyValues();
			for (const FConfigValue& Value : Values)
			{
				const int32 Index = Helper.AddValue();
				if (!LoadSingle(ArrayProperty->Inner, Value, Helper.GetRawPtr(Index), SectionName, TEXT("; the entry is skipped")))
				{
					Helper.RemoveValues(Index, 1);
				}
			}
		}

		UObject* Object;
		UClass* Class;
		const FConfigFile& File;
		TArray<FMessage> Messages;
	};

	/** The configuration a load reads: the one named file, or the hierarchy of the class's config name. */
	const FConfigFile* FindConfigFor(UClass* ConfigClass, const TCHAR* Filename)
	{
		if (!GConfig)
		{
			FConfigCacheIni::InitializeConfigSystem();
		}
		if (Filename && *Filename)
		{
			return GConfig->Find(FString(Filename));
		}
		if (ConfigClass->ClassConfigName.IsNone())
		{
			return nullptr;
		}
		return GConfig->Find(FConfigCacheIni::GetConfigFilename(*ConfigClass->ClassConfigName.ToString()));
	}
}

void UObject::LoadConfig(UClass* ConfigClass, const TCHAR* Filename, uint32 PropagationFlags, FProperty* PropertyToLoad)
{
	(void)PropagationFlags;
	if (!ConfigClass)
	{
		ConfigClass = GetClass();
	}
	if (!ConfigClass->HasAnyClassFlags(CLASS_Config))
	{
		return;
	}
	const FConfigFile* File = FindConfigFor(ConfigClass, Filename);
	if (!File)
	{
		return;
	}
	FConfigLoader Loader(this, ConfigClass, *File);
	for (TFieldIterator<FProperty> It(ConfigClass); It; ++It)
	{
		FProperty* Property = *It;
		if (Property->HasAnyPropertyFlags(CPF_Config) && (!PropertyToLoad || Property == PropertyToLoad))
		{
			Loader.LoadProperty(Property);
		}
	}
	if (!PropertyToLoad)
	{
		Loader.ReportUnknownKeys();
	}
	Loader.ReportMessages();
}

void UObject::ReloadConfig(UClass* ConfigClass, const TCHAR* Filename, uint32 PropagationFlags, FProperty* PropertyToLoad)
{
	if (!ConfigClass)
	{
		ConfigClass = GetClass();
	}
	if (GConfig)
	{
		if (Filename && *Filename)
		{
			GConfig->Remove(FString(Filename));
		}
		else if (!ConfigClass->ClassConfigName.IsNone())
		{
			FString Reloaded;
			FConfigCacheIni::LoadGlobalIniFile(Reloaded, *ConfigClass->ClassConfigName.ToString(), nullptr, true);
		}
	}
	LoadConfig(ConfigClass, Filename, PropagationFlags, PropertyToLoad);
}

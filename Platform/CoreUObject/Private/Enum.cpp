// Enums: names stored in the engine's form ("ETavrinResult::Ok"), looked up in full or short form.
#include "UObject/Class.h"

// The result depends on CppForm: a Regular enum gets an empty prefix, every other form its own
// name with "::", such as "EColor::". SetEnums and GetIndexByNameString build and check full names
// with it.
FString UEnum::GenerateEnumPrefix() const
{
	return CppForm == ECppForm::Regular ? FString() : GetName() + TEXT("::");
}

void UEnum::SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InCppForm, EEnumFlags InFlags, bool bAddMaxKeyIfMissing)
{
	Names = InNames;
	// CppForm has to be stored before GenerateEnumPrefix runs below, or the generated key would
	// get the prefix of the previous form.
	CppForm = InCppForm;
	EnumFlags = InFlags;
	// Flag enums get no generated entry: for the values 1, 2 and 4 it would be 5, which is itself
	// a combination of two flags.
	if (!bAddMaxKeyIfMissing || EnumFlags == EEnumFlags::Flags)
	{
		return;
	}
	const FString MaxName = GenerateEnumPrefix() + GetName() + TEXT("_MAX");
	const FName MaxFName(*MaxName);
	// Starting at -1 makes the generated value 0 for an empty list; the values 0, 1 and 2 give 3.
	int64 MaxValue = -1;
	for (const TPair<FName, int64>& Entry : Names)
	{
		if (Entry.Key == MaxFName)
		{
			// A list that already has the key stays as passed in, and no Hidden entry is added for
			// it.
			return;
		}
		MaxValue = FMath::Max(MaxValue, Entry.Value);
	}
	Names.Add(TPair<FName, int64>(MaxFName, MaxValue + 1));
	// The generated entry is not a value users pick.
	MetaDataMap.Add(FName(*(GetName() + TEXT("_MAX.Hidden"))), FString());
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : FName(NAME_None);
}

FName UEnum::GetNameByValue(int64 InValue) const
{
	// An unknown value arrives as INDEX_NONE, which fails the index check there and comes back as
	// NAME_None.
	return GetNameByIndex(GetIndexByValue(InValue));
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Value : (int64)INDEX_NONE;
}

// The first match wins, so with A=1 and B=1 a lookup by value always yields A.
int32 UEnum::GetIndexByValue(int64 InValue) const
{
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		if (Names[Index].Value == InValue)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByNameString(const FString& SearchString) const
{
	FString Search = SearchString.TrimStartAndEnd();
	if (Search.IsEmpty())
	{
		return INDEX_NONE;
	}
	// "ETavrinResult::Ok" has its separator at 13: the left 15 characters are compared with the
	// prefix, "::" included, and "Ok" remains to be searched. A Regular enum has an empty prefix,
	// so a qualifier is dropped there without being compared.
	const FString Prefix = GenerateEnumPrefix();
	FString Short = Search;
	int32 Separator = Search.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Separator != INDEX_NONE)
	{
		// A qualified name must name this enum.
		if (!Prefix.IsEmpty() && !Search.Left(Separator + 2).Equals(Prefix, ESearchCase::IgnoreCase))
		{
			return INDEX_NONE;
		}
		Short = Search.Mid(Separator + 2);
	}
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		// Both sides are in short form here, so stored full names match short input. Case is
		// ignored, and the first match wins.
		if (GetNameStringByIndex(Index).Equals(Short, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
	// NAME_None means no name here. Without this check its text "None" would find an entry called
	// None, as it does through GetIndexByNameString.
	return InName.IsNone() ? INDEX_NONE : GetIndexByNameString(InName.ToString());
}

int64 UEnum::GetValueByName(FName InName) const
{
	const int32 Index = GetIndexByName(InName);
	return Index == INDEX_NONE ? (int64)INDEX_NONE : Names[Index].Value;
}

int64 UEnum::GetValueByNameString(const FString& SearchString) const
{
	const int32 Index = GetIndexByNameString(SearchString);
	return Index == INDEX_NONE ? (int64)INDEX_NONE : Names[Index].Value;
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	const FString Full = Names[Index].Key.ToString();
	const int32 Separator = Full.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	return Separator == INDEX_NONE ? Full : Full.Mid(Separator + 2);
}

FString UEnum::GetNameStringByValue(int64 InValue) const
{
	return GetNameStringByIndex(GetIndexByValue(InValue));
}

FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	// This check must come before GetMetaData, which takes INDEX_NONE to mean the enum itself: an
	// unknown value would otherwise show the enum's own DisplayName.
	if (!Names.IsValidIndex(Index))
	{
		return FText::GetEmpty();
	}
	const FString DisplayName = GetMetaData(TEXT("DisplayName"), Index);
	return FText::FromString(DisplayName.IsEmpty() ? GetNameStringByIndex(Index) : DisplayName);
}

FText UEnum::GetDisplayNameTextByValue(int64 InValue) const
{
	return GetDisplayNameTextByIndex(GetIndexByValue(InValue));
}

int64 UEnum::GetMaxEnumValue() const
{
	// bFound lets an enum with only negative values return its real maximum instead of 0. A
	// generated _MAX entry counts too: A=0 and B=1 plus that entry give 2.
	int64 MaxValue = 0;
	bool bFound = false;
	for (const TPair<FName, int64>& Entry : Names)
	{
		if (!bFound || Entry.Value > MaxValue)
		{
			MaxValue = Entry.Value;
			bFound = true;
		}
	}
	return bFound ? MaxValue : (int64)INDEX_NONE;
}

bool UEnum::IsValidEnumValue(int64 InValue) const
{
	// Only listed values pass: with the flags 1 and 2, the combination 3 is not valid unless it
	// has its own entry.
	return GetIndexByValue(InValue) != INDEX_NONE;
}

FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::GetMetaData(Key);
	}
	// Entry metadata shares one map with the enum's own, under short-name keys such as
	// "Ok.DisplayName". SetEnums writes its Hidden key in the same form.
	const FString* Found = FindMetaData(FName(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key)));
	return Found ? *Found : FString();
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::HasMetaData(Key);
	}
	return FindMetaData(FName(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key))) != nullptr;
}

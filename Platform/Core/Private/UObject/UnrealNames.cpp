#include "UObject/NameTypes.h"

#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <unordered_map>

namespace
{
	// The global name table. Spellings are looked up by their lower-cased form; the deque keeps every
	// stored spelling at a fixed address as the table grows.
	class FNameTable
	{
	public:
		FNameTable()
		{
#define TAVRIN_REGISTER_NAME(Name) Add(TEXT(#Name), int32(sizeof(#Name) - 1));
			TAVRIN_FOR_EACH_HARDCODED_NAME(TAVRIN_REGISTER_NAME)
#undef TAVRIN_REGISTER_NAME
		}

		// Never destroyed: static destructors elsewhere may still print names during shutdown.
		static FNameTable& Get()
		{
			static FNameTable* Table = new FNameTable();
			return *Table;
		}

		// Returns the index of the spelling, adding it if asked; INDEX_NONE if absent and not added.
		int32 FindOrAdd(const TCHAR* Name, int32 Len, EFindName FindType)
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			const auto Found = Lookup.find(MakeKey(Name, Len));
			if (Found != Lookup.end())
			{
				return Found->second;
			}
			return FindType == FNAME_Add ? Add(Name, Len) : INDEX_NONE;
		}

		const FString& GetSpelling(uint32 Index)
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			checkf(Index < Entries.size(), "Name index %u is not in the name table", Index);
			return Entries[Index];
		}

		int32 Num()
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			return int32(Entries.size());
		}

	private:
		static std::string MakeKey(const TCHAR* Name, int32 Len)
		{
			std::string Key(Name, SIZE_T(Len));
			for (char& Char : Key)
			{
				Char = FChar::ToLower(Char);
			}
			return Key;
		}

		int32 Add(const TCHAR* Name, int32 Len)
		{
			const int32 Index = int32(Entries.size());
			Entries.emplace_back(Len, Name);
			Lookup.emplace(MakeKey(Name, Len), Index);
			return Index;
		}

		std::mutex Mutex;
		std::deque<FString> Entries;
		std::unordered_map<std::string, int32> Lookup;
	};

	// Length of the spelling once a "_<number>" suffix is split off, and the internal number; the
	// whole length and NAME_NO_NUMBER_INTERNAL if there is no such suffix.
	int32 SplitNumber(const TCHAR* Name, int32 Len, int32& OutNumber)
	{
		OutNumber = NAME_NO_NUMBER_INTERNAL;
		int32 Digits = 0;
		while (Digits < Len && FChar::IsDigit(Name[Len - 1 - Digits]))
		{
			++Digits;
		}
		const int32 UnderscoreIndex = Len - 1 - Digits;
		// Needs a base before the underscore, at most ten digits, and no leading zero (that would not
		// print back the same way).
		if (Digits == 0 || Digits > 10 || UnderscoreIndex < 1 || Name[UnderscoreIndex] != '_')
		{
			return Len;
		}
		if (Digits > 1 && Name[UnderscoreIndex + 1] == '0')
		{
			return Len;
		}
		int64 Value = 0;
		for (int32 Index = UnderscoreIndex + 1; Index < Len; ++Index)
		{
			Value = Value * 10 + (Name[Index] - '0');
		}
		if (Value >= 0x7fffffff)
		{
			return Len;
		}
		OutNumber = NAME_EXTERNAL_TO_INTERNAL(int32(Value));
		return UnderscoreIndex;
	}
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	Init(Name, FCString::Strlen(Name), NAME_NO_NUMBER_INTERNAL, FindType, true);
}

FName::FName(int32 Len, const TCHAR* Name, EFindName FindType)
{
	int32 Length = 0;
	while (Name && Length < Len && Name[Length])
	{
		++Length;
	}
	Init(Name, Length, NAME_NO_NUMBER_INTERNAL, FindType, true);
}

FName::FName(const TCHAR* Name, int32 InNumber, EFindName FindType)
{
	Init(Name, FCString::Strlen(Name), InNumber, FindType, false);
}

void FName::Init(const TCHAR* Name, int32 Len, int32 InNumber, EFindName FindType, bool bSplitNumber)
{
	ComparisonIndex = 0;
	Number = NAME_NO_NUMBER_INTERNAL;
	if (Name == nullptr || Len == 0)
	{
		return;
	}
	checkf(Len < NAME_SIZE, "Name is too long (%d characters): %.64s...", int(Len), Name);
	int32 SplitLen = Len;
	int32 SplitNumberValue = InNumber;
	if (bSplitNumber)
	{
		SplitLen = SplitNumber(Name, Len, SplitNumberValue);
	}
	const int32 Index = FNameTable::Get().FindOrAdd(Name, SplitLen, FindType);
	if (Index == INDEX_NONE)
	{
		return;
	}
	ComparisonIndex = uint32(Index);
	Number = SplitNumberValue;
}

FString FName::ToString() const
{
	FString Out;
	AppendString(Out);
	return Out;
}

void FName::ToString(FString& Out) const
{
	Out.Reset();
	AppendString(Out);
}

void FName::AppendString(FString& Out) const
{
	Out += FNameTable::Get().GetSpelling(ComparisonIndex);
	if (Number != NAME_NO_NUMBER_INTERNAL)
	{
		Out.Appendf(TEXT("_%d"), NAME_INTERNAL_TO_EXTERNAL(Number));
	}
}

FString FName::GetPlainNameString() const
{
	return FNameTable::Get().GetSpelling(ComparisonIndex);
}

int32 FName::Compare(const FName& Other) const
{
	if (ComparisonIndex != Other.ComparisonIndex)
	{
		FNameTable& Table = FNameTable::Get();
		const int32 Result = FCString::Stricmp(*Table.GetSpelling(ComparisonIndex), *Table.GetSpelling(Other.ComparisonIndex));
		if (Result != 0)
		{
			return Result;
		}
	}
	return Number - Other.Number;
}

bool FName::operator==(const TCHAR* Other) const
{
	if (Other == nullptr || *Other == 0)
	{
		return IsNone();
	}
	return FCString::Stricmp(*ToString(), Other) == 0;
}

int32 FName::GetNameTableSize()
{
	return FNameTable::Get().Num();
}

FString FName::NameToDisplayString(const FString& InDisplayName, bool bIsBool)
{
	const int32 Length = InDisplayName.Len();
	const TCHAR* Chars = *InDisplayName;

	// Within a run of capitals and digits no spaces go in: "HUDScale", "Scale3D". A number keeps its
	// sign and decimal point: "-1.5" stays as is.
	bool bInARun = false;
	bool bWasSpace = false;
	bool bWasOpenParen = false;
	bool bWasNumber = false;
	bool bWasMinusSign = false;

	FString Result;
	Result.Reserve(Length + 8);
	for (int32 Index = 0; Index < Length; ++Index)
	{
		TCHAR Char = Chars[Index];
		const bool bLowerCase = FChar::IsLower(Char);
		const bool bUpperCase = FChar::IsUpper(Char);
		const bool bIsDigit = FChar::IsDigit(Char);
		const bool bIsUnderscore = FChar::IsUnderscore(Char);

		// The 'b' prefix of a bool goes, but only when a capital follows: "bOpen", not "bounce".
		if (Index == 0 && bIsBool && Char == 'b' && Length > 1 && FChar::IsUpper(Chars[1]))
		{
			continue;
		}

		// A capital or digit after something else starts a new word.
		if ((bUpperCase || (bIsDigit && !bWasMinusSign)) && !bInARun && !bWasOpenParen && !bWasNumber)
		{
			if (!bWasSpace && Result.Len() > 0)
			{
				Result.AppendChar(' ');
				bWasSpace = true;
			}
			bInARun = true;
		}

		if (bLowerCase)
		{
			bInARun = false;
		}

		if (bIsUnderscore)
		{
			Char = ' ';
			bInARun = true;
		}

		if (Result.Len() == 0 || (!bIsDigit && (bWasSpace || bWasOpenParen)))
		{
			Char = FChar::ToUpper(Char);
		}

		// Collapse repeated spaces ("Max__Health", "Max _Health").
		if (Char == ' ' && (bWasSpace || Result.Len() == 0))
		{
			continue;
		}

		bWasSpace = Char == ' ';
		bWasOpenParen = Char == '(';
		bWasMinusSign = Char == '-';
		const bool bPotentialNumericalChar = bWasMinusSign || Char == '.';
		bWasNumber = bIsDigit || (bWasNumber && bPotentialNumericalChar);

		Result.AppendChar(Char);
	}
	Result.TrimEndInline();
	return Result;
}

const TCHAR* LexToString(EName Ename)
{
	static const TCHAR* const Spellings[] = {
#define TAVRIN_NAME_SPELLING(Name) TEXT(#Name),
		TAVRIN_FOR_EACH_HARDCODED_NAME(TAVRIN_NAME_SPELLING)
#undef TAVRIN_NAME_SPELLING
	};
	return uint32(Ename) < uint32(NAME_MaxHardcodedNameIndex) ? Spellings[uint32(Ename)] : TEXT("");
}

void PrintTo(const FName& Name, std::ostream* Stream)
{
	*Stream << "FName(" << *Name.ToString() << ')';
}

std::ostream& operator<<(std::ostream& Stream, const FName& Name)
{
	return Stream << *Name.ToString();
}

// FName: an interned, case-insensitive name, two integers wide.
//
// Every distinct spelling (ignoring case) is stored once in a global table that is created on first
// use, so FName constants at namespace scope and static registrants may build names during static
// initialisation in any order. The first spelling registered is the one kept: FName("foo") after
// FName("Foo") prints "Foo".
//
// As in the engine, a trailing "_<digits>" (without a leading zero) is split off as a number, so
// "Wall_2" is stored as "Wall" plus a number and prints back as "Wall_2"; GetPlainNameString gives
// "Wall". Numbers are stored plus one, 0 meaning "no number".
#pragma once

#include "HAL/Platform.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTypeTraits.h"
#include "UObject/UnrealNames.h"

#include <iosfwd>

enum EFindName
{
	// Returns NAME_None if the name is not in the table yet.
	FNAME_Find,
	// Adds the name if it is not in the table yet.
	FNAME_Add,
};

#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_NO_NUMBER NAME_INTERNAL_TO_EXTERNAL(NAME_NO_NUMBER_INTERNAL)
enum { NAME_SIZE = 1024 };

// The index of a spelling in the name table.
struct FNameEntryId
{
	FNameEntryId() : Value(0) {}
	explicit FNameEntryId(uint32 InValue) : Value(InValue) {}

	bool IsNone() const { return Value == 0; }
	uint32 ToUnstableInt() const { return Value; }
	static FNameEntryId FromUnstableInt(uint32 InValue) { return FNameEntryId(InValue); }

	friend bool operator==(FNameEntryId A, FNameEntryId B) { return A.Value == B.Value; }
	friend bool operator!=(FNameEntryId A, FNameEntryId B) { return A.Value != B.Value; }
	friend bool operator<(FNameEntryId A, FNameEntryId B) { return A.Value < B.Value; }
	friend uint32 GetTypeHash(FNameEntryId Id) { return Id.Value; }

private:
	uint32 Value;
};

class FName
{
public:
	FName() : ComparisonIndex(0), Number(NAME_NO_NUMBER_INTERNAL) {}
	FName(EName Ename) : ComparisonIndex(uint32(Ename)), Number(NAME_NO_NUMBER_INTERNAL) {}
	FName(EName Ename, int32 InNumber) : ComparisonIndex(uint32(Ename)), Number(InNumber) {}
	FName(ENoInit) {}

	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(int32 Len, const TCHAR* Name, EFindName FindType = FNAME_Add);
	// InNumber is the internal number (external + 1); the name itself is not split.
	FName(const TCHAR* Name, int32 InNumber, EFindName FindType = FNAME_Add);
	FName(FName Other, int32 InNumber) : ComparisonIndex(Other.ComparisonIndex), Number(InNumber) {}

	FORCEINLINE bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
	FORCEINLINE bool IsValid() const { return true; }
	FORCEINLINE int32 GetNumber() const { return Number; }
	FORCEINLINE void SetNumber(int32 NewNumber) { Number = NewNumber; }
	FORCEINLINE FNameEntryId GetComparisonIndex() const { return FNameEntryId(ComparisonIndex); }
	FORCEINLINE FNameEntryId GetDisplayIndex() const { return FNameEntryId(ComparisonIndex); }

	FString ToString() const;
	void ToString(FString& Out) const;
	void AppendString(FString& Out) const;
	FString GetPlainNameString() const;
	bool IsEqual(const FName& Other) const { return *this == Other; }

	// Case-insensitive lexical order of the spellings, then the numbers.
	int32 Compare(const FName& Other) const;
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	// An arbitrary order that is stable within the process and much cheaper than the lexical one.
	bool FastLess(const FName& Other) const
	{
		return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex : Number < Other.Number;
	}

	FORCEINLINE friend bool operator==(FName A, FName B) { return A.ComparisonIndex == B.ComparisonIndex && A.Number == B.Number; }
	FORCEINLINE friend bool operator!=(FName A, FName B) { return !(A == B); }
	friend bool operator==(FName A, EName B) { return A == FName(B); }
	friend bool operator!=(FName A, EName B) { return !(A == FName(B)); }
	// Compares with a spelling, ignoring case; "" and "None" equal NAME_None.
	bool operator==(const TCHAR* Other) const;
	bool operator!=(const TCHAR* Other) const { return !(*this == Other); }
	friend bool operator<(const FName& A, const FName& B) { return A.LexicalLess(B); }
	friend bool operator>(const FName& A, const FName& B) { return B.LexicalLess(A); }

	friend uint32 GetTypeHash(FName Name) { return Name.ComparisonIndex + uint32(Name.Number); }

	// Turns an identifier into words for display: "IronIngot" -> "Iron Ingot", "bIsOpen" (a bool)
	// -> "Is Open", "max_health" -> "Max Health", "DrawScale3D" -> "Draw Scale 3D". A run of capitals
	// and digits stays together ("HUDScale" is one word), underscores become spaces, and each word
	// starts with a capital.
	static FString NameToDisplayString(const FString& InDisplayName, bool bIsBool);

	// Number of spellings in the table; for diagnostics.
	static int32 GetNameTableSize();

private:
	void Init(const TCHAR* Name, int32 Len, int32 InNumber, EFindName FindType, bool bSplitNumber);

	uint32 ComparisonIndex;
	int32 Number;
};

template <> struct TIsZeroConstructType<FName> { enum { Value = true }; };

struct FNameLexicalLess
{
	bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};

struct FNameFastLess
{
	bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};

inline FString LexToString(const FName& Name) { return Name.ToString(); }
inline void LexFromString(FName& Name, const TCHAR* Buffer) { Name = FName(Buffer); }

void PrintTo(const FName& Name, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FName& Name);

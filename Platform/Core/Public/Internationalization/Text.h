// FText: text shown to players, with the namespace and key that identify it for localisation.
//
// There is a single culture here (English) and no translation tables, so a text displays its source
// string. A text shares immutable data through a reference-counted pointer: copies are cheap, an
// FText is bitwise relocatable, and IdenticalTo can tell copies of one text from equal texts.
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <iosfwd>

class FText;
class FTextFormat;
class FFormatArgumentValue;
struct FTextData;

namespace ETextComparisonLevel
{
	enum Type
	{
		Default,
		Primary,
		Secondary,
		Tertiary,
		Quaternary,
		Quinary,
	};
}

enum class ETextIdenticalModeFlags : uint8
{
	None = 0,
	// Texts with different data are still identical if they have the same identity and source.
	DeepCompare = 1 << 0,
	// Culture-invariant texts (and texts from strings) are identical if their strings are equal.
	LexicalCompareInvariants = 1 << 1,
};

FORCEINLINE constexpr ETextIdenticalModeFlags operator|(ETextIdenticalModeFlags A, ETextIdenticalModeFlags B) { return ETextIdenticalModeFlags(uint8(A) | uint8(B)); }
FORCEINLINE constexpr ETextIdenticalModeFlags operator&(ETextIdenticalModeFlags A, ETextIdenticalModeFlags B) { return ETextIdenticalModeFlags(uint8(A) & uint8(B)); }

namespace ETextFlag
{
	enum Type
	{
		Transient = 1 << 0,
		CultureInvariant = 1 << 1,
		ConvertedProperty = 1 << 2,
		Immutable = 1 << 3,
		InitializedFromString = 1 << 4,
	};
}

enum class ETextGender : uint8
{
	Masculine,
	Feminine,
	Neuter,
};

enum ERoundingMode
{
	HalfToEven,
	HalfFromZero,
	HalfToZero,
	FromZero,
	ToZero,
	ToNegativeInfinity,
	ToPositiveInfinity,
};

// How AsNumber writes a number. The defaults are the engine's: grouping on, at most three
// fractional digits, ties rounded to even.
struct FNumberFormattingOptions
{
	FNumberFormattingOptions() = default;

	bool AlwaysSign = false;
	bool UseGrouping = true;
	ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
	int32 MinimumIntegralDigits = 1;
	int32 MaximumIntegralDigits = 308;
	int32 MinimumFractionalDigits = 0;
	int32 MaximumFractionalDigits = 3;

	FNumberFormattingOptions& SetAlwaysSign(bool InValue) { AlwaysSign = InValue; return *this; }
	FNumberFormattingOptions& SetUseGrouping(bool InValue) { UseGrouping = InValue; return *this; }
	FNumberFormattingOptions& SetRoundingMode(ERoundingMode InValue) { RoundingMode = InValue; return *this; }
	FNumberFormattingOptions& SetMinimumIntegralDigits(int32 InValue) { MinimumIntegralDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMaximumIntegralDigits(int32 InValue) { MaximumIntegralDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMinimumFractionalDigits(int32 InValue) { MinimumFractionalDigits = InValue; return *this; }
	FNumberFormattingOptions& SetMaximumFractionalDigits(int32 InValue) { MaximumFractionalDigits = InValue; return *this; }

	bool IsIdentical(const FNumberFormattingOptions& Other) const;

	static const FNumberFormattingOptions& DefaultWithGrouping();
	static const FNumberFormattingOptions& DefaultNoGrouping();
};

typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;
typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;

class FText
{
public:
	FText();
	FText(const FText& Other);
	FText(FText&& Other);
	FText& operator=(const FText& Other);
	FText& operator=(FText&& Other);
	~FText();

	static const FText& GetEmpty();

	// A text that is not localised: its string is its identity.
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(const FName& Val);
	static FText AsCultureInvariant(const FString& String);
	static FText AsCultureInvariant(FString&& String);
	static FText AsCultureInvariant(FText Text);

	// Numbers with the English culture's grouping, e.g. 1234567 -> "1,234,567", 1234.5 -> "1,234.5".
	static FText AsNumber(int32 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(uint32 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(int64 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(uint64 Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(float Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsNumber(double Val, const FNumberFormattingOptions* const Options = nullptr);
	// 0.25 -> "25%"; no fractional digits unless the options ask.
	static FText AsPercent(float Val, const FNumberFormattingOptions* const Options = nullptr);
	static FText AsPercent(double Val, const FNumberFormattingOptions* const Options = nullptr);

	// "{0}", "{1}"... take ordered arguments, "{Name}" named ones; "`{" is a literal brace. An argument
	// may carry "|plural(one=...,other=...)", "|ordinal(...)" or "|gender(...)".
	static FText Format(FTextFormat Fmt, const FFormatOrderedArguments& InArguments);
	static FText Format(FTextFormat Fmt, FFormatOrderedArguments&& InArguments);
	static FText Format(FTextFormat Fmt, const FFormatNamedArguments& InArguments);
	static FText Format(FTextFormat Fmt, FFormatNamedArguments&& InArguments);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4, FFormatArgumentValue V5);
	static FText Format(FTextFormat Fmt, FFormatArgumentValue V1, FFormatArgumentValue V2, FFormatArgumentValue V3, FFormatArgumentValue V4, FFormatArgumentValue V5, FFormatArgumentValue V6);

	template <typename... ArgTypes>
	static FText FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args);

	static FText Join(const FText& Delimiter, const TArray<FText>& Args);

	// Texts are built by the localisation macros; this is what they expand to.
	static FText MakeLocalized(const TCHAR* InNamespace, const TCHAR* InKey, const TCHAR* InSourceString);

	const FString& ToString() const;
	const FString& BuildSourceString() const { return ToString(); }

	bool IsEmpty() const;
	bool IsEmptyOrWhitespace() const;
	bool IsTransient() const;
	bool IsCultureInvariant() const;
	bool IsInitializedFromString() const;
	bool IsFromStringTable() const { return false; }
	bool ShouldGatherForLocalization() const;

	// Same displayed string (case-sensitive at the default level, which is all one culture needs).
	bool EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	bool EqualToCaseIgnored(const FText& Other) const;
	int32 CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	int32 CompareToCaseIgnored(const FText& Other) const;
	// The same text (shared data), not just the same string.
	bool IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags = ETextIdenticalModeFlags::None) const;

	FText ToUpper() const;
	FText ToLower() const;
	static FText TrimPreceding(const FText& InText);
	static FText TrimTrailing(const FText& InText);
	static FText TrimPrecedingAndTrailing(const FText& InText);

	// Where this text came from when it is the result of Format: the pattern and its arguments
	// (ordered ones named "0", "1"...).
	bool GetFormatHistory(FTextFormat& OutFormat, FFormatNamedArguments& OutArguments) const;

	static bool FindText(const FString& Namespace, const FString& Key, FText& OutText, const FString* const SourceString = nullptr);

private:
	friend class FTextInspector;
	friend struct FTextData;

	explicit FText(TSharedPtr<FTextData> InData);
	static FText MakeFromString(FString&& String, uint32 Flags);
	static FText MakeFormatted(FString&& Result, const FTextFormat& Fmt, FFormatNamedArguments&& Arguments);

	TSharedPtr<FTextData> Data;
};

enum class EFormatArgumentType : uint8
{
	Int,
	UInt,
	Float,
	Double,
	Text,
	Gender,
};

// One argument of FText::Format: a number, a text or a gender.
class FFormatArgumentValue
{
public:
	FFormatArgumentValue() : Type(EFormatArgumentType::Text) {}
	FFormatArgumentValue(int32 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(uint32 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
	FFormatArgumentValue(int64 Value) : Type(EFormatArgumentType::Int), IntValue(Value) {}
	FFormatArgumentValue(uint64 Value) : Type(EFormatArgumentType::UInt), UIntValue(Value) {}
#if defined(__linux__) && defined(__LP64__)
	// long long is a type of its own beside int64 (long) here; literals like 5LL must still convert.
	FFormatArgumentValue(long long Value) : Type(EFormatArgumentType::Int), IntValue(int64(Value)) {}
	FFormatArgumentValue(unsigned long long Value) : Type(EFormatArgumentType::UInt), UIntValue(uint64(Value)) {}
#endif
	FFormatArgumentValue(float Value) : Type(EFormatArgumentType::Float), FloatValue(Value) {}
	FFormatArgumentValue(double Value) : Type(EFormatArgumentType::Double), DoubleValue(Value) {}
	FFormatArgumentValue(const FText& Value) : Type(EFormatArgumentType::Text), TextValue(Value) {}
	FFormatArgumentValue(FText&& Value) : Type(EFormatArgumentType::Text), TextValue(MoveTemp(Value)) {}
	FFormatArgumentValue(ETextGender Value) : Type(EFormatArgumentType::Gender), UIntValue(uint64(Value)) {}

	EFormatArgumentType GetType() const { return Type; }
	int64 GetIntValue() const { check(Type == EFormatArgumentType::Int); return IntValue; }
	uint64 GetUIntValue() const { check(Type == EFormatArgumentType::UInt); return UIntValue; }
	float GetFloatValue() const { check(Type == EFormatArgumentType::Float); return FloatValue; }
	double GetDoubleValue() const { check(Type == EFormatArgumentType::Double); return DoubleValue; }
	const FText& GetTextValue() const { check(Type == EFormatArgumentType::Text); return TextValue; }
	ETextGender GetGenderValue() const { check(Type == EFormatArgumentType::Gender); return ETextGender(UIntValue); }

	// The argument as Format writes it: numbers as AsNumber does, texts as they are.
	FString ToFormattedString() const;
	FText ToText() const;

	bool IdenticalTo(const FFormatArgumentValue& Other) const;

private:
	EFormatArgumentType Type;
	union
	{
		int64 IntValue;
		uint64 UIntValue;
		float FloatValue;
		double DoubleValue;
	};
	FText TextValue;
};

// A format pattern. The pattern is checked when the format is made; an invalid one (an unclosed
// brace, say) still formats, writing the faulty part literally.
class FTextFormat
{
public:
	FTextFormat();
	FTextFormat(const FText& InText);
	static FTextFormat FromString(const FString& InString);
	static FTextFormat FromString(FString&& InString);

	bool IsValid() const { return bIsValid; }
	const FString& GetValidationError() const { return ValidationError; }
	const FText& GetSourceText() const { return SourceText; }
	const FString& GetSourceString() const { return SourceText.ToString(); }
	bool IdenticalTo(const FTextFormat& Other) const { return SourceText.IdenticalTo(Other.SourceText); }

	// Names of the arguments the pattern uses, in order of first use ("0" for {0}).
	void GetFormatArgumentNames(TArray<FString>& OutArgumentNames) const;

private:
	void Validate();

	FText SourceText;
	bool bIsValid = true;
	FString ValidationError;
};

template <typename... ArgTypes>
FText FText::FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	Arguments.Reserve(int32(sizeof...(Args)));
	(Arguments.Emplace(FFormatArgumentValue(Forward<ArgTypes>(Args))), ...);
	return Format(MoveTemp(Fmt), MoveTemp(Arguments));
}

/** Read access to what a text is made of, for tools and tests. */
class FTextInspector
{
public:
	// The localisation namespace and key; unset for texts that have none (from strings, formatted).
	static TOptional<FString> GetNamespace(const FText& Text);
	static TOptional<FString> GetKey(const FText& Text);
	// The string the text was made from (for a formatted text: its result).
	static const FString* GetSourceString(const FText& Text);
	static const FString& GetDisplayString(const FText& Text);
	static bool ShouldGatherForLocalization(const FText& Text);
	static uint32 GetFlags(const FText& Text);
	// Identifies the shared data: equal for copies of one text.
	static const void* GetSharedDataId(const FText& Text);
};

// Lets GoogleTest and other streams print a text.
void PrintTo(const FText& Text, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FText& Text);

inline FString LexToString(const FText& Text) { return Text.ToString(); }

// The number writer behind AsNumber and Format, for code that wants the string without a text.
namespace UE::Text::Private
{
	FString FormatNumber(double Value, const FNumberFormattingOptions& Options);
	FString FormatNumber(int64 Value, const FNumberFormattingOptions& Options);
	FString FormatNumber(uint64 Value, const FNumberFormattingOptions& Options);
}

// The localisation macros come with FText, so that code including only CoreMinimal.h can use them.
#include "Internationalization/Internationalization.h"

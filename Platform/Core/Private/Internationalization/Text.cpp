/*
 * Turns strings, numbers and keyed source strings into FText values, each a thin handle on a
 * shared FTextData block. The factory functions pass through MakeData, which fixes the display
 * string and flags; keyed and formatted texts then fill in further fields before the block is
 * wrapped. Numbers first go through FormatNumber, which rounds on a decimal string, and Assemble,
 * which applies digit limits, sign and grouping. Queries, comparisons and FTextInspector only read
 * the block, so copies of a text can share it. Accessors dereference the block unchecked, so a
 * text must hold one at all times.
 */
#include "Internationalization/Text.h"
#include "Internationalization/Internationalization.h"
#include "TextData.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace
{
	// Leaves Namespace, Key and the format history unset. A caller that needs them fills them in
	// before wrapping the data in an FText, because from then on copies share the same block.
	TSharedPtr<FTextData> MakeData(FString&& String, uint32 Flags)
	{
		TSharedPtr<FTextData> Data = MakeShared<FTextData>();
		Data->DisplayString = MoveTemp(String);
		Data->Flags = Flags;
		return Data;
	}

	// Never destroyed, so that texts in static storage may outlive it during shutdown.
	const TSharedPtr<FTextData>& GetEmptyData()
	{
		// Flags are 0 here, so a default text is not culture invariant, whereas FromString with an
		// empty string gives one that is.
		static const TSharedPtr<FTextData>* Empty = new TSharedPtr<FTextData>(MakeData(FString(), 0));
		return *Empty;
	}

	// Groups the integral digits in threes with commas, as the English culture does.
	void AppendGrouped(FString& Out, const FString& Digits, bool bUseGrouping)
	{
		const int32 Count = Digits.Len();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Counts from the right: a comma goes in wherever the digits still to write are a
			// multiple of three. For "1234567" that is at index 1 (six left) and index 4 (three
			// left), giving 1,234,567. Index > 0 prevents a leading comma in "123".
			if (bUseGrouping && Index > 0 && (Count - Index) % 3 == 0)
			{
				Out.AppendChar(',');
			}
			Out.AppendChar(Digits[Index]);
		}
	}

	// Writes sign, integral digits (padded or cut to the limits) and fractional digits.
	FString Assemble(bool bNegative, FString IntegralDigits, FString FractionalDigits, const FNumberFormattingOptions& Options)
	{
		// Fractional digits beyond the minimum are only kept while they are not trailing zeros.
		const int32 MinFractional = Options.MinimumFractionalDigits < 0 ? 0 : Options.MinimumFractionalDigits;
		int32 KeepFractional = FractionalDigits.Len();
		// With a minimum of 1, "2500" keeps "25" and "0000" keeps "0". The loop below covers the
		// opposite case, padding "5" to "50" for a minimum of 2.
		while (KeepFractional > MinFractional && FractionalDigits[KeepFractional - 1] == '0')
		{
			--KeepFractional;
		}
		FractionalDigits.LeftInline(KeepFractional, false);
		while (FractionalDigits.Len() < MinFractional)
		{
			FractionalDigits.AppendChar('0');
		}

		// No leading zeros from the digit source, then padded to the minimum, or cut to the last
		// MaximumIntegralDigits digits as the engine does.
		int32 Leading = 0;
		// Stops one short of the end so that a lone zero survives for the next test.
		while (Leading < IntegralDigits.Len() - 1 && IntegralDigits[Leading] == '0')
		{
			++Leading;
		}
		IntegralDigits.RightChopInline(Leading, false);
		// A zero integral part becomes empty, so the minimum alone decides whether a zero is
		// shown: 0.5 gives "0.5" with a minimum of 1 and ".5" with a minimum of 0.
		if (IntegralDigits == TEXT("0"))
		{
			IntegralDigits.Reset();
		}
		const int32 MinIntegral = Options.MinimumIntegralDigits < 0 ? 0 : Options.MinimumIntegralDigits;
		if (IntegralDigits.Len() < MinIntegral)
		{
			IntegralDigits = FString::ChrN(MinIntegral - IntegralDigits.Len(), '0') + IntegralDigits;
		}
		// A negative maximum means no limit. Cutting comes after padding, so the maximum wins if
		// the two limits conflict. With a maximum of 2, 1234 becomes "34".
		if (Options.MaximumIntegralDigits >= 0 && IntegralDigits.Len() > Options.MaximumIntegralDigits)
		{
			IntegralDigits.RightInline(Options.MaximumIntegralDigits, false);
		}

		// The sign depends on the digits that will be shown, not on the input value. Thus -0.4
		// rounded to no fractional digits gives "0" instead of "-0", or "+0" when AlwaysSign is
		// set.
		bool bAllZero = true;
		for (TCHAR Char : IntegralDigits)
		{
			bAllZero &= Char == '0';
		}
		for (TCHAR Char : FractionalDigits)
		{
			bAllZero &= Char == '0';
		}

		FString Result;
		if (bNegative && !bAllZero)
		{
			Result.AppendChar('-');
		}
		else if (Options.AlwaysSign)
		{
			Result.AppendChar('+');
		}
		// Padding zeros are grouped like other digits: 5 with a minimum of four integral digits
		// gives "0,005".
		AppendGrouped(Result, IntegralDigits, Options.UseGrouping);
		if (!FractionalDigits.IsEmpty())
		{
			Result.AppendChar('.');
			Result.Append(FractionalDigits);
		}
		// Both digit strings can be empty, as for 0 with both minimums at 0. A digit is then added
		// after any sign, so the result is never blank.
		if (Result.IsEmpty() || Result == TEXT("-") || Result == TEXT("+"))
		{
			Result.AppendChar('0');
		}
		return Result;
	}

	// Whether the magnitude rounds up, given the digit being kept and what follows it.
	bool ShouldRoundUp(ERoundingMode Mode, bool bNegative, TCHAR LastKeptDigit, const TCHAR* Rest)
	{
		bool bAnyNonZero = false;
		for (const TCHAR* Char = Rest; *Char; ++Char)
		{
			bAnyNonZero |= *Char != '0';
		}
		// An exact value stays as it is in every mode, even FromZero, because there is nothing to
		// round away.
		if (!bAnyNonZero)
		{
			return false;
		}
		bool bAfterFirstNonZero = false;
		for (const TCHAR* Char = Rest + 1; *Rest && *Char; ++Char)
		{
			bAfterFirstNonZero |= *Char != '0';
		}
		// The first dropped digit decides, and the later ones only separate a true tie from a
		// value just above it: "5000" is half, "5001" is above half, "4999" is below.
		const int32 First = Rest[0] - '0';
		const bool bAboveHalf = First > 5 || (First == 5 && bAfterFirstNonZero);
		const bool bIsHalf = First == 5 && !bAfterFirstNonZero;
		// The answer is about the magnitude, so the two infinity modes depend on the sign:
		// ToNegativeInfinity turns -1.2 into -2 but 1.2 into 1. HalfToEven looks at the kept
		// digit, so 2.5 gives 2 and 3.5 gives 4.
		switch (Mode)
		{
		case ERoundingMode::HalfToEven: return bAboveHalf || (bIsHalf && ((LastKeptDigit - '0') % 2) == 1);
		case ERoundingMode::HalfFromZero: return bAboveHalf || bIsHalf;
		case ERoundingMode::HalfToZero: return bAboveHalf;
		case ERoundingMode::FromZero: return true;
		case ERoundingMode::ToZero: return false;
		case ERoundingMode::ToNegativeInfinity: return bNegative;
		case ERoundingMode::ToPositiveInfinity: return !bNegative;
		}
		return false;
	}

	// Adds one to the last digit of a string of digits, carrying; may grow it by a leading '1'.
	void Increment(FString& Digits)
	{
		// Works from the right and stops at the first digit that is not 9: "199" becomes "200". If
		// all digits are 9 the loop runs out, and "999" becomes "000" and then "1000".
		for (int32 Index = Digits.Len() - 1; Index >= 0; --Index)
		{
			if (Digits[Index] == '9')
			{
				Digits[Index] = '0';
			}
			else
			{
				Digits[Index] = TCHAR(Digits[Index] + 1);
				return;
			}
		}
		Digits.InsertAt(0, '1');
	}
}

// Splits the decimal expansion into integral digits, kept fractional digits and the dropped rest,
// rounds on those strings, and leaves the layout to Assemble. NaN and infinities return early,
// since they have no digits to split; options such as AlwaysSign do not affect them.
FString UE::Text::Private::FormatNumber(double Value, const FNumberFormattingOptions& Options)
{
	if (std::isnan(Value))
	{
		return FString(TEXT("NaN"));
	}
	if (std::isinf(Value))
	{
		return FString(Value < 0 ? TEXT("-Infinity") : TEXT("Infinity"));
	}
	// The sign is kept apart from the digits, which are printed from the absolute value. signbit
	// is also true for -0.0, but Assemble drops the minus when all digits are zero.
	const bool bNegative = std::signbit(Value);
	const int32 MaxFractional = Options.MaximumFractionalDigits < 0 ? 0 : (Options.MaximumFractionalDigits > 300 ? 300 : Options.MaximumFractionalDigits);

	// glibc writes the exact decimal expansion of the double; 80 extra digits hold the whole
	// expansion of any value of ordinary size, so the rounding below sees true ties.
	const FString Exact = FString::Printf(TEXT("%.*f"), int(MaxFractional + 80), std::fabs(Value));
	// The precision is at least 80, so the output has a decimal point to find even when
	// MaxFractional is 0.
	int32 DotIndex = INDEX_NONE;
	Exact.FindChar('.', DotIndex);
	FString Integral = Exact.Left(DotIndex);
	FString Fractional = Exact.Mid(DotIndex + 1, MaxFractional);
	// Holds the 80 digits past the kept ones. The double nearest 2.675 is really 2.67499..., so
	// with two fractional digits the rest starts with "4999" and the half modes give 2.67.
	const FString Rest = Exact.Mid(DotIndex + 1 + MaxFractional);

	// With no fractional digits the last kept digit is the units digit, which HalfToEven needs:
	// 2.5 keeps '2' and stays 2.
	const TCHAR LastKept = MaxFractional > 0 ? Fractional[MaxFractional - 1] : Integral[Integral.Len() - 1];
	if (ShouldRoundUp(Options.RoundingMode, bNegative, LastKept, *Rest))
	{
		// Both parts are joined so that a carry can cross the decimal point. For 9.99 with one
		// fractional digit, "9" and "9" become "99", then "100", which splits again into "10" and
		// "0". Splitting from the right stays correct when the string has grown.
		FString All = Integral + Fractional;
		Increment(All);
		Integral = All.Left(All.Len() - MaxFractional);
		Fractional = All.Right(MaxFractional);
	}
	return Assemble(bNegative, MoveTemp(Integral), MoveTemp(Fractional), Options);
}

FString UE::Text::Private::FormatNumber(int64 Value, const FNumberFormattingOptions& Options)
{
	const bool bNegative = Value < 0;
	// Negating in unsigned arithmetic is defined for every value. The smallest int64 has no
	// positive counterpart in its own type, but gives 9223372036854775808 here.
	const uint64 Magnitude = bNegative ? uint64(0) - uint64(Value) : uint64(Value);
	return Assemble(bNegative, FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Magnitude)), FString(), Options);
}

FString UE::Text::Private::FormatNumber(uint64 Value, const FNumberFormattingOptions& Options)
{
	return Assemble(false, FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value)), FString(), Options);
}

// Compares the raw settings, not their effect: minimums of -1 and 0 count as different although
// Assemble treats both as 0.
bool FNumberFormattingOptions::IsIdentical(const FNumberFormattingOptions& Other) const
{
	return AlwaysSign == Other.AlwaysSign && UseGrouping == Other.UseGrouping && RoundingMode == Other.RoundingMode
		&& MinimumIntegralDigits == Other.MinimumIntegralDigits && MaximumIntegralDigits == Other.MaximumIntegralDigits
		&& MinimumFractionalDigits == Other.MinimumFractionalDigits && MaximumFractionalDigits == Other.MaximumFractionalDigits;
}

// Built on first use and then shared. The AsNumber functions fall back to it when given null
// options, and ToFormattedString uses it for its numbers.
const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

// Shares the one empty block instead of allocating, so two default texts are identical by pointer.
FText::FText()
	: Data(GetEmptyData())
{
}

FText::FText(const FText& Other) = default;

// Copies the shared pointer instead of taking it, so the source goes on showing the same string. A
// null pointer there would break ToString and the other methods that dereference Data unchecked.
FText::FText(FText&& Other)
	: Data(Other.Data)
{
	// The moved-from text stays a valid empty text rather than a null one.
}

FText& FText::operator=(const FText& Other) = default;

FText& FText::operator=(FText&& Other)
{
	if (this != &Other)
	{
		Data = Other.Data;
	}
	return *this;
}

FText::~FText() = default;

// The pointer must not be null; nothing here or in the accessors checks it.
FText::FText(TSharedPtr<FTextData> InData)
	: Data(MoveTemp(InData))
{
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

FText FText::MakeFromString(FString&& String, uint32 Flags)
{
	return FText(MakeData(MoveTemp(String), Flags));
}

FText FText::FromString(const FString& String)
{
	return FromString(FString(String));
}

FText FText::FromString(FString&& String)
{
	// Emptiness must be read before the string is moved away. An empty string means the same in
	// every culture, so it also gets the CultureInvariant flag.
	const bool bInvariant = String.IsEmpty();
	return MakeFromString(MoveTemp(String), ETextFlag::InitializedFromString | (bInvariant ? ETextFlag::CultureInvariant : 0));
}

FText FText::FromName(const FName& Val)
{
	return FromString(Val.ToString());
}

FText FText::AsCultureInvariant(const FString& String)
{
	return AsCultureInvariant(FString(String));
}

FText FText::AsCultureInvariant(FString&& String)
{
	return MakeFromString(MoveTemp(String), ETextFlag::CultureInvariant);
}

// Copies only the display string into a new block, so the namespace, key and format history are
// left behind and the original text does not change.
FText FText::AsCultureInvariant(FText Text)
{
	return MakeFromString(FString(Text.ToString()), ETextFlag::CultureInvariant);
}

FText FText::AsNumber(int32 Val, const FNumberFormattingOptions* const Options)
{
	return AsNumber(int64(Val), Options);
}

FText FText::AsNumber(uint32 Val, const FNumberFormattingOptions* const Options)
{
	return AsNumber(uint64(Val), Options);
}

// Null options mean grouping, so 12345 shows as "12,345". The result is flagged Transient, which
// keeps it out of localization gathering.
FText FText::AsNumber(int64 Val, const FNumberFormattingOptions* const Options)
{
	const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	FString Digits = UE::Text::Private::FormatNumber(Val, Used);
	if (Used.MinimumFractionalDigits > 0)
	{
		Digits = UE::Text::Private::FormatNumber(double(Val), Used);
	}
	return MakeFromString(MoveTemp(Digits), ETextFlag::Transient);
}

FText FText::AsNumber(uint64 Val, const FNumberFormattingOptions* const Options)
{
	const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	FString Digits = UE::Text::Private::FormatNumber(Val, Used);
	if (Used.MinimumFractionalDigits > 0)
	{
		Digits = UE::Text::Private::FormatNumber(double(Val), Used);
	}
	return MakeFromString(MoveTemp(Digits), ETextFlag::Transient);
}

FText FText::AsNumber(float Val, const FNumberFormattingOptions* const Options)
{
	return AsNumber(double(Val), Options);
}

FText FText::AsNumber(double Val, const FNumberFormattingOptions* const Options)
{
	const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	return MakeFromString(UE::Text::Private::FormatNumber(Val, Used), ETextFlag::Transient);
}

FText FText::AsPercent(float Val, const FNumberFormattingOptions* const Options)
{
	return AsPercent(double(Val), Options);
}

// Scales before rounding, so the digit limits apply to the percentage: 0.25 gives "25%". Without
// options the fraction limit is 0 and the other settings are those of a default-constructed
// FNumberFormattingOptions, not DefaultWithGrouping.
FText FText::AsPercent(double Val, const FNumberFormattingOptions* const Options)
{
	FNumberFormattingOptions Used = Options ? *Options : FNumberFormattingOptions().SetMaximumFractionalDigits(0);
	return MakeFromString(UE::Text::Private::FormatNumber(Val * 100.0, Used) + TEXT("%"), ETextFlag::Transient);
}

// Namespace and Key are set together. IdenticalTo relies on this, as it tests only Key before
// reading both.
FText FText::MakeLocalized(const TCHAR* InNamespace, const TCHAR* InKey, const TCHAR* InSourceString)
{
	TSharedPtr<FTextData> NewData = MakeData(FString(InSourceString), 0);
	NewData->Namespace = FString(InNamespace);
	NewData->Key = FString(InKey);
	return FText(MoveTemp(NewData));
}

// Keeps the pattern's data and the arguments beside the finished string, so that GetFormatHistory
// can hand them back. Sharing the pattern block keeps it alive after Fmt is gone.
FText FText::MakeFormatted(FString&& Result, const FTextFormat& Fmt, FFormatNamedArguments&& Arguments)
{
	TSharedPtr<FTextData> NewData = MakeData(MoveTemp(Result), ETextFlag::Transient);
	NewData->bIsFormatted = true;
	NewData->FormatPattern = Fmt.GetSourceText().Data;
	NewData->FormatArguments = MoveTemp(Arguments);
	return FText(MoveTemp(NewData));
}

// On false the outputs are left untouched. On true the pattern is wrapped in a new FTextFormat,
// which parses it again to validate it.
bool FText::GetFormatHistory(FTextFormat& OutFormat, FFormatNamedArguments& OutArguments) const
{
	if (!Data->bIsFormatted)
	{
		return false;
	}
	OutFormat = FTextFormat(FText(Data->FormatPattern));
	OutArguments = Data->FormatArguments;
	return true;
}

bool FText::FindText(const FString& Namespace, const FString& Key, FText& OutText, const FString* const SourceString)
{
	// There are no translation tables: a text is found only when its source is given.
	if (SourceString == nullptr)
	{
		return false;
	}
	// The first star on SourceString reads the pointer, the second takes the string's characters.
	// OutText is written only on this success path.
	OutText = MakeLocalized(*Namespace, *Key, **SourceString);
	return true;
}

FText FText::Join(const FText& Delimiter, const TArray<FText>& Args)
{
	FString Result;
	for (int32 Index = 0; Index < Args.Num(); ++Index)
	{
		// The delimiter goes before every item but the first, and empty items count: "a", "" and
		// "b" joined by "," give "a,,b". An empty array gives an empty text.
		if (Index > 0)
		{
			Result += Delimiter.ToString();
		}
		Result += Args[Index].ToString();
	}
	return MakeFromString(MoveTemp(Result), ETextFlag::Transient);
}

// The reference points into the shared block, so it is valid only while some text still holds that
// block. Copy the string before a temporary text goes away.
const FString& FText::ToString() const
{
	return Data->DisplayString;
}

bool FText::IsEmpty() const
{
	return Data->DisplayString.IsEmpty();
}

bool FText::IsEmptyOrWhitespace() const
{
	for (TCHAR Char : Data->DisplayString)
	{
		if (!FChar::IsWhitespace(Char))
		{
			return false;
		}
	}
	// An empty string also ends here, since the loop has nothing to reject.
	return true;
}

bool FText::IsTransient() const
{
	return (Data->Flags & ETextFlag::Transient) != 0;
}

bool FText::IsCultureInvariant() const
{
	return (Data->Flags & ETextFlag::CultureInvariant) != 0;
}

bool FText::IsInitializedFromString() const
{
	return (Data->Flags & ETextFlag::InitializedFromString) != 0;
}

// A key is required, so texts from FromString or the number functions do not qualify.
bool FText::ShouldGatherForLocalization() const
{
	return Data->Key.IsSet() && !IsCultureInvariant() && !IsTransient() && !Data->DisplayString.IsEmpty();
}

bool FText::EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	return CompareTo(Other, ComparisonLevel) == 0;
}

bool FText::EqualToCaseIgnored(const FText& Other) const
{
	return CompareToCaseIgnored(Other) == 0;
}

// The sign of the result gives the order and 0 means equal. Order follows character values, not a
// culture's collation.
int32 FText::CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	// The primary level ignores case, as a collator's does; the finer levels tell it apart.
	return ComparisonLevel == ETextComparisonLevel::Primary
		? FCString::Stricmp(*ToString(), *Other.ToString())
		: FCString::Strcmp(*ToString(), *Other.ToString());
}

int32 FText::CompareToCaseIgnored(const FText& Other) const
{
	return FCString::Stricmp(*ToString(), *Other.ToString());
}

// Tries the cheapest test first: texts sharing a block are identical whatever the flags. With no
// flags set, that pointer test is the only one.
bool FText::IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags) const
{
	if (Data.Get() == Other.Data.Get())
	{
		return true;
	}
	if ((CompareModeFlags & ETextIdenticalModeFlags::DeepCompare) != ETextIdenticalModeFlags::None)
	{
		// Two keyed texts are settled here, even when the answer is false. If either has no key,
		// control goes on to the lexical test.
		if (Data->Key.IsSet() && Other.Data->Key.IsSet())
		{
			return Data->Namespace.GetValue() == Other.Data->Namespace.GetValue() && Data->Key.GetValue() == Other.Data->Key.GetValue()
				&& Data->DisplayString.Equals(Other.Data->DisplayString);
		}
	}
	if ((CompareModeFlags & ETextIdenticalModeFlags::LexicalCompareInvariants) != ETextIdenticalModeFlags::None)
	{
		const bool bThisInvariant = IsCultureInvariant() || IsInitializedFromString();
		const bool bOtherInvariant = Other.IsCultureInvariant() || Other.IsInitializedFromString();
		// Both sides must be culture invariant or made from a string. A formatted number is only
		// Transient, so it matches another text by shared block alone, even when both show the
		// same digits.
		if (bThisInvariant && bOtherInvariant)
		{
			return Data->DisplayString.Equals(Other.Data->DisplayString);
		}
	}
	return false;
}

// The result is a new text without the key, as the changed string is no longer the source stored
// under it.
FText FText::ToUpper() const
{
	return MakeFromString(ToString().ToUpper(), ETextFlag::Transient);
}

FText FText::ToLower() const
{
	return MakeFromString(ToString().ToLower(), ETextFlag::Transient);
}

// Flags carry over but the key does not, so a trimmed localized text is no longer gathered.
FText FText::TrimPreceding(const FText& InText)
{
	return MakeFromString(InText.ToString().TrimStart(), InText.Data->Flags);
}

FText FText::TrimTrailing(const FText& InText)
{
	return MakeFromString(InText.ToString().TrimEnd(), InText.Data->Flags);
}

FText FText::TrimPrecedingAndTrailing(const FText& InText)
{
	return MakeFromString(InText.ToString().TrimStartAndEnd(), InText.Data->Flags);
}

// Numbers are grouped, so an argument of 1234 appears as "1,234" in a formatted text. A gender
// argument produces nothing, as it serves only to choose a form.
FString FFormatArgumentValue::ToFormattedString() const
{
	const FNumberFormattingOptions& Options = FNumberFormattingOptions::DefaultWithGrouping();
	switch (Type)
	{
	case EFormatArgumentType::Int: return UE::Text::Private::FormatNumber(IntValue, Options);
	case EFormatArgumentType::UInt: return UE::Text::Private::FormatNumber(UIntValue, Options);
	case EFormatArgumentType::Float: return UE::Text::Private::FormatNumber(double(FloatValue), Options);
	case EFormatArgumentType::Double: return UE::Text::Private::FormatNumber(DoubleValue, Options);
	case EFormatArgumentType::Text: return TextValue.ToString();
	case EFormatArgumentType::Gender: return FString();
	}
	return FString();
}

// A text argument is returned as it is, with its key and flags; other types become
// culture-invariant text.
FText FFormatArgumentValue::ToText() const
{
	return Type == EFormatArgumentType::Text ? TextValue : FText::AsCultureInvariant(ToFormattedString());
}

bool FFormatArgumentValue::IdenticalTo(const FFormatArgumentValue& Other) const
{
	// Types are compared before values, so a signed 1 and an unsigned 1 are not identical.
	if (Type != Other.Type)
	{
		return false;
	}
	switch (Type)
	{
	case EFormatArgumentType::Int: return IntValue == Other.IntValue;
	case EFormatArgumentType::UInt:
	case EFormatArgumentType::Gender: return UIntValue == Other.UIntValue;
	case EFormatArgumentType::Float: return FloatValue == Other.FloatValue;
	// Plain floating-point comparison, so a NaN argument is not identical even to itself.
	case EFormatArgumentType::Double: return DoubleValue == Other.DoubleValue;
	case EFormatArgumentType::Text: return TextValue.IdenticalTo(Other.TextValue, ETextIdenticalModeFlags::DeepCompare | ETextIdenticalModeFlags::LexicalCompareInvariants);
	}
	return false;
}

TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
	return Text.Data->Namespace;
}

TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
	return Text.Data->Key;
}

// The result is never null, even for a text without a key, because the display string doubles as
// the source string.
const FString* FTextInspector::GetSourceString(const FText& Text)
{
	return &Text.Data->DisplayString;
}

const FString& FTextInspector::GetDisplayString(const FText& Text)
{
	return Text.Data->DisplayString;
}

bool FTextInspector::ShouldGatherForLocalization(const FText& Text)
{
	return Text.ShouldGatherForLocalization();
}

uint32 FTextInspector::GetFlags(const FText& Text)
{
	return Text.Data->Flags;
}

// Copies of a text return the same address. It identifies the block only while a text holds it,
// since freed memory can be reused.
const void* FTextInspector::GetSharedDataId(const FText& Text)
{
	return Text.Data.Get();
}

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

// The quotes make an empty text or trailing spaces visible, unlike the stream operator below,
// which writes the bare string.
void PrintTo(const FText& Text, std::ostream* Stream)
{
	*Stream << "FText(\"" << *Text.ToString() << "\")";
}

std::ostream& operator<<(std::ostream& Stream, const FText& Text)
{
	return Stream << *Text.ToString();
}

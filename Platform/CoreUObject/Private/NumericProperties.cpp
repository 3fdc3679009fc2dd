// Numbers, bools, bytes with an enum, and scoped enums.
#include "PropertyText.h"
#include "Serialization/Archive.h"
#include "UObject/UnrealType.h"
#include "UObject/EnumProperty.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace UE::CoreUObject::PropertyText;

namespace
{
	// Serves both GetCPPType and the import messages. A type without a branch of its own comes out
	// as "double", so a new number type needs one here.
	template <typename T>
	const TCHAR* CppTypeName()
	{
		if constexpr (std::is_same_v<T, int8>) return TEXT("int8");
		else if constexpr (std::is_same_v<T, int16>) return TEXT("int16");
		else if constexpr (std::is_same_v<T, int32>) return TEXT("int32");
		else if constexpr (std::is_same_v<T, int64>) return TEXT("int64");
		else if constexpr (std::is_same_v<T, uint8>) return TEXT("uint8");
		else if constexpr (std::is_same_v<T, uint16>) return TEXT("uint16");
		else if constexpr (std::is_same_v<T, uint32>) return TEXT("uint32");
		else if constexpr (std::is_same_v<T, uint64>) return TEXT("uint64");
		else if constexpr (std::is_same_v<T, float>) return TEXT("float");
		else return TEXT("double");
	}

	// Integers are widened to 64 bits so that one format fits every width; this also prints int8
	// and uint8 as numbers rather than characters.
	template <typename T>
	FString NumberToString(T Value)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			// Writes six decimals and no exponent: 1.5 becomes "1.500000".
			return FString::Printf(TEXT("%f"), (double)Value);
		}
		else if constexpr (std::is_signed_v<T>)
		{
			return FString::Printf(TEXT("%lld"), (long long)Value);
		}
		else
		{
			return FString::Printf(TEXT("%llu"), (unsigned long long)Value);
		}
	}

	/** Parses the whole token as a T; false when it is not a number or does not fit. */
	template <typename T>
	bool ParseNumber(const FString& Token, T& Out)
	{
		if (Token.IsEmpty())
		{
			return false;
		}
		// TCHAR is char here, so the C library can parse the token in place.
		const char* Text = *Token;
		char* End = nullptr;
		// The C functions set errno on failure but do not clear it on success, so an old ERANGE
		// would make a good number look too large.
		errno = 0;
		if constexpr (std::is_floating_point_v<T>)
		{
			// Read as a double even for float, so that the limit is checked before narrowing: 1e39
			// fits a double but is refused for a float.
			const double Value = std::strtod(Text, &End);
			if (End && (*End == 'f' || *End == 'F'))
			{
				++End;
			}
			// Too large for the type reads as infinity, which no value written as a number means.
			if (End == Text || *End != '\0' || !std::isfinite(Value) || std::fabs(Value) > (double)std::numeric_limits<T>::max())
			{
				return false;
			}
			Out = (T)Value;
			return true;
		}
		else if constexpr (std::is_signed_v<T>)
		{
			// Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is octal, 8.
			const long long Value = std::strtoll(Text, &End, 0);
			// Two kinds of overflow are caught. 300 for an int8 fits a long long and fails the
			// type's limits, while a number too large even for long long comes back clamped to its
			// limit and shows only in errno.
			if (End == Text || *End != '\0' || errno == ERANGE || Value < (long long)std::numeric_limits<T>::min() || Value > (long long)std::numeric_limits<T>::max())
			{
				return false;
			}
			Out = (T)Value;
			return true;
		}
		else
		{
			// strtoull accepts a minus sign and wraps the result, so "-1" would become the largest
			// uint64 and pass the check below.
			if (Token[0] == '-')
			{
				return false;
			}
			const unsigned long long Value = std::strtoull(Text, &End, 0);
			if (End == Text || *End != '\0' || errno == ERANGE || Value > (unsigned long long)std::numeric_limits<T>::max())
			{
				return false;
			}
			Out = (T)Value;
			return true;
		}
	}

	// Returns the position after the number, or null with a message. Data is written only once the
	// token has parsed, so a refused value leaves the old one in place.
	template <typename T>
	const TCHAR* ImportNumber(const TCHAR* Buffer, void* Data, const FProperty* Property, FOutputDevice* ErrorText)
	{
		FString Token;
		const TCHAR* End = ReadNumberToken(Buffer, Token);
		T Value{};
		if (!ParseNumber(Token, Value))
		{
			// The message quotes the text as ReadDelimited takes it from Buffer, not the token
			// that failed to parse.
			FString Shown;
			ReadDelimited(Buffer, Shown);
			ReportImportError(ErrorText, FString::Printf(TEXT("'%s' is not a valid %s for %s"), *Shown, CppTypeName<T>(), *Property->GetName()));
			return nullptr;
		}
		*(T*)Data = Value;
		return End;
	}

	/** An enumerator name (full or short) or a number; the value as int64. */
	const TCHAR* ImportEnumValue(const TCHAR* Buffer, const UEnum* Enum, const FProperty* Property, int64& OutValue, FOutputDevice* ErrorText)
	{
		FString Token;
		const TCHAR* End = ReadIdentifier(Buffer, Token);
		if (!Token.IsEmpty())
		{
			// Names are tried first; a number is the fallback, and counts only if the enum accepts
			// it as one of its values.
			const int32 Index = Enum->GetIndexByNameString(Token);
			if (Index != INDEX_NONE)
			{
				OutValue = Enum->GetValueByIndex(Index);
				return End;
			}
			int64 Number = 0;
			if (ParseNumber(Token, Number) && Enum->IsValidEnumValue(Number))
			{
				OutValue = Number;
				return End;
			}
		}
		// Reached with an empty token as well as with an unknown one; OutValue is then unchanged.
		FString Shown;
		ReadDelimited(Buffer, Shown);
		ReportImportError(ErrorText, FString::Printf(TEXT("'%s' is not a value of %s for %s"), *Shown, *Enum->GetName(), *Property->GetName()));
		return nullptr;
	}

	// A value without an enumerator is written as its plain number, so the export still shows what
	// was stored.
	void ExportEnumValue(FString& ValueStr, const UEnum* Enum, int64 Value)
	{
		const int32 Index = Enum->GetIndexByValue(Value);
		if (Index == INDEX_NONE)
		{
			ValueStr += FString::Printf(TEXT("%lld"), (long long)Value);
			return;
		}
		ValueStr += Enum->GetNameStringByIndex(Index);
	}
}

// ---- numbers

template <typename T>
FString TProperty_Numeric<T>::GetNumericPropertyValueToString(const void* Data) const
{
	return NumberToString(*(const T*)Data);
}

template <typename T>
FString TProperty_Numeric<T>::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString(CppTypeName<T>());
}

template <typename T>
void TProperty_Numeric<T>::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	// Appends to ValueStr, so a caller can build up a larger text. The default is ignored: the
	// number is written even when it equals it.
	ValueStr += NumberToString(*(const T*)PropertyValue);
}

template <typename T>
const TCHAR* TProperty_Numeric<T>::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)PortFlags;
	(void)OwnerObject;
	return ImportNumber<T>(Buffer, Data, this, ErrorText);
}

template <typename T>
void TProperty_Numeric<T>::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	// The archive decides the direction: the same line saves the number or loads it into Value.
	Ar << *(T*)Value;
}

// The template's members are defined in this source file, so other files can link only to the
// types instantiated here. A further number type needs its line in this list.
template class TProperty_Numeric<int8>;
template class TProperty_Numeric<int16>;
template class TProperty_Numeric<int32>;
template class TProperty_Numeric<int64>;
template class TProperty_Numeric<uint8>;
template class TProperty_Numeric<uint16>;
template class TProperty_Numeric<uint32>;
template class TProperty_Numeric<uint64>;
template class TProperty_Numeric<float>;
template class TProperty_Numeric<double>;

// ---- bytes

FString FByteProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return Enum ? FString::Printf(TEXT("TEnumAsByte<%s>"), *Enum->CppType) : FString(TEXT("uint8"));
}

void FByteProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	// Without an enum the byte is a plain uint8, and export and import both go to the numeric base
	// class.
	if (!Enum)
	{
		TProperty_Numeric<uint8>::ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
		return;
	}
	ExportEnumValue(ValueStr, Enum, *(const uint8*)PropertyValue);
}

const TCHAR* FByteProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	if (!Enum)
	{
		return TProperty_Numeric<uint8>::ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
	}
	// Held as int64 because ImportEnumValue also serves FEnumProperty, whose values may be wider;
	// the byte is stored only on success.
	int64 Value = 0;
	const TCHAR* End = ImportEnumValue(Buffer, Enum, this, Value, ErrorText);
	if (End)
	{
		*(uint8*)Data = (uint8)Value;
	}
	return End;
}

bool FByteProperty::SameType(const FProperty* Other) const
{
	// The order matters: the cast relies on the base class having found both properties to be of
	// the same kind. Bytes with different enums, or with and without one, are different types.
	return FProperty::SameType(Other) && static_cast<const FByteProperty*>(Other)->Enum == Enum;
}

// ---- bools

FString FBoolProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return FString(TEXT("bool"));
}

void FBoolProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	// Both words are among those ImportText_Internal reads back.
	ValueStr += *(const bool*)PropertyValue ? TEXT("True") : TEXT("False");
}

const TCHAR* FBoolProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)PortFlags;
	(void)OwnerObject;
	FString Token;
	// The whole token must equal one of the words, in any case: "yes" and "ON" are true, while
	// "Truely" is refused.
	const TCHAR* End = ReadIdentifier(Buffer, Token);
	static const TCHAR* const TrueWords[] = { TEXT("True"), TEXT("Yes"), TEXT("On"), TEXT("1") };
	static const TCHAR* const FalseWords[] = { TEXT("False"), TEXT("No"), TEXT("Off"), TEXT("0") };
	for (const TCHAR* Word : TrueWords)
	{
		if (Token.Equals(FString(Word), ESearchCase::IgnoreCase))
		{
			*(bool*)Data = true;
			return End;
		}
	}
	for (const TCHAR* Word : FalseWords)
	{
		if (Token.Equals(FString(Word), ESearchCase::IgnoreCase))
		{
			*(bool*)Data = false;
			return End;
		}
	}
	// No word matched, and Data still has its old value.
	FString Shown;
	ReadDelimited(Buffer, Shown);
	ReportImportError(ErrorText, FString::Printf(TEXT("'%s' is not a bool for %s"), *Shown, *GetName()));
	return nullptr;
}

void FBoolProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	(void)Defaults;
	Ar << *(bool*)Value;
}

// ---- scoped enums

FEnumProperty::FEnumProperty(FFieldVariant InOwner, FName InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags, UEnum* InEnum, FNumericProperty* InUnderlying)
	: FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InUnderlying ? InUnderlying->ElementSize : 1)
	, UnderlyingProp(InUnderlying)
	, Enum(InEnum)
{
}

// The property owns the number property passed to its constructor, so that one must not be deleted
// elsewhere or shared. The enum is only referred to.
FEnumProperty::~FEnumProperty()
{
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
	(void)ExtendedTypeText;
	(void)CPPExportFlags;
	return Enum ? Enum->CppType : FString(TEXT("uint8"));
}

bool FEnumProperty::SameType(const FProperty* Other) const
{
	// Compares the enum itself, not its name or the number type below it.
	return FProperty::SameType(Other) && static_cast<const FEnumProperty*>(Other)->Enum == Enum;
}

// Compares the stored numbers, not the enumerators, so values without a name compare too. A null B
// stands for zero: A is then identical only when its number is 0.
bool FEnumProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	(void)PortFlags;
	const int64 ValueA = UnderlyingProp->GetSignedIntPropertyValue(A);
	const int64 ValueB = B ? UnderlyingProp->GetSignedIntPropertyValue(B) : 0;
	return ValueA == ValueB;
}

void FEnumProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const
{
	(void)DefaultValue;
	(void)Parent;
	(void)PortFlags;
	(void)ExportRootScope;
	// The enum's storage width is known only to UnderlyingProp, so the number is read through it
	// and not by a cast as for bytes.
	ExportEnumValue(ValueStr, Enum, UnderlyingProp->GetSignedIntPropertyValue(PropertyValue));
}

const TCHAR* FEnumProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject, FOutputDevice* ErrorText) const
{
	(void)PortFlags;
	(void)OwnerObject;
	int64 Value = 0;
	const TCHAR* End = ImportEnumValue(Buffer, Enum, this, Value, ErrorText);
	if (End)
	{
		// UnderlyingProp stores the number in its own type; a failed import does not get here and
		// leaves Data as it was.
		UnderlyingProp->SetIntPropertyValue(Data, Value);
	}
	return End;
}

void FEnumProperty::SerializeItem(FArchive& Ar, void* Value, const void* Defaults) const
{
	// The value goes to the archive as the underlying number, not as a name, so giving an
	// enumerator another number changes what saved data means.
	UnderlyingProp->SerializeItem(Ar, Value, Defaults);
}

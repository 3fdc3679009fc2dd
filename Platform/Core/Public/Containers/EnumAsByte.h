// Stores an unscoped enumeration in one byte, as the engine's reflected properties expect of
// enumerations declared without an underlying type.
#pragma once

#include "HAL/Platform.h"
#include "Templates/TypeHash.h"

#include <type_traits>

// Keeps the enumerator's value as a uint8 and casts on the way in and out, so it reads and
// compares like the enumeration itself. Values must lie in 0 to 255, because the casts drop the
// higher bits.
template <typename TEnum>
class TEnumAsByte
{
	static_assert(std::is_enum_v<TEnum>, "TEnumAsByte holds enumerations only");

public:
	typedef TEnum EnumType;

	TEnumAsByte() = default;
	TEnumAsByte(const TEnumAsByte&) = default;
	TEnumAsByte& operator=(const TEnumAsByte&) = default;

	TEnumAsByte(TEnum InValue) : Value(static_cast<uint8>(InValue)) {}
	// Integers convert only when asked for explicitly. The low eight bits are kept, so 300 is
	// stored as 44.
	explicit TEnumAsByte(int32 InValue) : Value(static_cast<uint8>(InValue)) {}
	explicit TEnumAsByte(uint8 InValue) : Value(InValue) {}

	TEnumAsByte& operator=(TEnum InValue)
	{
		Value = static_cast<uint8>(InValue);
		return *this;
	}

	bool operator==(TEnum InValue) const { return static_cast<TEnum>(Value) == InValue; }
	bool operator!=(TEnum InValue) const { return static_cast<TEnum>(Value) != InValue; }
	bool operator==(TEnumAsByte InValue) const { return Value == InValue.Value; }
	bool operator!=(TEnumAsByte InValue) const { return Value != InValue.Value; }

	operator TEnum() const { return static_cast<TEnum>(Value); }
	TEnum GetValue() const { return static_cast<TEnum>(Value); }
	uint8 GetIntValue() const { return Value; }

	friend uint32 GetTypeHash(const TEnumAsByte& Enum) { return GetTypeHash(Enum.Value); }

private:
	uint8 Value = 0;
};

// The match is exact, so a const-qualified TEnumAsByte gives false.
template <typename T> struct TIsEnumAsByte { enum { Value = false }; };
template <typename T> struct TIsEnumAsByte<TEnumAsByte<T>> { enum { Value = true }; };

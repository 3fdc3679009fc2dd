// The arguments of FString::Format: integers, floating-point numbers and strings. Integers are
// written in decimal without grouping, floating-point numbers as LexToString writes them ("%f").
#pragma once

#include "HAL/Platform.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"

struct FStringFormatArg
{
	enum EType
	{
		Int,
		UInt,
		Double,
		String,
		StringLiteral,
	};

	EType Type;
	union
	{
		int64 IntValue;
		uint64 UIntValue;
		double DoubleValue;
		const TCHAR* StringLiteralValue;
	};
	FString StringValue;

	FStringFormatArg(const int32 Value) : Type(Int), IntValue(Value) {}
	FStringFormatArg(const uint32 Value) : Type(UInt), UIntValue(Value) {}
	FStringFormatArg(const int64 Value) : Type(Int), IntValue(Value) {}
	FStringFormatArg(const uint64 Value) : Type(UInt), UIntValue(Value) {}
	FStringFormatArg(const float Value) : Type(Double), DoubleValue(Value) {}
	FStringFormatArg(const double Value) : Type(Double), DoubleValue(Value) {}
	FStringFormatArg(FString Value) : Type(String), IntValue(0), StringValue(MoveTemp(Value)) {}
	FStringFormatArg(const TCHAR* Value) : Type(StringLiteral), StringLiteralValue(Value) {}

	// The argument as Format writes it.
	FString ToString() const;
};

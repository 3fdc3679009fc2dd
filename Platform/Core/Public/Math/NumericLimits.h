// Limits of the numeric types under the engine's names, both as macros and as a trait that
// templates can ask.
#pragma once

#include "HAL/Platform.h"

#include <cfloat>

#define MIN_uint8 ((uint8)0x00)
#define MIN_uint16 ((uint16)0x0000)
#define MIN_uint32 ((uint32)0x00000000)
#define MIN_uint64 ((uint64)0x0000000000000000)
#define MIN_int8 ((int8)-128)
#define MIN_int16 ((int16)-32768)
#define MIN_int32 ((int32)0x80000000)
#define MIN_int64 ((int64)0x8000000000000000)

#define MAX_uint8 ((uint8)0xff)
#define MAX_uint16 ((uint16)0xffff)
#define MAX_uint32 ((uint32)0xffffffff)
#define MAX_uint64 ((uint64)0xffffffffffffffff)
#define MAX_int8 ((int8)0x7f)
#define MAX_int16 ((int16)0x7fff)
#define MAX_int32 ((int32)0x7fffffff)
#define MAX_int64 ((int64)0x7fffffffffffffff)

#define MIN_flt (1.175494351e-38F)
#define MAX_flt (3.402823466e+38F)
#define MIN_dbl (2.2250738585072014e-308)
#define MAX_dbl (1.7976931348623158e+308)

template <typename NumericType>
struct TNumericLimits;

template <typename NumericType>
struct TNumericLimits<const NumericType> : public TNumericLimits<NumericType>
{
};

template <typename NumericType>
struct TNumericLimits<volatile NumericType> : public TNumericLimits<NumericType>
{
};

template <typename NumericType>
struct TNumericLimits<const volatile NumericType> : public TNumericLimits<NumericType>
{
};

// Integers: Min and Lowest are the same most negative value.
#define TAVRIN_INTEGER_LIMITS(Type, MinValue, MaxValue) \
	template <> \
	struct TNumericLimits<Type> \
	{ \
		typedef Type NumericType; \
		static constexpr NumericType Min() { return MinValue; } \
		static constexpr NumericType Max() { return MaxValue; } \
		static constexpr NumericType Lowest() { return Min(); } \
	};

TAVRIN_INTEGER_LIMITS(uint8, MIN_uint8, MAX_uint8)
TAVRIN_INTEGER_LIMITS(uint16, MIN_uint16, MAX_uint16)
TAVRIN_INTEGER_LIMITS(uint32, MIN_uint32, MAX_uint32)
TAVRIN_INTEGER_LIMITS(uint64, MIN_uint64, MAX_uint64)
TAVRIN_INTEGER_LIMITS(int8, MIN_int8, MAX_int8)
TAVRIN_INTEGER_LIMITS(int16, MIN_int16, MAX_int16)
TAVRIN_INTEGER_LIMITS(int32, MIN_int32, MAX_int32)
TAVRIN_INTEGER_LIMITS(int64, MIN_int64, MAX_int64)
TAVRIN_INTEGER_LIMITS(char, (char)-128, (char)0x7f)
#if defined(__linux__) && defined(__LP64__)
// long long is a distinct type from int64 (long) here.
TAVRIN_INTEGER_LIMITS(long long, (long long)MIN_int64, (long long)MAX_int64)
TAVRIN_INTEGER_LIMITS(unsigned long long, (unsigned long long)MAX_uint64 * 0ull, (unsigned long long)MAX_uint64)
#endif

#undef TAVRIN_INTEGER_LIMITS

// Floating point: Min is the smallest positive normal value, as the engine (and std) define it;
// Lowest is the most negative value.
template <>
struct TNumericLimits<float>
{
	typedef float NumericType;
	static constexpr NumericType Min() { return MIN_flt; }
	static constexpr NumericType Max() { return MAX_flt; }
	static constexpr NumericType Lowest() { return -Max(); }
};

template <>
struct TNumericLimits<double>
{
	typedef double NumericType;
	static constexpr NumericType Min() { return MIN_dbl; }
	static constexpr NumericType Max() { return MAX_dbl; }
	static constexpr NumericType Lowest() { return -Max(); }
};

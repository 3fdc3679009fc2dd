// Scalar math with the engine's names, constants and rounding rules.
//
// Float-to-integer conversions never hit C++'s undefined behaviour: values beyond the int32 range
// saturate to MIN_int32 / MAX_int32, and NaN converts to 0 (a NaN location then lands on the
// origin instead of on an arbitrary extreme cell).
#pragma once

#include "HAL/Platform.h"
#include "Math/NumericLimits.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

// Supplies the scalar constants and helpers that the vector, rotator and transform types are built
// on, as static functions of a struct without data. Integer conversions are layered: floor, ceil
// and round first make an integral floating-point value, then hand it to TruncToInt or
// TruncToInt64, where saturation and NaN are dealt with. The vector types are only forward
// declared because their headers include this one, so functions taking them have no body here. The
// only state is the C library's random sequence, which is shared by the whole process.
struct FVector;
struct FVector2D;
struct FRotator;

#undef PI
// A float literal, so expressions on doubles that use it carry only float accuracy. DOUBLE_PI is
// the one for double work.
#define PI (3.1415926535897932f)
#define SMALL_NUMBER (1.e-8f)
#define KINDA_SMALL_NUMBER (1.e-4f)
#define BIG_NUMBER (3.4e+38f)
#define EULERS_NUMBER (2.71828182845904523536f)
#define INV_PI (0.31830988618f)
#define HALF_PI (1.57079632679f)
#define DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define DOUBLE_SMALL_NUMBER (1.e-8)
#define DOUBLE_KINDA_SMALL_NUMBER (1.e-4)
#define DELTA (0.00001f)
// This is 2^23. From here upwards neighbouring floats are at least 1 apart, so a float has no
// fractional part left.
#define FLOAT_NON_FRACTIONAL (8388608.f)

// The prefixed names expand to the plain ones, so both spellings stay equal when a value above is
// changed.
#define UE_PI PI
#define UE_SMALL_NUMBER SMALL_NUMBER
#define UE_KINDA_SMALL_NUMBER KINDA_SMALL_NUMBER
#define UE_BIG_NUMBER BIG_NUMBER
#define UE_EULERS_NUMBER EULERS_NUMBER
#define UE_INV_PI INV_PI
#define UE_HALF_PI HALF_PI
#define UE_DELTA DELTA
#define UE_DOUBLE_PI DOUBLE_PI
#define UE_DOUBLE_SMALL_NUMBER DOUBLE_SMALL_NUMBER
#define UE_DOUBLE_KINDA_SMALL_NUMBER DOUBLE_KINDA_SMALL_NUMBER

// Tolerances the engine uses when comparing geometry.
#define THRESH_POINT_ON_PLANE (0.10f)
#define THRESH_POINTS_ARE_SAME (0.00002f)
#define THRESH_POINTS_ARE_NEAR (0.015f)
#define THRESH_NORMALS_ARE_SAME (0.00002f)
#define THRESH_VECTORS_ARE_NEAR (0.0004f)
#define THRESH_VECTOR_NORMALIZED (0.01f)
#define THRESH_QUAT_NORMALIZED (0.01f)

struct FMath
{
	// --- Conversions to integers and integral floats -------------------------------------------

	static constexpr FORCEINLINE int32 TruncToInt(float F)
	{
		// NaN has to be tested first, because it fails both range tests and would reach the cast.
		// The upper test uses 2147483648 since MAX_int32 has no exact float; the largest float
		// below that limit is 2147483520, which casts without overflow.
		return (F != F) ? 0
			: (F >= 2147483648.0f) ? MAX_int32
			: (F <= -2147483648.0f) ? MIN_int32
			: static_cast<int32>(F);
	}

	static constexpr FORCEINLINE int32 TruncToInt(double F)
	{
		// A double can lie between MAX_int32 and the limit: 2147483647.5 passes the test and
		// truncates to 2147483647, which still fits.
		return (F != F) ? 0
			: (F >= 2147483648.0) ? MAX_int32
			: (F <= -2147483648.0) ? MIN_int32
			: static_cast<int32>(F);
	}

	static FORCEINLINE int64 TruncToInt64(double F)
	{
		// The limits are 2^63 and -2^63, both exact as doubles, whereas MAX_int64 itself would be
		// rounded up to 2^63.
		return (F != F) ? 0
			: (F >= 9223372036854775808.0) ? MAX_int64
			: (F <= -9223372036854775808.0) ? MIN_int64
			: static_cast<int64>(F);
	}

	static FORCEINLINE float TruncToFloat(float F) { return std::trunc(F); }
	static FORCEINLINE double TruncToDouble(double F) { return std::trunc(F); }
	// Flooring before truncating matters for negatives: -1.5 gives -2, while TruncToInt alone
	// gives -1.
	static FORCEINLINE int32 FloorToInt(float F) { return TruncToInt(std::floor(F)); }
	static FORCEINLINE int64 FloorToInt64(double F) { return TruncToInt64(std::floor(F)); }
	static FORCEINLINE float FloorToFloat(float F) { return std::floor(F); }
	static FORCEINLINE double FloorToDouble(double F) { return std::floor(F); }
	static FORCEINLINE int32 CeilToInt(float F) { return TruncToInt(std::ceil(F)); }
	static FORCEINLINE float CeilToFloat(float F) { return std::ceil(F); }
	static FORCEINLINE double CeilToDouble(double F) { return std::ceil(F); }

	// Rounds halves up (towards +infinity): -0.5 gives 0 and -1.5 gives -1. The addition happens in
	// float, as the engine does it.
	static FORCEINLINE int32 RoundToInt(float F) { return FloorToInt(F + 0.5f); }
	static FORCEINLINE float RoundToFloat(float F) { return FloorToFloat(F + 0.5f); }
	static FORCEINLINE double RoundToDouble(double F) { return FloorToDouble(F + 0.5); }
	static FORCEINLINE int64 RoundToInt64(double F) { return FloorToInt64(F + 0.5); }

	// Halves move away from zero, unlike in RoundToFloat: -2.5 truncates to -2 with a fraction of
	// -0.5 and becomes -3, where RoundToFloat gives -2.
	static FORCEINLINE float RoundHalfFromZero(float F)
	{
		const float Truncated = TruncToFloat(F);
		const float Fraction = F - Truncated;
		return (F < 0.0f) ? ((Fraction <= -0.5f) ? Truncated - 1.0f : Truncated) : ((Fraction >= 0.5f) ? Truncated + 1.0f : Truncated);
	}

	// Measured from the floor, so -1.25 gives 0.75. Fractional below measures from the truncated
	// value and keeps the sign, giving -0.25.
	static FORCEINLINE float Frac(float Value) { return Value - FloorToFloat(Value); }
	static FORCEINLINE float Fractional(float Value) { return Value - TruncToFloat(Value); }

	// Remainder with the sign of X; a divisor too close to zero gives 0 instead of NaN.
	static FORCEINLINE float Fmod(float X, float Y)
	{
		if (std::fabs(Y) <= 1.e-8f)
		{
			return 0.0f;
		}
		// For example -370 over 360 leaves -10, which is why FRotator::ClampAxis adds 360 to a
		// negative remainder.
		return std::fmod(X, Y);
	}

	static FORCEINLINE double Fmod(double X, double Y)
	{
		if (std::fabs(Y) <= 1.e-8)
		{
			return 0.0;
		}
		return std::fmod(X, Y);
	}

	// --- Comparison, in the engine's expression forms so that NaN picks the same side ------------

	template <class T>
	static constexpr FORCEINLINE T Abs(const T A)
	{
		// NaN fails the comparison and is negated, so it stays NaN. For signed integers the lowest
		// value must not be passed, as it has no positive counterpart.
		return (A >= (T)0) ? A : -A;
	}

	template <class T>
	static constexpr FORCEINLINE T Sign(const T A)
	{
		return (A > (T)0) ? (T)1 : ((A < (T)0) ? (T)-1 : (T)0);
	}

	template <class T>
	static constexpr FORCEINLINE T Max(const T A, const T B)
	{
		// When either argument is NaN the comparison is false and B is returned, so Max(NaN, 1) is
		// 1 but Max(1, NaN) is NaN. Argument order therefore matters, and Min behaves the same
		// way.
		return (A >= B) ? A : B;
	}

	template <class T>
	static constexpr FORCEINLINE T Min(const T A, const T B)
	{
		return (A <= B) ? A : B;
	}

	template <class T>
	static constexpr FORCEINLINE T Max3(const T A, const T B, const T C)
	{
		return Max(Max(A, B), C);
	}

	template <class T>
	static constexpr FORCEINLINE T Min3(const T A, const T B, const T C)
	{
		return Min(Min(A, B), C);
	}

	template <class T>
	static constexpr FORCEINLINE T Clamp(const T X, const T MinValue, const T MaxValue)
	{
		// NaN fails both comparisons and comes out as MaxValue, so the float Acos turns NaN into
		// 0. Rewriting this with Min and Max could change that result.
		return X < MinValue ? MinValue : X < MaxValue ? X : MaxValue;
	}

	template <class T>
	static constexpr FORCEINLINE T Square(const T A)
	{
		return A * A;
	}

	template <class T>
	static constexpr FORCEINLINE T Cube(const T A)
	{
		return A * A * A;
	}

	template <class T>
	static constexpr FORCEINLINE T Wrap(const T X, const T MinValue, const T MaxValue)
	{
		// Moves X by whole spans until it lies in the range, so 370 in 0 to 360 gives 10. Both
		// ends count as inside: 360 stays 360. MinValue must be less than MaxValue, because with a
		// zero span the loops would make no progress.
		const T Size = MaxValue - MinValue;
		T EndVal = X;
		while (EndVal < MinValue)
		{
			EndVal += Size;
		}
		while (EndVal > MaxValue)
		{
			EndVal -= Size;
		}
		return EndVal;
	}

	static FORCEINLINE bool IsNaN(float A) { return std::isnan(A); }
	static FORCEINLINE bool IsNaN(double A) { return std::isnan(A); }
	static FORCEINLINE bool IsFinite(float A) { return std::isfinite(A); }
	static FORCEINLINE bool IsFinite(double A) { return std::isfinite(A); }
	// Reads the sign bit, so negative zero counts as negative, which a comparison with 0 would not
	// report.
	static FORCEINLINE bool IsNegativeFloat(float A) { return std::signbit(A); }

	static FORCEINLINE bool IsNearlyEqual(float A, float B, float ErrorTolerance = SMALL_NUMBER)
	{
		// The tolerance is absolute. At magnitudes of 1 and above neighbouring floats are further
		// apart than the default, which then amounts to exact equality. NaN is never nearly equal,
		// nor are two equal infinities, whose difference is NaN.
		return Abs<float>(A - B) <= ErrorTolerance;
	}

	static FORCEINLINE bool IsNearlyEqual(double A, double B, double ErrorTolerance = DOUBLE_SMALL_NUMBER)
	{
		return Abs<double>(A - B) <= ErrorTolerance;
	}

	static FORCEINLINE bool IsNearlyZero(float Value, float ErrorTolerance = SMALL_NUMBER)
	{
		return Abs<float>(Value) <= ErrorTolerance;
	}

	static FORCEINLINE bool IsNearlyZero(double Value, double ErrorTolerance = DOUBLE_SMALL_NUMBER)
	{
		return Abs<double>(Value) <= ErrorTolerance;
	}

	// --- Elementary functions -----------------------------------------------------------------

	static FORCEINLINE float Sqrt(float Value) { return std::sqrt(Value); }
	static FORCEINLINE double Sqrt(double Value) { return std::sqrt(Value); }
	// No guard on the input: zero gives infinity and a negative value gives NaN, so callers test
	// the length first.
	static FORCEINLINE float InvSqrt(float F) { return 1.0f / std::sqrt(F); }
	static FORCEINLINE double InvSqrt(double F) { return 1.0 / std::sqrt(F); }
	static FORCEINLINE float Sin(float Value) { return std::sin(Value); }
	static FORCEINLINE float Cos(float Value) { return std::cos(Value); }
	static FORCEINLINE float Tan(float Value) { return std::tan(Value); }
	static FORCEINLINE float Atan(float Value) { return std::atan(Value); }
	// A negative zero Y counts as positive, as in the engine's own arctangent, so that rotators
	// built from exact quaternions never carry -0 (or -180 for +180).
	static FORCEINLINE float Atan2(float Y, float X) { return std::atan2(Y == 0.0f ? 0.0f : Y, X); }
	static FORCEINLINE double Sin(double Value) { return std::sin(Value); }
	static FORCEINLINE double Cos(double Value) { return std::cos(Value); }
	static FORCEINLINE double Atan2(double Y, double X) { return std::atan2(Y, X); }
	// Inputs a rounding step outside [-1, 1] would turn into NaN are clamped first.
	static FORCEINLINE float Acos(float Value) { return std::acos(Clamp(Value, -1.0f, 1.0f)); }
	static FORCEINLINE float Asin(float Value) { return std::asin(Clamp(Value, -1.0f, 1.0f)); }
	static FORCEINLINE double Acos(double Value) { return std::acos(Clamp(Value, -1.0, 1.0)); }
	static FORCEINLINE double Asin(double Value) { return std::asin(Clamp(Value, -1.0, 1.0)); }
	// Takes the same path as Asin, including its clamping, with no approximation.
	static FORCEINLINE float FastAsin(float Value) { return Asin(Value); }
	static FORCEINLINE float Pow(float A, float B) { return std::pow(A, B); }
	static FORCEINLINE double Pow(double A, double B) { return std::pow(A, B); }
	static FORCEINLINE float Exp(float Value) { return std::exp(Value); }
	static FORCEINLINE float Exp2(float Value) { return std::exp2(Value); }
	static FORCEINLINE float Loge(float Value) { return std::log(Value); }
	static FORCEINLINE float Log2(float Value) { return std::log2(Value); }
	// Change of base, so LogX(2, 8) is 3. A base of 1 would divide by zero, as its logarithm is 0.
	static FORCEINLINE float LogX(float Base, float Value) { return Loge(Value) / Loge(Base); }

	static FORCEINLINE void SinCos(float* ScalarSin, float* ScalarCos, float Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}

	static FORCEINLINE void SinCos(double* ScalarSin, double* ScalarCos, double Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}

	// The return type follows the argument: float and int give float, double gives double. The
	// factor itself is computed in float in either case.
	template <class T>
	static constexpr FORCEINLINE auto DegreesToRadians(T const& DegVal) -> decltype(DegVal * (PI / 180.f))
	{
		return DegVal * (PI / 180.f);
	}

	template <class T>
	static constexpr FORCEINLINE auto RadiansToDegrees(T const& RadVal) -> decltype(RadVal * (180.f / PI))
	{
		return RadVal * (180.f / PI);
	}

	// --- Integers -----------------------------------------------------------------------------

	// Zero counts as a power of two, as in the engine.
	template <typename T>
	static constexpr FORCEINLINE bool IsPowerOfTwo(T Value)
	{
		// Subtracting 1 flips the lowest set bit and those below it, so 8 & 7 is 0 while 6 & 5 is
		// 4.
		return ((Value & (Value - 1)) == (T)0);
	}

	template <class T>
	static constexpr FORCEINLINE T DivideAndRoundUp(T Dividend, T Divisor)
	{
		// Adding Divisor - 1 pushes any remainder into the next quotient: 7 by 3 becomes 9 / 3 =
		// 3. This assumes a non-negative dividend, a positive divisor and a sum that fits in T.
		return (Dividend + Divisor - 1) / Divisor;
	}

	template <class T>
	static constexpr FORCEINLINE T DivideAndRoundDown(T Dividend, T Divisor)
	{
		return Dividend / Divisor;
	}

	static FORCEINLINE uint32 FloorLog2(uint32 Value)
	{
		// The builtin is undefined for 0, hence the separate answer. For 10 there are 28 leading
		// zeros, giving 31 - 28 = 3.
		return Value == 0 ? 0 : 31u - static_cast<uint32>(__builtin_clz(Value));
	}

	static FORCEINLINE uint32 CountLeadingZeros(uint32 Value)
	{
		return Value == 0 ? 32u : static_cast<uint32>(__builtin_clz(Value));
	}

	static FORCEINLINE uint32 CeilLogTwo(uint32 Arg)
	{
		if (Arg <= 1)
		{
			return 0;
		}
		// Taking 1 off first keeps exact powers at their own exponent: 8 gives FloorLog2(7) + 1 =
		// 3, and 9 gives FloorLog2(8) + 1 = 4.
		return FloorLog2(Arg - 1) + 1;
	}

	static FORCEINLINE uint32 RoundUpToPowerOfTwo(uint32 Arg)
	{
		// 5 gives 8, and both 0 and 1 give 1. Arg must not exceed 2^31, since a larger value would
		// ask for a shift by 32.
		return 1u << CeilLogTwo(Arg);
	}

	static FORCEINLINE int32 CountBits(uint64 Bits)
	{
		return __builtin_popcountll(Bits);
	}

	// --- Interpolation and ranges -------------------------------------------------------------

	template <class T, class U>
	static constexpr FORCEINLINE T Lerp(const T& A, const T& B, const U& Alpha)
	{
		// Alpha is not clamped, so values outside 0 to 1 extrapolate. For an integer T the cast
		// drops the fraction: from 0 to 10 at 0.55 gives 5.
		return (T)(A + Alpha * (B - A));
	}

	static FORCEINLINE float GetRangePct(float MinValue, float MaxValue, float Value)
	{
		const float Divisor = MaxValue - MinValue;
		if (IsNearlyZero(Divisor))
		{
			// A range without width has no meaningful fraction, so the answer becomes a step at
			// MaxValue instead of a division by almost zero.
			return (Value >= MaxValue) ? 1.f : 0.f;
		}
		// Not limited to 0 to 1: in the range 10 to 20 a value of 25 gives 1.5.
		return (Value - MinValue) / Divisor;
	}

	static float GetRangePct(const FVector2D& Range, float Value);
	static float GetRangeValue(const FVector2D& Range, float Pct);
	static float GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);
	static float GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value);

	static FORCEINLINE float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
	{
		if (InterpSpeed <= 0.f)
		{
			// Zero or negative speed means jump to the target, not stand still.
			return Target;
		}
		const float Dist = Target - Current;
		// The distance is squared, so the value snaps once it is within about 0.0001. Without this
		// the shrinking steps would only creep towards the target.
		if (Square(Dist) < SMALL_NUMBER)
		{
			return Target;
		}
		// Covers a share of the remaining distance: from 0 to 100 with DeltaTime 0.1 and speed 5
		// it moves 50, then 25 on the next call. Capping the share at 1 prevents overshooting on a
		// long frame.
		const float DeltaMove = Dist * Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
		return Current + DeltaMove;
	}

	static FORCEINLINE float FInterpConstantTo(float Current, float Target, float DeltaTime, float InterpSpeed)
	{
		const float Dist = Target - Current;
		if (Square(Dist) < SMALL_NUMBER)
		{
			return Target;
		}
		// Here the speed is in units per second, so speed 50 over 0.1 moves at most 5. Clamping
		// the distance to both signs of the step handles either direction and lands exactly on the
		// target. A speed of zero stays put, unlike in FInterpTo.
		const float Step = InterpSpeed * DeltaTime;
		return Current + Clamp<float>(Dist, -Step, Step);
	}

	template <class T>
	static FORCEINLINE T InterpEaseIn(const T& A, const T& B, float Alpha, float Exponent)
	{
		// An exponent above 1 starts slowly: Alpha 0.5 with exponent 2 becomes 0.25. Alpha should
		// lie in 0 to 1, as a negative base with a fractional exponent gives NaN.
		const float ModifiedAlpha = Pow(Alpha, Exponent);
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	template <class T>
	static FORCEINLINE T InterpEaseOut(const T& A, const T& B, float Alpha, float Exponent)
	{
		// The ease-in curve mirrored at both ends, so it slows down near B: Alpha 0.5 with
		// exponent 2 becomes 0.75.
		const float ModifiedAlpha = 1.f - Pow(1.f - Alpha, Exponent);
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);

	// --- Points and segments --------------------------------------------------------------------

	// The point of the segment nearest to Point; a zero-length segment answers its start.
	static FVector ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
	static float PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
	static float PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);

	// --- Angles ---------------------------------------------------------------------------------

	// Brings an angle into [-180, 180]. Large values are reduced with fmod first so that the loop
	// terminates; infinity and NaN come back as NaN.
	static FORCEINLINE float UnwindDegrees(float A)
	{
		// Up to 540 a single turn is enough, so the remainder is only taken beyond that. Both -180
		// and 180 are left as they are, unlike in FRotator::NormalizeAxis, which turns -180 into
		// 180.
		if (A > 540.f || A < -540.f)
		{
			A = std::fmod(A, 360.f);
		}
		while (A > 180.f)
		{
			A -= 360.f;
		}
		while (A < -180.f)
		{
			A += 360.f;
		}
		return A;
	}

	static FORCEINLINE float UnwindRadians(float A)
	{
		// The same scheme in radians, where three times PI corresponds to 540 degrees.
		if (A > 3.f * PI || A < -3.f * PI)
		{
			A = std::fmod(A, 2.f * PI);
		}
		while (A > PI)
		{
			A -= 2.f * PI;
		}
		while (A < -PI)
		{
			A += 2.f * PI;
		}
		return A;
	}

	// The signed turn from A1 to A2 the short way round: 350 to 10 starts as -340 and becomes 20.
	// Only one full turn is corrected, so angles that have wound further apart must be unwound
	// first.
	static FORCEINLINE float FindDeltaAngleDegrees(float A1, float A2)
	{
		float Delta = A2 - A1;
		if (Delta > 180.0f)
		{
			Delta = Delta - 360.0f;
		}
		else if (Delta < -180.0f)
		{
			Delta = Delta + 360.0f;
		}
		return Delta;
	}

	static FORCEINLINE float FindDeltaAngleRadians(float A1, float A2)
	{
		float Delta = A2 - A1;
		if (Delta > PI)
		{
			Delta = Delta - (PI * 2.0f);
		}
		else if (Delta < -PI)
		{
			Delta = Delta + (PI * 2.0f);
		}
		return Delta;
	}

	static FORCEINLINE float GridSnap(float Location, float Grid)
	{
		// A zero grid means no snapping and also avoids the division by zero below.
		if (Grid == 0.f)
		{
			return Location;
		}
		// Adding half a cell before flooring picks the nearest line, with ties going up: on a grid
		// of 5, 7 gives 5, 8 gives 10 and -7.5 gives -5.
		return FloorToFloat((Location + 0.5f * Grid) / Grid) * Grid;
	}

	// --- The platform's pseudo-random numbers ---------------------------------------------------

	static FORCEINLINE int32 Rand() { return std::rand(); }
	// Reseeds the one sequence used by every random function here, so it also affects unrelated
	// callers.
	static FORCEINLINE void RandInit(int32 Seed) { std::srand(static_cast<unsigned>(Seed)); }
	static FORCEINLINE void SRand(int32 Seed) { RandInit(Seed); }

	// A float has 24 bits of mantissa, so only that many random bits are used; the result is in
	// [0, 1] inclusive, as in the engine.
	static FORCEINLINE float FRand()
	{
		// Takes the smaller limit because RAND_MAX may offer fewer than 24 bits. The value doubles
		// as a bit mask, so it has to be a run of ones, as 0x00ffffff is.
		constexpr int32 RandMax = 0x00ffffff < RAND_MAX ? 0x00ffffff : RAND_MAX;
		return static_cast<float>(Rand() & RandMax) / static_cast<float>(RandMax);
	}

	static FORCEINLINE int32 RandHelper(int32 A)
	{
		// FRand can return exactly 1, which would give A itself, so Min pulls the result back to
		// the last valid index. A of zero or less gives 0.
		return A > 0 ? Min(TruncToInt(FRand() * static_cast<float>(A)), A - 1) : 0;
	}

	static FORCEINLINE int32 RandRange(int32 MinValue, int32 MaxValue)
	{
		// Both ends are included: 1 to 6 gives a count of 6 and results from 1 to 6. With the ends
		// reversed the count is not positive and MinValue is returned. The count must fit in an
		// int32.
		const int32 Range = (MaxValue - MinValue) + 1;
		return MinValue + RandHelper(Range);
	}

	static FORCEINLINE float RandRange(float InMin, float InMax)
	{
		return InMin + (InMax - InMin) * FRand();
	}

	// Its float parameters force the float overload, so whole-number arguments such as 1 and 6
	// give fractions, whereas RandRange(1, 6) picks the integer version.
	static FORCEINLINE float FRandRange(float InMin, float InMax)
	{
		return RandRange(InMin, InMax);
	}

	static FORCEINLINE bool RandBool()
	{
		return (Rand() % 2) == 1;
	}
};

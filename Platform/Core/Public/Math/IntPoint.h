// An integer 2D point (screen positions, grid coordinates), as the engine's FIntPoint.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// Holds a pair of int32 coordinates and does per-axis arithmetic on them. The compound operators
// change the point in place, and the binary ones run them on a copy, so both forms share the same
// int32 arithmetic. Indexing, equality and hashing work on the same two fields.
class FString;

struct FIntPoint
{
	// X must stay directly before Y with the same type, because operator[] reaches Y by stepping
	// one int32 past X.
	int32 X;
	int32 Y;

	static const FIntPoint ZeroValue;
	static const FIntPoint NoneValue;

	constexpr FIntPoint() : X(0), Y(0) {}
	constexpr FIntPoint(int32 InX, int32 InY) : X(InX), Y(InY) {}
	// Explicit, so a bare integer never turns into a point by itself: Point + 1 does not compile,
	// while FIntPoint(5) gives (5, 5).
	constexpr explicit FIntPoint(int32 InXY) : X(InXY), Y(InXY) {}
	constexpr explicit FIntPoint(EForceInit) : X(0), Y(0) {}

	FORCEINLINE int32& operator[](int32 Index)
	{
		checkf(Index >= 0 && Index < 2, "FIntPoint index %d out of range", Index);
		return (&X)[Index];
	}

	FORCEINLINE int32 operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 2, "FIntPoint index %d out of range", Index);
		return (&X)[Index];
	}

	FORCEINLINE bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
	FORCEINLINE bool operator!=(const FIntPoint& Other) const { return X != Other.X || Y != Other.Y; }
	FORCEINLINE FIntPoint& operator*=(int32 Scale) { X *= Scale; Y *= Scale; return *this; }
	// Integer division drops the fraction towards zero: (-7, 7) / 2 gives (-3, 3). Divisor must
	// not be zero.
	FORCEINLINE FIntPoint& operator/=(int32 Divisor) { X /= Divisor; Y /= Divisor; return *this; }
	FORCEINLINE FIntPoint& operator+=(const FIntPoint& Other) { X += Other.X; Y += Other.Y; return *this; }
	FORCEINLINE FIntPoint& operator-=(const FIntPoint& Other) { X -= Other.X; Y -= Other.Y; return *this; }
	FORCEINLINE FIntPoint operator*(int32 Scale) const { return FIntPoint(*this) *= Scale; }
	FORCEINLINE FIntPoint operator/(int32 Divisor) const { return FIntPoint(*this) /= Divisor; }
	FORCEINLINE FIntPoint operator+(const FIntPoint& Other) const { return FIntPoint(*this) += Other; }
	FORCEINLINE FIntPoint operator-(const FIntPoint& Other) const { return FIntPoint(*this) -= Other; }
	FORCEINLINE FIntPoint operator-() const { return FIntPoint(-X, -Y); }

	// Each axis is chosen separately, so the result may equal neither input: (1, 5) and (3, 2)
	// give (1, 2).
	FORCEINLINE FIntPoint ComponentMin(const FIntPoint& Other) const { return FIntPoint(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y)); }
	FORCEINLINE FIntPoint ComponentMax(const FIntPoint& Other) const { return FIntPoint(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y)); }
	FORCEINLINE int32 GetMax() const { return FMath::Max(X, Y); }
	FORCEINLINE int32 GetMin() const { return FMath::Min(X, Y); }
	FORCEINLINE int32 Size() const
	{
		// Widened before multiplying, since 50000 * 50000 already exceeds int32. The final cast
		// drops the fraction, so (3, 4) gives 5 and (1, 1) gives 1.
		const int64 X64 = X;
		const int64 Y64 = Y;
		return static_cast<int32>(FMath::Sqrt(static_cast<double>(X64 * X64 + Y64 * Y64)));
	}
	FORCEINLINE int32 SizeSquared() const { return X * X + Y * Y; }

	static constexpr int32 Num() { return 2; }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE uint32 GetTypeHash(const FIntPoint& InPoint)
{
	// Built from the fields operator== compares, so equal points hash alike, as hashed containers
	// need.
	return HashCombine(GetTypeHash(InPoint.X), GetTypeHash(InPoint.Y));
}

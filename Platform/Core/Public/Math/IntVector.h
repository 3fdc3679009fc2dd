// An integer 3D vector (grid cells, sector indices), as the engine's FIntVector.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// Holds three int32 components and applies arithmetic, shifts and bit masks to them one axis at a
// time, giving whole-number results throughout. Binary arithmetic copies the vector and runs the
// compound operator on the copy, while shifts and masks build a new vector directly. Both
// call-style and bracket access end in the same range-checked lookup.
class FString;
struct FVector;

struct FIntVector
{
	// Order and type matter: operator[] treats X, Y and Z as three consecutive int32 values
	// starting at X.
	int32 X;
	int32 Y;
	int32 Z;

	static const FIntVector ZeroValue;
	static const FIntVector NoneValue;

	constexpr FIntVector() : X(0), Y(0), Z(0) {}
	constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
	constexpr explicit FIntVector(int32 InValue) : X(InValue), Y(InValue), Z(InValue) {}
	constexpr explicit FIntVector(EForceInit) : X(0), Y(0), Z(0) {}
	// Truncates each component (saturating, see FMath::TruncToInt).
	explicit FIntVector(const FVector& InVector);

	// Forwards to operator[], so the same index check applies to both spellings.
	FORCEINLINE const int32& operator()(int32 ComponentIndex) const { return (*this)[ComponentIndex]; }
	FORCEINLINE int32& operator()(int32 ComponentIndex) { return (*this)[ComponentIndex]; }

	FORCEINLINE const int32& operator[](int32 ComponentIndex) const
	{
		checkf(ComponentIndex >= 0 && ComponentIndex < 3, "FIntVector index %d out of range", ComponentIndex);
		return (&X)[ComponentIndex];
	}

	FORCEINLINE int32& operator[](int32 ComponentIndex)
	{
		checkf(ComponentIndex >= 0 && ComponentIndex < 3, "FIntVector index %d out of range", ComponentIndex);
		return (&X)[ComponentIndex];
	}

	FORCEINLINE bool operator==(const FIntVector& Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
	FORCEINLINE bool operator!=(const FIntVector& Other) const { return X != Other.X || Y != Other.Y || Z != Other.Z; }

	FORCEINLINE FIntVector& operator*=(int32 Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
	// Rounds towards zero, so -1 / 16 is 0, unlike the right shift below. Divisor must not be
	// zero.
	FORCEINLINE FIntVector& operator/=(int32 Divisor) { X /= Divisor; Y /= Divisor; Z /= Divisor; return *this; }
	FORCEINLINE FIntVector& operator+=(const FIntVector& Other) { X += Other.X; Y += Other.Y; Z += Other.Z; return *this; }
	FORCEINLINE FIntVector& operator-=(const FIntVector& Other) { X -= Other.X; Y -= Other.Y; Z -= Other.Z; return *this; }

	FORCEINLINE FIntVector operator*(int32 Scale) const { return FIntVector(*this) *= Scale; }
	FORCEINLINE FIntVector operator/(int32 Divisor) const { return FIntVector(*this) /= Divisor; }
	FORCEINLINE FIntVector operator+(const FIntVector& Other) const { return FIntVector(*this) += Other; }
	FORCEINLINE FIntVector operator-(const FIntVector& Other) const { return FIntVector(*this) -= Other; }
	FORCEINLINE FIntVector operator-() const { return FIntVector(-X, -Y, -Z); }
	// With the usual arithmetic shift this rounds down, also for negatives: (-1, 17, 32) >> 4
	// gives (-1, 1, 2), so cells of 16 stay evenly sized across zero.
	FORCEINLINE FIntVector operator>>(int32 Shift) const { return FIntVector(X >> Shift, Y >> Shift, Z >> Shift); }
	FORCEINLINE FIntVector operator<<(int32 Shift) const { return FIntVector(X << Shift, Y << Shift, Z << Shift); }
	// With a mask of 2^n - 1 this gives the offset inside the cell found by >> n: (-1, 17, 32) &
	// 15 gives (15, 1, 0), and -1 * 16 + 15 leads back to -1.
	FORCEINLINE FIntVector operator&(int32 Value) const { return FIntVector(X & Value, Y & Value, Z & Value); }
	FORCEINLINE FIntVector operator|(int32 Value) const { return FIntVector(X | Value, Y | Value, Z | Value); }
	FORCEINLINE FIntVector operator^(int32 Value) const { return FIntVector(X ^ Value, Y ^ Value, Z ^ Value); }

	FORCEINLINE bool IsZero() const { return *this == ZeroValue; }
	// Compares signed values: (-9, 2, 1) gives 2. For the largest magnitude call GetAbs first,
	// which gives 9.
	FORCEINLINE int32 GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	FORCEINLINE int32 GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	FORCEINLINE FIntVector GetAbs() const { return FIntVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	FORCEINLINE int32 Size() const
	{
		// Squares are summed in 64 bits because they soon outgrow int32. The cast then drops the
		// fraction: (2, 3, 6) gives 7 and (1, 1, 1) gives 1.
		const int64 X64 = X;
		const int64 Y64 = Y;
		const int64 Z64 = Z;
		return static_cast<int32>(FMath::Sqrt(static_cast<double>(X64 * X64 + Y64 * Y64 + Z64 * Z64)));
	}

	// Counts the blocks needed to cover an extent on each axis: (10, 16, 1) by 8 gives (2, 2, 1),
	// where plain division would lose the partly filled blocks.
	static FORCEINLINE FIntVector DivideAndRoundUp(FIntVector Lhs, int32 Divisor)
	{
		return FIntVector(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor), FMath::DivideAndRoundUp(Lhs.Z, Divisor));
	}

	static constexpr int32 Num() { return 3; }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE uint32 GetTypeHash(const FIntVector& Vector)
{
	// Folds in the same three components that operator== compares, so equal vectors get equal
	// hashes; a field added to one must be added to the other.
	return HashCombine(HashCombine(GetTypeHash(Vector.X), GetTypeHash(Vector.Y)), GetTypeHash(Vector.Z));
}

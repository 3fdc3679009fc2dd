// A point or direction in 2D, as the engine's FVector2D.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// Keeps two floats with inline arithmetic, comparisons, lengths and rotation, computed afresh from
// X and Y on each call. The operators | and ^ both give a scalar here, and the named product
// functions forward to them. Conversions from other vector types, text and hashing are only
// declared. Both normalising methods turn a too short vector into zero, so a caller can test the
// result with IsZero.
class FString;
struct FVector;
struct FIntPoint;

struct FVector2D
{
	// X and Y must stay adjacent and in this order, because indexing steps from the address of X.
	float X;
	float Y;

	static const FVector2D ZeroVector;
	static const FVector2D UnitVector;
	static const FVector2D Unit45Deg;

	constexpr FORCEINLINE FVector2D() : X(0.0f), Y(0.0f) {}
	constexpr FORCEINLINE FVector2D(float InX, float InY) : X(InX), Y(InY) {}
	// Explicit, so a lone float has to be turned into a vector on purpose.
	constexpr explicit FORCEINLINE FVector2D(float InF) : X(InF), Y(InF) {}
	constexpr explicit FORCEINLINE FVector2D(EForceInit) : X(0.0f), Y(0.0f) {}
	explicit FVector2D(const FIntPoint& InPos);
	// Drops Z.
	explicit FVector2D(const FVector& V);

	FORCEINLINE FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
	FORCEINLINE FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
	FORCEINLINE FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
	FORCEINLINE FVector2D operator/(const FVector2D& V) const { return FVector2D(X / V.X, Y / V.Y); }
	FORCEINLINE FVector2D operator*(float Scale) const { return FVector2D(X * Scale, Y * Scale); }
	FORCEINLINE FVector2D operator/(float Scale) const
	{
		// Shares one reciprocal between both axes, trading a possible last-bit difference for one
		// division fewer. Scale must not be zero if the result is to be finite.
		const float RScale = 1.f / Scale;
		return FVector2D(X * RScale, Y * RScale);
	}
	FORCEINLINE FVector2D operator+(float A) const { return FVector2D(X + A, Y + A); }
	FORCEINLINE FVector2D operator-(float A) const { return FVector2D(X - A, Y - A); }
	FORCEINLINE FVector2D operator-() const { return FVector2D(-X, -Y); }
	FORCEINLINE float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
	// The Z that a 3D cross product of the two would have. It is positive when V lies
	// counter-clockwise from this vector with X right and Y up: (1,0) ^ (0,1) is 1, and swapping
	// the operands gives -1.
	FORCEINLINE float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }

	// Returns a copy of the updated vector, not a reference to it.
	FORCEINLINE FVector2D operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }
	FORCEINLINE FVector2D operator-=(const FVector2D& V) { X -= V.X; Y -= V.Y; return *this; }
	FORCEINLINE FVector2D operator*=(const FVector2D& V) { X *= V.X; Y *= V.Y; return *this; }
	FORCEINLINE FVector2D operator/=(const FVector2D& V) { X /= V.X; Y /= V.Y; return *this; }
	FORCEINLINE FVector2D operator*=(float Scale) { X *= Scale; Y *= Scale; return *this; }
	// The by-value parameter keeps the divisor stable even when it is this vector's own X.
	FORCEINLINE FVector2D operator/=(float V)
	{
		const float RV = 1.f / V;
		X *= RV;
		Y *= RV;
		return *this;
	}

	FORCEINLINE bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
	// The exact opposite of ==, also for NaN, which differs from everything.
	FORCEINLINE bool operator!=(const FVector2D& V) const { return X != V.X || Y != V.Y; }
	// Component-wise comparisons, as the engine's.
	FORCEINLINE bool operator<(const FVector2D& Other) const { return X < Other.X && Y < Other.Y; }
	// Both axes must agree, so some pairs have no order: for (1,5) and (2,3) all of <, >, <= and
	// >= are false. Do not use these operators to sort or as a map's ordering.
	FORCEINLINE bool operator>(const FVector2D& Other) const { return X > Other.X && Y > Other.Y; }
	// Weaker than "less or equal" as a pair: (1,2) <= (1,3) holds although neither < nor == does.
	FORCEINLINE bool operator<=(const FVector2D& Other) const { return X <= Other.X && Y <= Other.Y; }
	FORCEINLINE bool operator>=(const FVector2D& Other) const { return X >= Other.X && Y >= Other.Y; }

	FORCEINLINE float& operator[](int32 Index)
	{
		// Valid indices are 0 and 1; anything else aborts before memory is touched.
		checkf(Index >= 0 && Index < 2, "FVector2D index %d out of range", Index);
		return (&X)[Index];
	}

	FORCEINLINE float operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 2, "FVector2D index %d out of range", Index);
		return (&X)[Index];
	}

	static FORCEINLINE float DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
	static FORCEINLINE float CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }
	static FORCEINLINE float DistSquared(const FVector2D& V1, const FVector2D& V2) { return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y); }
	static FORCEINLINE float Distance(const FVector2D& V1, const FVector2D& V2) { return FMath::Sqrt(DistSquared(V1, V2)); }
	// Picks each axis on its own, so the result may be neither input: (1,5) and (2,3) give (2,5).
	static FORCEINLINE FVector2D Max(const FVector2D& A, const FVector2D& B) { return FVector2D(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)); }
	static FORCEINLINE FVector2D Min(const FVector2D& A, const FVector2D& B) { return FVector2D(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)); }

	FORCEINLINE void Set(float InX, float InY)
	{
		X = InX;
		Y = InY;
	}

	FORCEINLINE bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		// An inclusive limit per axis, so the accepted area is a square around V.
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}

	FORCEINLINE bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance;
	}

	FORCEINLINE bool IsZero() const { return X == 0.f && Y == 0.f; }
	FORCEINLINE float GetMax() const { return FMath::Max(X, Y); }
	// Compares magnitudes, so (-5,2) gives 5 while GetMax gives 2.
	FORCEINLINE float GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
	FORCEINLINE float GetMin() const { return FMath::Min(X, Y); }
	FORCEINLINE FVector2D GetAbs() const { return FVector2D(FMath::Abs(X), FMath::Abs(Y)); }
	FORCEINLINE FVector2D ComponentMin(const FVector2D& Other) const { return Min(*this, Other); }
	FORCEINLINE FVector2D ComponentMax(const FVector2D& Other) const { return Max(*this, Other); }
	FORCEINLINE FVector2D ClampAxes(float MinAxisVal, float MaxAxisVal) const
	{
		// The same two limits serve both axes: (-2,7) clamped to 0 and 5 becomes (0,5).
		return FVector2D(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal));
	}
	FORCEINLINE FVector2D RoundToVector() const { return FVector2D(FMath::RoundToFloat(X), FMath::RoundToFloat(Y)); }

	FORCEINLINE float Size() const { return FMath::Sqrt(X * X + Y * Y); }
	FORCEINLINE float SizeSquared() const { return X * X + Y * Y; }

	FORCEINLINE FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y;
		// Tolerance is measured against the squared length. A NaN fails this comparison as well,
		// so it ends in the zero result below.
		if (SquareSum > Tolerance)
		{
			const float Scale = FMath::InvSqrt(SquareSum);
			return FVector2D(X * Scale, Y * Scale);
		}
		return FVector2D(0.f, 0.f);
	}

	// Differs from FVector::Normalize, which reports failure and leaves a short vector alone: this
	// one returns nothing and overwrites it with zero.
	FORCEINLINE void Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = X * X + Y * Y;
		if (SquareSum > Tolerance)
		{
			// The scale is computed once before X changes, so both axes are divided by the
			// original length.
			const float Scale = FMath::InvSqrt(SquareSum);
			X *= Scale;
			Y *= Scale;
			return;
		}
		X = 0.0f;
		Y = 0.0f;
	}

	// Turns counter-clockwise in the usual X right, Y up picture (+X towards +Y).
	FORCEINLINE FVector2D GetRotated(float AngleDeg) const
	{
		float S, C;
		FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));
		// The standard rotation matrix. For 90 degrees S is 1 and C about 0, so (1,0) turns into
		// about (0,1); a negative angle turns the other way.
		return FVector2D(C * X - S * Y, S * X + C * Y);
	}

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE FVector2D operator*(float Scale, const FVector2D& V)
{
	// Calls the member operator by name so that both operand orders share one implementation.
	return V.operator*(Scale);
}

uint32 GetTypeHash(const FVector2D& Vector);

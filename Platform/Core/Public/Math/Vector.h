// A point or direction in 3D space: left-handed, Z up, in centimetres, as the engine's FVector.
#pragma once

#include "HAL/Platform.h"
#include "Misc/AssertionMacros.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// Keeps three floats and builds the inline arithmetic, comparisons, lengths and projections on
// them, while rotation, text and hashing are only declared here. The operators | (dot) and ^
// (cross) are the base that the projection, plane and angle helpers reduce to. No length or
// direction is cached, so X, Y and Z may be written directly and the next call sees the new
// values. Helpers that take a normal use it as given, so callers must pass unit length, for
// instance a GetSafeNormal result that is not zero.
class FString;
struct FRotator;
struct FQuat;
struct FVector2D;
struct FIntVector;

struct FVector
{
	// The index operators step from the address of X, so X, Y and Z must stay adjacent and in this
	// order.
	float X;
	float Y;
	float Z;

	// The struct is still incomplete at this point, so constants of its own type can only be
	// declared here and each needs a definition outside the class.
	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector DownVector;
	static const FVector ForwardVector;
	static const FVector BackwardVector;
	static const FVector RightVector;
	static const FVector LeftVector;
	static const FVector XAxisVector;
	static const FVector YAxisVector;
	static const FVector ZAxisVector;

	// Zero rather than left uninitialised as in the engine: nothing may rely on either, and zeros
	// keep the sanitizers and the compiler's warnings quiet.
	constexpr FORCEINLINE FVector() : X(0.0f), Y(0.0f), Z(0.0f) {}
	// Explicit, so a plain float never turns into a vector unnoticed where a vector is expected.
	constexpr explicit FORCEINLINE FVector(float InF) : X(InF), Y(InF), Z(InF) {}
	constexpr FORCEINLINE FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}
	constexpr explicit FORCEINLINE FVector(EForceInit) : X(0.0f), Y(0.0f), Z(0.0f) {}
	explicit FVector(const FVector2D& V, float InZ);
	explicit FVector(const FIntVector& InVector);

	// --- Products ---------------------------------------------------------------------------

	FORCEINLINE FVector operator^(const FVector& V) const
	{
		// Order matters: swapping the operands negates the result. (1,0,0) ^ (0,1,0) gives
		// (0,0,1). In C++ ^ and | bind more loosely than +, - and ==, so an expression that mixes
		// them needs parentheses.
		return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
	}

	FORCEINLINE float operator|(const FVector& V) const
	{
		return X * V.X + Y * V.Y + Z * V.Z;
	}

	static FORCEINLINE FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
	static FORCEINLINE float DotProduct(const FVector& A, const FVector& B) { return A | B; }

	// --- Arithmetic -------------------------------------------------------------------------

	FORCEINLINE FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
	FORCEINLINE FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
	// Multiplies axis by axis and yields a vector; the scalar product is operator|.
	FORCEINLINE FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
	FORCEINLINE FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
	FORCEINLINE FVector operator+(float Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
	FORCEINLINE FVector operator-(float Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
	FORCEINLINE FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
	FORCEINLINE FVector operator/(float Scale) const
	{
		// One division and three multiplications replace three divisions, so the last bit can
		// differ from dividing each component. A zero Scale makes the reciprocal infinite, and a
		// zero component then becomes NaN.
		const float RScale = 1.f / Scale;
		return FVector(X * RScale, Y * RScale, Z * RScale);
	}
	FORCEINLINE FVector operator-() const { return FVector(-X, -Y, -Z); }

	// The compound operators return a copy, so a second assignment chained onto the result does
	// not reach this vector.
	FORCEINLINE FVector operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
	FORCEINLINE FVector operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
	FORCEINLINE FVector operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
	FORCEINLINE FVector operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
	FORCEINLINE FVector operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
	// V is taken by value, so dividing a vector by one of its own components still uses the
	// original number after X has changed.
	FORCEINLINE FVector operator/=(float V)
	{
		const float RV = 1.f / V;
		X *= RV;
		Y *= RV;
		Z *= RV;
		return *this;
	}

	// Exact comparison: 0 equals -0, and a vector holding NaN does not equal even itself. Use
	// Equals for computed values.
	FORCEINLINE bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	FORCEINLINE bool operator!=(const FVector& V) const { return X != V.X || Y != V.Y || Z != V.Z; }

	FORCEINLINE float& operator[](int32 Index)
	{
		// Runs before the address arithmetic, so a bad index stops the program instead of touching
		// neighbouring memory.
		checkf(Index >= 0 && Index < 3, "FVector index %d out of range", Index);
		return (&X)[Index];
	}

	FORCEINLINE float operator[](int32 Index) const
	{
		checkf(Index >= 0 && Index < 3, "FVector index %d out of range", Index);
		return (&X)[Index];
	}

	FORCEINLINE float& Component(int32 Index) { return (*this)[Index]; }
	FORCEINLINE float Component(int32 Index) const { return (*this)[Index]; }

	FORCEINLINE void Set(float InX, float InY, float InZ)
	{
		X = InX;
		Y = InY;
		Z = InZ;
	}

	// --- Comparisons ------------------------------------------------------------------------

	FORCEINLINE bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		// The tolerance applies to each axis separately and is inclusive, so it describes a cube,
		// not a sphere. With Tolerance 1, (0,0,0) equals (1,1,1) although they lie about 1.73
		// apart.
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}

	FORCEINLINE bool AllComponentsEqual(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		// All three pairs are needed: with Tolerance 1, (0,1,-1) passes X-Y and X-Z, but Y and Z
		// differ by 2.
		return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
	}

	FORCEINLINE bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}

	FORCEINLINE bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
	// Works on the squared length to avoid a square root, which roughly doubles the error seen: a
	// length of 1.01 squares to 1.0201.
	FORCEINLINE bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_VECTOR_NORMALIZED; }
	FORCEINLINE bool IsUniform(float Tolerance = KINDA_SMALL_NUMBER) const { return AllComponentsEqual(Tolerance); }
	// Infinite components count too, because the test is for finite values.
	FORCEINLINE bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

	// --- Components -------------------------------------------------------------------------

	FORCEINLINE float GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	// Gives the largest magnitude, so (-5,2,1) yields 5 where GetMax yields 2.
	FORCEINLINE float GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	FORCEINLINE float GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	FORCEINLINE float GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	FORCEINLINE FVector GetAbs() const { return FVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	FORCEINLINE FVector GetSignVector() const
	{
		// Zero counts as positive, so no component of the result is 0: (-3,0,2) gives (-1,1,1).
		return FVector(X >= 0.f ? 1.f : -1.f, Y >= 0.f ? 1.f : -1.f, Z >= 0.f ? 1.f : -1.f);
	}

	FORCEINLINE FVector ComponentMin(const FVector& Other) const
	{
		return FVector(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y), FMath::Min(Z, Other.Z));
	}

	FORCEINLINE FVector ComponentMax(const FVector& Other) const
	{
		return FVector(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y), FMath::Max(Z, Other.Z));
	}

	FORCEINLINE FVector BoundToCube(float Radius) const
	{
		return FVector(FMath::Clamp(X, -Radius, Radius), FMath::Clamp(Y, -Radius, Radius), FMath::Clamp(Z, -Radius, Radius));
	}

	FORCEINLINE FVector BoundToBox(const FVector& Min, const FVector& Max) const
	{
		return FVector(FMath::Clamp(X, Min.X, Max.X), FMath::Clamp(Y, Min.Y, Max.Y), FMath::Clamp(Z, Min.Z, Max.Z));
	}

	FORCEINLINE FVector GridSnap(const float& GridSz) const
	{
		return FVector(FMath::GridSnap(X, GridSz), FMath::GridSnap(Y, GridSz), FMath::GridSnap(Z, GridSz));
	}

	FORCEINLINE FVector Reciprocal() const
	{
		// A zero component gives BIG_NUMBER instead of infinity: (0.5,0,-4) becomes
		// (2,BIG_NUMBER,-0.25).
		return FVector(X != 0.f ? 1.f / X : BIG_NUMBER, Y != 0.f ? 1.f / Y : BIG_NUMBER, Z != 0.f ? 1.f / Z : BIG_NUMBER);
	}

	// --- Length and direction ---------------------------------------------------------------

	FORCEINLINE float Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
	// Enough for comparing lengths without a square root, provided the limit is squared as well.
	FORCEINLINE float SizeSquared() const { return X * X + Y * Y + Z * Z; }
	FORCEINLINE float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
	FORCEINLINE float SizeSquared2D() const { return X * X + Y * Y; }

	// Tolerance is compared with the squared length: 0.01 rejects vectors of length 0.1 or less.
	// On false the vector is left as it was, not zeroed, so callers that need a direction must
	// look at the result.
	FORCEINLINE bool Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = X * X + Y * Y + Z * Z;
		if (SquareSum > Tolerance)
		{
			const float Scale = FMath::InvSqrt(SquareSum);
			X *= Scale;
			Y *= Scale;
			Z *= Scale;
			return true;
		}
		return false;
	}

	// A vector too short to have a direction gives zero rather than NaN.
	FORCEINLINE FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y + Z * Z;
		// An exact unit vector is returned untouched, which skips the inverse root and its
		// rounding.
		if (SquareSum == 1.f)
		{
			return *this;
		}
		else if (SquareSum < Tolerance)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float Scale = FMath::InvSqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, Z * Scale);
	}

	FORCEINLINE FVector GetSafeNormal2D(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y;
		if (SquareSum == 1.f)
		{
			// X and Y already have unit length, so only Z has to go: (1,0,5) gives (1,0,0).
			return Z == 0.f ? *this : FVector(X, Y, 0.f);
		}
		else if (SquareSum < Tolerance)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float Scale = FMath::InvSqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, 0.f);
	}

	FORCEINLINE FVector GetUnsafeNormal() const
	{
		// No length test here: the caller must already know that the vector is not zero.
		const float Scale = FMath::InvSqrt(X * X + Y * Y + Z * Z);
		return FVector(X * Scale, Y * Scale, Z * Scale);
	}

	FORCEINLINE FVector GetClampedToSize(float Min, float Max) const
	{
		float VecSize = Size();
		// Here the limit is on the length itself, not its square. A vector too short to have a
		// direction stays zero even when Min is positive; otherwise (3,0,0) with Min 5 and Max 10
		// becomes (5,0,0).
		const FVector VecDir = (VecSize > SMALL_NUMBER) ? (*this / VecSize) : FVector(0.f, 0.f, 0.f);
		VecSize = FMath::Clamp(VecSize, Min, Max);
		return VecDir * VecSize;
	}

	FORCEINLINE FVector GetClampedToMaxSize(float MaxSize) const
	{
		// Handles zero and negative limits first, since squaring MaxSize below would lose its
		// sign.
		if (MaxSize < KINDA_SMALL_NUMBER)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float VSq = SizeSquared();
		if (VSq > MaxSize * MaxSize)
		{
			// Folds normalising and rescaling into one factor: (6,8,0) with MaxSize 5 has VSq 100,
			// so Scale is 5 * 0.1 = 0.5 and the result (3,4,0).
			const float Scale = MaxSize * FMath::InvSqrt(VSq);
			return FVector(X * Scale, Y * Scale, Z * Scale);
		}
		return *this;
	}

	FORCEINLINE void ToDirectionAndLength(FVector& OutDir, float& OutLength) const
	{
		// The length is stored before the test, so a tiny vector still reports its real length
		// alongside a zero direction.
		OutLength = Size();
		if (OutLength > SMALL_NUMBER)
		{
			const float OneOverLength = 1.0f / OutLength;
			OutDir = FVector(X * OneOverLength, Y * OneOverLength, Z * OneOverLength);
		}
		else
		{
			OutDir = FVector(0.f, 0.f, 0.f);
		}
	}

	// Dividing by A | A lets A have any length but zero: (3,4,0) onto (2,0,0) is 6 / 4 = 1.5 times
	// A, so (3,0,0). ProjectOnToNormal omits the division and therefore needs a unit vector.
	FORCEINLINE FVector ProjectOnTo(const FVector& A) const { return A * ((*this | A) / (A | A)); }
	FORCEINLINE FVector ProjectOnToNormal(const FVector& Normal) const { return Normal * (*this | Normal); }

	// B is passed by value because its Z is cleared below. A vector pointing straight up or down
	// has nothing left in the plane; Normalize leaves it zero and the cosine comes out as 0.
	FORCEINLINE float CosineAngle2D(FVector B) const
	{
		FVector A(*this);
		A.Z = 0.0f;
		B.Z = 0.0f;
		A.Normalize();
		B.Normalize();
		return A | B;
	}

	// Rotates about Axis (unit length) by AngleDeg, the same way a quaternion of that axis and
	// angle does.
	FVector RotateAngleAxis(float AngleDeg, const FVector& Axis) const;

	// --- Orientation ------------------------------------------------------------------------

	// The rotator that turns +X onto this direction: yaw and pitch only, roll 0.
	FRotator Rotation() const;
	FRotator ToOrientationRotator() const;
	FQuat ToOrientationQuat() const;

	// --- Distances and planes ---------------------------------------------------------------

	static FORCEINLINE float Dist(const FVector& V1, const FVector& V2) { return FMath::Sqrt(DistSquared(V1, V2)); }
	static FORCEINLINE float Distance(const FVector& V1, const FVector& V2) { return Dist(V1, V2); }
	static FORCEINLINE float DistSquared(const FVector& V1, const FVector& V2)
	{
		// Squaring removes the sign of each difference, so the order of the points does not
		// matter.
		return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y) + FMath::Square(V2.Z - V1.Z);
	}
	static FORCEINLINE float DistXY(const FVector& V1, const FVector& V2) { return FMath::Sqrt(DistSquaredXY(V1, V2)); }
	static FORCEINLINE float Dist2D(const FVector& V1, const FVector& V2) { return DistXY(V1, V2); }
	static FORCEINLINE float DistSquaredXY(const FVector& V1, const FVector& V2)
	{
		return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y);
	}
	static FORCEINLINE float DistSquared2D(const FVector& V1, const FVector& V2) { return DistSquaredXY(V1, V2); }

	static FORCEINLINE FVector PointPlaneProject(const FVector& Point, const FVector& PlaneBase, const FVector& PlaneNormal)
	{
		// Moves the point back along the normal by its signed distance: (4,0,7) with base (0,0,2)
		// and normal (0,0,1) is 5 above, giving (4,0,2).
		return Point - PlaneNormal * ((Point - PlaneBase) | PlaneNormal);
	}

	static FORCEINLINE FVector VectorPlaneProject(const FVector& V, const FVector& PlaneNormal)
	{
		// Removes the part along the normal and keeps what lies in the plane; a vector parallel to
		// the normal gives about zero.
		return V - V.ProjectOnToNormal(PlaneNormal);
	}

	static FORCEINLINE float PointPlaneDist(const FVector& Point, const FVector& PlaneBase, const FVector& PlaneNormal)
	{
		// The sign tells the side: positive where the normal points, negative behind the plane.
		return (Point - PlaneBase) | PlaneNormal;
	}

	static FORCEINLINE bool Parallel(const FVector& Normal1, const FVector& Normal2, float ParallelCosineThreshold = 0.999845f)
	{
		const float NormalDot = Normal1 | Normal2;
		// Taking the absolute value makes opposite directions count as parallel. With unit inputs
		// the default threshold allows about one degree.
		return FMath::Abs(NormalDot) >= ParallelCosineThreshold;
	}

	static FORCEINLINE bool Orthogonal(const FVector& Normal1, const FVector& Normal2, float OrthogonalCosineThreshold = 0.017455f)
	{
		const float NormalDot = Normal1 | Normal2;
		// Unit inputs have a dot product near 0 when perpendicular; the default allows about one
		// degree either way.
		return FMath::Abs(NormalDot) <= OrthogonalCosineThreshold;
	}

	static FORCEINLINE bool PointsAreSame(const FVector& P, const FVector& Q)
	{
		return P.Equals(Q, THRESH_POINTS_ARE_SAME);
	}

	static FORCEINLINE bool PointsAreNear(const FVector& Point1, const FVector& Point2, float Dist)
	{
		// Dist limits each axis, as in Equals, so points further apart than Dist along a diagonal
		// can still count as near.
		return Point1.Equals(Point2, Dist);
	}

	// --- Text -------------------------------------------------------------------------------

	// "X=1.000 Y=2.000 Z=3.000", as the engine prints it.
	FString ToString() const;
	FString ToCompactString() const;
	// Reads the "X= Y= Z=" form; leaves the vector unchanged and returns false when a key is missing.
	bool InitFromString(const FString& InSourceString);
};

FORCEINLINE FVector operator*(float Scale, const FVector& V)
{
	// Forwards to the member, so 2 * V and V * 2 give the same result.
	return V.operator*(Scale);
}

// The legacy engine hash: a CRC of the three floats' bytes.
uint32 GetTypeHash(const FVector& Vector);

// Does the same per-axis clamp as BoundToBox. Each component of Min should not exceed that of Max.
FORCEINLINE FVector ClampVector(const FVector& V, const FVector& Min, const FVector& Max)
{
	return FVector(FMath::Clamp(V.X, Min.X, Max.X), FMath::Clamp(V.Y, Min.Y, Max.Y), FMath::Clamp(V.Z, Min.Z, Max.Z));
}

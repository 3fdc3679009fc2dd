// A rotation as a unit quaternion, as the engine's FQuat. A * B is the rotation that applies B
// first and then A.
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"

class FString;
struct FMatrix;

struct FQuat
{
	float X;
	float Y;
	float Z;
	float W;

	static const FQuat Identity;

	// The identity rather than left uninitialised as in the engine.
	constexpr FORCEINLINE FQuat() : X(0.0f), Y(0.0f), Z(0.0f), W(1.0f) {}
	// ForceInit gives the identity, ForceInitToZero all zeros.
	constexpr explicit FORCEINLINE FQuat(EForceInit ZeroOrNot) : X(0.0f), Y(0.0f), Z(0.0f), W(ZeroOrNot == ForceInitToZero ? 0.0f : 1.0f) {}
	constexpr FORCEINLINE FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
	explicit FQuat(const FRotator& R);
	explicit FQuat(const FMatrix& M);
	// Axis must be unit length; the angle is in radians.
	FQuat(FVector Axis, float AngleRad);

	static FQuat MakeFromEuler(const FVector& Euler);

	FORCEINLINE FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	FORCEINLINE FQuat operator+=(const FQuat& Q) { X += Q.X; Y += Q.Y; Z += Q.Z; W += Q.W; return *this; }
	FORCEINLINE FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	FORCEINLINE FQuat operator-=(const FQuat& Q) { X -= Q.X; Y -= Q.Y; Z -= Q.Z; W -= Q.W; return *this; }
	FORCEINLINE FQuat operator*(float Scale) const { return FQuat(Scale * X, Scale * Y, Scale * Z, Scale * W); }
	FORCEINLINE FQuat operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; W *= Scale; return *this; }
	FORCEINLINE FQuat operator/(float Scale) const
	{
		const float Recip = 1.0f / Scale;
		return FQuat(X * Recip, Y * Recip, Z * Recip, W * Recip);
	}

	FORCEINLINE FQuat operator*(const FQuat& Q) const
	{
		return FQuat(
			W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
			W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
			W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
			W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
	}

	FORCEINLINE FQuat operator*=(const FQuat& Q)
	{
		*this = *this * Q;
		return *this;
	}

	FORCEINLINE FVector operator*(const FVector& V) const { return RotateVector(V); }

	// Exact component equality; use Equals to compare rotations (q and -q are the same one).
	FORCEINLINE bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	FORCEINLINE bool operator!=(const FQuat& Q) const { return X != Q.X || Y != Q.Y || Z != Q.Z || W != Q.W; }
	FORCEINLINE float operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

	FORCEINLINE bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance)
			|| (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance);
	}

	FORCEINLINE bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

	FORCEINLINE float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	FORCEINLINE float Size() const { return FMath::Sqrt(SizeSquared()); }
	FORCEINLINE bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
	FORCEINLINE bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

	// A quaternion too short to normalise becomes the identity.
	FORCEINLINE void Normalize(float Tolerance = SMALL_NUMBER)
	{
		const float SquareSum = SizeSquared();
		if (SquareSum >= Tolerance)
		{
			const float Scale = FMath::InvSqrt(SquareSum);
			X *= Scale;
			Y *= Scale;
			Z *= Scale;
			W *= Scale;
		}
		else
		{
			*this = FQuat(0.0f, 0.0f, 0.0f, 1.0f);
		}
	}

	FORCEINLINE FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const
	{
		FQuat Result(*this);
		Result.Normalize(Tolerance);
		return Result;
	}

	// The conjugate: the inverse of a unit quaternion.
	FORCEINLINE FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

	FORCEINLINE FVector RotateVector(const FVector& V) const
	{
		const FVector Q(X, Y, Z);
		const FVector T = 2.f * FVector::CrossProduct(Q, V);
		return V + (W * T) + FVector::CrossProduct(Q, T);
	}

	FORCEINLINE FVector UnrotateVector(const FVector& V) const
	{
		const FVector Q(-X, -Y, -Z);
		const FVector T = 2.f * FVector::CrossProduct(Q, V);
		return V + (W * T) + FVector::CrossProduct(Q, T);
	}

	FORCEINLINE FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
	FORCEINLINE FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
	FORCEINLINE FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }
	FORCEINLINE FVector GetForwardVector() const { return GetAxisX(); }
	FORCEINLINE FVector GetRightVector() const { return GetAxisY(); }
	FORCEINLINE FVector GetUpVector() const { return GetAxisZ(); }
	FORCEINLINE FVector Vector() const { return GetAxisX(); }

	// Angle of the rotation in radians, in [0, 2 pi].
	FORCEINLINE float GetAngle() const { return 2.f * FMath::Acos(W); }
	FORCEINLINE FVector GetRotationAxis() const
	{
		const float S = FMath::Sqrt(FMath::Max(1.f - (W * W), 0.f));
		if (S >= 0.0001f)
		{
			return FVector(X / S, Y / S, Z / S);
		}
		return FVector(1.f, 0.f, 0.f);
	}
	void ToAxisAndAngle(FVector& Axis, float& Angle) const;

	// Angle in radians between the two rotations, in [0, pi].
	FORCEINLINE float AngularDistance(const FQuat& Q) const
	{
		const float InnerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
		return FMath::Acos((2.f * InnerProd * InnerProd) - 1.f);
	}

	FRotator Rotator() const;
	FVector Euler() const;

	// Shortest-arc rotation taking one direction onto another.
	static FQuat FindBetweenNormals(const FVector& Normal1, const FVector& Normal2);
	static FQuat FindBetweenVectors(const FVector& Vector1, const FVector& Vector2);
	static FQuat FindBetween(const FVector& Vector1, const FVector& Vector2) { return FindBetweenVectors(Vector1, Vector2); }

	// Spherical interpolation along the shorter arc; Slerp normalises its result.
	static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp);
	static FORCEINLINE FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, float Slerp)
	{
		return Slerp_NotNormalized(Quat1, Quat2, Slerp).GetNormalized();
	}
	// Component-wise blend along the shorter arc, normalised; cheaper and less even than Slerp.
	static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha);

	static FORCEINLINE float Error(const FQuat& Q1, const FQuat& Q2)
	{
		const float Cosom = FMath::Abs(Q1.X * Q2.X + Q1.Y * Q2.Y + Q1.Z * Q2.Z + Q1.W * Q2.W);
		return (FMath::Abs(Cosom) < 0.9999999f) ? FMath::Acos(Cosom) * (1.f / PI) : 0.0f;
	}

	// "X=0.000000000 Y=0.000000000 Z=0.000000000 W=1.000000000", as the engine prints it.
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

uint32 GetTypeHash(const FQuat& Quat);

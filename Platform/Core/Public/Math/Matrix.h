// A 4x4 matrix in the engine's row-vector convention: a point is transformed as P * M, the rows
// are the transformed axes and row 3 is the translation, and A * B applies A first.
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Axis.h"

class FString;
struct FRotator;
struct FQuat;

struct FMatrix
{
	alignas(16) float M[4][4];

	static const FMatrix Identity;

	// The identity rather than left uninitialised as in the engine.
	FMatrix();
	explicit FMatrix(EForceInit);
	FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW);

	void SetIdentity();

	FMatrix operator*(const FMatrix& Other) const;
	FMatrix& operator*=(const FMatrix& Other);
	FMatrix operator+(const FMatrix& Other) const;
	FMatrix operator*(float Other) const;
	bool operator==(const FMatrix& Other) const;
	bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
	bool Equals(const FMatrix& Other, float Tolerance = KINDA_SMALL_NUMBER) const;

	FVector TransformPosition(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	// Ignores the translation row.
	FVector TransformVector(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;

	FMatrix GetTransposed() const;
	float Determinant() const;
	// The full inverse; a singular matrix gives the identity, as the engine does.
	FMatrix Inverse() const;
	// Inverse of a rotation-translation matrix with orthonormal axes: cheaper and exact there.
	FMatrix InverseFast() const;

	FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
	void SetOrigin(const FVector& NewOrigin);
	FVector GetScaledAxis(EAxis::Type Axis) const;
	void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const;
	FVector GetUnitAxis(EAxis::Type Axis) const;
	void GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const;
	void SetAxis(int32 i, const FVector& Axis);
	void SetAxes(const FVector* Axis0 = nullptr, const FVector* Axis1 = nullptr, const FVector* Axis2 = nullptr, const FVector* Origin = nullptr);
	FVector GetColumn(int32 i) const;
	FVector GetScaleVector(float Tolerance = SMALL_NUMBER) const;
	// Removes the scale from the three axes (rows); rows too short to normalise are left alone.
	void RemoveScaling(float Tolerance = SMALL_NUMBER);
	FMatrix GetMatrixWithoutScale(float Tolerance = SMALL_NUMBER) const;
	FMatrix ConcatTranslation(const FVector& Translation) const;
	FMatrix RemoveTranslation() const;

	FRotator Rotator() const;
	FQuat ToQuat() const;

	FString ToString() const;
};

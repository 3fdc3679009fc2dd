// Rotation matrices: from a rotator, a quaternion, or from one or two axes that must be kept.
#pragma once

#include "HAL/Platform.h"
#include "Math/Matrix.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"

// Rotation and translation from a rotator and an origin.
struct FRotationTranslationMatrix : public FMatrix
{
	FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);

	static FMatrix Make(const FRotator& Rot, const FVector& Origin)
	{
		return FRotationTranslationMatrix(Rot, Origin);
	}
};

// Rotation and translation from a quaternion and an origin.
struct FQuatRotationTranslationMatrix : public FMatrix
{
	FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);

	static FMatrix Make(const FQuat& Q, const FVector& Origin)
	{
		return FQuatRotationTranslationMatrix(Q, Origin);
	}
};

struct FQuatRotationMatrix : public FQuatRotationTranslationMatrix
{
	explicit FQuatRotationMatrix(const FQuat& Q) : FQuatRotationTranslationMatrix(Q, FVector(0.f, 0.f, 0.f)) {}

	static FMatrix Make(const FQuat& Q)
	{
		return FQuatRotationMatrix(Q);
	}
};

// A pure rotation. The MakeFrom* builders keep the first named axis exactly (normalised) and
// bring the second as close as possible to the given direction; all of them give right-handed
// orthonormal axes in the algebraic sense (X ^ Y == Z), as the rotators produce.
struct FRotationMatrix : public FRotationTranslationMatrix
{
	explicit FRotationMatrix(const FRotator& Rot) : FRotationTranslationMatrix(Rot, FVector(0.f, 0.f, 0.f)) {}

	static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
	static FMatrix Make(const FQuat& Rot);

	// X along XAxis; Z stays as close to up (+Z) as it can, or to +X when XAxis is vertical.
	static FMatrix MakeFromX(const FVector& XAxis);
	// Y along YAxis; Z stays as close to up (+Z) as it can, or to +X when YAxis is vertical.
	static FMatrix MakeFromY(const FVector& YAxis);
	// Z along ZAxis; X stays as close to +X as it can, or to +Y when ZAxis is along X.
	static FMatrix MakeFromZ(const FVector& ZAxis);

	static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
	static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
	static FMatrix MakeFromYX(const FVector& YAxis, const FVector& XAxis);
	static FMatrix MakeFromYZ(const FVector& YAxis, const FVector& ZAxis);
	static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
	static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};

// Translation only.
struct FTranslationMatrix : public FMatrix
{
	explicit FTranslationMatrix(const FVector& Delta);

	static FMatrix Make(const FVector& Delta) { return FTranslationMatrix(Delta); }
};

// Uniform or per-axis scale only.
struct FScaleMatrix : public FMatrix
{
	explicit FScaleMatrix(float Scale);
	explicit FScaleMatrix(const FVector& Scale);

	static FMatrix Make(float Scale) { return FScaleMatrix(Scale); }
	static FMatrix Make(const FVector& Scale) { return FScaleMatrix(Scale); }
};

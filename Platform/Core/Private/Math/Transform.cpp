// Transforms: composition, inversion and application to points and directions.
#include "Math/Transform.h"
#include "Math/RotationMatrix.h"

// Represents a placement as scale, then rotation, then translation, and composes, inverts,
// compares and blends such placements. Points go through all three steps, while directions skip
// the translation. In a product the left operand acts first, and all the product operators end in
// Multiply. Matrices are split into the three parts on the way in and rebuilt on the way out.
// Identity spells out its quaternion because FQuat::Identity is defined in another translation
// unit and might not be initialised yet.
const FTransform FTransform::Identity(FQuat(0.f, 0.f, 0.f, 1.f), FVector(0.f), FVector(1.f));

FTransform::FTransform(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InTranslation)
	: FTransform(FMatrix(InX, InY, InZ, InTranslation))
{
}

FTransform::FTransform(const FMatrix& InMatrix)
{
	FMatrix M = InMatrix;
	Scale3D = M.GetScaleVector();

	// A mirrored matrix cannot be a rotation: carry the reflection in the X scale instead.
	if (InMatrix.Determinant() < 0.f)
	{
		// Any mirror can be written this way. A flip of Y becomes X scale -1 with a half turn
		// about Z: (x, y, z) goes to (-x, y, z), then to (x, -y, z).
		Scale3D.X *= -1.f;
		M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
	}

	// The quaternion conversion needs unit axes. With a uniform scale of 2 left in, the trace
	// would be 6 and W about 1.32 instead of 1.
	M.RemoveScaling();
	Rotation = FQuat(M);
	Rotation.Normalize();
	Translation = InMatrix.GetOrigin();
}

// The inputs are copied before anything is written, because operator*= passes the same object as
// OutTransform and A. With A at (1, 0, 0) and B scaling by 2, yawing 90 degrees and moving by (0,
// 0, 5), the translation becomes (0, 2, 5).
void FTransform::Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B)
{
	// Out(P) = B(A(P)) = B.R * (B.S * (A.R * (A.S * P) + A.T)) + B.T, which folds into one
	// transform exactly when the scales are uniform (or the rotations axis-aligned).
	const FQuat QuatA = A->Rotation;
	const FQuat QuatB = B->Rotation;
	const FVector TranslateA = A->Translation;
	const FVector TranslateB = B->Translation;
	const FVector ScaleA = A->Scale3D;
	const FVector ScaleB = B->Scale3D;

	OutTransform->Rotation = QuatB * QuatA;
	OutTransform->Scale3D = ScaleA * ScaleB;
	OutTransform->Translation = QuatB.RotateVector(ScaleB * TranslateA) + TranslateB;
}

FTransform FTransform::operator*(const FTransform& Other) const
{
	FTransform Output;
	Multiply(&Output, this, &Other);
	return Output;
}

FTransform& FTransform::operator*=(const FTransform& Other)
{
	Multiply(this, this, &Other);
	return *this;
}

// Applies Other after this transform, so the translation is swung about the origin as well as the
// rotation being changed.
FTransform FTransform::operator*(const FQuat& Other) const
{
	FTransform Output;
	const FTransform OtherTransform(Other, FVector::ZeroVector, FVector::OneVector);
	Multiply(&Output, this, &OtherTransform);
	return Output;
}

// A scale within Tolerance of zero gives 0 rather than a huge or infinite value. An axis that was
// flattened cannot be recovered, so inverse operations collapse it to 0.
FVector FTransform::GetSafeScaleReciprocal(const FVector& InScale, float Tolerance)
{
	FVector SafeReciprocalScale;
	SafeReciprocalScale.X = (FMath::Abs(InScale.X) <= Tolerance) ? 0.f : 1.f / InScale.X;
	SafeReciprocalScale.Y = (FMath::Abs(InScale.Y) <= Tolerance) ? 0.f : 1.f / InScale.Y;
	SafeReciprocalScale.Z = (FMath::Abs(InScale.Z) <= Tolerance) ? 0.f : 1.f / InScale.Z;
	return SafeReciprocalScale;
}

// With scale 2 and translation (10, 0, 0) the inverse has scale 0.5 and translation (-5, 0, 0),
// which takes (10, 0, 0) back to the origin. It agrees with InverseTransformPosition when the
// scale is uniform; a rotated non-uniform scale has no exact inverse in this form.
FTransform FTransform::Inverse() const
{
	const FQuat InvRotation = Rotation.Inverse();
	const FVector InvScale3D = GetSafeScaleReciprocal(Scale3D);
	const FVector InvTranslation = InvRotation.RotateVector(InvScale3D * -Translation);
	return FTransform(InvRotation, InvTranslation, InvScale3D);
}

// Expresses this transform in the space of Other, so that the result times Other gives this one
// back, provided no scale of Other is near zero.
FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
	const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Other.Scale3D, SMALL_NUMBER);
	const FQuat InverseRot = Other.Rotation.Inverse();

	FTransform Result;
	Result.Scale3D = Scale3D * SafeRecipScale3D;
	Result.Rotation = InverseRot * Rotation;
	Result.Translation = InverseRot.RotateVector(Translation - Other.Translation) * SafeRecipScale3D;
	return Result;
}

FTransform FTransform::GetRelativeTransformReverse(const FTransform& Other) const
{
	const FVector SafeRecipScale3D = GetSafeScaleReciprocal(Scale3D);
	FTransform Result;
	Result.Scale3D = Other.Scale3D * SafeRecipScale3D;
	Result.Rotation = Rotation.Inverse() * Other.Rotation;
	Result.Translation = Other.Translation - (Result.Scale3D * (Result.Rotation.RotateVector(Translation)));
	return Result;
}

FVector FTransform::TransformPosition(const FVector& V) const
{
	return Rotation.RotateVector(Scale3D * V) + Translation;
}

FVector FTransform::TransformPositionNoScale(const FVector& V) const
{
	return Rotation.RotateVector(V) + Translation;
}

// Undoes the steps of TransformPosition in reverse order: translation, rotation, then scale.
// Dividing by the scale before unrotating would use the wrong axes when the scale is not uniform.
FVector FTransform::InverseTransformPosition(const FVector& V) const
{
	return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformPositionNoScale(const FVector& V) const
{
	return Rotation.UnrotateVector(V - Translation);
}

FVector FTransform::TransformVector(const FVector& V) const
{
	return Rotation.RotateVector(Scale3D * V);
}

FVector FTransform::TransformVectorNoScale(const FVector& V) const
{
	return Rotation.RotateVector(V);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
	return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVectorNoScale(const FVector& V) const
{
	return Rotation.UnrotateVector(V);
}

// Q acts first and this rotation second. Scale plays no part, even when it is negative.
FQuat FTransform::TransformRotation(const FQuat& Q) const
{
	return Rotation * Q;
}

FQuat FTransform::InverseTransformRotation(const FQuat& Q) const
{
	return Rotation.Inverse() * Q;
}

// The length of the result is the scale on that axis, and a negative scale reverses it;
// GetUnitAxis ignores scale.
FVector FTransform::GetScaledAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		return TransformVector(FVector(1.f, 0.f, 0.f));
	case EAxis::Y:
		return TransformVector(FVector(0.f, 1.f, 0.f));
	case EAxis::Z:
		return TransformVector(FVector(0.f, 0.f, 1.f));
	default:
		return FVector::ZeroVector;
	}
}

FVector FTransform::GetUnitAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		return TransformVectorNoScale(FVector(1.f, 0.f, 0.f));
	case EAxis::Y:
		return TransformVectorNoScale(FVector(0.f, 1.f, 0.f));
	case EAxis::Z:
		return TransformVectorNoScale(FVector(0.f, 0.f, 1.f));
	default:
		return FVector::ZeroVector;
	}
}

FMatrix FTransform::ToMatrixWithScale() const
{
	FMatrix OutMatrix = FQuatRotationTranslationMatrix(Rotation, Translation);
	// Each of the first three rows is an axis, so a whole row takes one scale component. Row 3
	// holds the translation and must stay unscaled.
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (int32 Col = 0; Col < 3; ++Col)
		{
			OutMatrix.M[Axis][Col] *= Scale3D[Axis];
		}
	}
	return OutMatrix;
}

FMatrix FTransform::ToMatrixNoScale() const
{
	return FQuatRotationTranslationMatrix(Rotation, Translation);
}

// Inverting the matrix instead of the transform keeps the shear that a rotated non-uniform scale
// produces, which FTransform cannot store.
FMatrix FTransform::ToInverseMatrixWithScale() const
{
	return ToMatrixWithScale().Inverse();
}

bool FTransform::AreRotationsEqual(const FTransform& A, const FTransform& B, float Tolerance)
{
	return A.Rotation.Equals(B.Rotation, Tolerance);
}

bool FTransform::AreTranslationsEqual(const FTransform& A, const FTransform& B, float Tolerance)
{
	return A.Translation.Equals(B.Translation, Tolerance);
}

bool FTransform::AreScale3DsEqual(const FTransform& A, const FTransform& B, float Tolerance)
{
	return A.Scale3D.Equals(B.Scale3D, Tolerance);
}

bool FTransform::RotationEquals(const FTransform& Other, float Tolerance) const
{
	return AreRotationsEqual(*this, Other, Tolerance);
}

bool FTransform::TranslationEquals(const FTransform& Other, float Tolerance) const
{
	return AreTranslationsEqual(*this, Other, Tolerance);
}

bool FTransform::Scale3DEquals(const FTransform& Other, float Tolerance) const
{
	return AreScale3DsEqual(*this, Other, Tolerance);
}

bool FTransform::Equals(const FTransform& Other, float Tolerance) const
{
	return RotationEquals(Other, Tolerance) && TranslationEquals(Other, Tolerance) && Scale3DEquals(Other, Tolerance);
}

bool FTransform::EqualsNoScale(const FTransform& Other, float Tolerance) const
{
	return RotationEquals(Other, Tolerance) && TranslationEquals(Other, Tolerance);
}

// Scale is checked only for NaN, so a zero scale still counts as valid.
bool FTransform::IsValid() const
{
	return !ContainsNaN() && Rotation.IsNormalized();
}

// Alpha outside 0 to 1 ends at the nearer input instead of extrapolating, and close to either end
// that input is copied exactly. Each field is computed only from the same field of the inputs, so
// this may itself be Atom1 or Atom2.
void FTransform::Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha)
{
	if (Alpha <= 0.0001f)
	{
		*this = Atom1;
	}
	else if (Alpha >= 1.f - 0.0001f)
	{
		*this = Atom2;
	}
	else
	{
		Rotation = FQuat::FastLerp(Atom1.Rotation, Atom2.Rotation, Alpha);
		Translation = FMath::Lerp(Atom1.Translation, Atom2.Translation, Alpha);
		Scale3D = FMath::Lerp(Atom1.Scale3D, Atom2.Scale3D, Alpha);
	}
}

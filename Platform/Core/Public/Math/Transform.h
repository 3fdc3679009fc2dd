// Rotation, translation and per-axis scale, as the engine's FTransform. A point is scaled, then
// rotated, then translated. A * B applies A first and B second (the engine's order, the reverse
// of FQuat's).
//
// The three members are public so that the reflection runtime can describe them by name
// (text form "(Rotation=(...),Translation=(...),Scale3D=(...))").
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"
#include "Math/Axis.h"

// Keeps rotation, offset and scale as three separate parts instead of one matrix, so each can be
// read or replaced without decomposing anything. The constructors fill in identity values for the
// parts they are not given, and the inline accessors only copy members in and out. No setter
// checks or repairs its input, so a caller that builds up rotations has to keep the quaternion at
// unit length itself. Composition, point and vector mapping, comparison and text conversion are
// declared here and work on the same three members.
class FString;

struct FTransform
{
	// Stored exactly as given: neither the quaternion constructors nor SetRotation normalise it.
	// NormalizeRotation is the explicit way back to unit length.
	FQuat Rotation;
	FVector Translation;
	FVector Scale3D;

	static const FTransform Identity;

	// Written with literal numbers rather than the shared constants, so a static object built this
	// way does not depend on FQuat::Identity or FVector::OneVector having been initialised before
	// it.
	FORCEINLINE FTransform() : Rotation(0.f, 0.f, 0.f, 1.f), Translation(0.f), Scale3D(1.f) {}
	// The no-init tag still produces a full identity here, because it delegates to the default
	// constructor. Code may read the members straight away.
	FORCEINLINE explicit FTransform(ENoInit) : FTransform() {}
	FORCEINLINE explicit FTransform(const FVector& InTranslation) : Rotation(FQuat::Identity), Translation(InTranslation), Scale3D(FVector::OneVector) {}
	FORCEINLINE explicit FTransform(const FQuat& InRotation) : Rotation(InRotation), Translation(FVector::ZeroVector), Scale3D(FVector::OneVector) {}
	// The angles are turned into a quaternion on the way in and are not kept. Rotator() later
	// derives angles from that quaternion, so a yaw of 370 does not come back as 370.
	FORCEINLINE explicit FTransform(const FRotator& InRotation) : Rotation(InRotation), Translation(FVector::ZeroVector), Scale3D(FVector::OneVector) {}
	FORCEINLINE FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	// Scale comes last and defaults to one, so a rigid placement needs only two arguments.
	FORCEINLINE FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector::OneVector)
		: Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
	{
	}
	// From the unit axes (scale taken from their lengths) and the origin.
	FTransform(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InTranslation);
	explicit FTransform(const FMatrix& InMatrix);

	// --- Composition ------------------------------------------------------------------------

	FTransform operator*(const FTransform& Other) const;
	FTransform& operator*=(const FTransform& Other);
	FTransform operator*(const FQuat& Other) const;
	static void Multiply(FTransform* OutTransform, const FTransform* A, const FTransform* B);

	FTransform Inverse() const;
	// This transform expressed relative to Other: (this) == (result) * Other.
	FTransform GetRelativeTransform(const FTransform& Other) const;
	FTransform GetRelativeTransformReverse(const FTransform& Other) const;

	// --- Applying ---------------------------------------------------------------------------

	FVector TransformPosition(const FVector& V) const;
	FVector TransformPositionNoScale(const FVector& V) const;
	FVector InverseTransformPosition(const FVector& V) const;
	FVector InverseTransformPositionNoScale(const FVector& V) const;
	FVector TransformVector(const FVector& V) const;
	FVector TransformVectorNoScale(const FVector& V) const;
	FVector InverseTransformVector(const FVector& V) const;
	FVector InverseTransformVectorNoScale(const FVector& V) const;
	FQuat TransformRotation(const FQuat& Q) const;
	FQuat InverseTransformRotation(const FQuat& Q) const;

	// --- Access -----------------------------------------------------------------------------

	FORCEINLINE FVector GetLocation() const { return Translation; }
	FORCEINLINE FVector GetTranslation() const { return Translation; }
	FORCEINLINE FQuat GetRotation() const { return Rotation; }
	FORCEINLINE FVector GetScale3D() const { return Scale3D; }
	// Converted from the quaternion on each call, so keep the result in a local when several
	// angles are needed.
	FORCEINLINE FRotator Rotator() const { return Rotation.Rotator(); }
	FORCEINLINE void SetLocation(const FVector& Origin) { Translation = Origin; }
	FORCEINLINE void SetTranslation(const FVector& NewTranslation) { Translation = NewTranslation; }
	FORCEINLINE void SetRotation(const FQuat& NewRotation) { Rotation = NewRotation; }
	// Zero and negative components are accepted. A zero component flattens that axis, and the
	// inverse operations then have no true reciprocal to use.
	FORCEINLINE void SetScale3D(const FVector& NewScale3D) { Scale3D = NewScale3D; }
	// Replaces all three parts in one call, so nothing of the previous transform remains.
	FORCEINLINE void SetComponents(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D)
	{
		Rotation = InRotation;
		Translation = InTranslation;
		Scale3D = InScale3D;
	}
	FORCEINLINE void SetIdentity() { *this = FTransform(); }
	FORCEINLINE void AddToTranslation(const FVector& DeltaTranslation) { Translation += DeltaTranslation; }
	// Quaternion products apply the right operand first, so the delta acts before the existing
	// rotation, that is, about the transform's own axes. Translation and scale stay as they are.
	// Rounding errors in length build up over repeated calls, so long chains need
	// NormalizeRotation now and then.
	FORCEINLINE void ConcatenateRotation(const FQuat& DeltaRotation) { Rotation = Rotation * DeltaRotation; }
	FORCEINLINE void NormalizeRotation() { Rotation.Normalize(); }
	FORCEINLINE bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
	// Works on magnitudes, so mirroring does not matter: a scale of (-3, 1, 2) gives 3.
	FORCEINLINE float GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
	// Also by magnitude: a scale of (-3, 1, 2) gives 1, not -3.
	FORCEINLINE float GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }
	FVector GetScaledAxis(EAxis::Type InAxis) const;
	FVector GetUnitAxis(EAxis::Type InAxis) const;

	FMatrix ToMatrixWithScale() const;
	FMatrix ToMatrixNoScale() const;
	FMatrix ToInverseMatrixWithScale() const;

	// --- Comparison -------------------------------------------------------------------------

	bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool EqualsNoScale(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool RotationEquals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool TranslationEquals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	bool Scale3DEquals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const;
	static bool AreRotationsEqual(const FTransform& A, const FTransform& B, float Tolerance = KINDA_SMALL_NUMBER);
	static bool AreTranslationsEqual(const FTransform& A, const FTransform& B, float Tolerance = KINDA_SMALL_NUMBER);
	static bool AreScale3DsEqual(const FTransform& A, const FTransform& B, float Tolerance = KINDA_SMALL_NUMBER);
	// One bad component in any of the three parts is enough to make this true.
	bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }
	bool IsValid() const;

	// Blends translation and scale linearly and rotation along the shorter arc.
	void Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha);

	// Reciprocal per component; components within Tolerance of zero give zero instead of infinity.
	static FVector GetSafeScaleReciprocal(const FVector& InScale, float Tolerance = SMALL_NUMBER);

	// "X,Y,Z|Pitch,Yaw,Roll|SX,SY,SZ" (translation, rotator, scale), as the engine prints it.
	FString ToHumanReadableString() const;
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

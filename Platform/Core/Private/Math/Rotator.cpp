// Rotators and quaternions, and the conversions between them.
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"
#include "Math/RotationMatrix.h"
#include "Misc/Crc.h"
#include "Serialization/Archive.h"

// Converts orientations between pitch, yaw and roll in degrees, quaternions, matrices and
// direction vectors, and packs rotators for archives. The quaternion is the meeting point:
// inverting a rotator or building a quaternion from Euler angles goes through
// FRotator::Quaternion, and the way back goes through FQuat::Rotator. Those two functions share
// one sign convention, so a change to a term in one must be matched in the other. Further
// quaternions come from an axis and angle, from a matrix, from a pair of directions or from
// blending two others.
const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);
const FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);

namespace
{
	// Beyond this the pitch is treated as exactly +-90 degrees, where yaw and roll turn about the
	// same axis and only their difference is defined.
	constexpr float SingularityThreshold = 0.4999995f;
	constexpr float RadToDeg = 180.f / PI;
}

FRotator::FRotator(const FQuat& Quat)
{
	*this = Quat.Rotator();
}

// Gives the unit direction the rotator faces. Roll is left out because it turns about that very
// direction.
FVector FRotator::Vector() const
{
	// Wind first so that large angles lose no precision in the trigonometry.
	const float PitchNoWinding = FMath::Fmod(Pitch, 360.0f);
	const float YawNoWinding = FMath::Fmod(Yaw, 360.0f);

	float CP, SP, CY, SY;
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(PitchNoWinding));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(YawNoWinding));
	return FVector(CP * CY, CP * SY, SP);
}

FQuat FRotator::Quaternion() const
{
	const float RadsDividedBy2 = (PI / 180.f) / 2.f;
	// Dropping whole turns can flip the sign of the result, since half of 360 degrees is 180, but
	// a quaternion and its negation are the same rotation.
	const float PitchNoWinding = FMath::Fmod(Pitch, 360.0f);
	const float YawNoWinding = FMath::Fmod(Yaw, 360.0f);
	const float RollNoWinding = FMath::Fmod(Roll, 360.0f);

	float SP, SY, SR;
	float CP, CY, CR;
	FMath::SinCos(&SP, &CP, PitchNoWinding * RadsDividedBy2);
	FMath::SinCos(&SY, &CY, YawNoWinding * RadsDividedBy2);
	FMath::SinCos(&SR, &CR, RollNoWinding * RadsDividedBy2);

	FQuat RotationQuat;
	RotationQuat.X = CR * SP * SY - SR * CP * CY;
	RotationQuat.Y = -CR * SP * CY - SR * CP * SY;
	RotationQuat.Z = CR * CP * SY - SR * SP * CY;
	RotationQuat.W = CR * CP * CY + SR * SP * SY;
	return RotationQuat;
}

FVector FRotator::Euler() const
{
	return FVector(Roll, Pitch, Yaw);
}

FRotator FRotator::MakeFromEuler(const FVector& Euler)
{
	return FRotator(Euler.Y, Euler.Z, Euler.X);
}

FVector FRotator::RotateVector(const FVector& V) const
{
	return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
	// The matrix holds rotation only, so its transpose is its inverse.
	return FRotationMatrix(*this).GetTransposed().TransformVector(V);
}

// Negating the three angles would undo only a turn about a single axis, because the turns are
// applied in a fixed order; the quaternion inverse handles every combination.
FRotator FRotator::GetInverse() const
{
	return Quaternion().Inverse().Rotator();
}

// Pitching over the pole equals a half turn in yaw and roll: (100, 0, 0) gives (80, 180, 180). The
// angles are not normalised afterwards.
FRotator FRotator::GetEquivalentRotator() const
{
	return FRotator(180.0f - Pitch, Yaw + 180.0f, Roll + 180.0f);
}

float FRotator::GetManhattanDistance(const FRotator& Rotator) const
{
	return FMath::Abs(Yaw - Rotator.Yaw) + FMath::Abs(Pitch - Rotator.Pitch) + FMath::Abs(Roll - Rotator.Roll);
}

FQuat::FQuat(const FRotator& R)
{
	*this = R.Quaternion();
}

// Axis must have unit length or the quaternion will not. A quarter turn about Z gives (0, 0,
// 0.707, 0.707).
FQuat::FQuat(FVector Axis, float AngleRad)
{
	const float HalfA = 0.5f * AngleRad;
	float S, C;
	FMath::SinCos(&S, &C, HalfA);
	X = S * Axis.X;
	Y = S * Axis.Y;
	Z = S * Axis.Z;
	W = C;
}

FQuat::FQuat(const FMatrix& M)
{
	// A matrix with a zero axis has no rotation to recover.
	if (M.GetScaledAxis(EAxis::X).IsNearlyZero() || M.GetScaledAxis(EAxis::Y).IsNearlyZero() || M.GetScaledAxis(EAxis::Z).IsNearlyZero())
	{
		*this = FQuat::Identity;
		return;
	}

	// For a pure rotation the trace is 4*W*W - 1, so W is half the root of Trace + 1. The formulas
	// expect unit axes; scaling has to be removed by the caller first.
	const float Trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
	if (Trace > 0.0f)
	{
		const float InvS = FMath::InvSqrt(Trace + 1.f);
		W = 0.5f * (1.f / InvS);
		const float S = 0.5f * InvS;
		X = (M.M[1][2] - M.M[2][1]) * S;
		Y = (M.M[2][0] - M.M[0][2]) * S;
		Z = (M.M[0][1] - M.M[1][0]) * S;
	}
	else
	{
		// Start from the largest diagonal element, which keeps the square root well conditioned.
		int32 I = 0;
		if (M.M[1][1] > M.M[0][0])
		{
			I = 1;
		}
		if (M.M[2][2] > M.M[I][I])
		{
			I = 2;
		}
		static const int32 Next[3] = { 1, 2, 0 };
		const int32 J = Next[I];
		const int32 K = Next[J];

		const float S0 = M.M[I][I] - M.M[J][J] - M.M[K][K] + 1.0f;
		const float InvS = FMath::InvSqrt(S0);

		float Qt[4];
		Qt[I] = 0.5f * (1.f / InvS);
		const float S = 0.5f * InvS;
		Qt[3] = (M.M[J][K] - M.M[K][J]) * S;
		Qt[J] = (M.M[I][J] + M.M[J][I]) * S;
		Qt[K] = (M.M[I][K] + M.M[K][I]) * S;

		X = Qt[0];
		Y = Qt[1];
		Z = Qt[2];
		W = Qt[3];
	}
}

FQuat FQuat::MakeFromEuler(const FVector& Euler)
{
	return FRotator::MakeFromEuler(Euler).Quaternion();
}

FRotator FQuat::Rotator() const
{
	// This is half the sine of the pitch: at 30 degrees it is 0.25, and Asin(0.5) returns the 30.
	const float SingularityTest = Z * X - W * Y;
	const float YawY = 2.f * (W * Z + X * Y);
	const float YawX = (1.f - 2.f * (FMath::Square(Y) + FMath::Square(Z)));

	FRotator RotatorFromQuat;
	// The cut-off lies at about 89.92 degrees. It also keeps the Asin argument in the last branch
	// inside -1 to 1 despite rounding.
	if (SingularityTest < -SingularityThreshold)
	{
		RotatorFromQuat.Pitch = -90.f;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		// At this pole X and W depend only on yaw plus roll, so roll is whatever remains once yaw
		// has been chosen. At the other pole they depend on yaw minus roll, hence the different
		// sign there.
		RotatorFromQuat.Roll = FRotator::NormalizeAxis(-RotatorFromQuat.Yaw - (2.f * FMath::Atan2(X, W) * RadToDeg));
	}
	else if (SingularityTest > SingularityThreshold)
	{
		RotatorFromQuat.Pitch = 90.f;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		RotatorFromQuat.Roll = FRotator::NormalizeAxis(RotatorFromQuat.Yaw - (2.f * FMath::Atan2(X, W) * RadToDeg));
	}
	else
	{
		RotatorFromQuat.Pitch = FMath::Asin(2.f * SingularityTest) * RadToDeg;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		RotatorFromQuat.Roll = FMath::Atan2(-2.f * (W * X + Y * Z), (1.f - 2.f * (FMath::Square(X) + FMath::Square(Y)))) * RadToDeg;
	}
	return RotatorFromQuat;
}

FVector FQuat::Euler() const
{
	return Rotator().Euler();
}

void FQuat::ToAxisAndAngle(FVector& Axis, float& Angle) const
{
	Angle = GetAngle();
	Axis = GetRotationAxis();
}

// Both inputs must be unit vectors. The cross product with 1 + dot as W already describes half the
// angle between them, so no trigonometry is needed: X to Y gives (0, 0, 1, 1) before normalising.
FQuat FQuat::FindBetweenNormals(const FVector& A, const FVector& B)
{
	const float NormAB = 1.f;
	float W = NormAB + FVector::DotProduct(A, B);
	FQuat Result;

	if (W >= 1e-6f * NormAB)
	{
		Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
	}
	else
	{
		// Opposite directions: any axis perpendicular to A turns it onto B.
		W = 0.f;
		// Choosing by the larger of X and Y keeps the axis from being zero, which Normalize could
		// not turn into a rotation.
		Result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.f, A.X, W) : FQuat(0.f, -A.Z, A.Y, W);
	}

	Result.Normalize();
	return Result;
}

FQuat FQuat::FindBetweenVectors(const FVector& A, const FVector& B)
{
	return FindBetweenNormals(A.GetSafeNormal(), B.GetSafeNormal());
}

// The result can be slightly shorter than unit length in the straight blend, so callers that need
// a unit quaternion must normalise it.
FQuat FQuat::Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Slerp)
{
	const float RawCosom = Quat1.X * Quat2.X + Quat1.Y * Quat2.Y + Quat1.Z * Quat2.Z + Quat1.W * Quat2.W;
	// Going through the nearer of Quat2 and -Quat2 takes the shorter arc.
	const float Cosom = RawCosom >= 0.f ? RawCosom : -RawCosom;

	float Scale0, Scale1;
	if (Cosom < 0.9999f)
	{
		const float Omega = FMath::Acos(Cosom);
		const float InvSin = 1.f / FMath::Sin(Omega);
		Scale0 = FMath::Sin((1.f - Slerp) * Omega) * InvSin;
		Scale1 = FMath::Sin(Slerp * Omega) * InvSin;
	}
	else
	{
		// Nearly the same rotation: a straight blend is accurate and avoids dividing by ~0.
		Scale0 = 1.0f - Slerp;
		Scale1 = Slerp;
	}
	Scale1 = RawCosom >= 0.f ? Scale1 : -Scale1;

	return FQuat(
		Scale0 * Quat1.X + Scale1 * Quat2.X,
		Scale0 * Quat1.Y + Scale1 * Quat2.Y,
		Scale0 * Quat1.Z + Scale1 * Quat2.Z,
		Scale0 * Quat1.W + Scale1 * Quat2.W);
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, float Alpha)
{
	const float DotResult = A | B;
	const float Bias = DotResult >= 0.f ? 1.f : -1.f;
	// The sign is flipped on A, not B, so an Alpha of 0 may return -A, which is the same rotation.
	return ((B * Alpha) + (A * (Bias * (1.f - Alpha)))).GetNormalized();
}

uint32 GetTypeHash(const FQuat& Quat)
{
	return FCrc::MemCrc_DEPRECATED(&Quat, sizeof(Quat));
}

// Writes or reads a mask byte, then two bytes for each axis whose bit is set. A rotator with only
// yaw has mask 2 and takes three bytes.
void FRotator::SerializeCompressedShort(FArchive& Ar)
{
	uint16 Shorts[3] = { CompressAxisToShort(Pitch), CompressAxisToShort(Yaw), CompressAxisToShort(Roll) };
	// A level rotator, the common case, costs one byte.
	uint8 NonZero = (Shorts[0] != 0 ? 1 : 0) | (Shorts[1] != 0 ? 2 : 0) | (Shorts[2] != 0 ? 4 : 0);
	Ar << NonZero;
	if (Ar.IsLoading() && (NonZero & ~7) != 0)
	{
		Ar.SetError();
		return;
	}
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (NonZero & (1 << Axis))
		{
			Ar << Shorts[Axis];
		}
		else
		{
			Shorts[Axis] = 0;
		}
	}
	// The angles are assigned only after every read has succeeded, so a failed load leaves the
	// rotator as it was.
	if (Ar.IsLoading() && !Ar.IsError())
	{
		Pitch = DecompressAxisFromShort(Shorts[0]);
		Yaw = DecompressAxisFromShort(Shorts[1]);
		Roll = DecompressAxisFromShort(Shorts[2]);
	}
}

// The return value is true even on failure; callers must look at bOutSuccess.
bool FRotator::NetSerialize(FArchive& Ar, UPackageMap* /*Map*/, bool& bOutSuccess)
{
	SerializeCompressedShort(Ar);
	bOutSuccess = !Ar.IsError();
	return true;
}

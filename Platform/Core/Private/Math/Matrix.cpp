// The general matrix and the rotation matrix builders.
#include "Math/Matrix.h"
#include "Math/RotationMatrix.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"

#include <cstring>

// Implements a 4x4 float matrix that multiplies row vectors from the left, so A * B applies A
// first and then B. Rows 0 to 2 hold the X, Y and Z axes with their scale, row 3 holds the origin,
// and the last column is 0, 0, 0, 1 for affine matrices. The builders at the end fill this layout
// from angles, a quaternion or one or two axis directions, and Rotator reads angles back from it.
// The point and vector transforms ignore the last column, so they suit affine matrices only.
const FMatrix FMatrix::Identity;

FMatrix::FMatrix()
{
	SetIdentity();
}

// Clears all sixteen elements, M[3][3] included, so the result is not a usable transform until
// filled. The operators use it as a blank result.
FMatrix::FMatrix(EForceInit)
{
	std::memset(M, 0, sizeof(M));
}

// The arguments become rows, and the last column is fixed so that the matrix is affine.
FMatrix::FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
{
	M[0][0] = InX.X; M[0][1] = InX.Y; M[0][2] = InX.Z; M[0][3] = 0.0f;
	M[1][0] = InY.X; M[1][1] = InY.Y; M[1][2] = InY.Z; M[1][3] = 0.0f;
	M[2][0] = InZ.X; M[2][1] = InZ.Y; M[2][2] = InZ.Z; M[2][3] = 0.0f;
	M[3][0] = InW.X; M[3][1] = InW.Y; M[3][2] = InW.Z; M[3][3] = 1.0f;
}

void FMatrix::SetIdentity()
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			M[Row][Col] = (Row == Col) ? 1.0f : 0.0f;
		}
	}
}

// Each result row is the matching row of this matrix taken through Other, which is why this matrix
// acts first. Scale times translation moves a point by the full offset, while translation times
// scale scales the offset too.
FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	FMatrix Result(ForceInit);
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][0] * Other.M[0][Col] + M[Row][1] * Other.M[1][Col] + M[Row][2] * Other.M[2][Col] + M[Row][3] * Other.M[3][Col];
		}
	}
	return Result;
}

// The product is completed in a separate result before it is assigned, so multiplying a matrix by
// itself works.
FMatrix& FMatrix::operator*=(const FMatrix& Other)
{
	*this = *this * Other;
	return *this;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const
{
	FMatrix Result(ForceInit);
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][Col] + Other.M[Row][Col];
		}
	}
	return Result;
}

// Scales M[3][3] as well. The transforms never divide by it, so twice an affine matrix doubles the
// transformed points.
FMatrix FMatrix::operator*(float Other) const
{
	FMatrix Result(ForceInit);
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Row][Col] * Other;
		}
	}
	return Result;
}

// Compares exactly, so two matrices that reach the same transform by different arithmetic can
// differ. Equals allows for rounding.
bool FMatrix::operator==(const FMatrix& Other) const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			if (M[Row][Col] != Other.M[Row][Col])
			{
				return false;
			}
		}
	}
	return true;
}

// Tolerance is absolute and applies to each element separately, so large translations may need a
// larger one than the axes do.
bool FMatrix::Equals(const FMatrix& Other, float Tolerance) const
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			if (FMath::Abs(M[Row][Col] - Other.M[Row][Col]) > Tolerance)
			{
				return false;
			}
		}
	}
	return true;
}

// Row 3 is added as the translation, with no divide by a fourth coordinate.
FVector FMatrix::TransformPosition(const FVector& V) const
{
	return FVector(
		V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + M[3][0],
		V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + M[3][1],
		V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + M[3][2]);
}

// Computes a full inverse on each call, so invert once and reuse the result when there are many
// points. For a singular matrix Inverse returns the identity, and V comes back unchanged.
FVector FMatrix::InverseTransformPosition(const FVector& V) const
{
	return Inverse().TransformPosition(V);
}

// Leaves out row 3, so directions and offsets are rotated and scaled but not moved.
FVector FMatrix::TransformVector(const FVector& V) const
{
	return FVector(
		V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0],
		V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
		V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]);
}

FVector FMatrix::InverseTransformVector(const FVector& V) const
{
	return Inverse().TransformVector(V);
}

FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result(ForceInit);
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = M[Col][Row];
		}
	}
	return Result;
}

// Expands along the first column with alternating signs, each bracket being the 3x3 minor of one
// element. For an affine matrix the result is the signed volume scale, negative when the axes are
// mirrored.
float FMatrix::Determinant() const
{
	return M[0][0] * (
			M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) -
			M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) +
			M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2])
		) -
		M[1][0] * (
			M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2]) -
			M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) +
			M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])
		) +
		M[2][0] * (
			M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2]) -
			M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2]) +
			M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2])
		) -
		M[3][0] * (
			M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]) -
			M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]) +
			M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2])
		);
}

FMatrix FMatrix::Inverse() const
{
	// Gauss-Jordan elimination with partial pivoting, in double for headroom.
	double A[4][8];
	// The left half starts as this matrix and the right half as the identity. Row operations that
	// turn the left half into the identity turn the right half into the inverse.
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			A[Row][Col] = M[Row][Col];
			A[Row][Col + 4] = (Row == Col) ? 1.0 : 0.0;
		}
	}

	for (int32 Col = 0; Col < 4; ++Col)
	{
		// Taking the largest remaining element in the column limits rounding error, and copes with
		// a zero on the diagonal.
		int32 Pivot = Col;
		for (int32 Row = Col + 1; Row < 4; ++Row)
		{
			if (std::fabs(A[Row][Col]) > std::fabs(A[Pivot][Col]))
			{
				Pivot = Row;
			}
		}
		// No usable pivot means the matrix is singular, for example when one axis has zero scale.
		// Callers get the identity and no other sign of failure.
		if (std::fabs(A[Pivot][Col]) < 1e-12)
		{
			return FMatrix::Identity;
		}
		if (Pivot != Col)
		{
			// Both halves are swapped together, so the row exchanges need no undoing at the end.
			for (int32 K = 0; K < 8; ++K)
			{
				const double Temp = A[Col][K];
				A[Col][K] = A[Pivot][K];
				A[Pivot][K] = Temp;
			}
		}
		const double InvPivot = 1.0 / A[Col][Col];
		for (int32 K = 0; K < 8; ++K)
		{
			A[Col][K] *= InvPivot;
		}
		// Clears the column above and below the pivot, so no back substitution is needed.
		for (int32 Row = 0; Row < 4; ++Row)
		{
			if (Row != Col)
			{
				// Saved first because the loop overwrites A[Row][Col] when K reaches Col.
				const double Factor = A[Row][Col];
				for (int32 K = 0; K < 8; ++K)
				{
					A[Row][K] -= Factor * A[Col][K];
				}
			}
		}
	}

	FMatrix Result(ForceInit);
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Col = 0; Col < 4; ++Col)
		{
			Result.M[Row][Col] = static_cast<float>(A[Row][Col + 4]);
		}
	}
	return Result;
}

// Valid only for rotation plus translation: the transpose inverts a matrix whose axes are unit
// length and perpendicular, but not one with scale.
FMatrix FMatrix::InverseFast() const
{
	// The translation is removed first, otherwise transposing would move it into the last column.
	FMatrix Result = RemoveTranslation().GetTransposed();
	// The new origin must send the old one to zero. For a 90 degree yaw at (10, 0, 0), (-10, 0, 0)
	// turns into (0, 10, 0).
	const FVector InvOrigin = Result.TransformVector(-GetOrigin());
	Result.SetOrigin(InvOrigin);
	return Result;
}

void FMatrix::SetOrigin(const FVector& NewOrigin)
{
	M[3][0] = NewOrigin.X;
	M[3][1] = NewOrigin.Y;
	M[3][2] = NewOrigin.Z;
}

FVector FMatrix::GetScaledAxis(EAxis::Type InAxis) const
{
	switch (InAxis)
	{
	case EAxis::X:
		return FVector(M[0][0], M[0][1], M[0][2]);
	case EAxis::Y:
		return FVector(M[1][0], M[1][1], M[1][2]);
	case EAxis::Z:
		return FVector(M[2][0], M[2][1], M[2][2]);
	default:
		// An axis value other than X, Y or Z gives a zero vector and no assertion.
		return FVector::ZeroVector;
	}
}

void FMatrix::GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
{
	X = GetScaledAxis(EAxis::X);
	Y = GetScaledAxis(EAxis::Y);
	Z = GetScaledAxis(EAxis::Z);
}

FVector FMatrix::GetUnitAxis(EAxis::Type InAxis) const
{
	return GetScaledAxis(InAxis).GetSafeNormal();
}

void FMatrix::GetUnitAxes(FVector& X, FVector& Y, FVector& Z) const
{
	X = GetUnitAxis(EAxis::X);
	Y = GetUnitAxis(EAxis::Y);
	Z = GetUnitAxis(EAxis::Z);
}

void FMatrix::SetAxis(int32 i, const FVector& Axis)
{
	// Row 3 is refused here because it is the origin, which SetOrigin writes. M[i][3] is left
	// alone.
	checkf(i >= 0 && i <= 2, "FMatrix axis %d out of range", i);
	M[i][0] = Axis.X;
	M[i][1] = Axis.Y;
	M[i][2] = Axis.Z;
}

// A null pointer means that row keeps its current value, so a caller can replace a single axis.
void FMatrix::SetAxes(const FVector* Axis0, const FVector* Axis1, const FVector* Axis2, const FVector* Origin)
{
	if (Axis0)
	{
		SetAxis(0, *Axis0);
	}
	if (Axis1)
	{
		SetAxis(1, *Axis1);
	}
	if (Axis2)
	{
		SetAxis(2, *Axis2);
	}
	if (Origin)
	{
		SetOrigin(*Origin);
	}
}

// Reads down the three axis rows and leaves out row 3, so the origin is not part of the result.
// Index 3 is allowed and selects the last column.
FVector FMatrix::GetColumn(int32 i) const
{
	checkf(i >= 0 && i <= 3, "FMatrix column %d out of range", i);
	return FVector(M[0][i], M[1][i], M[2][i]);
}

FVector FMatrix::GetScaleVector(float Tolerance) const
{
	FVector Scale3D(1, 1, 1);
	for (int32 i = 0; i < 3; i++)
	{
		// Scale is the length of an axis row, so (0, 3, 4) gives 25 and then 5. Tolerance is
		// compared with the squared length. Lengths are never negative, so mirroring does not show
		// in the result.
		const float SquareSum = (M[i][0] * M[i][0]) + (M[i][1] * M[i][1]) + (M[i][2] * M[i][2]);
		Scale3D[i] = (SquareSum > Tolerance) ? FMath::Sqrt(SquareSum) : 0.f;
	}
	return Scale3D;
}

void FMatrix::RemoveScaling(float Tolerance)
{
	for (int32 i = 0; i < 3; i++)
	{
		const float SquareSum = (M[i][0] * M[i][0]) + (M[i][1] * M[i][1]) + (M[i][2] * M[i][2]);
		// An axis too short to normalise is left as it is, which avoids dividing by a length near
		// zero.
		if (SquareSum > Tolerance)
		{
			const float Scale = FMath::InvSqrt(SquareSum);
			M[i][0] *= Scale;
			M[i][1] *= Scale;
			M[i][2] *= Scale;
		}
	}
}

FMatrix FMatrix::GetMatrixWithoutScale(float Tolerance) const
{
	FMatrix Result = *this;
	Result.RemoveScaling(Tolerance);
	return Result;
}

// Adds the offset in the output space, after this matrix has been applied, so the offset is
// neither rotated nor scaled by it.
FMatrix FMatrix::ConcatTranslation(const FVector& Translation) const
{
	FMatrix Result = *this;
	Result.M[3][0] += Translation.X;
	Result.M[3][1] += Translation.Y;
	Result.M[3][2] += Translation.Z;
	return Result;
}

FMatrix FMatrix::RemoveTranslation() const
{
	FMatrix Result = *this;
	Result.M[3][0] = 0.0f;
	Result.M[3][1] = 0.0f;
	Result.M[3][2] = 0.0f;
	return Result;
}

FRotator FMatrix::Rotator() const
{
	const FVector XAxis = GetScaledAxis(EAxis::X);
	const FVector YAxis = GetScaledAxis(EAxis::Y);
	const FVector ZAxis = GetScaledAxis(EAxis::Z);

	// Pitch is the elevation of the X axis and yaw its heading. The square root is not negative,
	// so pitch stays within -90 to 90. Atan2 depends only on ratios, so a scaled X axis gives the
	// same angles.
	FRotator Rotator(
		FMath::RadiansToDegrees(FMath::Atan2(XAxis.Z, FMath::Sqrt(FMath::Square(XAxis.X) + FMath::Square(XAxis.Y)))),
		FMath::RadiansToDegrees(FMath::Atan2(XAxis.Y, XAxis.X)),
		0.f);

	// Roll is what remains between the Y axis of the yaw-and-pitch frame and the actual axes.
	const FVector SYAxis = FRotationMatrix(Rotator).GetScaledAxis(EAxis::Y);
	// Rotator still has zero roll when SYAxis is built, and this must stay so. The actual Z and Y
	// axes projected on it give the sine and cosine of the roll.
	Rotator.Roll = FMath::RadiansToDegrees(FMath::Atan2(ZAxis | SYAxis, YAxis | SYAxis));
	return Rotator;
}

FQuat FMatrix::ToQuat() const
{
	return FQuat(*this);
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
	float SP, SY, SR;
	float CP, CY, CR;
	// Whole turns are removed before the conversion to radians, which keeps precision for large
	// accumulated angles.
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(FMath::Fmod(Rot.Pitch, 360.f)));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(FMath::Fmod(Rot.Yaw, 360.f)));
	FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(FMath::Fmod(Rot.Roll, 360.f)));

	// Row 0 is the forward direction and does not depend on roll. A yaw of 90 makes it (0, 1, 0)
	// and row 1 (-1, 0, 0), and a pitch of 90 makes row 0 (0, 0, 1).
	M[0][0] = CP * CY;
	M[0][1] = CP * SY;
	M[0][2] = SP;
	M[0][3] = 0.f;

	M[1][0] = SR * SP * CY - CR * SY;
	M[1][1] = SR * SP * SY + CR * CY;
	M[1][2] = -SR * CP;
	M[1][3] = 0.f;

	M[2][0] = -(CR * SP * CY + SR * SY);
	M[2][1] = CY * SR - CR * SP * SY;
	M[2][2] = CR * CP;
	M[2][3] = 0.f;

	M[3][0] = Origin.X;
	M[3][1] = Origin.Y;
	M[3][2] = Origin.Z;
	M[3][3] = 1.f;
}

FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin)
{
	// Doubling once here makes each product below already carry the factor 2 of the rotation
	// formula. Q must be unit length, otherwise the axes come out scaled and skewed.
	const float X2 = Q.X + Q.X;
	const float Y2 = Q.Y + Q.Y;
	const float Z2 = Q.Z + Q.Z;
	const float XX = Q.X * X2;
	const float XY = Q.X * Y2;
	const float XZ = Q.X * Z2;
	const float YY = Q.Y * Y2;
	const float YZ = Q.Y * Z2;
	const float ZZ = Q.Z * Z2;
	const float WX = Q.W * X2;
	const float WY = Q.W * Y2;
	const float WZ = Q.W * Z2;

	// Z and W both at 0.7071 are a 90 degree yaw: ZZ and WZ are 1, so row 0 is (0, 1, 0), the same
	// as from the rotator.
	M[0][0] = 1.0f - (YY + ZZ);
	M[1][0] = XY - WZ;
	M[2][0] = XZ + WY;
	M[3][0] = Origin.X;

	M[0][1] = XY + WZ;
	M[1][1] = 1.0f - (XX + ZZ);
	M[2][1] = YZ - WX;
	M[3][1] = Origin.Y;

	M[0][2] = XZ - WY;
	M[1][2] = YZ + WX;
	M[2][2] = 1.0f - (XX + YY);
	M[3][2] = Origin.Z;

	M[0][3] = 0.0f;
	M[1][3] = 0.0f;
	M[2][3] = 0.0f;
	M[3][3] = 1.0f;
}

FMatrix FRotationMatrix::Make(const FQuat& Rot)
{
	return FQuatRotationMatrix(Rot);
}

namespace
{
	// A direction the secondary axis may fall back to when the given one is parallel to the
	// primary: up, unless the primary is itself (nearly) vertical.
	FVector UpOrForwardFallback(const FVector& Primary)
	{
		// Primary must be unit length or zero, since its Z is compared with a value just under 1.
		return (FMath::Abs(Primary.Z) < (1.f - KINDA_SMALL_NUMBER)) ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
	}

	FVector SecondaryOrFallback(const FVector& Primary, const FVector& Secondary)
	{
		const FVector Norm = Secondary.GetSafeNormal();
		// A zero or parallel secondary would make the callers' cross product vanish and leave zero
		// axes. The absolute value catches opposite directions as well.
		if (Norm.IsZero() || FMath::IsNearlyEqual(FMath::Abs(Primary | Norm), 1.f))
		{
			return UpOrForwardFallback(Primary);
		}
		return Norm;
	}
}

// Turns the given direction into a full frame, with Y kept horizontal unless the direction is
// nearly vertical. For (1, 0, 0), up cross X is (0, 1, 0) and X cross Y is (0, 0, 1), which is the
// identity. A zero direction gives three zero axes.
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector UpVector = UpOrForwardFallback(NewX);
	const FVector NewY = (UpVector ^ NewX).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector UpVector = UpOrForwardFallback(NewY);
	// The operand order keeps X cross Y equal to Z. Swapping it would reverse both derived axes.
	const FVector NewX = (NewY ^ UpVector).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	// Uses world X as the reference and not up, so that a Z axis of (0, 0, 1) gives the identity.
	// World Y takes over when Z lies nearly along X.
	const FVector Forward = (FMath::Abs(NewZ.X) < (1.f - KINDA_SMALL_NUMBER)) ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 1.f, 0.f);
	const FVector NewY = (NewZ ^ Forward).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// X is kept exactly and YAxis only chooses the plane: X (1, 0, 0) with Y (1, 1, 0) gives Z (0, 0,
// 1) and a corrected Y of (0, 1, 0). The other two-axis builders likewise keep their first
// argument and adjust the second.
FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewX, YAxis);
	const FVector NewZ = (NewX ^ Norm).GetSafeNormal();
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewX, ZAxis);
	const FVector NewY = (Norm ^ NewX).GetSafeNormal();
	// NewX and NewY are already unit length and perpendicular, so their cross product needs no
	// normalising.
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYX(const FVector& YAxis, const FVector& XAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewY, XAxis);
	// Norm stands for X here, and X cross Y gives Z. X is then rebuilt from Y cross Z to make it
	// perpendicular.
	const FVector NewZ = (Norm ^ NewY).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromYZ(const FVector& YAxis, const FVector& ZAxis)
{
	const FVector NewY = YAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewY, ZAxis);
	// Norm stands for Z, so Y cross Z gives X first, and Z is rebuilt last.
	const FVector NewX = (NewY ^ Norm).GetSafeNormal();
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewZ, XAxis);
	// Only this cross product needs normalising, because Norm may lie at any angle to NewZ other
	// than parallel.
	const FVector NewY = (NewZ ^ Norm).GetSafeNormal();
	const FVector NewX = NewY ^ NewZ;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis)
{
	const FVector NewZ = ZAxis.GetSafeNormal();
	const FVector Norm = SecondaryOrFallback(NewZ, YAxis);
	// Norm stands for Y. It is replaced below by Z cross X, so the YAxis passed in is matched only
	// as closely as ZAxis allows.
	const FVector NewX = (Norm ^ NewZ).GetSafeNormal();
	const FVector NewY = NewZ ^ NewX;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta)
	: FMatrix(FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), Delta)
{
}

FScaleMatrix::FScaleMatrix(float Scale)
	: FMatrix(FVector(Scale, 0, 0), FVector(0, Scale, 0), FVector(0, 0, Scale), FVector(0, 0, 0))
{
}

// Each factor sits on the diagonal, so the scale acts along the input axes. Put this matrix on the
// left of a rotation to scale before rotating.
FScaleMatrix::FScaleMatrix(const FVector& Scale)
	: FMatrix(FVector(Scale.X, 0, 0), FVector(0, Scale.Y, 0), FVector(0, 0, Scale.Z), FVector(0, 0, 0))
{
}

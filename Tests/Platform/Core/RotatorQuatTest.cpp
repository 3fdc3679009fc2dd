// Rotation conventions and conversions between rotators, quaternions, matrices and transforms.
// Rotations are compared by what they do to vectors, since q and -q (and many rotators) are the
// same rotation.
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"
#include "Math/RotationMatrix.h"
#include "Math/Transform.h"

#include <gtest/gtest.h>

namespace
{
	// The three axes alone fix a rotation, and the fourth probe mixes all components with
	// different signs and sizes.
	const FVector Probes[] = { FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(0.3f, -0.7f, 0.64f) };

	::testing::AssertionResult SameRotation(const FQuat& A, const FQuat& B, float Tolerance = 1e-3f)
	{
		// Stops at the first probe that the two rotations send to different places and reports
		// both results. Comparing components would wrongly reject q against -q.
		for (const FVector& Probe : Probes)
		{
			const FVector RA = A.RotateVector(Probe);
			const FVector RB = B.RotateVector(Probe);
			if (!RA.Equals(RB, Tolerance))
			{
				return ::testing::AssertionFailure() << "probe (" << Probe.X << "," << Probe.Y << "," << Probe.Z << ") goes to ("
					<< RA.X << "," << RA.Y << "," << RA.Z << ") and (" << RB.X << "," << RB.Y << "," << RB.Z << ")";
			}
		}
		return ::testing::AssertionSuccess();
	}

	::testing::AssertionResult NearVector(const FVector& Actual, const FVector& Expected, float Tolerance = 1e-4f)
	{
		if (Actual.Equals(Expected, Tolerance))
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << Actual.X << "," << Actual.Y << "," << Actual.Z << ") != (" << Expected.X << "," << Expected.Y << "," << Expected.Z << ")";
	}

	// The angles are in the order pitch, yaw, roll. The last entries lie outside the normal ranges
	// or wind past a full turn, so conversions have to cope with angles they would not return
	// themselves.
	const FRotator RotatorTable[] = {
		FRotator(0.f, 0.f, 0.f), FRotator(30.f, 0.f, 0.f), FRotator(0.f, 45.f, 0.f), FRotator(0.f, 0.f, 60.f),
		FRotator(10.f, 20.f, 30.f), FRotator(-45.f, 170.f, -120.f), FRotator(89.f, -30.f, 15.f), FRotator(-89.5f, 135.f, 179.f),
		// Gimbal cases: pitch at the poles, where only yaw - roll (or yaw + roll) is defined.
		FRotator(90.f, 0.f, 0.f), FRotator(-90.f, 0.f, 0.f), FRotator(90.f, 45.f, 30.f), FRotator(-90.f, -60.f, 20.f),
		FRotator(0.f, 180.f, 0.f), FRotator(0.f, -180.f, 180.f), FRotator(0.f, 720.f, -360.f), FRotator(200.f, 400.f, -500.f),
	};
}

TEST(RotationConvention, AxesTurnTheEngineWay)
{
	// Positive yaw turns +X towards +Y.
	EXPECT_TRUE(NearVector(FRotator(0.f, 90.f, 0.f).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f)));
	// Positive pitch lifts +X towards +Z.
	EXPECT_TRUE(NearVector(FRotator(90.f, 0.f, 0.f).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 0.f, 1.f)));
	// Vector gives the direction that +X is turned to: cos 30 along X and sin 30 along Z.
	EXPECT_TRUE(NearVector(FRotator(30.f, 0.f, 0.f).Vector(), FVector(0.8660254f, 0.f, 0.5f)));
	// Positive roll tilts clockwise seen from behind: +Z goes towards +Y, and +Y down to -Z.
	EXPECT_TRUE(NearVector(FRotator(0.f, 0.f, 90.f).RotateVector(FVector(0.f, 0.f, 1.f)), FVector(0.f, 1.f, 0.f)));
	EXPECT_TRUE(NearVector(FRotator(0.f, 0.f, 90.f).RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, 0.f, -1.f)));
	// Roll is applied first, then pitch, then yaw.
	const FRotator Composite(30.f, 60.f, 45.f);
	// The rightmost factor acts first, so roll stands last in the product.
	const FQuat Expected = FRotator(0.f, 60.f, 0.f).Quaternion() * FRotator(30.f, 0.f, 0.f).Quaternion() * FRotator(0.f, 0.f, 45.f).Quaternion();
	EXPECT_TRUE(SameRotation(Composite.Quaternion(), Expected));
}

TEST(RotationConvention, QuaternionProductAppliesTheRightOperandFirst)
{
	const FQuat Yaw90 = FRotator(0.f, 90.f, 0.f).Quaternion();
	const FQuat Pitch90 = FRotator(90.f, 0.f, 0.f).Quaternion();
	// Pitch first lifts +X to +Z, which yaw leaves alone.
	EXPECT_TRUE(NearVector((Yaw90 * Pitch90).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 0.f, 1.f)));
	// Yaw first turns +X to +Y, which pitch (about Y) leaves alone.
	EXPECT_TRUE(NearVector((Pitch90 * Yaw90).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f)));
	// Multiplying a quaternion by a vector rotates the vector, the same as RotateVector.
	EXPECT_TRUE(NearVector(Yaw90 * FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f)));
}

TEST(RotationConversion, RotatorQuaternionRoundTripsKeepTheRotation)
{
	for (const FRotator& Rotator : RotatorTable)
	{
		const FQuat Quat = Rotator.Quaternion();
		// The angles may differ from those that went in: (200, 400, -500) is the same turn as
		// (-20, -140, 40). That is why rotations are compared here and not angles.
		const FRotator Back = Quat.Rotator();
		SCOPED_TRACE(::testing::Message() << "P=" << Rotator.Pitch << " Y=" << Rotator.Yaw << " R=" << Rotator.Roll
			<< " -> P=" << Back.Pitch << " Y=" << Back.Yaw << " R=" << Back.Roll);
		EXPECT_TRUE(SameRotation(Back.Quaternion(), Quat));
		// The rotator, the quaternion and the matrix all rotate vectors the same way.
		for (const FVector& Probe : Probes)
		{
			EXPECT_TRUE(NearVector(Rotator.RotateVector(Probe), Quat.RotateVector(Probe), 1e-4f));
			// Undoing a rotation has to work for both forms, so a sign error in either inverse
			// shows up here.
			EXPECT_TRUE(NearVector(Rotator.UnrotateVector(Rotator.RotateVector(Probe)), Probe, 1e-4f));
			EXPECT_TRUE(NearVector(Quat.UnrotateVector(Quat.RotateVector(Probe)), Probe, 1e-4f));
		}
		// Ranges of the result: pitch in [-90, 90], yaw and roll in (-180, 180].
		EXPECT_GE(Back.Pitch, -90.f);
		EXPECT_LE(Back.Pitch, 90.f);
		// Yaw and roll get a little slack at the open lower end, where rounding can land on -180.
		// The upper end gets none.
		EXPECT_GT(Back.Yaw, -180.f - 1e-3f);
		EXPECT_LE(Back.Yaw, 180.f);
		EXPECT_GT(Back.Roll, -180.f - 1e-3f);
		EXPECT_LE(Back.Roll, 180.f);
		// Goes through the matrix twice, once back to a quaternion and once back to a rotator, so
		// each extraction is checked on its own.
		EXPECT_TRUE(SameRotation(FQuat(FRotationMatrix(Rotator)), Quat));
		EXPECT_TRUE(SameRotation(FRotationMatrix(Rotator).Rotator().Quaternion(), Quat));
	}
}

TEST(RotationConversion, OrdinaryRotatorsComeBackUnchanged)
{
	// These angles lie within the returned ranges and away from the poles, so the angles
	// themselves must come back and not just an equal rotation. A pitch of 89 is still far enough
	// from 90 not to snap.
	const FRotator Table[] = { FRotator(10.f, 20.f, 30.f), FRotator(-45.f, 170.f, -120.f), FRotator(89.f, -30.f, 15.f), FRotator(0.f, 180.f, 0.f) };
	for (const FRotator& Rotator : Table)
	{
		const FRotator Back = Rotator.Quaternion().Rotator();
		EXPECT_TRUE(Back.Equals(Rotator, 1e-2f)) << Back.Pitch << " " << Back.Yaw << " " << Back.Roll;
	}
	// Past the singularity threshold the pitch snaps to exactly +-90, and yaw and roll together
	// still describe the same rotation.
	const FRotator PoleTable[] = { FRotator(90.f, 45.f, 0.f), FRotator(-90.f, 30.f, 20.f), FRotator(89.99f, 10.f, 0.f) };
	for (const FRotator& Rotator : PoleTable)
	{
		const FRotator Pole = Rotator.Quaternion().Rotator();
		// A pitch of 89.99 comes back as 90, which shifts the rotation by 0.01 degrees. The
		// comparison below allows twice the usual tolerance.
		EXPECT_FLOAT_EQ(FMath::Abs(Pole.Pitch), 90.f) << Rotator.Pitch;
		EXPECT_TRUE(SameRotation(Pole.Quaternion(), Rotator.Quaternion(), 2e-3f));
	}
}

TEST(RotationConversion, AxisAngleAndAxes)
{
	// The axis-angle constructor takes radians, while rotators hold degrees: HALF_PI about Z is a
	// yaw of 90.
	const FQuat AboutZ(FVector(0.f, 0.f, 1.f), HALF_PI);
	EXPECT_TRUE(SameRotation(AboutZ, FRotator(0.f, 90.f, 0.f).Quaternion()));
	const FQuat Q = FRotator(20.f, 30.f, 40.f).Quaternion();
	const FMatrix M = FRotationMatrix(FRotator(20.f, 30.f, 40.f));
	// The matrix's axes are the images of X, Y and Z, so they must match the quaternion's forward,
	// right and up vectors.
	EXPECT_TRUE(NearVector(Q.GetForwardVector(), M.GetScaledAxis(EAxis::X)));
	EXPECT_TRUE(NearVector(Q.GetRightVector(), M.GetScaledAxis(EAxis::Y)));
	EXPECT_TRUE(NearVector(Q.GetUpVector(), M.GetScaledAxis(EAxis::Z)));
	EXPECT_TRUE(NearVector(FRotator(20.f, 30.f, 40.f).Vector(), Q.GetAxisX()));
	// A rotator keeps only the direction, so the vector that comes back has length 1 and not the
	// original square root of 2.
	EXPECT_TRUE(NearVector(FVector(1.f, 1.f, 0.f).Rotation().Vector(), FVector(0.70710678f, 0.70710678f, 0.f)));
	// Both routes from a direction must agree on roll as well, since the probes would reveal a
	// twist about the direction.
	EXPECT_TRUE(SameRotation(FVector(1.f, 2.f, 3.f).ToOrientationQuat(), FVector(1.f, 2.f, 3.f).ToOrientationRotator().Quaternion()));
}

TEST(RotationQuat, InverseEqualsAndAngularDistance)
{
	const FQuat Q = FRotator(10.f, 80.f, -30.f).Quaternion();
	EXPECT_TRUE(SameRotation(Q * Q.Inverse(), FQuat::Identity));
	// Multiplying by -1 negates all four components but leaves the rotation as it was, and Equals
	// must accept that.
	EXPECT_TRUE(Q.Equals(Q * -1.f));
	EXPECT_FALSE(Q.Equals(FQuat::Identity));
	// The distance is an angle in radians.
	EXPECT_NEAR(FQuat::Identity.AngularDistance(FRotator(0.f, 90.f, 0.f).Quaternion()), HALF_PI, 1e-4f);
	EXPECT_NEAR(Q.AngularDistance(Q * -1.f), 0.f, 1e-3f);
	// Scaling changes the length of the quaternion and not its rotation, so normalising must lead
	// back to Q.
	FQuat Scaled = Q * 3.f;
	Scaled.Normalize();
	EXPECT_TRUE(Scaled.Equals(Q, 1e-5f));
	// A zero quaternion has no direction to keep. It becomes the identity, so the caller still
	// gets a usable rotation.
	EXPECT_TRUE(FQuat(0.f, 0.f, 0.f, 0.f).GetNormalized().Equals(FQuat::Identity));
}

TEST(RotationQuat, SlerpTakesTheShorterArc)
{
	const FQuat A = FRotator(0.f, 10.f, 0.f).Quaternion();
	const FQuat B = FRotator(0.f, 50.f, 0.f).Quaternion();
	EXPECT_TRUE(SameRotation(FQuat::Slerp(A, B, 0.5f), FRotator(0.f, 30.f, 0.f).Quaternion()));
	// The same target written as -B must give the same path.
	EXPECT_TRUE(SameRotation(FQuat::Slerp(A, B * -1.f, 0.5f), FRotator(0.f, 30.f, 0.f).Quaternion()));
	// 170 to -170 is 20 degrees through 180, not 340 through 0.
	EXPECT_TRUE(SameRotation(FQuat::Slerp(FRotator(0.f, 170.f, 0.f).Quaternion(), FRotator(0.f, -170.f, 0.f).Quaternion(), 0.5f), FRotator(0.f, 180.f, 0.f).Quaternion()));
	// At 0 and 1 the result must be the endpoints, with no drift from the blending.
	EXPECT_TRUE(SameRotation(FQuat::Slerp(A, B, 0.f), A));
	EXPECT_TRUE(SameRotation(FQuat::Slerp(A, B, 1.f), B));
}

TEST(RotationRotator, WindingAndClamping)
{
	struct FCase
	{
		float Angle;
		float Clamped;
		float Normalized;
	};
	// ClampAxis maps into [0, 360) and NormalizeAxis into (-180, 180]. For example, -370 becomes
	// 350 in the first and -10 in the second, while -180 becomes 180 in both.
	const FCase Cases[] = {
		{ 0.f, 0.f, 0.f }, { 180.f, 180.f, 180.f }, { -180.f, 180.f, 180.f }, { 190.f, 190.f, -170.f },
		{ -10.f, 350.f, -10.f }, { 370.f, 10.f, 10.f }, { -370.f, 350.f, -10.f }, { 720.f, 0.f, 0.f },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(FRotator::ClampAxis(Case.Angle), Case.Clamped, 1e-4f) << Case.Angle;
		EXPECT_NEAR(FRotator::NormalizeAxis(Case.Angle), Case.Normalized, 1e-4f) << Case.Angle;
	}
	// Each axis is unwound separately: 370 - 360 = 10, -190 + 360 = 170 and 540 - 360 = 180.
	EXPECT_TRUE(FRotator(370.f, -190.f, 540.f).GetNormalized().Equals(FRotator(10.f, 170.f, 180.f)));
	// Whole turns count as zero, so the test cannot simply look at the size of the angles.
	EXPECT_TRUE(FRotator(360.f, -720.f, 0.f).IsNearlyZero());
	// The yaws are almost 360 apart as numbers, so Equals has to compare them modulo a full turn.
	EXPECT_TRUE(FRotator(0.f, 359.99999f, 0.f).Equals(FRotator(0.f, 0.f, 0.f), 1e-3f));
	const FRotator Clamped = FRotator(-90.f, 400.f, -1.f).Clamp();
	EXPECT_NEAR(Clamped.Pitch, 270.f, 1e-4f);
	EXPECT_NEAR(Clamped.Yaw, 40.f, 1e-4f);
	EXPECT_NEAR(Clamped.Roll, 359.f, 1e-4f);
	// Sums and products work on the plain angles without wrapping, and these small whole numbers
	// are exact in float, so == is fair.
	EXPECT_EQ(FRotator(1.f, 2.f, 3.f) + FRotator(1.f, 1.f, 1.f), FRotator(2.f, 3.f, 4.f));
	EXPECT_EQ(FRotator(1.f, 2.f, 3.f) * 2.f, FRotator(2.f, 4.f, 6.f));
	EXPECT_EQ(FRotator::ZeroRotator, FRotator(0.f, 0.f, 0.f));
}

TEST(RotationRotator, AxisCompressionMatchesTheEngineValues)
{
	struct FCase
	{
		float Angle;
		uint16 Short;
	};
	// One step is 360 / 65536, about 0.0055 degrees, and angles round to the nearest step. 90.002
	// is 16384.36 steps and stays at 16384, while 90.004 is 16384.73 and becomes 16385. Results
	// wrap at 65536: 359.999 rounds up to a full turn and gives 0, and -0.004 rounds to -1 and
	// gives 65535.
	const FCase Cases[] = {
		{ 0.f, 0 }, { 90.f, 16384 }, { -90.f, 49152 }, { 90.002f, 16384 }, { 90.004f, 16385 }, { 180.f, 32768 },
		{ 359.999f, 0 }, { 360.f, 0 }, { -0.002f, 0 }, { -0.004f, 65535 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FRotator::CompressAxisToShort(Case.Angle), Case.Short) << Case.Angle;
	}
	// Decompressing does not restore the sign: -90 is stored as 49152 and comes back as 270.
	EXPECT_FLOAT_EQ(FRotator::DecompressAxisFromShort(49152), 270.f);
	EXPECT_FLOAT_EQ(FRotator::DecompressAxisFromShort(16385), 16385 * 360.f / 65536.f);
	// A byte step is 1.40625 degrees, so -90 is -64 steps, which wraps to 192.
	EXPECT_EQ(FRotator::CompressAxisToByte(-90.f), 192);
	// Half a step is about 0.703 degrees, so 0.7 rounds down to 0 and 0.71 rounds up to 1.
	EXPECT_EQ(FRotator::CompressAxisToByte(0.7f), 0);
	EXPECT_EQ(FRotator::CompressAxisToByte(0.71f), 1);
	EXPECT_FLOAT_EQ(FRotator::DecompressAxisFromByte(64), 90.f);
}

TEST(RotationMatrixBuild, MakeFromZXKeepsZAndLeansXTowardsTheHint)
{
	struct FCase
	{
		FVector Z;
		FVector XHint;
	};
	// The inputs need not be unit length or perpendicular: the second case has a Z of length 2 and
	// a hint leaning along it. In the last case the hint equals Z and gives no direction for X.
	const FCase Cases[] = {
		{ FVector(0.f, 0.f, 1.f), FVector(1.f, 1.f, 0.f) },
		{ FVector(0.f, 0.f, 2.f), FVector(1.f, 0.f, 0.5f) },
		{ FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 1.f) },
		{ FVector(0.3f, -0.4f, 0.866f), FVector(1.f, 0.f, 0.f) },
		{ FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, 1.f) },
	};
	for (const FCase& Case : Cases)
	{
		const FMatrix M = FRotationMatrix::MakeFromZX(Case.Z, Case.XHint);
		const FVector X = M.GetScaledAxis(EAxis::X);
		const FVector Y = M.GetScaledAxis(EAxis::Y);
		const FVector Z = M.GetScaledAxis(EAxis::Z);
		EXPECT_TRUE(NearVector(Z, Case.Z.GetSafeNormal()));
		EXPECT_NEAR(X.Size(), 1.f, 1e-4f);
		// Here | is the dot product and ^ the cross product.
		EXPECT_NEAR(X | Z, 0.f, 1e-4f);
		// Fixes the handedness: a mirrored set of axes would give -Z.
		EXPECT_TRUE(NearVector(X ^ Y, Z));
		// X is the hint with its Z component removed, when that leaves anything.
		const FVector Expected = FVector::VectorPlaneProject(Case.XHint, Z).GetSafeNormal();
		// With a hint along Z the projection is zero and so is its safe normal, so there is no
		// direction to compare. The other checks still hold for that case.
		if (!Expected.IsNearlyZero())
		{
			EXPECT_TRUE(NearVector(X, Expected));
		}
		// The matrix is a proper rotation whose rotator rebuilds it.
		EXPECT_TRUE(NearVector(FRotationMatrix(M.Rotator()).GetScaledAxis(EAxis::Z), Z, 1e-3f));
	}
	// Standing a piece on a wall: Z along the wall normal, X along the wall.
	const FMatrix Wall = FRotationMatrix::MakeFromZX(FVector(0.f, -1.f, 0.f), FVector(1.f, 0.f, 0.f));
	EXPECT_TRUE(NearVector(Wall.GetScaledAxis(EAxis::X), FVector(1.f, 0.f, 0.f)));
	// Y follows from the other two as Z ^ X: (0, -1, 0) ^ (1, 0, 0) = (0, 0, 1), so the piece's Y
	// points up the wall.
	EXPECT_TRUE(NearVector(Wall.GetScaledAxis(EAxis::Y), FVector(0.f, 0.f, 1.f)));
}

// A piece tilted onto a face it looks straight at: the hint runs along Z, so X comes from the
// fallback (up, or +X for a vertical Z), and the result is still a proper rotation with Z kept.
TEST(RotationMatrixBuild, MakeFromZXWithAHintAlongZFallsBackToAProperRotation)
{
	// The hints run both with and against Z and have different lengths, so the fallback may depend
	// on neither. Y is again Z ^ X: for Z = (1, 0, 0) and X = (0, 0, 1) it is (0, -1, 0).
	const struct
	{
		FVector Z;
		FVector XHint;
		FVector X;
		FVector Y;
	} Cases[] = {
		{ FVector(1.f, 0.f, 0.f), FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(0.f, -1.f, 0.f) },
		{ FVector(0.f, 1.f, 0.f), FVector(0.f, 3.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f) },
		{ FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, -2.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f) },
	};
	for (const auto& Case : Cases)
	{
		const FMatrix M = FRotationMatrix::MakeFromZX(Case.Z, Case.XHint);
		EXPECT_TRUE(NearVector(M.GetScaledAxis(EAxis::Z), Case.Z));
		EXPECT_TRUE(NearVector(M.GetScaledAxis(EAxis::X), Case.X));
		EXPECT_TRUE(NearVector(M.GetScaledAxis(EAxis::Y), Case.Y));
		// A determinant of +1 rules out a mirrored matrix, which could not be turned into a
		// quaternion faithfully.
		EXPECT_NEAR(M.Determinant(), 1.f, 1e-5f);
		// The quaternion of it turns the axes the same way.
		const FQuat Q = M.ToQuat();
		EXPECT_NEAR(Q.Size(), 1.f, 1e-5f);
		// Two axes are enough here, because a rotation fixes the third as their cross product.
		EXPECT_TRUE(NearVector(Q.GetAxisZ(), Case.Z));
		EXPECT_TRUE(NearVector(Q.GetAxisX(), Case.X));
	}
}

TEST(RotationMatrixBuild, SingleAndPairedAxisBuilders)
{
	const FMatrix FromX = FRotationMatrix::MakeFromX(FVector(0.f, 5.f, 0.f));
	// The input's length of 5 is dropped, and Z stays up because only X was given.
	EXPECT_TRUE(NearVector(FromX.GetScaledAxis(EAxis::X), FVector(0.f, 1.f, 0.f)));
	EXPECT_TRUE(NearVector(FromX.GetScaledAxis(EAxis::Z), FVector(0.f, 0.f, 1.f)));
	EXPECT_NEAR(FromX.Rotator().Yaw, 90.f, 1e-3f);
	const FMatrix Up = FRotationMatrix::MakeFromX(FVector(0.f, 0.f, 1.f));
	EXPECT_TRUE(NearVector(Up.GetScaledAxis(EAxis::X), FVector(0.f, 0.f, 1.f)));
	// With X straight up there is no natural side direction. The test asks only for a unit Y and
	// leaves its heading open.
	EXPECT_NEAR(Up.GetScaledAxis(EAxis::Y).Size(), 1.f, 1e-4f);

	const FVector A(0.2f, 0.9f, -0.3f);
	const FVector B(-0.5f, 0.1f, 0.8f);
	// This list and Kept run in parallel: the first axis in each builder's name is the one that
	// must follow A exactly. A new builder needs an entry in both lists and a higher loop limit.
	const FMatrix Builders[] = {
		FRotationMatrix::MakeFromXY(A, B), FRotationMatrix::MakeFromXZ(A, B), FRotationMatrix::MakeFromYX(A, B),
		FRotationMatrix::MakeFromYZ(A, B), FRotationMatrix::MakeFromZX(A, B), FRotationMatrix::MakeFromZY(A, B),
		FRotationMatrix::MakeFromY(A), FRotationMatrix::MakeFromZ(A),
	};
	const EAxis::Type Kept[] = { EAxis::X, EAxis::X, EAxis::Y, EAxis::Y, EAxis::Z, EAxis::Z, EAxis::Y, EAxis::Z };
	for (int32 Index = 0; Index < 8; ++Index)
	{
		const FMatrix& M = Builders[Index];
		SCOPED_TRACE(Index);
		// A is not unit length, and A and B are not perpendicular (their dot product is -0.25), so
		// the builder has to normalise A and bend B to fit.
		EXPECT_TRUE(NearVector(M.GetScaledAxis(Kept[Index]), A.GetSafeNormal()));
		EXPECT_TRUE(NearVector(M.GetScaledAxis(EAxis::X) ^ M.GetScaledAxis(EAxis::Y), M.GetScaledAxis(EAxis::Z)));
		EXPECT_NEAR(M.Determinant(), 1.f, 1e-4f);
	}
}

TEST(RotationMatrix, InverseAndTransformPosition)
{
	const FMatrix M = FRotationTranslationMatrix(FRotator(10.f, 20.f, 30.f), FVector(5.f, -6.f, 7.f));
	const FVector P(1.f, 2.f, 3.f);
	EXPECT_TRUE(NearVector(M.Inverse().TransformPosition(M.TransformPosition(P)), P));
	// This matrix is free of scale, and InverseFast must undo it just as the full inverse does.
	EXPECT_TRUE(NearVector(M.InverseFast().TransformPosition(M.TransformPosition(P)), P));
	EXPECT_TRUE((M * M.Inverse()).Equals(FMatrix::Identity, 1e-4f));
	// A position is moved by the translation, while a vector, which has only direction and length,
	// is left alone in the next check.
	EXPECT_TRUE(NearVector(FTranslationMatrix(FVector(1.f, 2.f, 3.f)).TransformPosition(FVector(1.f)), FVector(2.f, 3.f, 4.f)));
	EXPECT_TRUE(NearVector(FTranslationMatrix(FVector(1.f, 2.f, 3.f)).TransformVector(FVector(1.f)), FVector(1.f)));
	// Row-vector order: (A * B) applies A first.
	const FMatrix Scale = FScaleMatrix(2.f);
	const FMatrix Move = FTranslationMatrix(FVector(10.f, 0.f, 0.f));
	// Scaling first gives 1 * 2 + 10 = 12, and moving first gives (1 + 10) * 2 = 22 in the next
	// check.
	EXPECT_TRUE(NearVector((Scale * Move).TransformPosition(FVector(1.f, 0.f, 0.f)), FVector(12.f, 0.f, 0.f)));
	EXPECT_TRUE(NearVector((Move * Scale).TransformPosition(FVector(1.f, 0.f, 0.f)), FVector(22.f, 0.f, 0.f)));
}

TEST(TransformComposition, LeftOperandIsAppliedFirst)
{
	const FTransform A(FRotator(0.f, 90.f, 0.f), FVector(100.f, 0.f, 0.f));
	const FTransform B(FRotator(0.f, 0.f, 0.f), FVector(0.f, 0.f, 50.f), FVector(2.f));
	const FVector P(1.f, 0.f, 0.f);
	// This order is the reverse of the quaternion product, where the right operand acts first.
	// Both orders are checked, since A and B do not commute.
	EXPECT_TRUE(NearVector((A * B).TransformPosition(P), B.TransformPosition(A.TransformPosition(P))));
	EXPECT_TRUE(NearVector((B * A).TransformPosition(P), A.TransformPosition(B.TransformPosition(P))));
	// The point goes to (100, 1, 0) through A, then doubles and lifts through B.
	EXPECT_TRUE(NearVector((A * B).TransformPosition(P), FVector(200.f, 2.f, 50.f)));

	// A chain of general transforms (uniform scales) agrees with applying each in turn.
	const FTransform Chain[] = {
		FTransform(FRotator(10.f, 20.f, 30.f), FVector(1.f, 2.f, 3.f), FVector(1.5f)),
		FTransform(FRotator(-40.f, 100.f, 5.f), FVector(-7.f, 0.f, 9.f), FVector(0.5f)),
		FTransform(FRotator(80.f, -10.f, -60.f), FVector(0.f, 30.f, -2.f), FVector(3.f)),
	};
	// With uniform scales the chain fits into one transform. A stretch along one axis followed by
	// a rotation could produce a shear, which a separate scale, rotation and translation cannot
	// hold.
	const FTransform Combined = Chain[0] * Chain[1] * Chain[2];
	const FVector Q(4.f, -3.f, 2.f);
	EXPECT_TRUE(NearVector(Combined.TransformPosition(Q), Chain[2].TransformPosition(Chain[1].TransformPosition(Chain[0].TransformPosition(Q))), 1e-3f));
	// The same three rotations appear in opposite order here, because transforms compose left to
	// right and quaternions right to left.
	EXPECT_TRUE(SameRotation(Combined.GetRotation(), Chain[2].GetRotation() * Chain[1].GetRotation() * Chain[0].GetRotation()));
}

TEST(TransformApply, PositionsVectorsAndInverses)
{
	const FTransform T(FRotator(0.f, 90.f, 0.f), FVector(10.f, 20.f, 30.f), FVector(2.f, 3.f, 4.f));
	const FVector P(1.f, 1.f, 1.f);
	// Scale comes first, then rotation, then translation: (1, 1, 1) becomes (2, 3, 4), the yaw
	// turns that into (-3, 2, 4), and adding the offset gives (7, 22, 34).
	EXPECT_TRUE(NearVector(T.TransformPosition(P), FVector(10.f - 3.f, 20.f + 2.f, 34.f)));
	EXPECT_TRUE(NearVector(T.TransformPositionNoScale(P), FVector(9.f, 21.f, 31.f)));
	// A vector is scaled and rotated but not moved, so this is the position result without the
	// offset.
	EXPECT_TRUE(NearVector(T.TransformVector(P), FVector(-3.f, 2.f, 4.f)));
	// The scales differ per axis, so undoing them before the rotation would give a wrong point.
	EXPECT_TRUE(NearVector(T.InverseTransformPosition(T.TransformPosition(P)), P));
	EXPECT_TRUE(NearVector(T.InverseTransformVector(T.TransformVector(P)), P));
	EXPECT_TRUE(SameRotation(T.TransformRotation(FQuat::Identity), T.GetRotation()));
	EXPECT_TRUE(SameRotation(T.InverseTransformRotation(T.GetRotation()), FQuat::Identity));

	const FTransform Uniform(FRotator(10.f, 20.f, 30.f), FVector(5.f, 6.f, 7.f), FVector(2.f));
	// The inverse as a transform of its own is tried with a uniform scale, where a single
	// transform can represent it exactly.
	EXPECT_TRUE(NearVector(Uniform.Inverse().TransformPosition(Uniform.TransformPosition(P)), P));
	EXPECT_TRUE((Uniform * Uniform.Inverse()).Equals(FTransform::Identity, 1e-4f));

	// A zero scale axis inverts to zero rather than infinity.
	const FTransform Flat(FQuat::Identity, FVector(0.f), FVector(1.f, 0.f, 1.f));
	// The Y coordinate is lost in the flat direction and comes back as 0, while X and Z are
	// unaffected.
	EXPECT_TRUE(NearVector(Flat.InverseTransformPosition(FVector(1.f, 1.f, 1.f)), FVector(1.f, 0.f, 1.f)));
}

TEST(TransformApply, RelativeTransformUndoesComposition)
{
	const FTransform Parent(FRotator(0.f, 45.f, 10.f), FVector(100.f, 50.f, 0.f), FVector(2.f));
	const FTransform Child(FRotator(5.f, -30.f, 0.f), FVector(10.f, 0.f, 5.f), FVector(1.f));
	// Child is applied first and then Parent, which carries a point from the child's space through
	// the parent's to the world.
	const FTransform World = Child * Parent;
	const FTransform Relative = World.GetRelativeTransform(Parent);
	EXPECT_TRUE(Relative.Equals(Child, 1e-3f)) << Relative.Translation.X << " " << Relative.Translation.Y << " " << Relative.Translation.Z;
	// Putting the relative transform back under the same parent must give the world transform
	// again.
	EXPECT_TRUE((Relative * Parent).Equals(World, 1e-3f));
}

TEST(TransformAccess, ConstructorsAndAccessors)
{
	const FTransform Identity;
	EXPECT_TRUE(Identity.Equals(FTransform::Identity));
	// The default scale is 1, since a scale of 0 would collapse points to the origin.
	EXPECT_EQ(Identity.GetScale3D(), FVector(1.f));
	FTransform T(FQuat(FVector(0.f, 0.f, 1.f), HALF_PI), FVector(1.f, 2.f, 3.f), FVector(4.f, 5.f, 6.f));
	// Compared exactly, because the accessor should return the stored location without any
	// arithmetic.
	EXPECT_EQ(T.GetLocation(), FVector(1.f, 2.f, 3.f));
	EXPECT_TRUE(T.Rotator().Equals(FRotator(0.f, 90.f, 0.f), 1e-3f));
	T.SetLocation(FVector(7.f, 8.f, 9.f));
	T.SetScale3D(FVector(1.f));
	T.SetRotation(FQuat::Identity);
	// All three parts have been replaced by now, so a leftover from the old rotation or scale
	// would show here.
	EXPECT_TRUE(T.Equals(FTransform(FVector(7.f, 8.f, 9.f))));
	// A difference of 0.1 on one axis is enough, so the default tolerance must be smaller than
	// that.
	EXPECT_FALSE(T.Equals(FTransform(FVector(7.f, 8.f, 9.1f))));
	// The matrix form agrees with the transform.
	const FTransform General(FRotator(10.f, 20.f, 30.f), FVector(5.f, 6.f, 7.f), FVector(2.f, 3.f, 4.f));
	const FVector P(1.f, -2.f, 3.f);
	EXPECT_TRUE(NearVector(General.ToMatrixWithScale().TransformPosition(P), General.TransformPosition(P), 1e-3f));
	// Reading the transform back means separating the unequal scales from the rotation, since both
	// are mixed in the matrix's axes.
	EXPECT_TRUE(FTransform(General.ToMatrixWithScale()).Equals(General, 1e-3f));
}

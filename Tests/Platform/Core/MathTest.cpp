// Scalar math: the engine's rounding, NaN behaviour of the comparison forms, and conversions
// that must stay defined for NaN and out-of-range floats.
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/IntVector.h"
#include "Math/Box.h"
#include "Math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
	// A NaN compares unequal to everything, itself included, so the checks below detect it with
	// std::isnan or by the fallback value a function returns.
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const float Inf = std::numeric_limits<float>::infinity();
}

// Halves go towards positive infinity, as floor(x + 0.5) gives: 2.5 becomes 3 and -2.5 becomes -2.
// std::round would turn -2.5 into -3, and round-half-to-even would turn 2.5 into 2, so neither can
// stand in for it.
TEST(MathRounding, RoundToIntRoundsHalvesUp)
{
	struct FCase
	{
		float Input;
		int32 Expected;
	};
	const FCase Cases[] = {
		{ 0.5f, 1 }, { 1.5f, 2 }, { 2.5f, 3 }, { -0.5f, 0 }, { -1.5f, -1 }, { -2.5f, -2 },
		{ 0.49f, 0 }, { -0.51f, -1 }, { 1.0f, 1 }, { -1.0f, -1 }, { 0.0f, 0 }, { -0.0f, 0 },
		{ 16384.364f, 16384 }, { 16384.728f, 16385 }, { -16384.0f, -16384 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::RoundToInt(Case.Input), Case.Expected) << "input " << Case.Input;
		// The expected integers are small enough to convert to float exactly. Since -0.0f equals
		// 0.0f, the sign of a zero result is not checked.
		EXPECT_EQ(FMath::RoundToFloat(Case.Input), static_cast<float>(Case.Expected)) << "input " << Case.Input;
	}
}

TEST(MathRounding, FloorCeilTruncOnSignedValues)
{
	struct FCase
	{
		float Input;
		int32 Floor;
		int32 Ceil;
		int32 Trunc;
	};
	// Negative fractions tell the three functions apart: -1.7 floors to -2 but has ceiling and
	// truncation -1, while -0.2 floors to -1 and gives 0 for the other two.
	const FCase Cases[] = {
		{ 1.7f, 1, 2, 1 }, { -1.7f, -2, -1, -1 }, { -0.2f, -1, 0, 0 }, { 3.0f, 3, 3, 3 }, { -3.0f, -3, -3, -3 },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::FloorToInt(Case.Input), Case.Floor) << Case.Input;
		EXPECT_EQ(FMath::CeilToInt(Case.Input), Case.Ceil) << Case.Input;
		EXPECT_EQ(FMath::TruncToInt(Case.Input), Case.Trunc) << Case.Input;
	}
	// Frac subtracts the floor, so -1.25 - (-2) = 0.75 and the result is not negative. Fractional
	// subtracts the truncated value, so -1.25 - (-1) = -0.25 keeps the sign.
	EXPECT_FLOAT_EQ(FMath::Frac(-1.25f), 0.75f);
	EXPECT_FLOAT_EQ(FMath::Fractional(-1.25f), -0.25f);
}

TEST(MathRounding, FloatToIntIsDefinedForNaNInfinityAndHugeValues)
{
	// Saturates beyond the int32 range; NaN gives 0. Running under UBSan proves no undefined cast.
	struct FCase
	{
		float Input;
		int32 Expected;
	};
	// 2147483648.0f is 2^31, one more than MAX_int32, so it saturates, while -2^31 fits exactly.
	// 2147483520 is the largest float below 2^31, because floats there are 128 apart, and it must
	// pass through unchanged.
	const FCase Cases[] = {
		{ NaN, 0 }, { Inf, MAX_int32 }, { -Inf, MIN_int32 }, { 3.0e9f, MAX_int32 }, { -3.0e9f, MIN_int32 },
		{ 2147483648.0f, MAX_int32 }, { -2147483648.0f, MIN_int32 }, { 2147483520.0f, 2147483520 }, { 1e38f, MAX_int32 },
	};
	// One expected value serves all four functions because each finite input here is already a
	// whole number, which leaves the rounding direction nothing to change.
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FMath::TruncToInt(Case.Input), Case.Expected) << Case.Input;
		EXPECT_EQ(FMath::FloorToInt(Case.Input), Case.Expected) << Case.Input;
		EXPECT_EQ(FMath::CeilToInt(Case.Input), Case.Expected) << Case.Input;
		EXPECT_EQ(FMath::RoundToInt(Case.Input), Case.Expected) << Case.Input;
	}
	EXPECT_EQ(FMath::TruncToInt(static_cast<double>(NaN)), 0);
	EXPECT_EQ(FMath::TruncToInt(1e300), MAX_int32);
	// Only the double form can express this input; as a float it would round to 2^31. It lies
	// above MAX_int32 yet truncates to it.
	EXPECT_EQ(FMath::TruncToInt(2147483647.9), MAX_int32);
	EXPECT_EQ(FMath::TruncToInt64(-1e300), MIN_int64);
	// Each component is converted separately by truncation with the same limits: NaN gives 0, 1e20
	// saturates, and -2.9 becomes -2 rather than -3.
	EXPECT_EQ(FIntVector(FVector(NaN, 1e20f, -2.9f)), FIntVector(0, MAX_int32, -2));
}

TEST(MathComparison, MinMaxClampWithNaNFollowTheEngineExpressions)
{
	// Max(A,B) = A >= B ? A : B; Min(A,B) = A <= B ? A : B; Clamp(X,L,H) = X < L ? L : X < H ? X : H.
	// Any comparison with NaN is false, so the side that is picked depends on the argument order.
	EXPECT_FLOAT_EQ(FMath::Max(NaN, 1.0f), 1.0f);
	// 1 >= NaN is false, so the second argument is returned and the NaN comes through. Swapping
	// the operands would hide it.
	EXPECT_TRUE(std::isnan(FMath::Max(1.0f, NaN)));
	EXPECT_FLOAT_EQ(FMath::Min(NaN, 1.0f), 1.0f);
	EXPECT_TRUE(std::isnan(FMath::Min(1.0f, NaN)));
	// Both NaN < 0 and NaN < 1 are false, so a NaN value falls through to the upper bound. In the
	// next two checks a NaN lower bound is ignored, while a NaN upper bound is returned once X < H
	// fails.
	EXPECT_FLOAT_EQ(FMath::Clamp(NaN, 0.0f, 1.0f), 1.0f);
	EXPECT_FLOAT_EQ(FMath::Clamp(0.5f, NaN, 1.0f), 0.5f);
	EXPECT_TRUE(std::isnan(FMath::Clamp(2.0f, 0.0f, NaN)));
	EXPECT_FLOAT_EQ(FMath::Max3(NaN, 2.0f, 1.0f), 2.0f);
	EXPECT_FLOAT_EQ(FMath::Min3(3.0f, 2.0f, 1.0f), 1.0f);

	struct FClampCase
	{
		int32 X, Low, High, Expected;
	};
	const FClampCase Cases[] = { { -5, 0, 10, 0 }, { 15, 0, 10, 10 }, { 5, 0, 10, 5 }, { 0, 0, 10, 0 }, { 10, 0, 10, 10 } };
	for (const FClampCase& Case : Cases)
	{
		EXPECT_EQ(FMath::Clamp(Case.X, Case.Low, Case.High), Case.Expected);
	}
}

// Sign has three outcomes, with zero giving zero, so multiplying by it can cancel a value. The
// integer argument is checked separately from the float ones.
TEST(MathScalar, SignAbsAndSquare)
{
	EXPECT_EQ(FMath::Sign(-3.5f), -1.0f);
	EXPECT_EQ(FMath::Sign(0.0f), 0.0f);
	EXPECT_EQ(FMath::Sign(7), 1);
	EXPECT_EQ(FMath::Abs(-7), 7);
	EXPECT_FLOAT_EQ(FMath::Square(-3.0f), 9.0f);
	EXPECT_FLOAT_EQ(FMath::InvSqrt(4.0f), 0.5f);
}

// -370 is -1 * 360 - 10, so the remainder is -10 and not 350. A zero divisor gives 0 here, where
// std::fmod would return NaN.
TEST(MathScalar, FmodKeepsTheSignOfTheDividendAndSurvivesZeroDivisor)
{
	EXPECT_FLOAT_EQ(FMath::Fmod(370.f, 360.f), 10.f);
	EXPECT_FLOAT_EQ(FMath::Fmod(-370.f, 360.f), -10.f);
	EXPECT_FLOAT_EQ(FMath::Fmod(5.f, 0.f), 0.f);
}

// Rounding can push a cosine slightly past 1, and std::acos returns NaN outside [-1, 1]. Clamping
// first makes 1.0000001 act as 1, giving 0, and -1.5 act as -1, giving PI.
TEST(MathScalar, TrigonometryClampsItsDomain)
{
	EXPECT_FLOAT_EQ(FMath::Acos(1.0000001f), 0.0f);
	EXPECT_FLOAT_EQ(FMath::Acos(-1.5f), PI);
	EXPECT_FLOAT_EQ(FMath::Asin(2.0f), HALF_PI);
	float S, C;
	// The sine goes to the first pointer and the cosine to the second. PI / 6 gives different
	// values for the two, so swapped outputs would fail.
	FMath::SinCos(&S, &C, PI / 6.f);
	EXPECT_NEAR(S, 0.5f, 1e-6f);
	EXPECT_NEAR(C, std::sqrt(3.f) / 2.f, 1e-6f);
	EXPECT_FLOAT_EQ(FMath::RadiansToDegrees(PI), 180.f);
	EXPECT_FLOAT_EQ(FMath::DegreesToRadians(90.f), HALF_PI);
	// Y comes first: (1, 0) means Y = 1, X = 0, which points along the Y axis.
	EXPECT_FLOAT_EQ(FMath::Atan2(1.f, 0.f), HALF_PI);
}

// Unwinding removes whole turns until the angle lies in [-180, 180]. Both ends stay as they are,
// so 180 and -180 remain distinct although they face the same way.
TEST(MathScalar, AnglesUnwindAndDeltasTakeTheShortWay)
{
	struct FCase
	{
		float Angle;
		float Unwound;
	};
	const FCase Cases[] = { { 190.f, -170.f }, { -190.f, 170.f }, { 720.f, 0.f }, { 180.f, 180.f }, { -180.f, -180.f }, { 3600.5f, 0.5f } };
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(FMath::UnwindDegrees(Case.Angle), Case.Unwound, 1e-3f) << Case.Angle;
	}
	// Infinity minus 360 is still infinity, so a plain subtraction loop would never end here. The
	// result has to be NaN.
	EXPECT_TRUE(std::isnan(FMath::UnwindDegrees(Inf)));
	// 10 - 350 = -340, which unwinds to 20, the short way across zero. The reverse order gives
	// 340, which unwinds to -20.
	EXPECT_FLOAT_EQ(FMath::FindDeltaAngleDegrees(350.f, 10.f), 20.f);
	EXPECT_FLOAT_EQ(FMath::FindDeltaAngleDegrees(10.f, 350.f), -20.f);
}

TEST(MathScalar, IntegerHelpers)
{
	// Zero passes as a power of two, so a caller that needs a nonzero size must test for that
	// itself.
	EXPECT_TRUE(FMath::IsPowerOfTwo(0u));
	EXPECT_TRUE(FMath::IsPowerOfTwo(64));
	EXPECT_FALSE(FMath::IsPowerOfTwo(96));
	EXPECT_EQ(FMath::DivideAndRoundUp(10, 3), 4);
	EXPECT_EQ(FMath::DivideAndRoundUp(9, 3), 3);
	// The ceiling and floor logarithms differ between powers: 5 lies between 4 and 8, so its
	// ceiling is 3, and 9 lies between 8 and 16, so its floor is 3. An exact power such as 8 must
	// not be bumped to 4.
	EXPECT_EQ(FMath::CeilLogTwo(1u), 0u);
	EXPECT_EQ(FMath::CeilLogTwo(5u), 3u);
	EXPECT_EQ(FMath::CeilLogTwo(8u), 3u);
	EXPECT_EQ(FMath::FloorLog2(9u), 3u);
	EXPECT_EQ(FMath::RoundUpToPowerOfTwo(33u), 64u);
}

TEST(MathScalar, GridSnapRoundsToTheNearestCell)
{
	// The value is divided by the cell size, rounded and scaled back. 124 / 50 = 2.48 gives 2
	// cells, 125 / 50 = 2.5 rounds up to 3, and -126 / 50 = -2.52 gives -3.
	EXPECT_FLOAT_EQ(FMath::GridSnap(124.f, 50.f), 100.f);
	EXPECT_FLOAT_EQ(FMath::GridSnap(125.f, 50.f), 150.f);
	EXPECT_FLOAT_EQ(FMath::GridSnap(-124.f, 50.f), -100.f);
	EXPECT_FLOAT_EQ(FMath::GridSnap(-126.f, 50.f), -150.f);
	// A zero cell size leaves the value alone, which avoids dividing by zero.
	EXPECT_FLOAT_EQ(FMath::GridSnap(3.3f, 0.f), 3.3f);
	EXPECT_EQ(FVector(124.f, 126.f, -26.f).GridSnap(50.f), FVector(100.f, 150.f, -50.f));
}

TEST(MathInterpolation, InterpToMovesAFractionAndSnapsWhenClose)
{
	// The step is the remaining distance times DeltaTime * Speed, with that factor capped at 1.
	// Here 10 * 0.5 = 5; in the next check 1 * 5 is capped, so the target is reached without
	// overshoot.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.f, 10.f, 0.1f, 5.f), 5.f);
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.f, 10.f, 1.f, 5.f), 10.f);
	// A speed of zero means jump straight to the target, not stand still.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.f, 10.f, 0.1f, 0.f), 10.f);
	// The constant form moves a fixed distance per second, whatever remains: 0.5 * 4 = 2.
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.f, 10.f, 0.5f, 4.f), 2.f);
	EXPECT_TRUE(FMath::VInterpTo(FVector(0.f), FVector(10.f, 0.f, 0.f), 0.1f, 5.f).Equals(FVector(5.f, 0.f, 0.f)));
	EXPECT_TRUE(FMath::VInterpConstantTo(FVector(0.f), FVector(10.f, 0.f, 0.f), 0.5f, 4.f).Equals(FVector(2.f, 0.f, 0.f)));
	EXPECT_FLOAT_EQ(FMath::Lerp(2.f, 4.f, 0.25f), 2.5f);
}

TEST(MathInterpolation, MappedRangeClampsOrExtrapolates)
{
	const FVector2D In(0.f, 10.f);
	const FVector2D Out(100.f, 200.f);
	// 5 is halfway through the input range, so it maps to 150. 20 is a fraction of 2, which the
	// clamped form limits to 1, giving 200, while the unclamped form extrapolates to 300.
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, 5.f), 150.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, 20.f), 200.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(In, Out, -5.f), 100.f);
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueUnclamped(In, Out, 20.f), 300.f);
	// A degenerate input range selects an end by which side of it the value lies.
	EXPECT_FLOAT_EQ(FMath::GetMappedRangeValueClamped(FVector2D(5.f, 5.f), Out, 6.f), 200.f);
}

TEST(MathRandom, RangesStayInBounds)
{
	// A fixed seed makes a failing draw repeatable. Both ends of each range are accepted, so code
	// using these values must allow for the upper bound itself.
	FMath::SRand(1234);
	for (int32 Iteration = 0; Iteration < 2000; ++Iteration)
	{
		const int32 I = FMath::RandRange(-3, 3);
		EXPECT_GE(I, -3);
		EXPECT_LE(I, 3);
		const float F = FMath::FRand();
		EXPECT_GE(F, 0.f);
		EXPECT_LE(F, 1.f);
		const float R = FMath::FRandRange(10.f, 20.f);
		EXPECT_GE(R, 10.f);
		EXPECT_LE(R, 20.f);
	}
	// Seeding again with the same value restarts the sequence, so no other draw may come between
	// SRand and Rand in either half of this check.
	FMath::SRand(99);
	const int32 First = FMath::Rand();
	FMath::SRand(99);
	EXPECT_EQ(FMath::Rand(), First);
}

TEST(MathVector, ProductsAndLengths)
{
	const FVector X(1.f, 0.f, 0.f);
	const FVector Y(0.f, 1.f, 0.f);
	// The operator ^ is the cross product and | the dot product. Swapping the cross operands flips
	// the sign, as the next check shows.
	EXPECT_EQ(X ^ Y, FVector(0.f, 0.f, 1.f));
	EXPECT_EQ(FVector::CrossProduct(Y, X), FVector(0.f, 0.f, -1.f));
	// 1 * 4 + 2 * -5 + 3 * 6 = 12.
	EXPECT_FLOAT_EQ(FVector(1.f, 2.f, 3.f) | FVector(4.f, -5.f, 6.f), 12.f);
	EXPECT_FLOAT_EQ(FVector(3.f, 4.f, 12.f).Size(), 13.f);
	// The 2D forms ignore Z: sqrt(9 + 16) = 5, while the full length is sqrt(9 + 16 + 144) = 13.
	EXPECT_FLOAT_EQ(FVector(3.f, 4.f, 12.f).Size2D(), 5.f);
	EXPECT_FLOAT_EQ(FVector(3.f, 4.f, 12.f).SizeSquared2D(), 25.f);
	EXPECT_FLOAT_EQ(FVector::Dist(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 1.f)), 5.f);
	EXPECT_FLOAT_EQ(FVector::Dist2D(FVector(0.f, 0.f, 0.f), FVector(3.f, 4.f, 100.f)), 5.f);
	EXPECT_EQ(2.f * FVector(1.f, 2.f, 3.f), FVector(2.f, 4.f, 6.f));
	EXPECT_EQ(FVector(2.f, 4.f, 6.f) / 2.f, FVector(1.f, 2.f, 3.f));
}

// A vector below the length tolerance has no reliable direction. GetSafeNormal then returns zero,
// whereas Normalize returns false and leaves the vector as it was, so its result has to be checked
// before the vector is used as a unit one.
TEST(MathVector, SafeNormalsOfTinyVectorsAreZero)
{
	EXPECT_EQ(FVector(0.f, 0.f, 1e-5f).GetSafeNormal(), FVector::ZeroVector);
	EXPECT_TRUE(FVector(0.f, 3.f, 4.f).GetSafeNormal().Equals(FVector(0.f, 0.6f, 0.8f)));
	EXPECT_TRUE(FVector(3.f, 4.f, 50.f).GetSafeNormal2D().Equals(FVector(0.6f, 0.8f, 0.f)));
	// The 2D normal drops Z before measuring, so a long vertical vector also counts as having no
	// direction.
	EXPECT_EQ(FVector(0.f, 0.f, 50.f).GetSafeNormal2D(), FVector::ZeroVector);

	FVector V(0.f, 0.f, 1e-5f);
	EXPECT_FALSE(V.Normalize());
	EXPECT_EQ(V, FVector(0.f, 0.f, 1e-5f));
	FVector W(0.f, 0.f, 2.f);
	EXPECT_TRUE(W.Normalize());
	EXPECT_EQ(W, FVector(0.f, 0.f, 1.f));
}

TEST(MathVector, ComponentHelpers)
{
	const FVector V(-3.f, 7.f, 2.f);
	EXPECT_FLOAT_EQ(V.GetMax(), 7.f);
	EXPECT_FLOAT_EQ(V.GetMin(), -3.f);
	EXPECT_EQ(V.GetAbs(), FVector(3.f, 7.f, 2.f));
	EXPECT_EQ(V.ComponentMin(FVector(0.f)), FVector(-3.f, 0.f, 0.f));
	EXPECT_EQ(V.ComponentMax(FVector(0.f)), FVector(0.f, 7.f, 2.f));
	// Each component is limited to [-2.5, 2.5] on its own, which can change the direction of the
	// vector.
	EXPECT_EQ(V.BoundToCube(2.5f), FVector(-2.5f, 2.5f, 2.f));
	EXPECT_TRUE(FVector(1e-5f, -1e-5f, 0.f).IsNearlyZero());
	EXPECT_FALSE(FVector(1e-5f, -1e-5f, 0.f).IsZero());
	// The default tolerance applies per component and lies between the two offsets tried here,
	// 0.00005 and 0.0002.
	EXPECT_TRUE(FVector(1.f, 2.f, 3.f).Equals(FVector(1.00005f, 2.f, 3.f)));
	EXPECT_FALSE(FVector(1.f, 2.f, 3.f).Equals(FVector(1.0002f, 2.f, 3.f)));
}

TEST(MathVector, PlaneProjectionDropsTheNormalComponent)
{
	// The arguments are the point, a point on the plane, and the unit normal. The offset along the
	// normal is 10 - 2 = 8, and removing it leaves Z at 2.
	const FVector Projected = FVector::PointPlaneProject(FVector(3.f, 4.f, 10.f), FVector(0.f, 0.f, 2.f), FVector(0.f, 0.f, 1.f));
	EXPECT_TRUE(Projected.Equals(FVector(3.f, 4.f, 2.f)));
	EXPECT_TRUE(FVector::VectorPlaneProject(FVector(1.f, 1.f, 1.f), FVector(1.f, 0.f, 0.f)).Equals(FVector(0.f, 1.f, 1.f)));
	EXPECT_FLOAT_EQ(FVector::PointPlaneDist(FVector(0.f, 0.f, 5.f), FVector(0.f, 0.f, 2.f), FVector(0.f, 0.f, 1.f)), 3.f);
}

TEST(MathVector, RotateAngleAxisFollowsTheYawConvention)
{
	// A quarter turn about +Z takes +X to +Y, and one about +X takes +Y to +Z. The angle is in
	// degrees.
	EXPECT_TRUE(FVector(1.f, 0.f, 0.f).RotateAngleAxis(90.f, FVector(0.f, 0.f, 1.f)).Equals(FVector(0.f, 1.f, 0.f)));
	EXPECT_TRUE(FVector(0.f, 1.f, 0.f).RotateAngleAxis(90.f, FVector(1.f, 0.f, 0.f)).Equals(FVector(0.f, 0.f, 1.f)));
}

TEST(MathVector, IntVectorArithmeticAndHash)
{
	const FIntVector A(1, 2, 3);
	const FIntVector B(4, -5, 6);
	EXPECT_EQ(A + B, FIntVector(5, -3, 9));
	EXPECT_EQ(A - B, FIntVector(-3, 7, -3));
	EXPECT_EQ(A * 3, FIntVector(3, 6, 9));
	// Integer division truncates towards zero, so -5 / 2 is -2. Code mapping negative positions to
	// grid cells cannot rely on it to floor.
	EXPECT_EQ(B / 2, FIntVector(2, -2, 3));
	EXPECT_EQ(B.GetMax(), 6);
	EXPECT_EQ(B.GetMin(), -5);
	EXPECT_EQ(GetTypeHash(A), GetTypeHash(FIntVector(1, 2, 3)));
	// Permutations of the same components must not collide, or grid cells would pile up.
	EXPECT_NE(GetTypeHash(FIntVector(1, 2, 3)), GetTypeHash(FIntVector(3, 2, 1)));
	EXPECT_NE(GetTypeHash(FIntVector(1, 0, 0)), GetTypeHash(FIntVector(0, 1, 0)));
}

TEST(MathVector, Vector2DBasics)
{
	const FVector2D V(3.f, 4.f);
	EXPECT_FLOAT_EQ(V.Size(), 5.f);
	EXPECT_FLOAT_EQ(V | FVector2D(1.f, 1.f), 7.f);
	// In 2D the cross product is a single signed number: 3 * 0 - 4 * 1 = -4.
	EXPECT_FLOAT_EQ(V ^ FVector2D(1.f, 0.f), -4.f);
	EXPECT_TRUE(V.GetSafeNormal().Equals(FVector2D(0.6f, 0.8f)));
	EXPECT_TRUE(FVector2D(1.f, 0.f).GetRotated(90.f).Equals(FVector2D(0.f, 1.f)));
	EXPECT_FLOAT_EQ(FVector2D::Distance(FVector2D(0.f, 0.f), V), 5.f);
}

TEST(MathBox, AccumulatesFromAnInvalidStart)
{
	// A box built with ForceInit holds no points. The first point added must set both corners;
	// merging it with a zero corner would wrongly stretch the box to the origin.
	FBox Box(ForceInit);
	EXPECT_FALSE(Box.IsValid);
	Box += FVector(1.f, 2.f, 3.f);
	EXPECT_TRUE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector(1.f, 2.f, 3.f));
	EXPECT_EQ(Box.Max, FVector(1.f, 2.f, 3.f));
	Box += FVector(-1.f, 5.f, 0.f);
	EXPECT_EQ(Box.Min, FVector(-1.f, 2.f, 0.f));
	EXPECT_EQ(Box.Max, FVector(1.f, 5.f, 3.f));

	// Joining a valid box to an invalid one yields the valid box, so a union can start from
	// ForceInit without a special first step.
	FBox Empty(ForceInit);
	Empty += Box;
	EXPECT_EQ(Empty, Box);
	Box += FBox(ForceInit);
	EXPECT_EQ(Box.Max, FVector(1.f, 5.f, 3.f));

	const FVector Points[] = { FVector(0.f), FVector(2.f, -2.f, 1.f), FVector(-1.f, 0.f, 4.f) };
	const FBox FromPoints(Points, 3);
	EXPECT_EQ(FromPoints.Min, FVector(-1.f, -2.f, 0.f));
	EXPECT_EQ(FromPoints.Max, FVector(2.f, 0.f, 4.f));
}

TEST(MathBox, InsideIntersectAndGeometry)
{
	const FBox Box(FVector(0.f), FVector(10.f, 20.f, 30.f));
	struct FCase
	{
		FVector Point;
		bool bInside;
		bool bInsideOrOn;
	};
	// IsInside is strict, so a point on a face or corner is outside; IsInsideOrOn accepts it.
	const FCase Cases[] = {
		{ FVector(5.f, 5.f, 5.f), true, true },
		{ FVector(0.f, 5.f, 5.f), false, true },
		{ FVector(10.f, 20.f, 30.f), false, true },
		{ FVector(-0.1f, 5.f, 5.f), false, false },
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Box.IsInside(Case.Point), Case.bInside) << Case.Point.X;
		EXPECT_EQ(Box.IsInsideOrOn(Case.Point), Case.bInsideOrOn) << Case.Point.X;
	}
	// Boxes that only touch, here at X = 10, count as intersecting. A gap of 0.1 is enough to
	// separate them.
	EXPECT_TRUE(Box.Intersect(FBox(FVector(10.f, 0.f, 0.f), FVector(11.f, 1.f, 1.f))));
	EXPECT_FALSE(Box.Intersect(FBox(FVector(10.1f, 0.f, 0.f), FVector(11.f, 1.f, 1.f))));
	EXPECT_EQ(Box.GetCenter(), FVector(5.f, 10.f, 15.f));
	EXPECT_EQ(Box.GetExtent(), FVector(5.f, 10.f, 15.f));
	EXPECT_EQ(Box.GetSize(), FVector(10.f, 20.f, 30.f));
	EXPECT_EQ(Box.ExpandBy(1.f).Min, FVector(-1.f));
	// BuildAABB takes a centre and a half size: 1 - 2 = -1 and 1 + 2 = 3.
	EXPECT_EQ(FBox::BuildAABB(FVector(1.f), FVector(2.f)), FBox(FVector(-1.f), FVector(3.f)));
	EXPECT_EQ(Box.Overlap(FBox(FVector(5.f), FVector(50.f))), FBox(FVector(5.f), FVector(10.f, 20.f, 30.f)));
	// Disjoint boxes give an invalid result, so IsValid must be checked before the corners are
	// used.
	EXPECT_FALSE(Box.Overlap(FBox(FVector(50.f), FVector(60.f))).IsValid);
}

TEST(MathBox, TransformByBoundsTheRotatedCorners)
{
	const FBox Box(FVector(0.f), FVector(10.f, 20.f, 5.f));
	// Scale applies first, then rotation, then translation. The box grows to (20, 40, 10); a yaw
	// of 90 maps (X, Y) to (-Y, X), so X spans -40 to 0 and Y spans 0 to 20; adding 100 moves X to
	// 60 to 100.
	const FTransform Turn(FRotator(0.f, 90.f, 0.f), FVector(100.f, 0.f, 0.f), FVector(2.f));
	const FBox Moved = Box.TransformBy(Turn);
	EXPECT_TRUE(Moved.Min.Equals(FVector(60.f, 0.f, 0.f), 1e-3f));
	EXPECT_TRUE(Moved.Max.Equals(FVector(100.f, 20.f, 10.f), 1e-3f));
	// An empty box has to stay empty, since moving its corners would turn it into a real volume.
	EXPECT_FALSE(FBox(ForceInit).TransformBy(Turn).IsValid);
}

TEST(MathSegment, DistanceMeasuresToTheNearestPointOfTheSegment)
{
	struct FCase
	{
		FVector Point;
		FVector Start;
		FVector End;
		FVector Closest;
	};
	const FCase Cases[] = {
		// Beside the middle, before the start, past the end.
		{ FVector(5.f, 3.f, 0.f), FVector(0.f), FVector(10.f, 0.f, 0.f), FVector(5.f, 0.f, 0.f) },
		{ FVector(-4.f, 3.f, 0.f), FVector(0.f), FVector(10.f, 0.f, 0.f), FVector(0.f) },
		{ FVector(14.f, 0.f, 3.f), FVector(0.f), FVector(10.f, 0.f, 0.f), FVector(10.f, 0.f, 0.f) },
		// A zero-length segment measures to its start.
		{ FVector(3.f, 4.f, 0.f), FVector(0.f), FVector(0.f), FVector(0.f) },
	};
	for (const FCase& Case : Cases)
	{
		const FVector Closest = FMath::ClosestPointOnSegment(Case.Point, Case.Start, Case.End);
		EXPECT_TRUE(Closest.Equals(Case.Closest, 1e-5f)) << Case.Point.X << " " << Case.Point.Y;
		// The expected distance comes from the table's hand-written closest point, so an error in
		// ClosestPointOnSegment cannot hide a matching one in the distance functions.
		const float Expected = FVector::Dist(Case.Point, Case.Closest);
		EXPECT_NEAR(FMath::PointDistToSegment(Case.Point, Case.Start, Case.End), Expected, 1e-5f);
		// The tolerance is ten times wider because squaring magnifies errors: at distance 5, an
		// error of 1e-5 becomes about 1e-4.
		EXPECT_NEAR(FMath::PointDistToSegmentSquared(Case.Point, Case.Start, Case.End), Expected * Expected, 1e-4f);
	}
	EXPECT_FLOAT_EQ(FMath::PointDistToSegment(FVector(3.f, 4.f, 0.f), FVector(0.f), FVector(0.f)), 5.f);
}

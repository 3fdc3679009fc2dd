// The vector types' constants and the parts that need other math types.
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/IntVector.h"
#include "Math/IntPoint.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Misc/Crc.h"

// Defines the shared vector constants, converts between float and integer vectors and from
// directions to orientations, and provides interpolation and segment distance helpers. Axes follow
// one convention: X is forward, Y right and Z up, and the orientation functions measure yaw from X
// towards Y and pitch from that plane towards Z. The interpolation functions keep no state; the
// caller passes the previous result back in as Current on each step.
const FVector FVector::ZeroVector(0.0f, 0.0f, 0.0f);
const FVector FVector::OneVector(1.0f, 1.0f, 1.0f);
const FVector FVector::UpVector(0.0f, 0.0f, 1.0f);
const FVector FVector::DownVector(0.0f, 0.0f, -1.0f);
const FVector FVector::ForwardVector(1.0f, 0.0f, 0.0f);
const FVector FVector::BackwardVector(-1.0f, 0.0f, 0.0f);
const FVector FVector::RightVector(0.0f, 1.0f, 0.0f);
const FVector FVector::LeftVector(0.0f, -1.0f, 0.0f);
const FVector FVector::XAxisVector(1.0f, 0.0f, 0.0f);
const FVector FVector::YAxisVector(0.0f, 1.0f, 0.0f);
const FVector FVector::ZAxisVector(0.0f, 0.0f, 1.0f);

const FVector2D FVector2D::ZeroVector(0.0f, 0.0f);
const FVector2D FVector2D::UnitVector(1.0f, 1.0f);
const FVector2D FVector2D::Unit45Deg(0.70710678118654752440f, 0.70710678118654752440f);

const FIntVector FIntVector::ZeroValue(0, 0, 0);
const FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);
const FIntPoint FIntPoint::ZeroValue(0, 0);
const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

FVector::FVector(const FVector2D& V, float InZ)
	: X(V.X), Y(V.Y), Z(InZ)
{
}

// A float holds integers exactly only up to 16777216 in size; 16777217 would be rounded.
FVector::FVector(const FIntVector& InVector)
	: X(static_cast<float>(InVector.X)), Y(static_cast<float>(InVector.Y)), Z(static_cast<float>(InVector.Z))
{
}

FVector2D::FVector2D(const FIntPoint& InPos)
	: X(static_cast<float>(InPos.X)), Y(static_cast<float>(InPos.Y))
{
}

FVector2D::FVector2D(const FVector& V)
	: X(V.X), Y(V.Y)
{
}

// Truncation goes towards zero, not down: -1.7 becomes -1. Cells on both sides of zero therefore
// merge into 0.
FIntVector::FIntVector(const FVector& InVector)
	: X(FMath::TruncToInt(InVector.X)), Y(FMath::TruncToInt(InVector.Y)), Z(FMath::TruncToInt(InVector.Z))
{
}

// Axis must have unit length, otherwise the result is also scaled. Turning (1, 0, 0) by 90 degrees
// about Z has S = 1 and C = 0, so only ZS remains and the result is (0, 1, 0).
FVector FVector::RotateAngleAxis(float AngleDeg, const FVector& Axis) const
{
	float S, C;
	FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));

	const float XX = Axis.X * Axis.X;
	const float YY = Axis.Y * Axis.Y;
	const float ZZ = Axis.Z * Axis.Z;
	const float XY = Axis.X * Axis.Y;
	const float YZ = Axis.Y * Axis.Z;
	const float ZX = Axis.Z * Axis.X;
	const float XS = Axis.X * S;
	const float YS = Axis.Y * S;
	const float ZS = Axis.Z * S;
	const float OMC = 1.f - C;

	return FVector(
		(OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
		(OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
		(OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z);
}

// A direction says nothing about roll, so it is set to 0. Pitch stays within -90 to 90 because the
// horizontal length is never negative; straight up gives pitch 90 and yaw 0.
FRotator FVector::ToOrientationRotator() const
{
	FRotator R;
	R.Yaw = FMath::RadiansToDegrees(FMath::Atan2(Y, X));
	R.Pitch = FMath::RadiansToDegrees(FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y)));
	R.Roll = 0.f;
	return R;
}

FRotator FVector::Rotation() const
{
	return ToOrientationRotator();
}

FQuat FVector::ToOrientationQuat() const
{
	// The quaternion of the rotator (pitch, yaw, 0), built directly from the half angles.
	const float YawRad = FMath::Atan2(Y, X);
	const float PitchRad = FMath::Atan2(Z, FMath::Sqrt(X * X + Y * Y));

	float SP, SY;
	float CP, CY;
	FMath::SinCos(&SP, &CP, PitchRad * 0.5f);
	FMath::SinCos(&SY, &CY, YawRad * 0.5f);

	FQuat RotationQuat;
	// These are the terms of FRotator::Quaternion with roll at 0, where SR is 0 and CR is 1. The
	// two must keep the same signs.
	RotationQuat.X = SP * SY;
	RotationQuat.Y = -SP * CY;
	RotationQuat.Z = CP * SY;
	RotationQuat.W = CP * CY;
	return RotationQuat;
}

uint32 GetTypeHash(const FVector& Vector)
{
	return FCrc::MemCrc_DEPRECATED(&Vector, sizeof(Vector));
}

uint32 GetTypeHash(const FVector2D& Vector)
{
	return FCrc::MemCrc_DEPRECATED(&Vector, sizeof(Vector));
}

float FMath::GetRangePct(const FVector2D& Range, float Value)
{
	return GetRangePct(Range.X, Range.Y, Value);
}

float FMath::GetRangeValue(const FVector2D& Range, float Pct)
{
	return Lerp<float>(Range.X, Range.Y, Pct);
}

// The fraction is clamped, not the output, so a descending OutputRange works too. Mapping 15 from
// (0, 10) to (100, 200) gives 200 here and 250 unclamped.
float FMath::GetMappedRangeValueClamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
	const float ClampedPct = Clamp<float>(GetRangePct(InputRange, Value), 0.f, 1.f);
	return GetRangeValue(OutputRange, ClampedPct);
}

float FMath::GetMappedRangeValueUnclamped(const FVector2D& InputRange, const FVector2D& OutputRange, float Value)
{
	return GetRangeValue(OutputRange, GetRangePct(InputRange, Value));
}

// Covers a share of the remaining distance, so movement slows near the target: a speed of 5 over
// 0.1 seconds covers half of it. The clamp prevents overshoot on long frames, and a speed of 0 or
// less jumps to Target.
FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const FVector Dist = Target - Current;
	if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
	{
		return Target;
	}
	const FVector DeltaMove = Dist * Clamp<float>(DeltaTime * InterpSpeed, 0.f, 1.f);
	return Current + DeltaMove;
}

// Moves at a fixed speed and lands exactly on Target when the remaining distance fits in one step.
// Unlike VInterpTo, a speed of 0 holds Current in place.
FVector FMath::VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
	const FVector Delta = Target - Current;
	const float DeltaM = Delta.Size();
	const float MaxStep = InterpSpeed * DeltaTime;
	if (DeltaM > MaxStep)
	{
		if (MaxStep > 0.f)
		{
			// DeltaM is greater than MaxStep, which is above 0, so this cannot divide by zero.
			const FVector DeltaN = Delta / DeltaM;
			return Current + DeltaN * MaxStep;
		}
		return Current;
	}
	return Target;
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
	// Tested before the speed, so a step of zero time never jumps to Target.
	if (DeltaTime == 0.f || Current == Target)
	{
		return Current;
	}
	if (InterpSpeed <= 0.f)
	{
		return Target;
	}
	const float DeltaInterpSpeed = InterpSpeed * DeltaTime;
	// Normalising picks the short way round on each axis. From yaw 350 to 10 the raw difference is
	// -340, which becomes 20, so half a step reaches 360 and is returned as 0.
	const FRotator Delta = (Target - Current).GetNormalized();
	if (Delta.IsNearlyZero())
	{
		return Target;
	}
	const FRotator DeltaMove = Delta * Clamp<float>(DeltaInterpSpeed, 0.f, 1.f);
	return (Current + DeltaMove).GetNormalized();
}

FVector FMath::ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	const FVector Segment = EndPoint - StartPoint;
	const float LengthSquared = Segment | Segment;
	// A segment of zero length is a single point, and returning here avoids the division by zero
	// below.
	if (LengthSquared <= 0.f)
	{
		return StartPoint;
	}
	// This is the projection scaled by the segment length, hence the comparison with the squared
	// length. For (3, 4, 0) against a segment from the origin to (10, 0, 0) it is 30 of 100,
	// giving (3, 0, 0).
	const float Along = (Point - StartPoint) | Segment;
	if (Along <= 0.f)
	{
		return StartPoint;
	}
	if (Along >= LengthSquared)
	{
		return EndPoint;
	}
	return StartPoint + Segment * (Along / LengthSquared);
}

float FMath::PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	return Sqrt(PointDistToSegmentSquared(Point, StartPoint, EndPoint));
}

// Skips the square root, which is enough for comparing distances; compare against a squared limit.
float FMath::PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint)
{
	return FVector::DistSquared(Point, ClosestPointOnSegment(Point, StartPoint, EndPoint));
}

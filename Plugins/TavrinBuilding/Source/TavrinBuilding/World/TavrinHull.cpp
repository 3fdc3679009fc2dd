#include "World/TavrinHull.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"

namespace
{
	// Projections that overlap by no more than this count as apart, so that faces placed exactly
	// against each other (up to float noise) do not block.
	constexpr float TouchAllowance = 0.01f;

	// Cross products of (nearly) parallel edges vanish; such axes carry no information.
	constexpr float MinAxisSizeSquared = 1e-6f;

	// A negative margin may take at most this share of a half extent away.
	constexpr float MaxShrinkShare = 0.45f;

	// Room for the rounding of corners made in world space, far beyond what float arithmetic on
	// world coordinates can lose, so that a reach test never drops a piece the hull test keeps.
	constexpr float ReachRounding = 1.0f;

	// Rounded up, so that the growth it gives is never short.
	constexpr float SquareRootOfThree = 1.7320509f;

	void ProjectCorners(const FTavrinHull& Hull, const FVector& Axis, float& OutMin, float& OutMax)
	{
		OutMin = TNumericLimits<float>::Max();
		OutMax = -TNumericLimits<float>::Max();
		for (const FVector& Corner : Hull.Corners)
		{
			const float Projection = FVector::DotProduct(Corner, Axis);
			OutMin = FMath::Min(OutMin, Projection);
			OutMax = FMath::Max(OutMax, Projection);
		}
	}

	bool BoundsTouch(const FBox& A, const FBox& B)
	{
		return A.Min.X <= B.Max.X && A.Max.X >= B.Min.X
			&& A.Min.Y <= B.Max.Y && A.Max.Y >= B.Min.Y
			&& A.Min.Z <= B.Max.Z && A.Max.Z >= B.Min.Z;
	}

	template <typename AxisArray>
	bool AnySeparates(const FTavrinHull& A, const FTavrinHull& B, const AxisArray& Axes)
	{
		for (const FVector& Axis : Axes)
		{
			if (FTavrinHull::SeparatedOnAxis(A, B, Axis))
			{
				return true;
			}
		}
		return false;
	}

	bool Intersect(const FTavrinHull& A, const FTavrinHull& B)
	{
		if (!BoundsTouch(A.Bounds, B.Bounds))
		{
			return false;
		}
		if (AnySeparates(A, B, A.Normals) || AnySeparates(A, B, B.Normals))
		{
			return false;
		}
		for (const FVector& EdgeA : A.Edges)
		{
			for (const FVector& EdgeB : B.Edges)
			{
				if (FTavrinHull::SeparatedOnAxis(A, B, FVector::CrossProduct(EdgeA, EdgeB)))
				{
					return false;
				}
			}
		}
		return true;
	}
}

float FTavrinHull::ApplyMargin(float HalfExtent, float Margin)
{
	if (Margin >= 0.0f)
	{
		return HalfExtent + Margin;
	}
	return HalfExtent - FMath::Min(MaxShrinkShare * HalfExtent, -Margin);
}

FTavrinHull FTavrinHull::FromBox(const FTavrinBox& Box, const FTransform& Transform, float Margin)
{
	const float Ex = ApplyMargin(Box.Extent.X, Margin);
	const float Ey = ApplyMargin(Box.Extent.Y, Margin);
	const float Ez = ApplyMargin(Box.Extent.Z, Margin);

	const FTransform BoxWorld = FTransform(Box.Rotation.Quaternion(), Box.Center, FVector::OneVector) * Transform;
	const FQuat WorldRotation = BoxWorld.GetRotation();

	FTavrinHull Hull;
	Hull.Center = BoxWorld.GetTranslation();

	// The triangle's apex points along +X, its base spans Y at -X.
	const bool bTriangle = Box.Sides == 3;
	const FVector Rectangle[] = { FVector(Ex, Ey, 0.0f), FVector(-Ex, Ey, 0.0f), FVector(-Ex, -Ey, 0.0f), FVector(Ex, -Ey, 0.0f) };
	const FVector Triangle[] = { FVector(Ex, 0.0f, 0.0f), FVector(-Ex, Ey, 0.0f), FVector(-Ex, -Ey, 0.0f) };
	const FVector* Polygon = bTriangle ? Triangle : Rectangle;
	const int32 VertexCount = bTriangle ? 3 : 4;

	for (const float Z : { -Ez, Ez })
	{
		for (int32 Index = 0; Index < VertexCount; ++Index)
		{
			const FVector Corner = BoxWorld.TransformPosition(FVector(Polygon[Index].X, Polygon[Index].Y, Z));
			Hull.Corners.Add(Corner);
			Hull.Bounds += Corner;
		}
	}

	const FVector Up = WorldRotation.RotateVector(FVector(0.0f, 0.0f, 1.0f));
	Hull.Normals.Add(Up);
	Hull.Edges.Add(Up);

	// A rectangle's other two sides are parallel to its first two and add no new axis.
	const int32 EdgesUsed = bTriangle ? 3 : 2;
	for (int32 Index = 0; Index < EdgesUsed; ++Index)
	{
		const FVector LocalEdge = Polygon[(Index + 1) % VertexCount] - Polygon[Index];
		const FVector Edge = WorldRotation.RotateVector(LocalEdge);
		Hull.Edges.Add(Edge);
		Hull.Normals.Add(FVector::CrossProduct(Edge, Up));
	}
	return Hull;
}

void FTavrinHull::MakeForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin, TArray<FTavrinHull>& OutHulls)
{
	OutHulls.Reset();
	if (Definition == nullptr)
	{
		return;
	}
	TArray<FTavrinBox> Boxes;
	Definition->GetBoxes(Boxes);
	OutHulls.Reserve(Boxes.Num());
	for (const FTavrinBox& Box : Boxes)
	{
		OutHulls.Add(FromBox(Box, Transform, Margin));
	}
}

float FTavrinHull::GetPieceReach(const UTavrinPieceDefinition& Definition, float Margin, float Scale)
{
	// Each half extent grows by the margin, so a corner's distance from its box centre grows by
	// at most the margin times the square root of 3; a shrinking margin moves corners inwards.
	const float Growth = FMath::Max(Margin, 0.0f) * SquareRootOfThree;
	return FMath::Abs(Scale) * (Definition.GetBoundingRadius() + Growth);
}

bool FTavrinHull::MayReach(const FBox& Bounds, const FVector& Origin, float Reach)
{
	if (!Bounds.IsValid)
	{
		return true;
	}
	// Written so that a NaN distance or reach keeps the piece.
	return !(Bounds.ComputeSquaredDistanceToPoint(Origin) > FMath::Square(Reach + ReachRounding));
}

FBox FTavrinHull::GetBounds(const TArray<FTavrinHull>& Hulls)
{
	FBox Result(ForceInit);
	for (const FTavrinHull& Hull : Hulls)
	{
		if (Hull.Bounds.IsValid)
		{
			Result += Hull.Bounds;
		}
	}
	return Result;
}

bool FTavrinHull::AnyIntersect(const TArray<FTavrinHull>& A, const TArray<FTavrinHull>& B)
{
	for (const FTavrinHull& HullA : A)
	{
		for (const FTavrinHull& HullB : B)
		{
			if (Intersect(HullA, HullB))
			{
				return true;
			}
		}
	}
	return false;
}

bool FTavrinHull::SeparatedOnAxis(const FTavrinHull& HullA, const FTavrinHull& HullB, const FVector& Axis)
{
	if (Axis.SizeSquared() < MinAxisSizeSquared)
	{
		return false;
	}
	const FVector Direction = Axis.GetSafeNormal(0.0f);
	float MinA;
	float MaxA;
	float MinB;
	float MaxB;
	ProjectCorners(HullA, Direction, MinA, MaxA);
	ProjectCorners(HullB, Direction, MinB, MaxB);
	const bool bOverlap = MaxA > MinB + TouchAllowance && MaxB > MinA + TouchAllowance;
	return !bOverlap;
}

// Bounding boxes: accumulation, overlap and transformation.
#include "Math/Box.h"
#include "Math/Transform.h"
#include "Math/Matrix.h"

// Grows axis-aligned boxes from points and other boxes, and derives overlaps, distances and
// transformed bounds from them. IsValid records whether a box holds anything yet: the first point
// or valid box added replaces Min and Max, and later ones widen them. Transforms feed eight
// transformed corners through the same accumulation, so the result is again axis-aligned and may
// be larger than the rotated shape.
FBox::FBox(const FVector* Points, int32 Count)
	: FBox(ForceInit)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		*this += Points[Index];
	}
}

FBox& FBox::operator+=(const FVector& Other)
{
	if (IsValid)
	{
		Min = Min.ComponentMin(Other);
		Max = Max.ComponentMax(Other);
	}
	else
	{
		Min = Max = Other;
		IsValid = 1;
	}
	return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
	// An invalid Other is skipped, so merging an empty box cannot drag its Min and Max into this
	// one.
	if (IsValid && Other.IsValid)
	{
		Min = Min.ComponentMin(Other.Min);
		Max = Max.ComponentMax(Other.Max);
	}
	else if (Other.IsValid)
	{
		*this = Other;
	}
	return *this;
}

FBox FBox::Overlap(const FBox& Other) const
{
	if (!Intersect(Other))
	{
		return FBox(ForceInit);
	}
	return FBox(Min.ComponentMax(Other.Min), Max.ComponentMin(Other.Max));
}

FVector FBox::GetClosestPointTo(const FVector& Point) const
{
	return Point.BoundToBox(Min, Max);
}

float FBox::ComputeSquaredDistanceToPoint(const FVector& Point) const
{
	return FVector::DistSquared(Point, GetClosestPointTo(Point));
}

namespace
{
	template <typename TransformFunc>
	FBox TransformCorners(const FBox& Box, TransformFunc&& Transform)
	{
		if (!Box.IsValid)
		{
			return FBox(ForceInit);
		}
		FBox Result(ForceInit);
		// Bits 0, 1 and 2 of Corner pick Max over Min for X, Y and Z, so corner 5 is (Max.X,
		// Min.Y, Max.Z).
		for (int32 Corner = 0; Corner < 8; ++Corner)
		{
			const FVector Point(
				(Corner & 1) ? Box.Max.X : Box.Min.X,
				(Corner & 2) ? Box.Max.Y : Box.Min.Y,
				(Corner & 4) ? Box.Max.Z : Box.Min.Z);
			Result += Transform(Point);
		}
		return Result;
	}
}

FBox FBox::TransformBy(const FTransform& M) const
{
	return TransformCorners(*this, [&M](const FVector& P) { return M.TransformPosition(P); });
}

FBox FBox::TransformBy(const FMatrix& M) const
{
	return TransformCorners(*this, [&M](const FVector& P) { return M.TransformPosition(P); });
}

FBox FBox::InverseTransformBy(const FTransform& M) const
{
	return TransformCorners(*this, [&M](const FVector& P) { return M.InverseTransformPosition(P); });
}

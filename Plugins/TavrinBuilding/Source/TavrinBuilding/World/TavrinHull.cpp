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

	bool ProjectionsOverlap(float MinA, float MaxA, float MinB, float MaxB)
	{
		return MaxA > MinB + TouchAllowance && MaxB > MinA + TouchAllowance;
	}

	// The axis SeparatedOnAxis makes of Axis: false when the axis is too short to separate anything.
	bool MakeDirection(const FVector& Axis, FVector& OutDirection)
	{
		if (Axis.SizeSquared() < MinAxisSizeSquared)
		{
			return false;
		}
		OutDirection = Axis.GetSafeNormal(0.0f);
		return true;
	}

	// A direction a pair was tested on and the spans found along it.
	struct FTestedAxis
	{
		FVector Direction;
		float MinA;
		float MaxA;
		float MinB;
		float MaxB;
	};

	// Normals of two boxes: 5 each at most; edge pairs: 4 x 4.
	using FTestedAxes = TArray<FTestedAxis, TInlineAllocator<32>>;

	bool HasSpans(const FTavrinHull& Hull)
	{
		return Hull.NormalSpans.Num() == Hull.Normals.Num();
	}

	// Hull's corners projected on Direction. A span the hull keeps along the same direction is
	// that projection; one along the opposite direction is it negated and swapped, exactly.
	void SpanAlong(const FTavrinHull& Hull, const FVector& Direction, float& OutMin, float& OutMax)
	{
		if (HasSpans(Hull))
		{
			for (const FTavrinHull::FAxisSpan& Span : Hull.NormalSpans)
			{
				if (!Span.bUsable)
				{
					continue;
				}
				if (Span.Direction == Direction)
				{
					OutMin = Span.Min;
					OutMax = Span.Max;
					return;
				}
				if (Span.Min <= Span.Max && Span.Direction == -Direction)
				{
					OutMin = -Span.Max;
					OutMax = -Span.Min;
					return;
				}
			}
		}
		ProjectCorners(Hull, Direction, OutMin, OutMax);
	}

	// True when Direction separates the pair. Boxes turned alike share many of their candidate
	// directions (or their opposites): a direction already tested on the pair answers from the
	// spans found then, negated and swapped for the opposite one, which is exactly what projecting
	// again would give.
	bool SeparatesAlong(const FTavrinHull& A, const FTavrinHull& B, const FVector& Direction, FTestedAxes& Tested)
	{
		for (const FTestedAxis& Known : Tested)
		{
			if (Known.Direction == Direction)
			{
				return false;
			}
			const bool bOrdered = Known.MinA <= Known.MaxA && Known.MinB <= Known.MaxB;
			if (bOrdered && Known.Direction == -Direction)
			{
				return !ProjectionsOverlap(-Known.MaxA, -Known.MinA, -Known.MaxB, -Known.MinB);
			}
		}
		FTestedAxis Axis;
		Axis.Direction = Direction;
		SpanAlong(A, Direction, Axis.MinA, Axis.MaxA);
		SpanAlong(B, Direction, Axis.MinB, Axis.MaxB);
		if (!ProjectionsOverlap(Axis.MinA, Axis.MaxA, Axis.MinB, Axis.MaxB))
		{
			return true;
		}
		Tested.Add(Axis);
		return false;
	}

	// The face normals of Own, as SeparatedOnAxis would test them on the pair.
	bool AnyNormalSeparates(const FTavrinHull& Own, const FTavrinHull& A, const FTavrinHull& B, FTestedAxes& Tested)
	{
		const bool bKept = HasSpans(Own);
		for (int32 Index = 0; Index < Own.Normals.Num(); ++Index)
		{
			FVector Direction;
			if (bKept)
			{
				if (!Own.NormalSpans[Index].bUsable)
				{
					continue;
				}
				Direction = Own.NormalSpans[Index].Direction;
			}
			else if (!MakeDirection(Own.Normals[Index], Direction))
			{
				continue;
			}
			if (SeparatesAlong(A, B, Direction, Tested))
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
		FTestedAxes Tested;
		if (AnyNormalSeparates(A, A, B, Tested) || AnyNormalSeparates(B, A, B, Tested))
		{
			return false;
		}
		for (const FVector& EdgeA : A.Edges)
		{
			for (const FVector& EdgeB : B.Edges)
			{
				FVector Direction;
				if (MakeDirection(FVector::CrossProduct(EdgeA, EdgeB), Direction) && SeparatesAlong(A, B, Direction, Tested))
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

namespace
{
	// A box placed in the world with its margin applied: the frame and base polygon its corners
	// are made from, the same for a whole hull and for its bounds alone.
	struct FPlacedBox
	{
		FTransform World;
		// The triangle's apex points along +X, its base spans Y at -X.
		FVector Polygon[4];
		int32 VertexCount = 4;
		bool bTriangle = false;
		float Ez = 0.0f;

		FPlacedBox(const FTavrinBox& Box, const FTransform& Transform, float Margin)
			: World(FTransform(Box.Rotation.Quaternion(), Box.Center, FVector::OneVector) * Transform)
		{
			const float Ex = FTavrinHull::ApplyMargin(Box.Extent.X, Margin);
			const float Ey = FTavrinHull::ApplyMargin(Box.Extent.Y, Margin);
			Ez = FTavrinHull::ApplyMargin(Box.Extent.Z, Margin);
			bTriangle = Box.Sides == 3;
			VertexCount = bTriangle ? 3 : 4;
			if (bTriangle)
			{
				Polygon[0] = FVector(Ex, 0.0f, 0.0f);
				Polygon[1] = FVector(-Ex, Ey, 0.0f);
				Polygon[2] = FVector(-Ex, -Ey, 0.0f);
				Polygon[3] = FVector(0.0f, 0.0f, 0.0f);
			}
			else
			{
				Polygon[0] = FVector(Ex, Ey, 0.0f);
				Polygon[1] = FVector(-Ex, Ey, 0.0f);
				Polygon[2] = FVector(-Ex, -Ey, 0.0f);
				Polygon[3] = FVector(Ex, -Ey, 0.0f);
			}
		}

		// The bottom face first, then the top face, each in the order of the base polygon.
		template <typename FunctionType>
		void ForEachCorner(FunctionType&& Function) const
		{
			for (const float Z : { -Ez, Ez })
			{
				for (int32 Index = 0; Index < VertexCount; ++Index)
				{
					Function(World.TransformPosition(FVector(Polygon[Index].X, Polygon[Index].Y, Z)));
				}
			}
		}
	};

	// The definition's boxes, read in place when it has its own.
	template <typename FunctionType>
	void ForEachBox(const UTavrinPieceDefinition& Definition, FunctionType&& Function)
	{
		if (Definition.Boxes.Num() > 0)
		{
			for (const FTavrinBox& Box : Definition.Boxes)
			{
				Function(Box);
			}
			return;
		}
		TArray<FTavrinBox> Boxes;
		Definition.GetBoxes(Boxes);
		for (const FTavrinBox& Box : Boxes)
		{
			Function(Box);
		}
	}
}

FTavrinHull FTavrinHull::FromBox(const FTavrinBox& Box, const FTransform& Transform, float Margin)
{
	const FPlacedBox Placed(Box, Transform, Margin);
	const FQuat WorldRotation = Placed.World.GetRotation();

	FTavrinHull Hull;
	Hull.Center = Placed.World.GetTranslation();
	Placed.ForEachCorner([&Hull](const FVector& Corner)
	{
		Hull.Corners.Add(Corner);
		Hull.Bounds += Corner;
	});

	const FVector Up = WorldRotation.RotateVector(FVector(0.0f, 0.0f, 1.0f));
	Hull.Normals.Add(Up);
	Hull.Edges.Add(Up);

	// A rectangle's other two sides are parallel to its first two and add no new axis.
	const int32 EdgesUsed = Placed.bTriangle ? 3 : 2;
	for (int32 Index = 0; Index < EdgesUsed; ++Index)
	{
		const FVector LocalEdge = Placed.Polygon[(Index + 1) % Placed.VertexCount] - Placed.Polygon[Index];
		const FVector Edge = WorldRotation.RotateVector(LocalEdge);
		Hull.Edges.Add(Edge);
		Hull.Normals.Add(FVector::CrossProduct(Edge, Up));
	}
	for (const FVector& Normal : Hull.Normals)
	{
		FAxisSpan& Span = Hull.NormalSpans.AddDefaulted_GetRef();
		Span.bUsable = MakeDirection(Normal, Span.Direction);
		if (Span.bUsable)
		{
			ProjectCorners(Hull, Span.Direction, Span.Min, Span.Max);
		}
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
	OutHulls.Reserve(FMath::Max(Definition->Boxes.Num(), 1));
	ForEachBox(*Definition, [&](const FTavrinBox& Box)
	{
		OutHulls.Add(FromBox(Box, Transform, Margin));
	});
}

FBox FTavrinHull::GetBoundsForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin)
{
	FBox Result(ForceInit);
	if (Definition == nullptr)
	{
		return Result;
	}
	ForEachBox(*Definition, [&](const FTavrinBox& Box)
	{
		FBox HullBounds(ForceInit);
		FPlacedBox(Box, Transform, Margin).ForEachCorner([&HullBounds](const FVector& Corner)
		{
			HullBounds += Corner;
		});
		if (HullBounds.IsValid)
		{
			Result += HullBounds;
		}
	});
	return Result;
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
	FVector Direction;
	if (!MakeDirection(Axis, Direction))
	{
		return false;
	}
	float MinA;
	float MaxA;
	float MinB;
	float MaxB;
	ProjectCorners(HullA, Direction, MinA, MaxA);
	ProjectCorners(HullB, Direction, MinB, MaxB);
	const bool bOverlap = MaxA > MinB + TouchAllowance && MaxB > MinA + TouchAllowance;
	return !bOverlap;
}

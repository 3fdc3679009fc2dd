#include "World/TavrinHull.h"

#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"

#include <cstring>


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

	// Directions compare by value: equal ones give equal projections (a zero's sign changes no sum
	// that is not zero), and opposite ones give them negated exactly (negation is exact in every
	// step of a dot product). NaN compares unequal to everything, so it is always projected.
	uint32 DirectionKey(const FVector& Direction)
	{
		// The magnitudes' bits: a zero of either sign, and either sign of any component, give the same.
		uint32 X;
		uint32 Y;
		uint32 Z;
		std::memcpy(&X, &Direction.X, sizeof(uint32));
		std::memcpy(&Y, &Direction.Y, sizeof(uint32));
		std::memcpy(&Z, &Direction.Z, sizeof(uint32));
		constexpr uint32 Magnitude = 0x7fffffffu;
		return (X & Magnitude) ^ ((Y & Magnitude) * 0x9e3779b1u) ^ ((Z & Magnitude) * 0x85ebca77u);
	}

	bool SameDirection(const FVector& A, const FVector& B)
	{
		return (A.X == B.X) & (A.Y == B.Y) & (A.Z == B.Z);
	}

	bool OppositeDirection(const FVector& A, const FVector& B)
	{
		return (A.X == -B.X) & (A.Y == -B.Y) & (A.Z == -B.Z);
	}

	// A direction a pair was tested on and the spans found along it.
	struct FTestedAxis
	{
		FVector Direction;
		uint32 Key;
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

	// Spans in order (neither NaN) may be negated and swapped for the opposite direction.
	bool InOrder(float Min, float Max)
	{
		return Min <= Max;
	}

	// Hull's corners projected on Direction. A span the hull keeps along the same direction is
	// that projection; one along the opposite direction is it negated and swapped, exactly.
	void SpanAlong(const FTavrinHull& Hull, const FVector& Direction, uint32 Key, float& OutMin, float& OutMax)
	{
		if (HasSpans(Hull))
		{
			for (const FTavrinHull::FAxisSpan& Span : Hull.NormalSpans)
			{
				if (Span.Key != Key || !Span.bUsable)
				{
					continue;
				}
				if (SameDirection(Span.Direction, Direction))
				{
					OutMin = Span.Min;
					OutMax = Span.Max;
					return;
				}
				if (OppositeDirection(Span.Direction, Direction) && InOrder(Span.Min, Span.Max))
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
	// again would give. A span of A or B already known along Direction may be given.
	bool SeparatesAlong(const FTavrinHull& A, const FTavrinHull& B, const FVector& Direction, FTestedAxes& Tested, const FTavrinHull::FAxisSpan* KnownA = nullptr, const FTavrinHull::FAxisSpan* KnownB = nullptr)
	{
		const uint32 Key = KnownA ? KnownA->Key : (KnownB ? KnownB->Key : DirectionKey(Direction));
		for (const FTestedAxis& Known : Tested)
		{
			if (Known.Key != Key)
			{
				continue;
			}
			if (SameDirection(Known.Direction, Direction))
			{
				return false;
			}
			if (OppositeDirection(Known.Direction, Direction) && InOrder(Known.MinA, Known.MaxA) && InOrder(Known.MinB, Known.MaxB))
			{
				return !ProjectionsOverlap(-Known.MaxA, -Known.MinA, -Known.MaxB, -Known.MinB);
			}
		}
		FTestedAxis Axis{ Direction, Key, 0.0f, 0.0f, 0.0f, 0.0f };
		if (KnownA)
		{
			Axis.MinA = KnownA->Min;
			Axis.MaxA = KnownA->Max;
		}
		else
		{
			SpanAlong(A, Direction, Key, Axis.MinA, Axis.MaxA);
		}
		if (KnownB)
		{
			Axis.MinB = KnownB->Min;
			Axis.MaxB = KnownB->Max;
		}
		else
		{
			SpanAlong(B, Direction, Key, Axis.MinB, Axis.MaxB);
		}
		if (!ProjectionsOverlap(Axis.MinA, Axis.MaxA, Axis.MinB, Axis.MaxB))
		{
			return true;
		}
		Tested.Add(Axis);
		return false;
	}

	// The face normals of Own, as SeparatedOnAxis would test them on the pair; Own's own span
	// along each comes from the hull when it keeps them.
	bool AnyNormalSeparates(const FTavrinHull& A, const FTavrinHull& B, bool bOwnIsA, FTestedAxes& Tested)
	{
		const FTavrinHull& Own = bOwnIsA ? A : B;
		const bool bKept = HasSpans(Own);
		for (int32 Index = 0; Index < Own.Normals.Num(); ++Index)
		{
			FVector Direction;
			const FTavrinHull::FAxisSpan* Span = nullptr;
			if (bKept)
			{
				Span = &Own.NormalSpans[Index];
				if (!Span->bUsable)
				{
					continue;
				}
				Direction = Span->Direction;
			}
			else if (!MakeDirection(Own.Normals[Index], Direction))
			{
				continue;
			}
			if (SeparatesAlong(A, B, Direction, Tested, bOwnIsA ? Span : nullptr, bOwnIsA ? nullptr : Span))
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
		if (AnyNormalSeparates(A, B, true, Tested) || AnyNormalSeparates(A, B, false, Tested))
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

		// The box's own frame placed by Transform: what its corners and axes are made in.
		static FTransform PlaceFrame(const FTavrinBox& Box, const FTransform& Transform)
		{
			return FTransform(Box.Rotation.Quaternion(), Box.Center, FVector::OneVector) * Transform;
		}

		FPlacedBox(const FTavrinBox& Box, const FTransform& Transform, float Margin)
			: FPlacedBox(Box, Margin, PlaceFrame(Box, Transform))
		{
		}

		FPlacedBox(const FTavrinBox& Box, float Margin, const FTransform& InWorld)
			: World(InWorld)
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

namespace
{
	FBox PlacedBounds(const FPlacedBox& Placed)
	{
		FBox Bounds(ForceInit);
		Placed.ForEachCorner([&Bounds](const FVector& Corner)
		{
			Bounds += Corner;
		});
		return Bounds;
	}

	// The hull of a placed box: its corners, the axes its faces and edges give, and its own span
	// along each face normal.
	FTavrinHull MakeHull(const FPlacedBox& Placed)
	{
		using FAxisSpan = FTavrinHull::FAxisSpan;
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
				Span.Key = DirectionKey(Span.Direction);
			}
		}
		return Hull;
	}
}

FTavrinHull FTavrinHull::FromBox(const FTavrinBox& Box, const FTransform& Transform, float Margin)
{
	return MakeHull(FPlacedBox(Box, Transform, Margin));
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

void FTavrinHull::MakeForPiece(const UTavrinPieceDefinition* Definition, const FTransform& Transform, float Margin, TArray<FTavrinHull>& OutHulls, float BoundsMargin, FBox& OutBounds)
{
	OutHulls.Reset();
	OutBounds = FBox(ForceInit);
	if (Definition == nullptr)
	{
		return;
	}
	OutHulls.Reserve(FMath::Max(Definition->Boxes.Num(), 1));
	ForEachBox(*Definition, [&](const FTavrinBox& Box)
	{
		// One placed frame serves both margins: the very frame either call alone would make.
		const FTransform World = FPlacedBox::PlaceFrame(Box, Transform);
		OutHulls.Add(MakeHull(FPlacedBox(Box, Margin, World)));
		const FBox HullBounds = PlacedBounds(FPlacedBox(Box, BoundsMargin, World));
		if (HullBounds.IsValid)
		{
			OutBounds += HullBounds;
		}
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
		const FBox HullBounds = PlacedBounds(FPlacedBox(Box, Transform, Margin));
		if (HullBounds.IsValid)
		{
			Result += HullBounds;
		}
	});
	return Result;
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

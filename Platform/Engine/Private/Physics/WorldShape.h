// One collision shape placed in the world, in the form the exact tests read.
#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "Physics/CollisionMath.h"

class FHeightFieldData;

namespace TavrinCollision
{
	struct FWorldShape
	{
		FBodyShape::EKind Kind = FBodyShape::EKind::Box;
		/** Rigid part of the placement; scale is folded into the sizes below (height fields keep it in Scale). */
		FShapeFrame Frame;
		/** Box half extents. */
		FDVec Extent;
		/** Sphere and capsule radius. */
		double Radius = 0.0;
		/** Half the distance between a capsule's cap centres (along its local Z). */
		double SegmentHalfLength = 0.0;
		const FHeightFieldData* HeightField = nullptr;
		FDVec Scale = FDVec(1.0, 1.0, 1.0);

		/** Places a component's shape: Local relative to ComponentToWorld, scale included in both. */
		static FWorldShape Make(const FBodyShape& Shape, const FTransform& ComponentToWorld);
		/** The query volume of an overlap. */
		static FWorldShape MakeBox(const FShapeFrame& Frame, const FDVec& Extent);
		static FWorldShape MakeSphere(const FDVec& Center, double Radius);
		static FWorldShape MakeCapsule(const FShapeFrame& Frame, double Radius, double HalfHeight);
	};

	struct FRayHit
	{
		/** Fraction along the segment. */
		double Time = 0.0;
		FDVec Normal;
		bool bStartPenetrating = false;
	};

	/** The first point where Start + t (End - Start), t in [0, 1], enters the shape. */
	bool RayCast(const FWorldShape& Shape, const FDVec& Start, const FDVec& End, FRayHit& OutHit);

	/**
	 * Overlap of two shapes when both are boxes or spheres (exact, separating axes for two boxes);
	 * returns false in bOutHandled for the other pairs, which the caller hands to the library.
	 */
	bool OverlapExact(const FWorldShape& A, const FWorldShape& B, bool& bOutHandled);
}

// The volume of an overlap query: a box, a sphere or an upright capsule, centred on the query position.
#pragma once

#include "CoreMinimal.h"

namespace ECollisionShape
{
	enum Type
	{
		Line,
		Box,
		Sphere,
		Capsule
	};
}

struct ENGINE_API FCollisionShape
{
	ECollisionShape::Type ShapeType = ECollisionShape::Line;
	FVector BoxHalfExtent = FVector::ZeroVector;
	float SphereRadius = 0.f;
	float CapsuleRadius = 0.f;
	/** Half the capsule's full height, hemispheres included. */
	float CapsuleHalfHeight = 0.f;

	static FCollisionShape MakeBox(const FVector& BoxHalfExtent)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Box;
		Shape.BoxHalfExtent = BoxHalfExtent.GetAbs();
		return Shape;
	}

	static FCollisionShape MakeSphere(float SphereRadius)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Sphere;
		Shape.SphereRadius = FMath::Abs(SphereRadius);
		return Shape;
	}

	/** The half height is raised to the radius when smaller, as a capsule cannot be shorter than its caps. */
	static FCollisionShape MakeCapsule(float CapsuleRadius, float CapsuleHalfHeight)
	{
		FCollisionShape Shape;
		Shape.ShapeType = ECollisionShape::Capsule;
		Shape.CapsuleRadius = FMath::Abs(CapsuleRadius);
		Shape.CapsuleHalfHeight = FMath::Max(FMath::Abs(CapsuleHalfHeight), Shape.CapsuleRadius);
		return Shape;
	}

	bool IsLine() const { return ShapeType == ECollisionShape::Line; }
	bool IsBox() const { return ShapeType == ECollisionShape::Box; }
	bool IsSphere() const { return ShapeType == ECollisionShape::Sphere; }
	bool IsCapsule() const { return ShapeType == ECollisionShape::Capsule; }
	FVector GetBox() const { return BoxHalfExtent; }
	float GetSphereRadius() const { return SphereRadius; }
	float GetCapsuleRadius() const { return CapsuleRadius; }
	float GetCapsuleHalfHeight() const { return CapsuleHalfHeight; }
	bool IsNearlyZero() const;
	FVector GetExtent() const;
};

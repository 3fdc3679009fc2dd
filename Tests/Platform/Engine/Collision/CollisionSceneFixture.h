// A scene with bodies set directly, the way a component's shapes reach it, keyed by local tokens.
#pragma once

#include "CoreMinimal.h"
#include "Physics/PhysScene.h"
#include "Components/PrimitiveComponent.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "WorldCollision.h"
#include <gtest/gtest.h>

namespace CollisionTest
{
	// Extent is half the size: FVector(50) gives a cube 100 across. Item is the index an overlap
	// reports for the shape, and several shapes may share one, as the boxes of an instance do.
	inline FBodyShape MakeBox(const FVector& Extent, const FTransform& Local = FTransform::Identity, int32 Item = INDEX_NONE)
	{
		FBodyShape Shape;
		Shape.Kind = FBodyShape::EKind::Box;
		Shape.BoxExtent = Extent;
		Shape.Local = Local;
		Shape.Item = Item;
		return Shape;
	}

	// Leaves Local and Item at the defaults of FBodyShape, so place a sphere through the transform
	// given to Add.
	inline FBodyShape MakeSphere(float Radius)
	{
		FBodyShape Shape;
		Shape.Kind = FBodyShape::EKind::Sphere;
		Shape.Radius = Radius;
		return Shape;
	}

	inline FBodyShape MakeCapsule(float Radius, float HalfHeight)
	{
		FBodyShape Shape;
		Shape.Kind = FBodyShape::EKind::Capsule;
		Shape.Radius = Radius;
		Shape.HalfHeight = HalfHeight;
		return Shape;
	}

	/** Blocks every channel, static, like "BlockAll". */
	inline FPhysBodySettings BlockAll(ECollisionChannel ObjectType = ECC_WorldStatic)
	{
		FPhysBodySettings Settings;
		Settings.ObjectType = ObjectType;
		// Tests that need another answer on one channel override it on the returned copy.
		Settings.Responses.SetAllChannels(ECR_Block);
		return Settings;
	}

	class FCollisionSceneTest : public ::testing::Test
	{
	protected:
		/** A key for a body set; the scene only compares keys. */
		const void* Key(int32 Index) const { return &Keys[Index]; }

		// Index must be 0 to 15, the size of Keys. Use a different one for each set, since the
		// scene tells sets apart by this key.
		void Add(int32 Index, const FTransform& Transform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings = BlockAll())
		{
			Scene.SetBodies(Key(Index), Transform, Shapes, Settings);
		}

		bool TraceSingle(FHitResult& Hit, const FVector& Start, const FVector& End, ECollisionChannel Channel = ECC_Visibility) const
		{
			return Scene.LineTraceSingleByChannel(Hit, Start, End, Channel, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
		}

		FPhysScene Scene;
		// Their addresses serve as keys; the contents are never read.
		char Keys[16] = {};
	};
}

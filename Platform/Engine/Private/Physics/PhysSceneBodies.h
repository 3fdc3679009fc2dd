// The bodies of a scene, one library collision object per shape, kept in a dynamic AABB tree.
#pragma once

#include "CoreMinimal.h"
#include "Physics/PhysScene.h"
#include "Physics/WorldShape.h"
#include <memory>
#include <unordered_map>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;
struct btDbvtBroadphase;
class btCollisionDispatcher;
class btNullPairCache;
class btDefaultCollisionConfiguration;

namespace TavrinCollision
{
	struct FPhysOwner;

	struct FPhysBody
	{
		FPhysBody();
		~FPhysBody();

		FPhysOwner* Owner = nullptr;
		FWorldShape Shape;
		std::unique_ptr<btCollisionShape> LibraryShape;
		std::unique_ptr<btCollisionObject> LibraryObject;
		/** The library reads height samples in place; they are copied so the terrain may change under it. */
		std::vector<float> Heights;
	};

	struct FPhysOwner
	{
		const void* Key = nullptr;
		FPhysBodySettings Settings;
		std::vector<std::unique_ptr<FPhysBody>> Bodies;
	};

	/** Axis-aligned bounds in double, for broadphase look-ups. */
	struct FBounds
	{
		FDVec Min;
		FDVec Max;
	};
}

class FPhysSceneBodies
{
public:
	FPhysSceneBodies();
	~FPhysSceneBodies();

	void Set(const void* Key, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings);
	void Remove(const void* Key);
	bool Has(const void* Key) const { return Owners.count(Key) != 0; }
	int32 GetNumBodies() const { return NumBodies; }

	/** Bodies whose bounds the segment crosses; a segment of no length finds those around its point. */
	void FindAlongSegment(const TavrinCollision::FDVec& Start, const TavrinCollision::FDVec& End, std::vector<const TavrinCollision::FPhysBody*>& Out) const;
	void FindInBounds(const TavrinCollision::FBounds& Bounds, std::vector<const TavrinCollision::FPhysBody*>& Out) const;

	/** Overlap test through the library, for the pairs the exact tests do not cover. */
	bool OverlapByLibrary(const TavrinCollision::FWorldShape& Query, const TavrinCollision::FPhysBody& Body) const;

private:
	std::unique_ptr<TavrinCollision::FPhysBody> MakeBody(TavrinCollision::FPhysOwner& Owner, const TavrinCollision::FWorldShape& Shape) const;

	std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
	std::unique_ptr<btCollisionDispatcher> Dispatcher;
	/** Queries walk the tree; nothing reads pairs of overlapping bodies, so none are kept. */
	std::unique_ptr<btNullPairCache> NoPairs;
	std::unique_ptr<btDbvtBroadphase> Broadphase;
	std::unique_ptr<btCollisionWorld> World;
	std::unordered_map<const void*, std::unique_ptr<TavrinCollision::FPhysOwner>> Owners;
	int32 NumBodies = 0;
};

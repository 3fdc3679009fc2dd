// The bodies of a scene, grouped by owner and item, each one leaf of the library's dynamic AABB tree.
#pragma once

#include "CoreMinimal.h"
#include "Physics/PhysScene.h"
#include "Physics/WorldShape.h"
#include "Templates/Function.h"
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct btBroadphaseProxy;
class btCollisionShape;
class btCollisionWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btNullPairCache;
struct btDbvtBroadphase;

namespace TavrinCollision
{
	struct FPhysOwner;
	struct FPhysItem;

	struct FPhysBody
	{
		FPhysBody();
		~FPhysBody();
		FPhysBody(FPhysBody&&);

		FPhysItem* Item = nullptr;
		FWorldShape Shape;
		btBroadphaseProxy* Proxy = nullptr;
		/** Height fields only: the library reads their samples in place, copied so the terrain may change under it. */
		std::unique_ptr<btCollisionShape> LibraryShape;
		std::vector<float> Heights;
	};

	/** The bodies hits report under one index: an instance of an instanced owner, or one Item value of an owner set whole. */
	struct FPhysItem
	{
		FPhysOwner* Owner = nullptr;
		int32 Index = INDEX_NONE;
		/** The owner's generation when the item joined its items; an item of an older one was cleared and no query sees it. */
		uint32 Generation = 0;
		/** The instance's transform in its component's space, which a refill compares to take the bodies back. */
		FTransform Placement;
		/** Never resized once made: the tree's leaves point at these. */
		std::vector<FPhysBody> Bodies;
	};

	/** Bit-exact comparison of placements: bodies are re-used only for the very transform they were built from. */
	struct FPlacementHash
	{
		size_t operator()(const FTransform& Placement) const;
	};
	struct FPlacementEqual
	{
		bool operator()(const FTransform& A, const FTransform& B) const;
	};

	struct FPhysOwner
	{
		const void* Key = nullptr;
		FPhysBodySettings Settings;
		/** Instanced owners keep one item per instance, Items[i] being instance i. */
		bool bInstanced = false;
		std::vector<std::unique_ptr<FPhysItem>> Items;
		/** Raised by each clear, which so takes every item out of the queries at once. */
		uint32 Generation = 0;
		/** Bodies of Items, which queries see. */
		int32 NumAttachedBodies = 0;
		/**
		 * Items of cleared instances in their old order, kept for the refill that usually follows:
		 * one that adds them back in that order (leaving some out) takes each near NextDetached.
		 * Taken ones are null. A refill out of that order indexes the rest by placement once.
		 */
		std::vector<std::unique_ptr<FPhysItem>> Detached;
		size_t NextDetached = 0;
		size_t NumUntaken = 0;
		bool bDetachedIndexed = false;
		std::unordered_multimap<FTransform, size_t, FPlacementHash, FPlacementEqual> DetachedByPlacement;
	};

	inline bool IsAttached(const FPhysItem& Item)
	{
		return Item.Generation == Item.Owner->Generation;
	}

	/** Where a sweep first meets a body, or how deep it starts inside it. */
	struct FSweepHit
	{
		/** Fraction of the sweep; 0 for a start inside. */
		double Time = 0.0;
		/** Out of the body, towards the swept shape: the way to move out when starting inside. */
		FDVec Normal;
		FDVec ImpactPoint;
		bool bStartPenetrating = false;
		double PenetrationDepth = 0.0;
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

	/** Replaces the owner's bodies; shapes with the same Item form one item. */
	void Set(const void* Key, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings);
	void Remove(const void* Key);
	bool Has(const void* Key) const { return Owners.count(Key) != 0; }
	/** Bodies that queries see: detached ones are not counted. */
	int32 GetNumBodies() const { return NumBodies; }
	int64 GetNumBodiesCreated() const { return NumBodiesCreated; }

	// ---- instanced owners: one item per instance, changed one instance at a time

	/** Replaces the owner with an instanced one without instances. */
	void SetInstanced(const void* Key, const FPhysBodySettings& Settings);
	/** The instanced owner's instance count, or INDEX_NONE when Key is no instanced owner. */
	int32 GetNumInstances(const void* Key) const;
	/**
	 * Appends Count instances: each takes back the detached item of its placement, or is given the
	 * bodies of GetShapes(i) placed by WorldTransform. One look-up of the owner for the whole run.
	 */
	void AddInstances(const void* Key, int32 Count, const FTransform& WorldTransform, TFunctionRef<const FTransform&(int32)> GetPlacement, TFunctionRef<void(int32, TArray<FBodyShape>&)> GetShapes);
	void ReplaceInstance(const void* Key, int32 Index, const FTransform& Placement, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes);
	/** bSwap: the last instance takes the index; else the later ones move down one. */
	void RemoveInstance(const void* Key, int32 Index, bool bSwap);
	/** Takes every instance out of the queries and keeps it for re-use; the previous refill's leftovers go. */
	void DetachInstances(const void* Key);
	/** Destroys the detached items no refill took back. */
	void ReleaseDetached();

	/** Bodies whose bounds the segment crosses; a segment of no length finds those around its point. */
	void FindAlongSegment(const TavrinCollision::FDVec& Start, const TavrinCollision::FDVec& End, std::vector<const TavrinCollision::FPhysBody*>& Out) const;
	void FindInBounds(const TavrinCollision::FBounds& Bounds, std::vector<const TavrinCollision::FPhysBody*>& Out) const;

	/** Overlap test through the library, for the pairs the exact tests do not cover. */
	bool OverlapByLibrary(const TavrinCollision::FWorldShape& Query, const TavrinCollision::FPhysBody& Body) const;
	/**
	 * Sweeps Query (a box, sphere or capsule) by Delta against Body through the library's convex
	 * casts. A start deeper inside than PenetrationTolerance reports the way out instead.
	 */
	bool SweepByLibrary(const TavrinCollision::FWorldShape& Query, const TavrinCollision::FDVec& Delta, const TavrinCollision::FPhysBody& Body, double PenetrationTolerance, TavrinCollision::FSweepHit& OutHit) const;

private:
	TavrinCollision::FPhysOwner* FindInstanced(const void* Key) const;
	std::unique_ptr<TavrinCollision::FPhysItem> MakeItem(TavrinCollision::FPhysOwner& Owner, int32 Index, const FTransform& WorldTransform, const FBodyShape* Shapes, int32 NumShapes);
	/** MakeItem without putting the bodies in the tree yet; InsertItemBodies does, before any query. */
	std::unique_ptr<TavrinCollision::FPhysItem> MakeItemBodies(TavrinCollision::FPhysOwner& Owner, int32 Index, const FTransform& WorldTransform, const FBodyShape* Shapes, int32 NumShapes);
	void InsertItemBodies(TavrinCollision::FPhysItem& Item);
	/** Puts a run of new items' bodies in the tree in an order that keeps it shallow. */
	void InsertItemsSpread(const std::vector<TavrinCollision::FPhysItem*>& Items);
	void DestroyItem(std::unique_ptr<TavrinCollision::FPhysItem> Item);
	void ReleaseDetached(TavrinCollision::FPhysOwner& Owner);
	/** Appends the detached item of this placement to the owner's items; false when there is none. */
	bool Reattach(TavrinCollision::FPhysOwner& Owner, const FTransform& Placement);
	/** A detached item of this placement, taken out of the kept ones; null when there is none. */
	std::unique_ptr<TavrinCollision::FPhysItem> TakeDetached(TavrinCollision::FPhysOwner& Owner, const FTransform& Placement);

	std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
	std::unique_ptr<btCollisionDispatcher> Dispatcher;
	/** Queries walk the tree; nothing reads pairs of overlapping bodies, so none are kept. */
	std::unique_ptr<btNullPairCache> NoPairs;
	std::unique_ptr<btDbvtBroadphase> Broadphase;
	/** Holds no objects: it only runs the library's contact tests between two shapes. */
	std::unique_ptr<btCollisionWorld> World;
	std::unordered_map<const void*, std::unique_ptr<TavrinCollision::FPhysOwner>> Owners;
	/** Owners holding detached items, so releasing them visits no other owner. */
	std::unordered_set<TavrinCollision::FPhysOwner*> OwnersWithDetached;
	int32 NumBodies = 0;
	int64 NumBodiesCreated = 0;
};

// Keeping the library's tree in step with the scene's owners and their items, and asking it for candidates.
#include "Physics/PhysSceneBodies.h"
#include "Physics/HeightFieldData.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

using namespace TavrinCollision;

namespace
{
	btVector3 ToLibrary(const FDVec& V)
	{
		return btVector3(static_cast<btScalar>(V.X), static_cast<btScalar>(V.Y), static_cast<btScalar>(V.Z));
	}

	/** The library works in single precision: placements are taken relative to Origin to keep it near zero. */
	btTransform ToLibraryTransform(const FShapeFrame& Frame, const FDVec& Origin, const FDVec& LocalOffset = FDVec())
	{
		const btMatrix3x3 Basis(
			static_cast<btScalar>(Frame.Axes[0].X), static_cast<btScalar>(Frame.Axes[1].X), static_cast<btScalar>(Frame.Axes[2].X),
			static_cast<btScalar>(Frame.Axes[0].Y), static_cast<btScalar>(Frame.Axes[1].Y), static_cast<btScalar>(Frame.Axes[2].Y),
			static_cast<btScalar>(Frame.Axes[0].Z), static_cast<btScalar>(Frame.Axes[1].Z), static_cast<btScalar>(Frame.Axes[2].Z));
		return btTransform(Basis, ToLibrary(Frame.ToWorldPoint(LocalOffset) - Origin));
	}

	/** Where the library puts a height field's own origin: the centre of its bounds, in the grid's space. */
	FDVec HeightFieldCentre(const FWorldShape& Shape)
	{
		const FHeightFieldData& Data = *Shape.HeightField;
		const double Spacing = Data.GetSpacing();
		return FDVec(
			0.5 * (Data.GetNumX() - 1) * Spacing * Shape.Scale.X,
			0.5 * (Data.GetNumY() - 1) * Spacing * Shape.Scale.Y,
			0.5 * (Data.GetMinHeight() + Data.GetMaxHeight()) * Shape.Scale.Z);
	}

	/** Height fields keep a library shape: it reads their samples in place. */
	std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const FWorldShape& Shape, std::vector<float>& OutHeights)
	{
		const FHeightFieldData& Data = *Shape.HeightField;
		OutHeights.assign(Data.GetHeights().GetData(), Data.GetHeights().GetData() + Data.GetHeights().Num());
		// Flipped edges split each cell from its first corner to the opposite one, as the exact traces do.
		auto Terrain = std::make_unique<btHeightfieldTerrainShape>(Data.GetNumX(), Data.GetNumY(), OutHeights.data(),
			Data.GetMinHeight(), Data.GetMaxHeight(), 2, true);
		Terrain->setLocalScaling(btVector3(
			static_cast<btScalar>(Data.GetSpacing() * Shape.Scale.X),
			static_cast<btScalar>(Data.GetSpacing() * Shape.Scale.Y),
			static_cast<btScalar>(Shape.Scale.Z)));
		return Terrain;
	}

	/** Calls Use with the library's form of a primitive, made on the stack, or with Own for a height field. */
	template <typename FunctionType>
	auto WithLibraryShape(const FWorldShape& Shape, btCollisionShape* Own, FunctionType&& Use)
	{
		switch (Shape.Kind)
		{
		case FBodyShape::EKind::Box:
		{
			btBoxShape Box(ToLibrary(Shape.Extent));
			return Use(Box);
		}
		case FBodyShape::EKind::Sphere:
		{
			btSphereShape Sphere(static_cast<btScalar>(Shape.Radius));
			return Use(Sphere);
		}
		case FBodyShape::EKind::Capsule:
		{
			btCapsuleShapeZ Capsule(static_cast<btScalar>(Shape.Radius), static_cast<btScalar>(2.0 * Shape.SegmentHalfLength));
			return Use(Capsule);
		}
		case FBodyShape::EKind::HeightField:
			break;
		}
		return Use(*Own);
	}

	FDVec LibraryOffset(const FWorldShape& Shape)
	{
		return Shape.Kind == FBodyShape::EKind::HeightField ? HeightFieldCentre(Shape) : FDVec();
	}

	/** The bounds the tree keeps for a body: the library's own, margins included, so that it finds what it always found. */
	int LibraryBounds(const FPhysBody& Body, btVector3& OutMin, btVector3& OutMax)
	{
		const btTransform Placement = ToLibraryTransform(Body.Shape.Frame, FDVec(), LibraryOffset(Body.Shape));
		return WithLibraryShape(Body.Shape, Body.LibraryShape.get(), [&](btCollisionShape& Shape)
		{
			Shape.getAabb(Placement, OutMin, OutMax);
			return Shape.getShapeType();
		});
	}

	/** Cleared instances wait in the tree for their refill, seen by no query. */
	void CollectAttached(const btBroadphaseProxy* Proxy, std::vector<const FPhysBody*>& Out)
	{
		const FPhysBody* Body = static_cast<const FPhysBody*>(Proxy->m_clientObject);
		if (IsAttached(*Body->Item))
		{
			Out.push_back(Body);
		}
	}

	struct FCollectCallback : public btBroadphaseRayCallback
	{
		explicit FCollectCallback(std::vector<const FPhysBody*>& InOut) : Out(InOut) {}

		bool process(const btBroadphaseProxy* Proxy) override
		{
			CollectAttached(Proxy, Out);
			return true;
		}

		std::vector<const FPhysBody*>& Out;
	};

	struct FPenetrationCallback : public btCollisionWorld::ContactResultCallback
	{
		btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
		{
			// Contacts closer than this are touching, not overlapping, as for the exact pairs.
			if (Point.getDistance() < -1e-3f)
			{
				bPenetrating = true;
			}
			return 0.f;
		}

		bool bPenetrating = false;
	};
}

FPhysBody::FPhysBody() = default;
FPhysBody::~FPhysBody() = default;
FPhysBody::FPhysBody(FPhysBody&&) = default;

FPhysSceneBodies::FPhysSceneBodies()
	: Configuration(std::make_unique<btDefaultCollisionConfiguration>())
	, Dispatcher(std::make_unique<btCollisionDispatcher>(Configuration.get()))
	, NoPairs(std::make_unique<btNullPairCache>())
	, Broadphase(std::make_unique<btDbvtBroadphase>(NoPairs.get()))
	, World(std::make_unique<btCollisionWorld>(Dispatcher.get(), Broadphase.get(), Configuration.get()))
{
	// A new body would otherwise walk the tree for the bodies it overlaps, only to pair them.
	Broadphase->m_deferedcollide = true;
}

FPhysSceneBodies::~FPhysSceneBodies()
{
	while (!Owners.empty())
	{
		Remove(Owners.begin()->first);
	}
}

std::unique_ptr<FPhysItem> FPhysSceneBodies::MakeItem(FPhysOwner& Owner, int32 Index, const FTransform& WorldTransform, const FBodyShape* Shapes, int32 NumShapes)
{
	std::unique_ptr<FPhysItem> Item = MakeItemBodies(Owner, Index, WorldTransform, Shapes, NumShapes);
	InsertItemBodies(*Item);
	return Item;
}

std::unique_ptr<FPhysItem> FPhysSceneBodies::MakeItemBodies(FPhysOwner& Owner, int32 Index, const FTransform& WorldTransform, const FBodyShape* Shapes, int32 NumShapes)
{
	auto Item = std::make_unique<FPhysItem>();
	Item->Owner = &Owner;
	Item->Index = Index;
	Item->Generation = Owner.Generation;
	Item->Bodies.reserve(NumShapes);
	for (int32 ShapeIndex = 0; ShapeIndex < NumShapes; ++ShapeIndex)
	{
		const FBodyShape& Shape = Shapes[ShapeIndex];
		if (Shape.Kind == FBodyShape::EKind::HeightField && (Shape.HeightField == nullptr || Shape.HeightField->GetNumX() < 2 || Shape.HeightField->GetNumY() < 2))
		{
			continue;
		}
		FPhysBody& Body = Item->Bodies.emplace_back();
		Body.Item = Item.get();
		Body.Shape = FWorldShape::Make(Shape, WorldTransform);
		if (Shape.Kind == FBodyShape::EKind::HeightField)
		{
			Body.LibraryShape = MakeHeightFieldShape(Body.Shape, Body.Heights);
		}
	}
	NumBodies += static_cast<int32>(Item->Bodies.size());
	Owner.NumAttachedBodies += static_cast<int32>(Item->Bodies.size());
	NumBodiesCreated += static_cast<int64>(Item->Bodies.size());
	return Item;
}

void FPhysSceneBodies::InsertItemBodies(FPhysItem& Item)
{
	// The list is complete, so the bodies stay where the tree's leaves point.
	for (FPhysBody& Body : Item.Bodies)
	{
		btVector3 Min;
		btVector3 Max;
		const int ShapeType = LibraryBounds(Body, Min, Max);
		Body.Proxy = Broadphase->createProxy(Min, Max, ShapeType, &Body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter, Dispatcher.get());
	}
}

void FPhysSceneBodies::InsertItemsSpread(const std::vector<FPhysItem*>& Items)
{
	// The tree places each body by the ones already in it, so bodies added in the order they
	// stand (a building's rows) make a deep, lopsided tree that every later insertion and query
	// walks. Taken in bit-reversed order of the run, neighbours arrive far apart, as in a random
	// order, and the tree stays shallow. Queries do not depend on the tree's shape.
	const size_t Count = Items.size();
	uint32 Bits = 0;
	while ((size_t(1) << Bits) < Count)
	{
		++Bits;
	}
	for (size_t Step = 0; Step < (size_t(1) << Bits); ++Step)
	{
		size_t Reversed = 0;
		for (uint32 Bit = 0; Bit < Bits; ++Bit)
		{
			Reversed |= ((Step >> Bit) & 1u) << (Bits - 1 - Bit);
		}
		if (Reversed < Count)
		{
			InsertItemBodies(*Items[Reversed]);
		}
	}
}

void FPhysSceneBodies::DestroyItem(std::unique_ptr<FPhysItem> Item)
{
	for (FPhysBody& Body : Item->Bodies)
	{
		Broadphase->destroyProxy(Body.Proxy, Dispatcher.get());
	}
	if (IsAttached(*Item))
	{
		NumBodies -= static_cast<int32>(Item->Bodies.size());
		Item->Owner->NumAttachedBodies -= static_cast<int32>(Item->Bodies.size());
	}
}

void FPhysSceneBodies::Set(const void* Key, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings)
{
	Remove(Key);
	auto Owner = std::make_unique<FPhysOwner>();
	Owner->Key = Key;
	Owner->Settings = Settings;
	// One item per Item value, in the order the values first appear.
	std::unordered_map<int32, size_t> GroupOfItem;
	std::vector<std::vector<FBodyShape>> Groups;
	for (const FBodyShape& Shape : Shapes)
	{
		const auto Group = GroupOfItem.emplace(Shape.Item, Groups.size());
		if (Group.second)
		{
			Groups.emplace_back();
		}
		Groups[Group.first->second].push_back(Shape);
	}
	for (const std::vector<FBodyShape>& Group : Groups)
	{
		Owner->Items.push_back(MakeItem(*Owner, Group.front().Item, WorldTransform, Group.data(), static_cast<int32>(Group.size())));
	}
	Owners.emplace(Key, std::move(Owner));
}

void FPhysSceneBodies::Remove(const void* Key)
{
	const auto Found = Owners.find(Key);
	if (Found == Owners.end())
	{
		return;
	}
	FPhysOwner& Owner = *Found->second;
	ReleaseDetached(Owner);
	OwnersWithDetached.erase(&Owner);
	for (std::unique_ptr<FPhysItem>& Item : Owner.Items)
	{
		DestroyItem(std::move(Item));
	}
	Owners.erase(Found);
}

void FPhysSceneBodies::FindAlongSegment(const FDVec& Start, const FDVec& End, std::vector<const FPhysBody*>& Out) const
{
	const FDVec Delta = End - Start;
	if (Delta.SizeSquared() < 1e-12)
	{
		FindInBounds(FBounds{ Start, Start }, Out);
		return;
	}
	FCollectCallback Callback(Out);
	const btVector3 From = ToLibrary(Start);
	const btVector3 To = ToLibrary(End);
	const btVector3 Direction = (To - From).normalized();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		Callback.m_rayDirectionInverse[Axis] = Direction[Axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / Direction[Axis];
		Callback.m_signs[Axis] = Callback.m_rayDirectionInverse[Axis] < 0.0;
	}
	Callback.m_lambda_max = Direction.dot(To - From);
	Broadphase->rayTest(From, To, Callback);
}

void FPhysSceneBodies::FindInBounds(const FBounds& Bounds, std::vector<const FPhysBody*>& Out) const
{
	struct FAabbCallback : public btBroadphaseAabbCallback
	{
		explicit FAabbCallback(std::vector<const FPhysBody*>& InOut) : Out(InOut) {}
		bool process(const btBroadphaseProxy* Proxy) override
		{
			CollectAttached(Proxy, Out);
			return true;
		}
		std::vector<const FPhysBody*>& Out;
	};
	FAabbCallback Callback(Out);
	const btVector3 Pad(1e-3f, 1e-3f, 1e-3f);
	Broadphase->aabbTest(ToLibrary(Bounds.Min) - Pad, ToLibrary(Bounds.Max) + Pad, Callback);
}

bool FPhysSceneBodies::OverlapByLibrary(const FWorldShape& Query, const FPhysBody& Body) const
{
	if (Query.Kind == FBodyShape::EKind::HeightField)
	{
		return false;
	}
	const FDVec Origin = Query.Frame.Origin;
	return WithLibraryShape(Query, nullptr, [&](btCollisionShape& QueryShape)
	{
		return WithLibraryShape(Body.Shape, Body.LibraryShape.get(), [&](btCollisionShape& BodyShape)
		{
			btCollisionObject QueryObject;
			QueryObject.setCollisionShape(&QueryShape);
			QueryObject.setWorldTransform(ToLibraryTransform(Query.Frame, Origin, LibraryOffset(Query)));
			btCollisionObject BodyObject;
			BodyObject.setCollisionShape(&BodyShape);
			BodyObject.setWorldTransform(ToLibraryTransform(Body.Shape.Frame, Origin, LibraryOffset(Body.Shape)));
			FPenetrationCallback Callback;
			World->contactPairTest(&QueryObject, &BodyObject, Callback);
			return Callback.bPenetrating;
		});
	});
}

namespace
{
	/** The deepest contact between the query (one of the two objects) and the body, seen from the query. */
	struct FDeepestContactCallback : public btCollisionWorld::ContactResultCallback
	{
		explicit FDeepestContactCallback(const btCollisionObject* InQuery) : Query(InQuery) {}

		btScalar addSingleResult(btManifoldPoint& Point, const btCollisionObjectWrapper* Object0, int, int, const btCollisionObjectWrapper*, int, int) override
		{
			if (Point.getDistance() < Distance)
			{
				Distance = Point.getDistance();
				// The library's normal points from the second object towards the first.
				const bool bQueryFirst = Object0->getCollisionObject() == Query;
				Normal = bQueryFirst ? Point.m_normalWorldOnB : -Point.m_normalWorldOnB;
				Position = bQueryFirst ? Point.getPositionWorldOnB() : Point.getPositionWorldOnA();
			}
			return 0.f;
		}

		const btCollisionObject* Query;
		btScalar Distance = BT_LARGE_FLOAT;
		btVector3 Normal = btVector3(0.f, 0.f, 1.f);
		btVector3 Position = btVector3(0.f, 0.f, 0.f);
	};

	FDVec FromLibrary(const btVector3& V)
	{
		return FDVec(V.x(), V.y(), V.z());
	}
}

bool FPhysSceneBodies::SweepByLibrary(const FWorldShape& Query, const FDVec& Delta, const FPhysBody& Body, double PenetrationTolerance, FSweepHit& OutHit) const
{
	if (Query.Kind == FBodyShape::EKind::HeightField)
	{
		return false;
	}
	const FDVec Origin = Query.Frame.Origin;
	return WithLibraryShape(Query, nullptr, [&](btCollisionShape& QueryShape)
	{
		return WithLibraryShape(Body.Shape, Body.LibraryShape.get(), [&](btCollisionShape& BodyShape)
		{
			const btTransform From = ToLibraryTransform(Query.Frame, Origin);
			const btTransform BodyPlacement = ToLibraryTransform(Body.Shape.Frame, Origin, LibraryOffset(Body.Shape));
			btCollisionObject QueryObject;
			QueryObject.setCollisionShape(&QueryShape);
			QueryObject.setWorldTransform(From);
			btCollisionObject BodyObject;
			BodyObject.setCollisionShape(&BodyShape);
			BodyObject.setWorldTransform(BodyPlacement);

			FDeepestContactCallback Contact(&QueryObject);
			World->contactPairTest(&QueryObject, &BodyObject, Contact);
			if (Contact.Distance < -PenetrationTolerance)
			{
				OutHit.Time = 0.0;
				OutHit.Normal = FromLibrary(Contact.Normal).GetSafeNormal();
				OutHit.ImpactPoint = FromLibrary(Contact.Position) + Origin;
				OutHit.bStartPenetrating = true;
				OutHit.PenetrationDepth = -Contact.Distance;
				return true;
			}
			if (Delta.SizeSquared() < 1e-12)
			{
				return false;
			}
			btTransform To = From;
			To.setOrigin(From.getOrigin() + ToLibrary(Delta));
			btCollisionWorld::ClosestConvexResultCallback Cast(From.getOrigin(), To.getOrigin());
			btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(&QueryShape), From, To, &BodyObject, &BodyShape, BodyPlacement, Cast, 0.f);
			if (!Cast.hasHit())
			{
				return false;
			}
			OutHit.Time = Cast.m_closestHitFraction;
			OutHit.Normal = FromLibrary(Cast.m_hitNormalWorld).GetSafeNormal();
			// The cast's normal may face the body; it is given facing back along the sweep.
			if (OutHit.Normal.Dot(Delta) > 0.0)
			{
				OutHit.Normal = -OutHit.Normal;
			}
			OutHit.ImpactPoint = FromLibrary(Cast.m_hitPointWorld) + Origin;
			OutHit.bStartPenetrating = false;
			OutHit.PenetrationDepth = 0.0;
			return true;
		});
	});
}

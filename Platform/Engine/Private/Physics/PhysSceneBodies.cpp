// Keeping the library's collision world in step with the scene's owners, and asking it for candidates.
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

	std::unique_ptr<btCollisionShape> MakeLibraryShape(const FWorldShape& Shape, std::vector<float>& OutHeights)
	{
		switch (Shape.Kind)
		{
		case FBodyShape::EKind::Box:
			return std::make_unique<btBoxShape>(ToLibrary(Shape.Extent));
		case FBodyShape::EKind::Sphere:
			return std::make_unique<btSphereShape>(static_cast<btScalar>(Shape.Radius));
		case FBodyShape::EKind::Capsule:
			return std::make_unique<btCapsuleShapeZ>(static_cast<btScalar>(Shape.Radius), static_cast<btScalar>(2.0 * Shape.SegmentHalfLength));
		case FBodyShape::EKind::HeightField:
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
		}
		return nullptr;
	}

	FDVec LibraryOffset(const FWorldShape& Shape)
	{
		return Shape.Kind == FBodyShape::EKind::HeightField ? HeightFieldCentre(Shape) : FDVec();
	}

	struct FCollectCallback : public btBroadphaseRayCallback
	{
		explicit FCollectCallback(std::vector<const FPhysBody*>& InOut) : Out(InOut) {}

		bool process(const btBroadphaseProxy* Proxy) override
		{
			const btCollisionObject* Object = static_cast<const btCollisionObject*>(Proxy->m_clientObject);
			Out.push_back(static_cast<const FPhysBody*>(Object->getUserPointer()));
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

std::unique_ptr<FPhysBody> FPhysSceneBodies::MakeBody(FPhysOwner& Owner, const FWorldShape& Shape) const
{
	auto Body = std::make_unique<FPhysBody>();
	Body->Owner = &Owner;
	Body->Shape = Shape;
	Body->LibraryShape = MakeLibraryShape(Shape, Body->Heights);
	Body->LibraryObject = std::make_unique<btCollisionObject>();
	Body->LibraryObject->setCollisionShape(Body->LibraryShape.get());
	// The tree holds world placements; its bounds only pick candidates, so single precision is enough here.
	Body->LibraryObject->setWorldTransform(ToLibraryTransform(Shape.Frame, FDVec(), LibraryOffset(Shape)));
	Body->LibraryObject->setUserPointer(Body.get());
	return Body;
}

void FPhysSceneBodies::Set(const void* Key, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings)
{
	Remove(Key);
	auto Owner = std::make_unique<FPhysOwner>();
	Owner->Key = Key;
	Owner->Settings = Settings;
	for (const FBodyShape& Shape : Shapes)
	{
		if (Shape.Kind == FBodyShape::EKind::HeightField && (Shape.HeightField == nullptr || Shape.HeightField->GetNumX() < 2 || Shape.HeightField->GetNumY() < 2))
		{
			continue;
		}
		std::unique_ptr<FPhysBody> Body = MakeBody(*Owner, FWorldShape::Make(Shape, WorldTransform));
		World->addCollisionObject(Body->LibraryObject.get());
		Owner->Bodies.push_back(std::move(Body));
	}
	NumBodies += static_cast<int32>(Owner->Bodies.size());
	Owners.emplace(Key, std::move(Owner));
}

void FPhysSceneBodies::Remove(const void* Key)
{
	const auto Found = Owners.find(Key);
	if (Found == Owners.end())
	{
		return;
	}
	for (const std::unique_ptr<FPhysBody>& Body : Found->second->Bodies)
	{
		World->removeCollisionObject(Body->LibraryObject.get());
	}
	NumBodies -= static_cast<int32>(Found->second->Bodies.size());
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
			Out.push_back(static_cast<const FPhysBody*>(static_cast<const btCollisionObject*>(Proxy->m_clientObject)->getUserPointer()));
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
	std::vector<float> UnusedHeights;
	std::unique_ptr<btCollisionShape> QueryShape = MakeLibraryShape(Query, UnusedHeights);
	if (!QueryShape)
	{
		return false;
	}
	const FDVec Origin = Query.Frame.Origin;
	btCollisionObject QueryObject;
	QueryObject.setCollisionShape(QueryShape.get());
	QueryObject.setWorldTransform(ToLibraryTransform(Query.Frame, Origin, LibraryOffset(Query)));
	btCollisionObject BodyObject;
	BodyObject.setCollisionShape(Body.LibraryShape.get());
	BodyObject.setWorldTransform(ToLibraryTransform(Body.Shape.Frame, Origin, LibraryOffset(Body.Shape)));
	FPenetrationCallback Callback;
	World->contactPairTest(&QueryObject, &BodyObject, Callback);
	return Callback.bPenetrating;
}

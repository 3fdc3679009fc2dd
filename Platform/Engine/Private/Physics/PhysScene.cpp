// The scene's queries: candidates from the tree, exact tests, then the engine's rules for responses and order.
#include "Physics/PhysScene.h"
#include "Physics/PhysSceneBodies.h"
#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "WorldCollision.h"

#include <algorithm>
#include <unordered_set>

using namespace TavrinCollision;

namespace
{
	bool IsQueryEnabled(ECollisionEnabled::Type Enabled)
	{
		return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
	}

	bool IsIgnored(const FPhysBodySettings& Settings, const FCollisionQueryParams& Params)
	{
		return !IsQueryEnabled(Settings.CollisionEnabled)
			|| (Settings.Actor != nullptr && Params.IsActorIgnored(Settings.Actor))
			|| (Settings.Component != nullptr && Params.IsComponentIgnored(Settings.Component));
	}

	ECollisionResponse ResponseTo(const FPhysBodySettings& Settings, ECollisionChannel Channel, const FCollisionResponseParams& ResponseParams)
	{
		const ECollisionResponse Own = Settings.Responses.GetResponse(Channel);
		const ECollisionResponse Trace = ResponseParams.CollisionResponse.GetResponse(Settings.ObjectType);
		return static_cast<ECollisionResponse>(FMath::Min(static_cast<uint8>(Own), static_cast<uint8>(Trace)));
	}

	struct FCandidateHit
	{
		const FPhysBody* Body = nullptr;
		FRayHit Hit;
		bool bBlocking = false;
	};

	/** Owner and instance: the engine reports one hit or overlap for each. */
	struct FHitKey
	{
		const void* Owner;
		int32 Item;
		bool operator==(const FHitKey& Other) const { return Owner == Other.Owner && Item == Other.Item; }
	};

	struct FHitKeyHash
	{
		size_t operator()(const FHitKey& Key) const { return std::hash<const void*>()(Key.Owner) ^ (std::hash<int32>()(Key.Item) * 31u); }
	};

	FHitResult MakeHitResult(const FCandidateHit& Candidate, const FDVec& Start, const FDVec& End, const FVector& TraceStart, const FVector& TraceEnd)
	{
		FHitResult Result(TraceStart, TraceEnd);
		const FDVec Delta = End - Start;
		const FDVec Point = Start + Delta * Candidate.Hit.Time;
		Result.bBlockingHit = Candidate.bBlocking;
		Result.bStartPenetrating = Candidate.Hit.bStartPenetrating;
		Result.Time = static_cast<float>(Candidate.Hit.Time);
		Result.Distance = static_cast<float>(Delta.Size() * Candidate.Hit.Time);
		Result.Location = Point.ToFVector();
		Result.ImpactPoint = Result.Location;
		Result.Normal = Candidate.Hit.Normal.ToFVector();
		Result.ImpactNormal = Result.Normal;
		Result.Item = Candidate.Body->Shape.Item;
		Result.Actor = Candidate.Body->Owner->Settings.Actor;
		Result.Component = Candidate.Body->Owner->Settings.Component;
		return Result;
	}

	/** Every hit the trace may report, nearest first, one per owner and instance (only the nearest block when bBlockingOnly). */
	void TraceCandidates(const FPhysSceneBodies& Bodies, const FDVec& Start, const FDVec& End, ECollisionChannel Channel,
		const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams, bool bBlockingOnly, std::vector<FCandidateHit>& Unique)
	{
		// The builder traces several times a frame: scratch space is kept per thread rather than allocated per trace.
		thread_local std::vector<const FPhysBody*> Found;
		thread_local std::vector<FCandidateHit> Hits;
		Found.clear();
		Hits.clear();
		Unique.clear();
		Bodies.FindAlongSegment(Start, End, Found);
		for (const FPhysBody* Body : Found)
		{
			const FPhysBodySettings& Settings = Body->Owner->Settings;
			if (IsIgnored(Settings, Params))
			{
				continue;
			}
			const ECollisionResponse Response = ResponseTo(Settings, Channel, ResponseParams);
			const bool bBlocking = Response == ECR_Block;
			if (Response == ECR_Ignore || (bBlocking && Params.bIgnoreBlocks) || (!bBlocking && (Params.bIgnoreTouches || bBlockingOnly)))
			{
				continue;
			}
			FCandidateHit Candidate;
			Candidate.Body = Body;
			Candidate.bBlocking = bBlocking;
			if (RayCast(Body->Shape, Start, End, Candidate.Hit) && (Params.bFindInitialOverlaps || !Candidate.Hit.bStartPenetrating))
			{
				Hits.push_back(Candidate);
			}
		}
		// Blocks sort before touches at the same distance, so a touch level with a block is dropped.
		std::sort(Hits.begin(), Hits.end(), [](const FCandidateHit& A, const FCandidateHit& B)
		{
			if (A.Hit.Time != B.Hit.Time)
			{
				return A.Hit.Time < B.Hit.Time;
			}
			return A.bBlocking && !B.bBlocking;
		});
		// A trace meets few shapes, so a scan beats a hashed set here.
		for (const FCandidateHit& Hit : Hits)
		{
			const bool bSeen = std::any_of(Unique.begin(), Unique.end(), [&Hit](const FCandidateHit& Kept)
			{
				return Kept.Body->Owner == Hit.Body->Owner && Kept.Body->Shape.Item == Hit.Body->Shape.Item;
			});
			if (!bSeen)
			{
				Unique.push_back(Hit);
			}
			if (bBlockingOnly)
			{
				break;
			}
		}
	}

	FWorldShape MakeQueryShape(const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape)
	{
		const FShapeFrame Frame = FShapeFrame::FromRotationTranslation(Rot, Pos);
		switch (Shape.ShapeType)
		{
		case ECollisionShape::Box:
			return FWorldShape::MakeBox(Frame, FDVec(Shape.BoxHalfExtent));
		case ECollisionShape::Capsule:
			return FWorldShape::MakeCapsule(Frame, Shape.CapsuleRadius, Shape.CapsuleHalfHeight);
		case ECollisionShape::Sphere:
		case ECollisionShape::Line:
			break;
		}
		return FWorldShape::MakeSphere(Frame.Origin, Shape.ShapeType == ECollisionShape::Sphere ? Shape.SphereRadius : 0.0);
	}

	FBounds QueryBounds(const FWorldShape& Shape)
	{
		FDVec Half;
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			if (Shape.Kind == FBodyShape::EKind::Box)
			{
				Half[Axis] = std::abs(Shape.Frame.Axes[0][Axis]) * Shape.Extent.X + std::abs(Shape.Frame.Axes[1][Axis]) * Shape.Extent.Y + std::abs(Shape.Frame.Axes[2][Axis]) * Shape.Extent.Z;
			}
			else
			{
				Half[Axis] = std::abs(Shape.Frame.Axes[2][Axis]) * Shape.SegmentHalfLength + Shape.Radius;
			}
		}
		return FBounds{ Shape.Frame.Origin - Half, Shape.Frame.Origin + Half };
	}

	/** Calls Visit for each body the query volume overlaps, once per owner and instance. */
	template <typename FunctionType>
	void ForEachOverlap(const FPhysSceneBodies& Bodies, const FVector& Pos, const FQuat& Rot, const FCollisionShape& Shape, const FCollisionQueryParams& Params, FunctionType&& Visit)
	{
		const FWorldShape Query = MakeQueryShape(Pos, Rot, Shape);
		std::vector<const FPhysBody*> Found;
		Bodies.FindInBounds(QueryBounds(Query), Found);
		std::unordered_set<FHitKey, FHitKeyHash> Seen;
		for (const FPhysBody* Body : Found)
		{
			if (IsIgnored(Body->Owner->Settings, Params) || Seen.count(FHitKey{ Body->Owner->Key, Body->Shape.Item }) != 0)
			{
				continue;
			}
			bool bHandled = false;
			bool bOverlaps = OverlapExact(Query, Body->Shape, bHandled);
			if (!bHandled)
			{
				bOverlaps = Bodies.OverlapByLibrary(Query, *Body);
			}
			if (bOverlaps && Visit(*Body))
			{
				Seen.insert(FHitKey{ Body->Owner->Key, Body->Shape.Item });
			}
		}
	}

	FOverlapResult MakeOverlapResult(const FPhysBody& Body, bool bBlocking)
	{
		FOverlapResult Result;
		Result.Actor = Body.Owner->Settings.Actor;
		Result.Component = Body.Owner->Settings.Component;
		Result.ItemIndex = Body.Shape.Item;
		Result.bBlockingHit = bBlocking;
		return Result;
	}
}

FPhysScene::FPhysScene()
	: Bodies(MakeUnique<FPhysSceneBodies>())
{
}

FPhysScene::~FPhysScene() = default;

void FPhysScene::SetBodies(const void* Owner, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings)
{
	Bodies->Set(Owner, WorldTransform, Shapes, Settings);
}

void FPhysScene::RemoveBodies(const void* Owner)
{
	Bodies->Remove(Owner);
}

bool FPhysScene::HasBodies(const void* Owner) const
{
	return Bodies->Has(Owner);
}

int32 FPhysScene::GetNumBodies() const
{
	return Bodies->GetNumBodies();
}

bool FPhysScene::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	const FDVec From(Start);
	const FDVec To(End);
	thread_local std::vector<FCandidateHit> Hits;
	TraceCandidates(*Bodies, From, To, TraceChannel, Params, ResponseParams, true, Hits);
	if (Hits.empty())
	{
		OutHit = FHitResult(Start, End);
		return false;
	}
	OutHit = MakeHitResult(Hits.front(), From, To, Start, End);
	return true;
}

bool FPhysScene::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	OutHits.Reset();
	const FDVec From(Start);
	const FDVec To(End);
	thread_local std::vector<FCandidateHit> Hits;
	TraceCandidates(*Bodies, From, To, TraceChannel, Params, ResponseParams, false, Hits);
	for (const FCandidateHit& Hit : Hits)
	{
		OutHits.Add(MakeHitResult(Hit, From, To, Start, End));
		if (Hit.bBlocking)
		{
			return true;
		}
	}
	return false;
}

bool FPhysScene::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	OutOverlaps.Reset();
	bool bAnyBlocking = false;
	ForEachOverlap(*Bodies, Pos, Rot, CollisionShape, Params, [&](const FPhysBody& Body)
	{
		const ECollisionResponse Response = ResponseTo(Body.Owner->Settings, TraceChannel, ResponseParams);
		const bool bBlocking = Response == ECR_Block;
		if (Response == ECR_Ignore || (bBlocking && Params.bIgnoreBlocks) || (!bBlocking && Params.bIgnoreTouches))
		{
			return false;
		}
		bAnyBlocking |= bBlocking;
		OutOverlaps.Add(MakeOverlapResult(Body, bBlocking));
		return true;
	});
	return bAnyBlocking;
}

bool FPhysScene::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
	OutOverlaps.Reset();
	ForEachOverlap(*Bodies, Pos, Rot, CollisionShape, Params, [&](const FPhysBody& Body)
	{
		if (!ObjectQueryParams.Contains(Body.Owner->Settings.ObjectType))
		{
			return false;
		}
		OutOverlaps.Add(MakeOverlapResult(Body, false));
		return true;
	});
	return OutOverlaps.Num() > 0;
}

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
	// Bodies that collide for physics only are left out of queries, like those with collision off.
	bool IsQueryEnabled(ECollisionEnabled::Type Enabled)
	{
		return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
	}

	// Actor and Component may be null; the ignore lists are then not consulted for them.
	bool IsIgnored(const FPhysBodySettings& Settings, const FCollisionQueryParams& Params)
	{
		return !IsQueryEnabled(Settings.CollisionEnabled)
			|| (Settings.Actor != nullptr && Params.IsActorIgnored(Settings.Actor))
			|| (Settings.Component != nullptr && Params.IsComponentIgnored(Settings.Component));
	}

	// The weaker of the two responses wins, which relies on the enum rising from ignore through
	// overlap to block. A body that blocks the channel, met by a trace that only overlaps the
	// body's object type, gives an overlap.
	ECollisionResponse ResponseTo(const FPhysBodySettings& Settings, ECollisionChannel Channel, const FCollisionResponseParams& ResponseParams)
	{
		const ECollisionResponse Own = Settings.Responses.GetResponse(Channel);
		const ECollisionResponse Trace = ResponseParams.CollisionResponse.GetResponse(Settings.ObjectType);
		return static_cast<ECollisionResponse>(FMath::Min(static_cast<uint8>(Own), static_cast<uint8>(Trace)));
	}

	// Body points into the scene's own storage, so a candidate must be used before the bodies
	// change.
	struct FCandidateHit
	{
		const FPhysBody* Body = nullptr;
		FRayHit Hit;
		bool bBlocking = false;
	};

	// Settings are held once per owner, so all items and shapes of an owner answer a query's
	// filters alike.
	const FPhysBodySettings& SettingsOf(const FPhysBody& Body)
	{
		return Body.Item->Owner->Settings;
	}

	// Hit.Time is the fraction of the way from Start to End: on a trace from X 0 to X 1000, 0.25
	// gives a distance of 250 and a location at X 250. The sums stay in double and are narrowed to
	// float last. A line has no thickness, so the impact point is the location itself.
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
		Result.Item = Candidate.Body->Item->Index;
		Result.Actor = SettingsOf(*Candidate.Body).Actor;
		Result.Component = SettingsOf(*Candidate.Body).Component;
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
		// The search appends to Found, which is why it is cleared above. It only yields candidates
		// whose bounds the segment may meet; RayCast decides below.
		Bodies.FindAlongSegment(Start, End, Found);
		for (const FPhysBody* Body : Found)
		{
			const FPhysBodySettings& Settings = SettingsOf(*Body);
			if (IsIgnored(Settings, Params))
			{
				continue;
			}
			const ECollisionResponse Response = ResponseTo(Settings, Channel, ResponseParams);
			const bool bBlocking = Response == ECR_Block;
			// Filtering by response comes before the exact test, so bodies that could not be
			// reported cost no ray cast. With bBlockingOnly, touches go here and Hits holds blocks
			// alone.
			if (Response == ECR_Ignore || (bBlocking && Params.bIgnoreBlocks) || (!bBlocking && (Params.bIgnoreTouches || bBlockingOnly)))
			{
				continue;
			}
			FCandidateHit Candidate;
			Candidate.Body = Body;
			Candidate.bBlocking = bBlocking;
			// A trace that starts inside a shape reports it only if initial overlaps are wanted;
			// otherwise that shape is passed over entirely.
			if (RayCast(Body->Shape, Start, End, Candidate.Hit) && (Params.bFindInitialOverlaps || !Candidate.Hit.bStartPenetrating))
			{
				Hits.push_back(Candidate);
			}
		}
		// Blocks sort before touches at the same distance, so a touch level with a block is dropped.
		// Hits level in both keep the order of owners, items and shapes, never that of the tree,
		// which depends on the order in which bodies came and went.
		std::sort(Hits.begin(), Hits.end(), [](const FCandidateHit& A, const FCandidateHit& B)
		{
			if (A.Hit.Time != B.Hit.Time)
			{
				return A.Hit.Time < B.Hit.Time;
			}
			if (A.bBlocking != B.bBlocking)
			{
				return A.bBlocking;
			}
			const FPhysItem& ItemA = *A.Body->Item;
			const FPhysItem& ItemB = *B.Body->Item;
			if (ItemA.Owner != ItemB.Owner)
			{
				// Owner keys are unrelated pointers, for which std::less guarantees a total order
				// and a plain < does not.
				return std::less<const void*>()(ItemA.Owner->Key, ItemB.Owner->Key);
			}
			if (ItemA.Index != ItemB.Index)
			{
				return ItemA.Index < ItemB.Index;
			}
			// Both bodies belong to one item here and lie in its list in shape order, so their
			// addresses give that order.
			return A.Body < B.Body;
		});
		// A trace meets few shapes, so a scan beats a hashed set here.
		for (const FCandidateHit& Hit : Hits)
		{
			const bool bSeen = std::any_of(Unique.begin(), Unique.end(), [&Hit](const FCandidateHit& Kept)
			{
				// The list is sorted, so the first hit kept for an item is its nearest. An item
				// with shapes hit at 0.2 and 0.5 is reported once, at 0.2.
				return Kept.Body->Item == Hit.Body->Item;
			});
			if (!bSeen)
			{
				Unique.push_back(Hit);
			}
			// Only blocks were collected in this mode, so the first hit is already the answer.
			if (bBlockingOnly)
			{
				break;
			}
		}
	}

	// A line, or a kind not listed, becomes a sphere of radius zero, a point at Pos. Rot has no
	// effect on spheres.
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

	// The axis-aligned box around a turned shape, used to gather candidates. It may be larger than
	// the shape but must not be smaller, or the tree search would miss bodies.
	FBounds QueryBounds(const FWorldShape& Shape)
	{
		FDVec Half;
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			if (Shape.Kind == FBodyShape::EKind::Box)
			{
				// Each local axis adds the part of its extent that falls on this world axis.
				// Extents of 10, 20 and 30 turned 90 degrees about Z give halves of 20, 10 and 30.
				Half[Axis] = std::abs(Shape.Frame.Axes[0][Axis]) * Shape.Extent.X + std::abs(Shape.Frame.Axes[1][Axis]) * Shape.Extent.Y + std::abs(Shape.Frame.Axes[2][Axis]) * Shape.Extent.Z;
			}
			else
			{
				// The segment runs along the local Z axis and the radius reaches equally in every
				// direction: upright, a half length of 54 and a radius of 34 give halves of 34, 34
				// and 88.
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
		std::unordered_set<const FPhysItem*> Seen;
		for (const FPhysBody* Body : Found)
		{
			// An item already accepted is skipped, which also saves the exact tests for its other
			// shapes.
			if (IsIgnored(SettingsOf(*Body), Params) || Seen.count(Body->Item) != 0)
			{
				continue;
			}
			bool bHandled = false;
			// bHandled tells whether the exact test covers this pair of shapes. If it stays false,
			// the result means nothing and the library decides instead.
			bool bOverlaps = OverlapExact(Query, Body->Shape, bHandled);
			if (!bHandled)
			{
				bOverlaps = Bodies.OverlapByLibrary(Query, *Body);
			}
			// Visit returns whether it took the body, and only then is the item marked as seen.
			// Results come in the order the tree gave the bodies, not sorted.
			if (bOverlaps && Visit(*Body))
			{
				Seen.insert(Body->Item);
			}
		}
	}

	FOverlapResult MakeOverlapResult(const FPhysBody& Body, bool bBlocking)
	{
		FOverlapResult Result;
		Result.Actor = SettingsOf(Body).Actor;
		Result.Component = SettingsOf(Body).Component;
		Result.ItemIndex = Body.Item->Index;
		Result.bBlockingHit = bBlocking;
		return Result;
	}
}

FPhysScene::FPhysScene()
	: Bodies(MakeUnique<FPhysSceneBodies>())
{
}

// Defined here, where FPhysSceneBodies is a complete type, as destroying the unique pointer
// requires.
FPhysScene::~FPhysScene() = default;

// Replaces whatever Owner had before; nothing is merged. Shapes with the same Item value form one
// item and are reported as one by the queries. Owner serves only as a key.
void FPhysScene::SetBodies(const void* Owner, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes, const FPhysBodySettings& Settings)
{
	Bodies->Set(Owner, WorldTransform, Shapes, Settings);
}

// An owner without bodies is accepted and changes nothing.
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

int64 FPhysScene::GetNumBodiesCreated() const
{
	return Bodies->GetNumBodiesCreated();
}

void FPhysScene::ReleaseUnusedBodies()
{
	Bodies->ReleaseDetached();
}

// Finds the nearest block; touches are not reported. On a miss OutHit is reset to the bare trace,
// so no earlier result survives in it.
bool FPhysScene::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	++NumLineTraces;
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

// Reports touches up to and including the nearest block, and returns true only if there was one.
// Touches at 0.2 and 0.7 with a block at 0.5 give two hits, 0.2 and 0.5. A trace that meets
// touches alone fills OutHits and still returns false.
bool FPhysScene::LineTraceMultiByChannel(TArray<FHitResult>& OutHits, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	++NumLineTraces;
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

// The return value says whether something blocks, not whether something was found: with touches
// alone, OutOverlaps is filled and the result is false.
bool FPhysScene::OverlapMultiByChannel(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	++NumOverlaps;
	OutOverlaps.Reset();
	bool bAnyBlocking = false;
	ForEachOverlap(*Bodies, Pos, Rot, CollisionShape, Params, [&](const FPhysBody& Body)
	{
		const ECollisionResponse Response = ResponseTo(SettingsOf(Body), TraceChannel, ResponseParams);
		const bool bBlocking = Response == ECR_Block;
		if (Response == ECR_Ignore || (bBlocking && Params.bIgnoreBlocks) || (!bBlocking && Params.bIgnoreTouches))
		{
			// Refusing leaves the item unmarked, so its other shapes may come here again; they
			// share its settings and are refused too.
			return false;
		}
		bAnyBlocking |= bBlocking;
		OutOverlaps.Add(MakeOverlapResult(Body, bBlocking));
		return true;
	});
	return bAnyBlocking;
}

// Selects by the body's object type alone: channel responses and the flags to ignore blocks or
// touches play no part. Results are therefore marked as not blocking, and the return value means
// that something was found.
bool FPhysScene::OverlapMultiByObjectType(TArray<FOverlapResult>& OutOverlaps, const FVector& Pos, const FQuat& Rot, const FCollisionObjectQueryParams& ObjectQueryParams, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params) const
{
	++NumOverlaps;
	OutOverlaps.Reset();
	ForEachOverlap(*Bodies, Pos, Rot, CollisionShape, Params, [&](const FPhysBody& Body)
	{
		if (!ObjectQueryParams.Contains(SettingsOf(Body).ObjectType))
		{
			return false;
		}
		OutOverlaps.Add(MakeOverlapResult(Body, false));
		return true;
	});
	return OutOverlaps.Num() > 0;
}

// Finds the first body that blocks the shape on its way from Start to End, with Rot held fixed.
// Candidates come from one box around the whole path, each is swept by the library, and the best
// hit is kept.
bool FPhysScene::SweepSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, const FQuat& Rot, ECollisionChannel TraceChannel, const FCollisionShape& CollisionShape, const FCollisionQueryParams& Params, const FCollisionResponseParams& ResponseParams) const
{
	// A shape without real size is traced as a line, and counted as a line trace rather than a
	// sweep.
	if (CollisionShape.IsLine() || CollisionShape.IsNearlyZero())
	{
		return LineTraceSingleByChannel(OutHit, Start, End, TraceChannel, Params, ResponseParams);
	}
	++NumSweeps;
	// Set before the search, so a sweep that finds nothing leaves a clean miss in OutHit.
	OutHit = FHitResult(Start, End);
	const FWorldShape Query = MakeQueryShape(Start, Rot, CollisionShape);
	const FDVec Delta = FDVec(End) - FDVec(Start);
	FBounds Bounds = QueryBounds(Query);
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Stretches the box only towards the movement: a Delta of -50 on X lowers Min.X by 50 and
		// leaves Max.X alone.
		Bounds.Min[Axis] += FMath::Min(0.0, Delta[Axis]);
		Bounds.Max[Axis] += FMath::Max(0.0, Delta[Axis]);
	}
	// A hundredth of a unit: resting contacts and the library's margins are not penetration.
	constexpr double PenetrationTolerance = 0.01;
	std::vector<const FPhysBody*> Found;
	Bodies->FindInBounds(Bounds, Found);
	const FPhysBody* Best = nullptr;
	FSweepHit BestHit;
	for (const FPhysBody* Body : Found)
	{
		const FPhysBodySettings& Settings = SettingsOf(*Body);
		// Only blocks count for a sweep, so bIgnoreBlocks rejects every candidate.
		if (IsIgnored(Settings, Params) || Params.bIgnoreBlocks || ResponseTo(Settings, TraceChannel, ResponseParams) != ECR_Block)
		{
			continue;
		}
		FSweepHit Hit;
		if (!Bodies->SweepByLibrary(Query, Delta, *Body, PenetrationTolerance, Hit) || (Hit.bStartPenetrating && !Params.bFindInitialOverlaps))
		{
			continue;
		}
		// The earliest hit wins. Bodies penetrated at the start all have time 0, so depth decides
		// between them: 5 units deep beats 2.
		bool bBetter = Best == nullptr || Hit.Time < BestHit.Time || (Hit.Time == BestHit.Time && Hit.PenetrationDepth > BestHit.PenetrationDepth);
		// A full tie falls back to owner key, item index and shape order, as in the traces, so the
		// answer does not depend on the order the tree returns.
		if (Best != nullptr && Hit.Time == BestHit.Time && Hit.PenetrationDepth == BestHit.PenetrationDepth)
		{
			const FPhysItem& ItemA = *Body->Item;
			const FPhysItem& ItemB = *Best->Item;
			bBetter = ItemA.Owner != ItemB.Owner ? std::less<const void*>()(ItemA.Owner->Key, ItemB.Owner->Key)
				: (ItemA.Index != ItemB.Index ? ItemA.Index < ItemB.Index : Body < Best);
		}
		if (bBetter)
		{
			Best = Body;
			BestHit = Hit;
		}
	}
	if (Best == nullptr)
	{
		return false;
	}
	// Location is where the shape's origin stands at the hit, while ImpactPoint is the contact
	// point. A sweep that starts in penetration has time 0, so its Location is Start.
	const FDVec Location = FDVec(Start) + Delta * BestHit.Time;
	OutHit.bBlockingHit = true;
	OutHit.bStartPenetrating = BestHit.bStartPenetrating;
	OutHit.PenetrationDepth = static_cast<float>(BestHit.PenetrationDepth);
	OutHit.Time = static_cast<float>(BestHit.Time);
	OutHit.Distance = static_cast<float>(Delta.Size() * BestHit.Time);
	OutHit.Location = Location.ToFVector();
	OutHit.ImpactPoint = BestHit.ImpactPoint.ToFVector();
	OutHit.Normal = BestHit.Normal.ToFVector();
	OutHit.ImpactNormal = OutHit.Normal;
	OutHit.Item = Best->Item->Index;
	OutHit.Actor = SettingsOf(*Best).Actor;
	OutHit.Component = SettingsOf(*Best).Component;
	return true;
}

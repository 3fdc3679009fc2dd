// The socket solver: plugs of a new piece on the sockets of placed pieces. Everything here only
// reads the world, so the search, the server's re-check and scripts can call it on any machine.
#include "World/TavrinBuildingSubsystem.h"

#include "Components/SceneComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinSettings.h"

namespace
{
	// Beyond the snap radius: how far around the aim a building's bounds must reach, and how far
	// from each aim sample a piece's origin may stand, for its sockets to be looked at.
	constexpr float QueryMargin = 400.0f;
	constexpr float BoundsMargin = 300.0f;
	constexpr float SampleRadiusMargin = 450.0f;
	// Length of aim between two samples, and the most intervals an aim is cut into.
	constexpr float SampleSpacing = 300.0f;
	constexpr int32 MaxSampleIntervals = 12;
	// Sockets a little beyond the aim's length are still offered.
	constexpr float ReachMargin = 250.0f;
	// Extra score of a turn other than the one the player chose.
	constexpr float TurnPenalty = 0.75f;
	// Weight of the new piece's distance from the aim against the socket's.
	constexpr float BodyDistanceWeight = 0.5f;

	// Values below 2 mean the plug does not turn.
	int32 StepsOf(const FTavrinPlug& Plug)
	{
		return Plug.RotationSteps < 2 ? 1 : Plug.RotationSteps;
	}

	// The turn index a rotation index stands for, wrapped into [0, Steps) for negative indexes too.
	// Worked in 64 bits: Steps plus the remainder overflows 32 bits for the largest step counts.
	int32 WrapTurn(int32 RotationIndex, int32 Steps)
	{
		const int64 Wide = (int64)Steps;
		return (int32)((Wide + (int64)RotationIndex % Wide) % Wide);
	}

	FTransform BuildingToWorld(const ATavrinBuilding& Building)
	{
		const USceneComponent* Root = Building.GetRootComponent();
		return Root ? Root->GetComponentTransform() : FTransform::Identity;
	}

	bool HasPlugFor(const UTavrinPieceDefinition& Piece, FName SocketType)
	{
		for (const FTavrinPlug& Plug : Piece.Plugs)
		{
			if (Plug.SocketType == SocketType)
			{
				return true;
			}
		}
		return false;
	}
}

FTransform UTavrinBuildingSubsystem::AttachToSocket(const FTransform& SocketTransform, const FTavrinPlug& Plug, int32 RotationIndex)
{
	const int32 Steps = StepsOf(Plug);
	// The index is wrapped before anything is multiplied, and the angle is worked in floating
	// point, so no rotation index can overflow.
	const float Turn = (float)WrapTurn(RotationIndex, Steps) * (360.0f / (float)Steps);
	FTransform Result = Plug.Offset * FTransform(FRotator(0.0f, Turn, 0.0f)) * SocketTransform;
	Result.SetScale3D(FVector(1.0f, 1.0f, 1.0f));
	return Result;
}

void UTavrinBuildingSubsystem::AddSocketCandidates(const FTavrinPlacementQuery& Query, const FVector& Start, const FVector& Aim, TArray<FTavrinSocketCandidate>& Candidates) const
{
	const UTavrinPieceDefinition* NewPiece = Query.Piece;
	if (!NewPiece || NewPiece->Plugs.Num() == 0)
	{
		return;
	}
	// An aim that is not finite describes no segment, and its sample count would be undefined.
	if (Start.ContainsNaN() || Aim.ContainsNaN())
	{
		return;
	}
	const float S = UTavrinSettings::Get()->SnapRadius;
	const FBox AimBox = FBox(Start.ComponentMin(Aim), Start.ComponentMax(Aim)).ExpandBy(S + QueryMargin);
	const FBox BoundsFilter = AimBox.ExpandBy(S + BoundsMargin);

	// Clamped while still a float, so that even the longest finite aim converts safely.
	const float Intervals = FMath::Clamp(FMath::CeilToFloat((Aim - Start).Size() / SampleSpacing), 1.0f, (float)MaxSampleIntervals);
	const int32 SampleIntervals = FMath::Clamp((int32)Intervals, 1, MaxSampleIntervals);
	const float SampleRadius = S + SampleRadiusMargin;
	const float MaxSocketDistance = Query.MaxDistance + ReachMargin;

	// The new piece's first box centre, fetched only once a socket needs it.
	bool bHaveBodyCenter = false;
	FVector BodyCenter(0.0f, 0.0f, 0.0f);

	TArray<int32> Ids;
	for (ATavrinBuilding* Building : GetAllBuildings())
	{
		const FBox& Bounds = Building->GetCachedBounds();
		if (!Bounds.IsValid || !Bounds.Intersect(BoundsFilter))
		{
			continue;
		}

		Ids.Reset();
		for (int32 Sample = 0; Sample <= SampleIntervals; ++Sample)
		{
			const FVector Point = Start + (Aim - Start) * ((float)Sample / (float)SampleIntervals);
			Building->QueryPiecesInRadius(Point, SampleRadius, Ids);
		}
		Ids.Sort();

		const FTransform ToWorld = BuildingToWorld(*Building);
		for (int32 Index = 0; Index < Ids.Num(); ++Index)
		{
			if (Index > 0 && Ids[Index] == Ids[Index - 1])
			{
				continue;
			}
			const FTavrinPiece* Target = Building->FindPiece(Ids[Index]);
			if (!Target || !Target->Piece)
			{
				continue;
			}
			const FTransform TargetLocal = Target->GetLocalTransform();
			for (const FTavrinSocket& Socket : Target->Piece->Sockets)
			{
				if (!HasPlugFor(*NewPiece, Socket.Type))
				{
					continue;
				}
				// The socket's location alone decides whether it is offered (the same value as the
				// translation of its building-space transform); the whole transform is composed only
				// for the sockets that are.
				const FVector SocketWorld = ToWorld.TransformPosition(TargetLocal.TransformPosition(Socket.Transform.GetTranslation()));
				const float SocketDistance = FMath::PointDistToSegment(SocketWorld, Start, Aim);
				if (SocketDistance > S || FVector::Dist(Start, SocketWorld) > MaxSocketDistance)
				{
					continue;
				}
				const FTransform SocketLocal = Socket.Transform * TargetLocal;
				if (!bHaveBodyCenter)
				{
					TArray<FTavrinBox> Boxes;
					NewPiece->GetBoxes(Boxes);
					BodyCenter = Boxes.Num() > 0 ? Boxes[0].Center : FVector(0.0f, 0.0f, 0.0f);
					bHaveBodyCenter = true;
				}
				for (const FTavrinPlug& Plug : NewPiece->Plugs)
				{
					if (Plug.SocketType != Socket.Type)
					{
						continue;
					}
					const int32 Steps = FMath::Max(Plug.RotationSteps, 1);
					const int32 Preferred = WrapTurn(Query.RotationIndex, Steps);
					for (int32 Turn = 0; Turn < Steps; ++Turn)
					{
						const FTransform Transform = AttachToSocket(SocketLocal, Plug, Turn) * ToWorld;
						const FVector Center = Transform.TransformPosition(BodyCenter);
						FTavrinSocketCandidate& Candidate = Candidates.AddDefaulted_GetRef();
						Candidate.Score = BodyDistanceWeight * FMath::PointDistToSegment(Center, Start, Aim) + SocketDistance + (Turn == Preferred ? 0.0f : TurnPenalty);
						FTavrinPlacement& Placement = Candidate.Placement;
						Placement.Piece = Query.Piece;
						Placement.Tier = Query.Tier;
						Placement.Kind = ETavrinPlacementKind::Socket;
						Placement.Transform = Transform;
						Placement.Building = Building;
						Placement.AttachedTo = Target->Id;
						Placement.Stability = 1.0f;
						Placement.bGrounded = NewPiece->bIsFoundation;
						Placement.Result = ETavrinResult::NoPiece;
					}
				}
			}
		}
	}
}

void UTavrinBuildingSubsystem::GetSocketCandidates(const UTavrinPieceDefinition* Piece, const ATavrinBuilding* Building, int32 TargetPieceId, TArray<FTransform>& Transforms) const
{
	Transforms.Reset();
	if (!Piece || !Building)
	{
		return;
	}
	const FTavrinPiece* Target = Building->FindPiece(TargetPieceId);
	if (!Target || !Target->Piece)
	{
		return;
	}
	const FTransform TargetLocal = Target->GetLocalTransform();
	const FTransform ToWorld = BuildingToWorld(*Building);
	for (const FTavrinSocket& Socket : Target->Piece->Sockets)
	{
		for (const FTavrinPlug& Plug : Piece->Plugs)
		{
			if (Plug.SocketType != Socket.Type)
			{
				continue;
			}
			const FTransform SocketLocal = Socket.Transform * TargetLocal;
			const int32 Steps = FMath::Max(Plug.RotationSteps, 1);
			for (int32 Turn = 0; Turn < Steps; ++Turn)
			{
				Transforms.Add(AttachToSocket(SocketLocal, Plug, Turn) * ToWorld);
			}
		}
	}
}

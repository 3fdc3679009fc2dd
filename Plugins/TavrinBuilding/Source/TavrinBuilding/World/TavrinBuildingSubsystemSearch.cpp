// The placement search behind the ghost: the sockets near the aim first, then the top of the piece
// the aim hits, then the ground. It runs every frame on the local builder, so it traces once for the
// aim and evaluates only the few socket candidates that can matter.
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementTraces.h"

#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Components/PrimitiveComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	// Candidates tried at most, and how far above the best score one may still be tried.
	constexpr int32 MaxSocketTries = 10;
	constexpr float SocketScoreWindow = 120.0f;

	// A hit normal must be steeper than this to count as a top face.
	constexpr float MinSurfaceNormalZ = 0.7f;

	FTransform YawAt(float Yaw, const FVector& Location)
	{
		return FTransform(FRotator(0.0f, Yaw, 0.0f).Quaternion(), Location, FVector::OneVector);
	}

	// The server refuses a request carrying these numbers, so the ghost must not offer one.
	bool IsFiniteQuery(const FTavrinPlacementQuery& Query)
	{
		return !Query.ViewLocation.ContainsNaN() && !Query.ViewDirection.ContainsNaN() && FMath::IsFinite(Query.MaxDistance) && FMath::IsFinite(Query.HeightOffset);
	}
}

FTavrinPlacement UTavrinBuildingSubsystem::FindPlacement(const FTavrinPlacementQuery& Query, const FTavrinPlacementContext& Context) const
{
	FTavrinPlacement Placement;
	Placement.Piece = Query.Piece;
	Placement.Tier = Query.Tier;

	const UWorld* World = GetWorld();
	const UTavrinPieceDefinition* Piece = Query.Piece;
	if (!Piece || !World)
	{
		Placement.Result = ETavrinResult::NoPiece;
		return Placement;
	}
	if (!IsFiniteQuery(Query))
	{
		Placement.Result = ETavrinResult::InvalidRequest;
		return Placement;
	}

	const FVector Dir = Query.ViewDirection.GetSafeNormal();
	const float ViewYaw = Dir.IsZero() ? 0.0f : Dir.Rotation().Yaw;

	const ECollisionChannel Channel = TavrinPlacementTraces::GetTraceChannel();
	FCollisionQueryParams Params(FName(TEXT("TavrinAim")), false);
	Params.AddIgnoredActors(Query.IgnoreActors);
	const FVector TraceEnd = Query.ViewLocation + Dir * Query.MaxDistance;
	FHitResult Hit;
	const bool bHit = World->LineTraceSingleByChannel(Hit, Query.ViewLocation, TraceEnd, Channel, Params);
	const FVector Aim = bHit ? Hit.ImpactPoint : TraceEnd;

	// The first candidate tried: its failure says the most about why the best snap was refused.
	bool bHasFallback = false;
	FTavrinPlacement Fallback;
	TArray<UPrimitiveComponent*> IgnoreComponents;

	if (Piece->Plugs.Num() > 0)
	{
		TArray<FTavrinSocketCandidate> Candidates;
		AddSocketCandidates(Query, Query.ViewLocation, Aim, Candidates);
		Candidates.Sort([](const FTavrinSocketCandidate& A, const FTavrinSocketCandidate& B)
		{
			return A.Score < B.Score;
		});
		const int32 Tries = FMath::Min(Candidates.Num(), MaxSocketTries);
		for (int32 Index = 0; Index < Tries; ++Index)
		{
			const FTavrinSocketCandidate& Candidate = Candidates[Index];
			if (Candidate.Score > Candidates[0].Score + SocketScoreWindow)
			{
				break;
			}
			FTavrinPlacement Tried = Candidate.Placement;
			IgnoreComponents.Reset();
			ETavrinResult Result = ETavrinResult::Ok;
			if (Piece->bIsFoundation)
			{
				Result = FitToGround(Piece, Tried.Transform, 0.0f, true, Tried.Stilts, &IgnoreComponents);
			}
			if (Result == ETavrinResult::Ok)
			{
				Result = EvaluatePlacement(Tried, Context, IgnoreComponents);
			}
			Tried.Result = Result;
			if (Result == ETavrinResult::Ok)
			{
				return Tried;
			}
			if (!bHasFallback)
			{
				Fallback = MoveTemp(Tried);
				bHasFallback = true;
			}
		}
	}

	AActor* HitActor = bHit ? Hit.GetActor() : nullptr;
	const bool bHitBuilt = Cast<ATavrinBuilding>(HitActor) || Cast<ATavrinPieceActor>(HitActor);
	bool bAttempted = false;
	if (bHitBuilt)
	{
		if (Piece->bCanPlaceOnPieces && Hit.ImpactNormal.Z > MinSurfaceNormalZ)
		{
			const float Step = FMath::Max(Piece->RotationStep, 1.0f);
			Placement.Kind = ETavrinPlacementKind::Surface;
			// A hit that resolves to no piece still names its building, with piece 0.
			GetPieceFromHit(Hit, Placement.Building, Placement.AttachedTo);
			Placement.Transform = YawAt(float(Query.RotationIndex) * Step + TavrinPlacementTraces::SnapYaw(ViewYaw, Step), Hit.ImpactPoint);
			Placement.Result = Placement.Building ? ETavrinResult::Ok : ETavrinResult::NeedsSupport;
			IgnoreComponents.Reset();
			if (UPrimitiveComponent* HitComponent = Hit.GetComponent())
			{
				IgnoreComponents.Add(HitComponent);
			}
			if (Placement.Result == ETavrinResult::Ok)
			{
				Placement.Result = EvaluatePlacement(Placement, Context, IgnoreComponents);
			}
			bAttempted = true;
		}
	}
	else if (bHit && Piece->bCanPlaceOnGround)
	{
		IgnoreComponents.Reset();
		PlaceOnGround(Query, Hit, Placement, IgnoreComponents);
		if (Placement.Result == ETavrinResult::Ok)
		{
			Placement.Result = EvaluatePlacement(Placement, Context, IgnoreComponents);
		}
		bAttempted = true;
	}
	if (bAttempted)
	{
		return Placement.Result == ETavrinResult::Ok || !bHasFallback ? Placement : Fallback;
	}

	if (bHasFallback)
	{
		return Fallback;
	}
	// Nothing to stand on: the ghost floats at the aim, turned as the player turns it.
	Placement.Kind = ETavrinPlacementKind::None;
	Placement.Building = nullptr;
	Placement.AttachedTo = -1;
	Placement.Stilts.Reset();
	Placement.Stability = 1.0f;
	Placement.bGrounded = false;
	Placement.Transform = YawAt(float(Query.RotationIndex) * Piece->RotationStep + ViewYaw, Aim);
	if (Piece->bCanPlaceOnGround)
	{
		Placement.Result = bHit ? ETavrinResult::NotOnGround : ETavrinResult::TooFar;
	}
	else
	{
		Placement.Result = ETavrinResult::NeedsSupport;
	}
	return Placement;
}

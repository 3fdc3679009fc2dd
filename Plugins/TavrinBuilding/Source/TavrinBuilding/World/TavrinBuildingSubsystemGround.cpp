// Ground placement and foundation fitting: turning an aim hit on the world into a placement, and
// setting a foundation's height and stilts from the ground under its footprint. Nothing here
// changes the world, so the ghost, the server's re-check and the save loader can all call it.
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementTraces.h"

#include "CollisionQueryParams.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "Components/PrimitiveComponent.h"
#include "Math/RotationMatrix.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"

namespace
{
	// Only a building this close (in the horizontal plane) lends its grid to a ground placement;
	// farther away the world grid through the origin is used.
	constexpr float GridFrameRange = 4000.0f;

	// The window of the prop trace around a grid-snapped location.
	constexpr float PropTraceAbove = 150.0f;
	constexpr float PropTraceBelow = 300.0f;

	// Extra room of the ground traces beyond the heights a foundation can be raised to or stand
	// above the ground.
	constexpr float GroundTraceAbove = 600.0f;
	constexpr float GroundTraceBelow = 900.0f;

	// Ground a prop stands on flatter than this keeps the prop upright even when it aligns.
	constexpr float AlignMinSlope = 1.0f;

	// A stilt is only drawn for a gap above this; one that is drawn reaches this far into the ground.
	constexpr float StiltMinGap = 1.0f;
	constexpr float StiltEmbed = 12.0f;

	// Stilt lengths travel as bytes of two units each.
	constexpr float StiltStoredMax = 510.0f;

	float GetViewYaw(const FVector& ViewDirection)
	{
		const FVector Direction = ViewDirection.GetSafeNormal();
		return Direction.IsZero() ? 0.0f : Direction.Rotation().Yaw;
	}

	float SnapToCell(float Value, float Cell)
	{
		return FMath::FloorToFloat((Value + Cell * 0.5f) / Cell) * Cell;
	}
}

void UTavrinBuildingSubsystem::PlaceOnGround(const FTavrinPlacementQuery& Query, const FHitResult& Hit, FTavrinPlacement& Placement, TArray<UPrimitiveComponent*>& IgnoreComponents) const
{
	Placement.Kind = ETavrinPlacementKind::Ground;
	Placement.Building = nullptr;
	Placement.AttachedTo = -1;
	Placement.Stilts.Reset();
	Placement.bGrounded = true;
	const UTavrinPieceDefinition* Piece = Query.Piece;
	if (!Piece)
	{
		Placement.Transform = FTransform(Hit.ImpactPoint);
		Placement.Result = ETavrinResult::NoPiece;
		return;
	}

	const float Step = FMath::Max(Piece->RotationStep, 1.0f);
	const float ViewYaw = GetViewYaw(Query.ViewDirection);
	FTransform T(FRotator(0.0f, static_cast<float>(Query.RotationIndex) * Step + TavrinPlacementTraces::SnapYaw(ViewYaw, Step), 0.0f), Hit.ImpactPoint);

	if (Query.bGridSnap)
	{
		// The grid turns with the building in quarter turns, so the player's view sets the yaw
		// unsnapped and the grid snaps it.
		FTransform Frame = FTransform::Identity;
		float BestDistSquared = FMath::Square(GridFrameRange);
		for (const ATavrinBuilding* Building : GetAllBuildings())
		{
			const float DistSquared = FVector::DistSquared2D(Building->GetActorLocation(), Hit.ImpactPoint);
			if (DistSquared < BestDistSquared)
			{
				BestDistSquared = DistSquared;
				Frame = Building->GetActorTransform();
			}
		}
		float Cell = Piece->GridSize > 0.0f ? Piece->GridSize : Piece->Size;
		if (!Piece->bIsFoundation)
		{
			Cell *= 0.25f;
		}
		const FTransform T1(FRotator(0.0f, static_cast<float>(Query.RotationIndex) * 90.0f + ViewYaw, 0.0f), Hit.ImpactPoint);
		T = SnapToBuildingGrid(T1, Frame, Cell);
	}

	if (Piece->bIsFoundation)
	{
		Placement.Result = FitToGround(Piece, T, Query.HeightOffset, false, Placement.Stilts, &IgnoreComponents);
		Placement.Transform = T;
		return;
	}

	// Snapping moved the prop away from the aim hit, so the ground under it is looked for again.
	FHitResult GroundHit = Hit;
	if (Query.bGridSnap)
	{
		FCollisionQueryParams Params(FName(TEXT("TavrinProp")), false);
		IgnoreAllBuildings(Params);
		Params.AddIgnoredActors(Query.IgnoreActors);
		const FVector Location = T.GetLocation();
		const UWorld* World = GetWorld();
		if (!World || !World->LineTraceSingleByChannel(GroundHit, Location + FVector(0.0f, 0.0f, PropTraceAbove), Location - FVector(0.0f, 0.0f, PropTraceBelow), TavrinPlacementTraces::GetTraceChannel(), Params))
		{
			Placement.Transform = T;
			Placement.Result = ETavrinResult::NotOnGround;
			return;
		}
	}

	const float Slope = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(GroundHit.ImpactNormal.Z, -1.0f, 1.0f)));
	FQuat Rotation = T.GetRotation();
	if (Piece->bAlignToSurface && Slope > AlignMinSlope)
	{
		Rotation = FRotationMatrix::MakeFromZX(GroundHit.ImpactNormal, Rotation.GetForwardVector()).ToQuat();
	}
	Placement.Transform = FTransform(Rotation, GroundHit.ImpactPoint, FVector::OneVector);
	Placement.Result = Slope > Piece->MaxGroundSlope ? ETavrinResult::TooSteep : ETavrinResult::Ok;
	if (UPrimitiveComponent* Component = GroundHit.GetComponent())
	{
		IgnoreComponents.AddUnique(Component);
	}
}

FTransform UTavrinBuildingSubsystem::SnapToBuildingGrid(const FTransform& Transform, const FTransform& Frame, float Cell)
{
	if (Cell <= 1.0f)
	{
		return Transform;
	}
	const FTransform Local = Transform.GetRelativeTransform(Frame);
	const float Yaw = FMath::FloorToFloat(Local.Rotator().Yaw / 90.0f + 0.5f) * 90.0f;
	const FVector LocalLocation = Local.GetLocation();
	const FTransform Snapped(FRotator(0.0f, Yaw, 0.0f), FVector(SnapToCell(LocalLocation.X, Cell), SnapToCell(LocalLocation.Y, Cell), LocalLocation.Z));
	FTransform Result = Snapped * Frame;
	// The height is the ground's, never the building's floor level.
	Result.SetLocation(FVector(Result.GetLocation().X, Result.GetLocation().Y, Transform.GetLocation().Z));
	Result.SetScale3D(FVector::OneVector);
	return Result;
}

ETavrinResult UTavrinBuildingSubsystem::FitToGround(const UTavrinPieceDefinition* Piece, FTransform& Transform, float HeightOffset, bool bValidate, TArray<float>& Stilts, TArray<UPrimitiveComponent*>* IgnoreComponents) const
{
	Stilts.Reset();
	TArray<float> Heights;
	if (!SampleGround(Piece, Transform, Heights, IgnoreComponents))
	{
		return ETavrinResult::NotOnGround;
	}
	float Top = Heights[0];
	for (const float Height : Heights)
	{
		Top = FMath::Max(Top, Height);
	}

	FVector Location = Transform.GetLocation();
	if (bValidate)
	{
		if (Location.Z < Top + 0.25f * Piece->GroundClearance)
		{
			return ETavrinResult::Buried;
		}
	}
	else
	{
		// Written so that a NaN offset raises nothing.
		const float Extra = HeightOffset >= 0.0f ? FMath::Min(Piece->MaxHeightOffset, HeightOffset) : 0.0f;
		Location.Z = Top + Piece->GroundClearance + Extra;
		Transform.SetLocation(Location);
	}

	ETavrinResult Result = ETavrinResult::Ok;
	const float Base = Location.Z - Piece->FoundationDepth;
	for (int32 Index = 0; Index < Piece->StiltPoints.Num(); ++Index)
	{
		const float Ground = Heights.IsValidIndex(Index) ? Heights[Index] : Top;
		const float Gap = Base - Ground;
		const float Stilt = Gap > StiltMinGap ? Gap + StiltEmbed : 0.0f;
		if (Stilt > Piece->MaxStiltHeight)
		{
			Result = ETavrinResult::TooHigh;
		}
		Stilts.Add(FMath::Min(Stilt, StiltStoredMax));
	}
	return Result;
}

bool UTavrinBuildingSubsystem::SampleGround(const UTavrinPieceDefinition* Piece, const FTransform& Transform, TArray<float>& Heights, TArray<UPrimitiveComponent*>* IgnoreComponents) const
{
	Heights.Reset();
	const UWorld* World = GetWorld();
	if (!World || !Piece)
	{
		return false;
	}
	FCollisionQueryParams Params(FName(TEXT("TavrinGround")), false);
	IgnoreAllBuildings(Params);

	static const TArray<FVector> Origin = { FVector::ZeroVector };
	const TArray<FVector>& Points = Piece->Footprint.Num() > 0 ? Piece->Footprint : Origin;
	const FVector Above(0.0f, 0.0f, Piece->MaxHeightOffset + GroundTraceAbove);
	const FVector Below(0.0f, 0.0f, Piece->MaxStiltHeight + Piece->FoundationDepth + GroundTraceBelow);
	const ECollisionChannel Channel = TavrinPlacementTraces::GetTraceChannel();
	bool bAllHit = true;
	for (const FVector& Point : Points)
	{
		const FVector W = Transform.TransformPosition(Point);
		FHitResult Hit;
		if (World->LineTraceSingleByChannel(Hit, W + Above, W - Below, Channel, Params))
		{
			Heights.Add(Hit.ImpactPoint.Z);
			if (IgnoreComponents && Hit.GetComponent())
			{
				IgnoreComponents->AddUnique(Hit.GetComponent());
			}
		}
		else
		{
			Heights.Add(TNumericLimits<float>::Lowest());
			bAllHit = false;
		}
	}
	return bAllHit;
}

void UTavrinBuildingSubsystem::IgnoreAllBuildings(FCollisionQueryParams& Params) const
{
	for (const ATavrinBuilding* Building : GetAllBuildings())
	{
		Params.AddIgnoredActor(Building);
	}
	for (const TWeakObjectPtr<ATavrinWard>& Ward : Wards)
	{
		if (Ward.IsValid())
		{
			Params.AddIgnoredActor(Ward.Get());
		}
	}
}

// The overlap test of a placement: the plug-in's own hulls decide against pieces (placed or
// predicted by this client), and one engine overlap query per box decides against the world.
#include "World/TavrinBuildingSubsystem.h"

#include "CollisionQueryParams.h"
#include "CollisionShape.h"
#include "WorldCollision.h"
#include "Engine/World.h"
#include "Components/PrimitiveComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinPredictedPiece.h"
#include "World/TavrinHull.h"
#include "World/TavrinNeighbourWalk.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	bool OverlapsPieces(const UTavrinBuildingSubsystem& Subsystem, const FTavrinPlacement& Placement, const TArray<FTavrinHull>& NewHulls, float Tolerance)
	{
		return TavrinNeighbourWalk::ForEachTouchingPiece(Subsystem.GetAllBuildings(), Placement, NewHulls, -Tolerance,
			[](const FTavrinPiece&, const FTransform&) { return false; });
	}

	bool OverlapsPredicted(const FTavrinPlacementContext& Context, const TArray<FTavrinHull>& NewHulls, float Tolerance)
	{
		TArray<FTavrinHull> Hulls;
		for (const FTavrinPredictedPiece& Predicted : Context.Predicted)
		{
			if (!Predicted.Piece)
			{
				continue;
			}
			FTavrinHull::MakeForPiece(Predicted.Piece, Predicted.Transform, -Tolerance, Hulls);
			if (FTavrinHull::AnyIntersect(NewHulls, Hulls))
			{
				return true;
			}
		}
		return false;
	}

	bool IsBlockingWorldComponent(const UPrimitiveComponent* Component, const TArray<UPrimitiveComponent*>& IgnoreComponents)
	{
		if (!Component || IgnoreComponents.Contains(Component))
		{
			return false;
		}
		const AActor* Owner = Component->GetOwner();
		if (Cast<ATavrinBuilding>(Owner) || Cast<ATavrinPieceActor>(Owner))
		{
			return false;
		}
		return Component->GetCollisionResponseToChannel(ECC_Pawn) == ECR_Block && Component->IsCollisionEnabled();
	}

	bool OverlapsWorld(const UTavrinBuildingSubsystem& Subsystem, const FTavrinPlacement& Placement, const TArray<UPrimitiveComponent*>& IgnoreComponents, float Tolerance)
	{
		const UWorld* World = Subsystem.GetWorld();
		if (!World)
		{
			return false;
		}
		// Buildings and piece actors (cupboards among them) are not ignored by the query: the
		// hulls have judged them, and IsBlockingWorldComponent passes over whatever they own, so
		// listing every building here would only cost time in a world of many.
		FCollisionQueryParams Params(FName(TEXT("TavrinOverlap")), false);
		Params.AddIgnoredComponents(IgnoreComponents);

		FCollisionObjectQueryParams ObjectTypes;
		for (const ECollisionChannel Channel : { ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible })
		{
			ObjectTypes.AddObjectTypesToQuery(Channel);
		}

		TArray<FTavrinBox> Boxes;
		Placement.Piece->GetBoxes(Boxes);
		TArray<FOverlapResult> Overlaps;
		for (const FTavrinBox& Box : Boxes)
		{
			const FTransform BoxWorld = FTransform(Box.Rotation.Quaternion(), Box.Center, FVector::OneVector) * Placement.Transform;
			FVector HalfExtent;
			for (int32 Axis = 0; Axis < 3; ++Axis)
			{
				HalfExtent[Axis] = FTavrinHull::ApplyMargin(Box.Extent[Axis], -Tolerance);
			}
			if (Box.Sides == 3)
			{
				// The query box stays inside the triangle's footprint.
				HalfExtent.X *= 0.55f;
				HalfExtent.Y *= 0.45f;
			}
			Overlaps.Reset();
			World->OverlapMultiByObjectType(Overlaps, BoxWorld.GetTranslation(), BoxWorld.GetRotation(), ObjectTypes, FCollisionShape::MakeBox(HalfExtent), Params);
			for (const FOverlapResult& Overlap : Overlaps)
			{
				if (IsBlockingWorldComponent(Overlap.GetComponent(), IgnoreComponents))
				{
					return true;
				}
			}
		}
		return false;
	}
}

bool UTavrinBuildingSubsystem::CheckOverlap(const FTavrinPlacement& Placement, const FTavrinPlacementContext& Context, const TArray<UPrimitiveComponent*>& IgnoreComponents) const
{
	if (!Placement.Piece)
	{
		return false;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const float Tolerance = Settings ? Settings->OverlapTolerance : 0.0f;

	// Shrunk by the tolerance, so that a piece only touching another one passes.
	TArray<FTavrinHull> NewHulls;
	FTavrinHull::MakeForPiece(Placement.Piece, Placement.Transform, -Tolerance, NewHulls);

	if (OverlapsPieces(*this, Placement, NewHulls, Tolerance) || OverlapsPredicted(Context, NewHulls, Tolerance))
	{
		return true;
	}
	return Settings && Settings->bCheckWorldOverlap && OverlapsWorld(*this, Placement, IgnoreComponents, Tolerance);
}

// The walk the support estimate and the overlap test share: the placed pieces whose hulls, grown
// by a margin, would intersect a new piece's hulls. Internal to the subsystem's sources.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinHull.h"
#include "World/TavrinPlacementRecords.h"

namespace TavrinNeighbourWalk
{
	// Existing pieces are only looked for this far beyond the new piece's own radius.
	constexpr float PieceSearchSlack = 450.0f;

	// A building's cached bounds are compared with the new piece's bounds grown by this.
	constexpr float BuildingBoundsSlack = 20.0f;

	// Calls Visit(Piece, PieceWorld) for each placed piece of Buildings whose hulls, grown by
	// Margin, intersect NewHulls, until Visit returns false. Returns whether Visit stopped the walk.
	template <typename FVisitor>
	bool ForEachTouchingPiece(const TArray<ATavrinBuilding*>& Buildings, const FTavrinPlacement& Placement, const TArray<FTavrinHull>& NewHulls, float Margin, FVisitor&& Visit)
	{
		const FBox HullBounds = FTavrinHull::GetBounds(NewHulls);
		const FBox NewBounds = HullBounds.ExpandBy(BuildingBoundsSlack);
		const float SearchRadius = Placement.Piece->GetBoundingRadius() + PieceSearchSlack;
		const FVector Center = Placement.Transform.GetTranslation();
		TArray<int32> Ids;
		TArray<FTavrinHull> Hulls;
		for (const ATavrinBuilding* Building : Buildings)
		{
			const FBox& Bounds = Building->GetCachedBounds();
			if (!Bounds.IsValid || !Bounds.Intersect(NewBounds))
			{
				continue;
			}
			Ids.Reset();
			Building->QueryPiecesInRadius(Center, SearchRadius, Ids);
			const FTransform Root = Building->GetRootWorldTransform();
			const float Scale = Root.GetMaximumAxisScale();
			for (const int32 Id : Ids)
			{
				const FTavrinPiece* Piece = Building->FindPiece(Id);
				if (!Piece || !Piece->Piece)
				{
					continue;
				}
				// Most pieces in the search radius are too far to touch: building their hulls
				// would be most of the cost of a search.
				const float Reach = FTavrinHull::GetPieceReach(*Piece->Piece, Margin, Scale);
				if (!FTavrinHull::MayReach(HullBounds, Root.TransformPosition(FVector(Piece->Location)), Reach))
				{
					continue;
				}
				const FTransform PieceWorld = Building->GetPieceWorldTransform(*Piece);
				FTavrinHull::MakeForPiece(Piece->Piece, PieceWorld, Margin, Hulls);
				if (FTavrinHull::AnyIntersect(NewHulls, Hulls) && !Visit(*Piece, PieceWorld))
				{
					return true;
				}
			}
		}
		return false;
	}
}

// The support and stability estimate of a new piece: which placed pieces it would touch and what
// stability it would take from them. Only the new piece and its direct neighbours are looked at;
// the stored values it reads are the buildings' own, as their last flush left them.
#include "World/TavrinBuildingSubsystem.h"

#include "Data/TavrinBuilding.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinHull.h"
#include "World/TavrinNeighbourWalk.h"
#include "World/TavrinPlacementRecords.h"

namespace
{
	// Hulls grow by this on both sides of a contact, so gaps just under twice it still close.
	constexpr float ContactMargin = 3.0f;

	// Centres closer than this in height rest side by side; farther apart, one carries the other.
	constexpr float SideBySideHeight = 50.0f;

	// The centre of the definition's first box in the definition's space; the origin without boxes.
	FVector FirstBoxCenter(const UTavrinPieceDefinition& Definition, TArray<FTavrinBox>& Scratch)
	{
		if (Definition.Boxes.Num() > 0)
		{
			return Definition.Boxes[0].Center;
		}
		Definition.GetBoxes(Scratch);
		return Scratch.Num() > 0 ? Scratch[0].Center : FVector(0.0f, 0.0f, 0.0f);
	}

	// What a neighbour passes on, before the stability mode weighs it. A neighbour that ignores
	// stability carries nothing; a new piece that ignores it takes what any neighbour has.
	float SupportFactor(const UTavrinPieceDefinition& New, float NewZ, const FTavrinPiece& Neighbor, float NeighborZ)
	{
		if (!Neighbor.Piece->bUsesStability)
		{
			return 0.0f;
		}
		if (!New.bUsesStability)
		{
			return 1.0f;
		}
		const FTavrinTier& Tier = Neighbor.Piece->GetTier(Neighbor.Tier);
		const float Height = NewZ - NeighborZ;
		if (Height > SideBySideHeight)
		{
			return Tier.VerticalSupport;
		}
		if (Height >= -SideBySideHeight)
		{
			return Tier.HorizontalSupport;
		}
		// A piece above the new one rests on it and holds nothing up.
		return 0.0f;
	}

	float WeighSupport(ETavrinStabilityMode Mode, float Factor, float Stored)
	{
		switch (Mode)
		{
		case ETavrinStabilityMode::Off:
			return Stored;
		case ETavrinStabilityMode::Connected:
			return Factor > 0.0f ? Stored : Factor * Stored;
		default:
			return Factor * Stored;
		}
	}
}

float UTavrinBuildingSubsystem::ComputeStability(const FTavrinPlacement& Placement, bool& bSupported) const
{
	bSupported = false;
	float Best = 0.0f;
	const UTavrinPieceDefinition* Definition = Placement.Piece;
	if (!Definition)
	{
		return Best;
	}
	const UTavrinSettings* Settings = UTavrinSettings::Get();
	const ETavrinStabilityMode Mode = Settings ? Settings->StabilityMode : ETavrinStabilityMode::Weight;

	TArray<FTavrinHull> NewHulls;
	FTavrinHull::MakeForPiece(Definition, Placement.Transform, ContactMargin, NewHulls);
	TArray<FTavrinBox> Scratch;
	const float NewZ = Placement.Transform.TransformPosition(FirstBoxCenter(*Definition, Scratch)).Z;
	TavrinNeighbourWalk::ForEachTouchingPiece(GetAllBuildings(), Placement, NewHulls, ContactMargin,
		[&](const FTavrinPiece& Neighbor, const FTransform& NeighborWorld)
		{
			// Touching is support even when the neighbour passes on nothing: whether that is
			// enough is the stability verdict's question, not this one's.
			bSupported = true;
			const float NeighborZ = NeighborWorld.TransformPosition(FirstBoxCenter(*Neighbor.Piece, Scratch)).Z;
			const float Factor = SupportFactor(*Definition, NewZ, Neighbor, NeighborZ);
			Best = FMath::Max(Best, WeighSupport(Mode, Factor, Neighbor.Stability));
			return true;
		});
	return Best;
}

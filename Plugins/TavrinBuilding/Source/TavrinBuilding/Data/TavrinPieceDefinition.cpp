/*
 * Gives a piece definition its behaviour: geometry rebuilt from the shape after loading, tier
 * lookups, and boxes with a bounding radius that exist even when none are authored. Tier reads by
 * index, including max health, the Blueprint copy and the mesh behind the fallback box, go through
 * GetTier and share its clamping. GetBoxes and GetBoundingRadius choose between authored boxes and
 * the same fallback box, so the two agree on a piece's extent.
 */
#include "Data/TavrinPieceDefinition.h"

#include "Data/TavrinShapeLayouts.h"
#include "Engine/StaticMesh.h"

namespace
{
	const FName PieceAssetType(TEXT("TavrinPiece"));

	// Collision stays meaningful for a mesh that is flat in one axis: at least 4 units thick.
	const float MinMeshHalfExtent = 2.0f;
	const float MinBoundingRadius = 10.0f;

	FTavrinBox MakeFallbackBox(const UStaticMesh* Mesh)
	{
		FTavrinBox Box;
		Box.Rotation = FRotator(0.0f, 0.0f, 0.0f);
		Box.Sides = 4;
		if (Mesh)
		{
			const FBox Bounds = Mesh->GetBoundingBox();
			Box.Center = Bounds.GetCenter();
			Box.Extent = Bounds.GetExtent().ComponentMax(FVector(MinMeshHalfExtent));
		}
		else
		{
			Box.Center = FVector(0.0f, 0.0f, 50.0f);
			Box.Extent = FVector(50.0f, 50.0f, 50.0f);
		}
		return Box;
	}

	float BoxReach(const FTavrinBox& Box)
	{
		// Centre distance plus half diagonal bounds each corner however the box is turned about
		// its centre: the meshless cube gives 50 + 86.6 = 136.6.
		return Box.Center.Size() + Box.Extent.Size();
	}
}

void UTavrinPieceDefinition::PostLoad()
{
	Super::PostLoad();
	// With bAutoLayout off, a shaped definition keeps the geometry it was saved with.
	if (bAutoLayout && Shape != ETavrinShape::Custom)
	{
		ApplyShape();
	}
}

FPrimaryAssetId UTavrinPieceDefinition::GetPrimaryAssetId() const
{
	return FPrimaryAssetId(FPrimaryAssetType(PieceAssetType), GetFName());
}

void UTavrinPieceDefinition::ApplyShape()
{
	if (Shape == ETavrinShape::Custom)
	{
		return;
	}
	// Emptied first, so that calling this again does not build on the previous layout.
	Sockets.Reset();
	Plugs.Reset();
	Boxes.Reset();
	Footprint.Reset();
	StiltPoints.Reset();
	bIsFoundation = false;
	bCanPlaceOnGround = false;
	bCanPlaceOnPieces = false;
	bAlignToSurface = false;
	bAlwaysSupported = false;
	bNoUpkeep = false;
	bUsesStability = true;
	TavrinShapeLayouts::AppendLayout(*this);
}

int32 UTavrinPieceDefinition::FindTier(FName TierId) const
{
	// A miss must be tested for before GetTier, which would clamp -1 to tier 0.
	return Tiers.IndexOfByPredicate([TierId](const FTavrinTier& Tier) { return Tier.TierId == TierId; });
}

FText UTavrinPieceDefinition::GetDisplayNameOrId() const
{
	if (!DisplayName.IsEmpty())
	{
		return DisplayName;
	}
	return PieceId.IsNone() ? FText::FromString(GetName()) : FText::FromName(PieceId);
}

float UTavrinPieceDefinition::GetMaxHealth(int32 Tier) const
{
	return GetTier(Tier).MaxHealth;
}

int32 UTavrinPieceDefinition::GetTierCount() const
{
	return Tiers.Num();
}

FTavrinTier UTavrinPieceDefinition::K2_GetTier(int32 Index) const
{
	return GetTier(Index);
}

const FTavrinTier& UTavrinPieceDefinition::GetTier(int32 Index) const
{
	if (Tiers.Num() == 0)
	{
		// One instance for every tierless definition, so callers may keep the reference.
		static const FTavrinTier DefaultTier;
		return DefaultTier;
	}
	// With three tiers, index -1 reads tier 0 and index 7 reads tier 2.
	return Tiers[FMath::Clamp(Index, 0, Tiers.Num() - 1)];
}

void UTavrinPieceDefinition::GetBoxes(TArray<FTavrinBox>& OutBoxes) const
{
	if (Boxes.Num() > 0)
	{
		OutBoxes = Boxes;
		return;
	}
	OutBoxes.Reset();
	OutBoxes.Add(MakeFallbackBox(GetTier(0).Mesh));
}

// Called per piece and per candidate by placement and stability, so the usual case reads Boxes in
// place instead of copying them out.
float UTavrinPieceDefinition::GetBoundingRadius() const
{
	float Radius = MinBoundingRadius;
	if (Boxes.Num() == 0)
	{
		return FMath::Max(Radius, BoxReach(MakeFallbackBox(GetTier(0).Mesh)));
	}
	for (const FTavrinBox& Box : Boxes)
	{
		Radius = FMath::Max(Radius, BoxReach(Box));
	}
	return Radius;
}

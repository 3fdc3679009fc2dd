/*
 * Settles a static mesh's local bounds after loading, from the values already stored in it or else
 * from its collision boxes.
 */
#include "Engine/StaticMesh.h"

FBox FKBoxElem::CalcAABB(const FTransform& BoneTM, float Scale) const
{
	const FVector Half = GetHalfExtent() * Scale;
	const FTransform Placement = FTransform(Rotation, Center * Scale) * BoneTM;
	FBox Box(ForceInit);
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three low bits of Corner choose the signs: corner 5 (binary 101) gives +X, -Y, +Z.
		const FVector Local((Corner & 1) ? Half.X : -Half.X, (Corner & 2) ? Half.Y : -Half.Y, (Corner & 4) ? Half.Z : -Half.Z);
		Box += Placement.TransformPosition(Local);
	}
	return Box;
}

void UStaticMesh::PostLoad()
{
	Super::PostLoad();
	CalculateBoundsIfNeeded();
}

int32 UStaticMesh::GetNumSections(int32 InLOD) const
{
	return InLOD == 0 ? MaterialSlots.Num() : 0;
}

void UStaticMesh::CalculateBoundsIfNeeded()
{
	if (LocalBounds.IsValid)
	{
		return;
	}
	const bool bWritten = !(LocalBounds.Min == LocalBounds.Max);
	// Differing Min and Max count as written bounds; an inverted axis leaves them invalid, without
	// falling back to the boxes.
	if (bWritten)
	{
		LocalBounds.IsValid = (LocalBounds.Min.X <= LocalBounds.Max.X && LocalBounds.Min.Y <= LocalBounds.Max.Y && LocalBounds.Min.Z <= LocalBounds.Max.Z) ? 1 : 0;
		return;
	}
	for (const FKBoxElem& Box : CollisionBoxes)
	{
		LocalBounds += Box.CalcAABB(FTransform::Identity, 1.f);
	}
}

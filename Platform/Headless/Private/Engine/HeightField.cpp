// Height-field data and the terrain component and actor.
#include "Engine/HeightField.h"

// Negative counts become 0. Samples that InHeights doesn't supply stay at height 0, and surplus
// ones are ignored.
FHeightFieldData::FHeightFieldData(int32 InNumX, int32 InNumY, float InSpacing, const TArray<float>& InHeights)
	: NumX(FMath::Max(InNumX, 0))
	, NumY(FMath::Max(InNumY, 0))
	, Spacing(InSpacing)
{
	Heights.SetNumZeroed(NumX * NumY);
	for (int32 Index = 0; Index < Heights.Num() && Index < InHeights.Num(); ++Index)
	{
		Heights[Index] = InHeights[Index];
	}
	UpdateRange();
}

void FHeightFieldData::SetHeight(int32 X, int32 Y, float Height)
{
	check(X >= 0 && X < NumX && Y >= 0 && Y < NumY);
	Heights[Y * NumX + X] = Height;
	// Rescans every sample, because the overwritten one may have been the old minimum or maximum.
	UpdateRange();
}

void FHeightFieldData::UpdateRange()
{
	MinHeight = 0.f;
	MaxHeight = 0.f;
	for (int32 Index = 0; Index < Heights.Num(); ++Index)
	{
		// The first sample seeds the range; otherwise a field lying wholly above 0 would keep a
		// minimum of 0.
		MinHeight = Index == 0 ? Heights[Index] : FMath::Min(MinHeight, Heights[Index]);
		MaxHeight = Index == 0 ? Heights[Index] : FMath::Max(MaxHeight, Heights[Index]);
	}
}

FBox FHeightFieldData::GetLocalBounds() const
{
	if (NumX < 1 || NumY < 1)
	{
		return FBox(ForceInit);
	}
	// N samples span N - 1 cells: 5 samples spaced 100 apart cover 400 units.
	return FBox(FVector(0.f, 0.f, MinHeight), FVector((NumX - 1) * Spacing, (NumY - 1) * Spacing, MaxHeight));
}

bool FHeightFieldData::GetHeightAt(float X, float Y, float& OutHeight) const
{
	if (NumX < 2 || NumY < 2 || Spacing <= 0.f)
	{
		return false;
	}
	const float GridX = X / Spacing;
	const float GridY = Y / Spacing;
	if (GridX < 0.f || GridY < 0.f || GridX > NumX - 1 || GridY > NumY - 1)
	{
		return false;
	}
	// A point on the far edge belongs to the last cell: with NumX 5, GridX 4 gives CellX 3 and U
	// 1, so CellX + 1 stays in the grid.
	const int32 CellX = FMath::Min(static_cast<int32>(GridX), NumX - 2);
	const int32 CellY = FMath::Min(static_cast<int32>(GridY), NumY - 2);
	const float U = GridX - CellX;
	const float V = GridY - CellY;
	// With corners H00 = 0, H10 = 10, H11 = 30, a point at U 0.75, V 0.25 gets 7.5 + 5 = 12.5.
	const float H00 = GetHeight(CellX, CellY);
	const float H10 = GetHeight(CellX + 1, CellY);
	const float H01 = GetHeight(CellX, CellY + 1);
	const float H11 = GetHeight(CellX + 1, CellY + 1);
	// Below the diagonal the triangle is (00, 10, 11); above it (00, 11, 01).
	OutHeight = U >= V ? H00 + U * (H10 - H00) + V * (H11 - H10) : H00 + V * (H01 - H00) + U * (H11 - H01);
	return true;
}

void UHeightFieldComponent::SetHeightField(const FHeightFieldData& InHeightField)
{
	HeightField = InHeightField;
	RecreatePhysicsState();
}

void UHeightFieldComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	// Fewer than two samples along an axis form no cell, so no shape is added.
	if (HeightField.GetNumX() < 2 || HeightField.GetNumY() < 2)
	{
		return;
	}
	FBodyShape Shape;
	Shape.Kind = FBodyShape::EKind::HeightField;
	// Points at this component's own member, so the shape must not outlive the component.
	Shape.HeightField = &HeightField;
	Out.Add(Shape);
}

ATerrainHeightField::ATerrainHeightField()
{
	HeightFieldComponent = CreateDefaultSubobject<UHeightFieldComponent>(TEXT("HeightField"));
	HeightFieldComponent->SetMobility(EComponentMobility::Static);
	SetRootComponent(HeightFieldComponent);
}

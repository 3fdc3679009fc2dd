// Terrain as a grid of heights. Plain data, so that the physics scene can collide with it without
// knowing the terrain's component (Engine/HeightField.h).
#pragma once

#include "CoreMinimal.h"

/**
 * Heights at the points of a NumX by NumY grid, Spacing apart, in the owner's space: point (X, Y)
 * is at (X * Spacing, Y * Spacing, Height). Each cell is split into two triangles along the diagonal
 * from its lowest-index corner, (X, Y) to (X + 1, Y + 1).
 */
class HEADLESS_API FHeightFieldData
{
public:
	FHeightFieldData() = default;
	/** Heights are read row by row (X fastest); missing ones are 0, extra ones dropped. */
	FHeightFieldData(int32 InNumX, int32 InNumY, float InSpacing, const TArray<float>& InHeights = TArray<float>());

	int32 GetNumX() const { return NumX; }
	int32 GetNumY() const { return NumY; }
	float GetSpacing() const { return Spacing; }
	float GetHeight(int32 X, int32 Y) const { return Heights[Y * NumX + X]; }
	void SetHeight(int32 X, int32 Y, float Height);
	const TArray<float>& GetHeights() const { return Heights; }
	float GetMinHeight() const { return MinHeight; }
	float GetMaxHeight() const { return MaxHeight; }
	FBox GetLocalBounds() const;
	/** The surface height over local (X, Y) from the cell's triangles; false outside the grid. */
	bool GetHeightAt(float X, float Y, float& OutHeight) const;

private:
	void UpdateRange();

	int32 NumX = 0;
	int32 NumY = 0;
	float Spacing = 100.f;
	TArray<float> Heights;
	float MinHeight = 0.f;
	float MaxHeight = 0.f;
};

/*
 * Hit-tests a point against the scaled rectangle: at X 10, local width 20, scale 2, 49 hits, 50
 * misses.
 */
#include "Layout/Geometry.h"

bool FGeometry::IsUnderLocation(const FVector2D& AbsoluteCoordinate) const
{
	const FVector2D Size = GetAbsoluteSize();
	return AbsoluteCoordinate.X >= AbsolutePosition.X && AbsoluteCoordinate.X < AbsolutePosition.X + Size.X
		&& AbsoluteCoordinate.Y >= AbsolutePosition.Y && AbsoluteCoordinate.Y < AbsolutePosition.Y + Size.Y;
}

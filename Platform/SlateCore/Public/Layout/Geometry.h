// Where a widget was arranged: its size in its own units and its place and scale on the screen.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Geometry.generated.h"

USTRUCT(BlueprintType)
struct SLATECORE_API FGeometry
{
	GENERATED_BODY()

	/** Nothing arranged: zero size at the origin, scale 1. */
	FGeometry() {}
	/** A child at OffsetFromParent (in the parent's units) of a parent placed at ParentAbsolutePosition. */
	FGeometry(const FVector2D& OffsetFromParent, const FVector2D& ParentAbsolutePosition, const FVector2D& InLocalSize, float InScale)
		: LocalSize(InLocalSize)
		, AbsolutePosition(ParentAbsolutePosition + OffsetFromParent * InScale)
		, Scale(InScale)
	{
	}

	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	FVector2D GetAbsoluteSize() const { return LocalSize * Scale; }
	float GetScale() const { return Scale; }

	/** The screen point at NormalCoordinates ((0, 0) top left, (1, 1) bottom right) of the widget. */
	FVector2D GetAbsolutePositionAtCoordinates(const FVector2D& NormalCoordinates) const
	{
		return AbsolutePosition + NormalCoordinates * GetAbsoluteSize();
	}
	FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const { return (AbsoluteCoordinate - AbsolutePosition) / Scale; }
	FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AbsolutePosition + LocalCoordinate * Scale; }

	/** Whether the screen point lies inside the arranged rectangle (edges included, far edges not). */
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const;

	bool operator==(const FGeometry& Other) const
	{
		return LocalSize == Other.LocalSize && AbsolutePosition == Other.AbsolutePosition && Scale == Other.Scale;
	}
	bool operator!=(const FGeometry& Other) const { return !(*this == Other); }

private:
	FVector2D LocalSize = FVector2D::ZeroVector;
	FVector2D AbsolutePosition = FVector2D::ZeroVector;
	float Scale = 1.0f;
};

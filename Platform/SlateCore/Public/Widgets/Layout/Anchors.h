// Where a canvas child is anchored in its parent: a point, or a span to stretch between, per axis.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "Anchors.generated.h"

USTRUCT(BlueprintType)
struct SLATECORE_API FAnchors
{
	GENERATED_BODY()

	/** The anchors' top left, as fractions of the parent ((0, 0) its top left, (1, 1) its bottom right). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FVector2D Minimum = FVector2D(0.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Appearance")
	FVector2D Maximum = FVector2D(0.0f, 0.0f);

	FAnchors() {}
	FAnchors(float UnifiedAnchor) : Minimum(UnifiedAnchor, UnifiedAnchor), Maximum(UnifiedAnchor, UnifiedAnchor) {}
	FAnchors(float Horizontal, float Vertical) : Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical) {}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY) : Minimum(MinX, MinY), Maximum(MaxX, MaxY) {}

	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }

	bool operator==(const FAnchors& Other) const { return Minimum == Other.Minimum && Maximum == Other.Maximum; }
	bool operator!=(const FAnchors& Other) const { return !(*this == Other); }
};

/*
 * A collision sphere that stores its radius unscaled and derives the scaled one from the world
 * scale.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "SphereComponent.generated.h"

UCLASS()
class ENGINE_API USphereComponent : public UShapeComponent
{
	GENERATED_BODY()

public:
	void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
	float GetUnscaledSphereRadius() const { return SphereRadius; }
	/** The radius times the smallest axis of the world scale. */
	float GetScaledSphereRadius() const;
	virtual void GetBodyShapes(TArray<FBodyShape>& Out) const override;

protected:
	/* Kept before scaling: at world scale (2, 1, 3) the default 32 still reads 32 scaled, since
	   the smallest axis is 1. */
	UPROPERTY(EditAnywhere, Category=Shape)
	float SphereRadius = 32.f;
};

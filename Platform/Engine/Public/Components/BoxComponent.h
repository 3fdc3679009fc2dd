/*
 * A collision box that stores its size unscaled and applies the component's world scale on
 * reading.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "BoxComponent.generated.h"

UCLASS()
class ENGINE_API UBoxComponent : public UShapeComponent
{
	GENERATED_BODY()

public:
	void SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps = true);
	FVector GetUnscaledBoxExtent() const { return BoxExtent; }
	/* Scales each axis on its own: the default 32, 32, 32 at world scale (2, 1, 0.5) gives 64, 32,
	   16. */
	FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentTransform().GetScale3D(); }
	virtual void GetBodyShapes(TArray<FBodyShape>& Out) const override;

protected:
	UPROPERTY(EditAnywhere, Category=Shape)
	FVector BoxExtent = FVector(32.f, 32.f, 32.f);
};

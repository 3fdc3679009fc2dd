// A primitive whose collision is one simple shape; overlaps dynamic objects by default.
#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "ShapeComponent.generated.h"

UCLASS(Abstract)
class ENGINE_API UShapeComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	UShapeComponent();

	UPROPERTY(EditAnywhere, Category=Shape)
	FColor ShapeColor = FColor(223, 149, 157, 255);
};

// A material that takes its parameters from a parent and overrides some of them.
#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"
#include "MaterialInstance.generated.h"

UCLASS(Abstract)
class ENGINE_API UMaterialInstance : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category=MaterialInstance)
	UMaterialInterface* Parent = nullptr;
};

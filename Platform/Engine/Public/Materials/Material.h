// A material asset: as data, the defaults of its named parameters.
#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"
#include "Material.generated.h"

// Ends the parent chain that instances climb for a parameter value: it has no parent of its own,
// only two maps, so one name may have both a vector and a scalar default.
UCLASS(BlueprintType)
class ENGINE_API UMaterial : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category=Material)
	TMap<FName, FLinearColor> VectorParameterDefaults;

	UPROPERTY(EditAnywhere, Category=Material)
	TMap<FName, float> ScalarParameterDefaults;

	// The bool result, not the colour, tells an unknown name from a default that is black.
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
};

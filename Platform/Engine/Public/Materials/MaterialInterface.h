// The base of materials and material instances.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "MaterialInterface.generated.h"

UCLASS(Abstract, BlueprintType)
class ENGINE_API UMaterialInterface : public UObject
{
	GENERATED_BODY()

public:
	/** The value a named parameter has here, if this material or the ones it derives from know it. */
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const;
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const;
};

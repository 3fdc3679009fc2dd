// A material instance whose named parameters change at run time.
#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInstance.h"
#include "MaterialInstanceDynamic.generated.h"

UCLASS()
class ENGINE_API UMaterialInstanceDynamic : public UMaterialInstance
{
	GENERATED_BODY()

public:
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name = NAME_None);

	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
	void SetScalarParameterValue(FName ParameterName, float Value);
	/** This instance's value, else its parent's (and so on up); false when none knows the parameter. */
	virtual bool GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const override;
	virtual bool GetScalarParameterValue(FName ParameterName, float& OutValue) const override;
	/** Black / zero for an unknown parameter. */
	FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
	float K2_GetScalarParameterValue(FName ParameterName) const;
	void ClearParameterValues();

	UPROPERTY(VisibleAnywhere, Category=MaterialInstance)
	TMap<FName, FLinearColor> VectorParameterValues;

	UPROPERTY(VisibleAnywhere, Category=MaterialInstance)
	TMap<FName, float> ScalarParameterValues;
};

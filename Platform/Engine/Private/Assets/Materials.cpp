/*
 * Answers material parameter lookups by name: the interface's versions find nothing, while a
 * material looks in its own maps of defaults.
 */
#include "Materials/Material.h"

bool UMaterialInterface::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	(void)ParameterName;
	(void)OutValue;
	return false;
}

bool UMaterialInterface::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	(void)ParameterName;
	(void)OutValue;
	return false;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	if (const FLinearColor* Value = VectorParameterDefaults.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	// On a miss OutValue is left untouched, so a value the caller put there beforehand survives.
	return false;
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	if (const float* Value = ScalarParameterDefaults.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return false;
}

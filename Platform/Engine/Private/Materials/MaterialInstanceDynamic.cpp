/*
 * Keeps per-instance material parameters over a parent material. A set stores the value in this
 * instance's map for its type, and a get looks there first and then asks the parent, which may
 * itself be an instance with a parent. Clearing the maps therefore brings the parent's values
 * back.
 */
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	// Without an outer the instance goes into the transient package. A none name is replaced by
	// one unique in that outer, so repeated calls do not collide.
	UObject* Outer = InOuter ? InOuter : (UObject*)GetTransientPackage();
	UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(Outer, Name.IsNone() ? MakeUniqueObjectName(Outer, StaticClass()) : Name);
	Instance->Parent = ParentMaterial;
	return Instance;
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
{
	VectorParameterValues.Add(ParameterName, Value);
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName ParameterName, float Value)
{
	ScalarParameterValues.Add(ParameterName, Value);
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	if (const FLinearColor* Value = VectorParameterValues.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return Parent && Parent->GetVectorParameterValue(ParameterName, OutValue);
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	if (const float* Value = ScalarParameterValues.Find(ParameterName))
	{
		OutValue = *Value;
		return true;
	}
	return Parent && Parent->GetScalarParameterValue(ParameterName, OutValue);
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
	// The lookup's result is ignored here, so the zero start value is what the caller gets when
	// the name is found nowhere.
	FLinearColor Value(0.f, 0.f, 0.f, 0.f);
	GetVectorParameterValue(ParameterName, Value);
	return Value;
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
	float Value = 0.f;
	GetScalarParameterValue(ParameterName, Value);
	return Value;
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
	VectorParameterValues.Reset();
	ScalarParameterValues.Reset();
}

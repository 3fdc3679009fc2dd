#include "Engine/DataAsset.h"
#include "UObject/Class.h"

FPrimaryAssetId UPrimaryDataAsset::GetPrimaryAssetId() const
{
	// Class defaults stand for their class and are not assets to be found.
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return FPrimaryAssetId();
	}
	const UClass* NativeClass = GetClass();
	while (NativeClass && !NativeClass->HasAnyClassFlags(CLASS_Native))
	{
		NativeClass = NativeClass->GetSuperClass();
	}
	return FPrimaryAssetId(FPrimaryAssetType(NativeClass ? NativeClass->GetFName() : NAME_None), GetFName());
}

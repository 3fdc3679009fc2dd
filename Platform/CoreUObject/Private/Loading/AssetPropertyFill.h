// Setting a loaded asset's properties from its file's lines.
#pragma once

#include "CoreMinimal.h"

class UObject;

namespace UE::CoreUObject::Loading
{
	struct FAssetFile;
	struct FReferenceToken;

	/**
	 * Imports every entry into the property of its key ("+Key=" adds array elements). Dangling[N]
	 * lists the paths of entry N that name nothing: they read as None. A line the object cannot
	 * take is reported (file and line, in line order) and changes nothing.
	 */
	void FillAssetProperties(UObject* Object, const FAssetFile& File, const TArray<TArray<FReferenceToken>>& Dangling, const FString& Filename);
}

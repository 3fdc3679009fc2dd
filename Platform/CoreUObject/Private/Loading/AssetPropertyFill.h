// Setting a loaded asset's properties from its file's lines.
#pragma once

#include "CoreMinimal.h"

class UObject;

namespace UE::CoreUObject::Loading
{
	struct FAssetFile;
	struct FReferenceToken;

	/** What a step of the load found at one line of the file. */
	struct FAssetLineMessage
	{
		int32 Line = 0;
		FString Text;
	};

	/**
	 * Imports every entry into the property of its key ("+Key=" adds array elements). Dangling[N]
	 * lists the paths of entry N that name nothing usable there: they read as None. A line the
	 * object cannot take is refused and changes nothing. What the load found is reported with file
	 * and line, in line order, together with the earlier steps' Messages.
	 */
	void FillAssetProperties(UObject* Object, const FAssetFile& File, const TArray<TArray<FReferenceToken>>& Dangling, TArray<FAssetLineMessage> Messages, const FString& Filename);
}

// The text of one asset file, read into its class and its property lines.
#pragma once

#include "CoreMinimal.h"

namespace UE::CoreUObject::Loading
{
	struct FAssetEntry
	{
		int32 Line = 0;
		FString Key;
		FString Value;
		/** "+Key=": one more element of an array. */
		bool bAppend = false;
	};

	struct FAssetFile
	{
		FString ClassPath;
		int32 ClassLine = 0;
		TArray<FAssetEntry> Entries;
	};

	struct FAssetParseError
	{
		int32 Line = 0;
		FString Message;
	};

	/** False on the first line that does not read; the error names that line. */
	bool ParseAssetText(const FString& Text, FAssetFile& Out, FAssetParseError& OutError);
}

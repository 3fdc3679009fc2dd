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
		/** Lines left out because they hold a NUL byte, which no text of a value can. */
		TArray<int32> RefusedLines;
	};

	struct FAssetParseError
	{
		int32 Line = 0;
		FString Message;
	};

	/** The file's bytes read as lines; false on the first line that does not read, which the error names. */
	bool ParseAssetText(const TArray<uint8>& Bytes, FAssetFile& Out, FAssetParseError& OutError);
}

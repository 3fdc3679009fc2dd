// Loading assets from their text files under the content mounts.
#pragma once

#include "CoreMinimal.h"

class UObject;

namespace UE::CoreUObject::Loading
{
	/**
	 * The object at the path ("/Game/A/B.B" or the package "/Game/A/B"), loaded from its package's
	 * file together with the assets it refers to. None when it cannot be; what went wrong is said
	 * once on standard error, unless bQuiet and the file itself is not at fault.
	 */
	UObject* LoadAssetObject(const FString& ObjectPath, bool bQuiet);

	/** "<file>:<line>: <message>", or "<file>: <message>" without a line. */
	void ReportAssetProblem(const FString& File, int32 Line, const FString& Message);
}

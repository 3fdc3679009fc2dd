// expect: 9: GENERATED_BODY outside a reflected type
#pragma once
#include "UObject/ObjectMacros.h"
#include "GeneratedBodyOutside.generated.h"

// A plain struct has no reflection code to expand.
struct FPlain
{
	GENERATED_BODY()
	int32 Value = 0;
};

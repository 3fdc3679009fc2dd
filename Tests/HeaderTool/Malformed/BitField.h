// expect: 11: bit-field UPROPERTY is not supported
#pragma once
#include "UObject/ObjectMacros.h"
#include "BitField.generated.h"

USTRUCT()
struct FPackedFlags
{
	GENERATED_BODY()
	UPROPERTY(EditAnywhere)
	uint8 bEnabled : 1;
};

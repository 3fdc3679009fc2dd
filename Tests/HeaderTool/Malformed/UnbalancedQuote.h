// expect: 10: missing terminating " character
#pragma once
#include "UObject/ObjectMacros.h"
#include "UnbalancedQuote.generated.h"

USTRUCT()
struct FUnterminated
{
	GENERATED_BODY()
	UPROPERTY(EditAnywhere, Category = "Numbers)
	float Value = 0.0f;
};

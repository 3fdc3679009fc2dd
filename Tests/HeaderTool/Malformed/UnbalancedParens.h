// expect: 10: unbalanced parentheses in UPROPERTY specifiers
#pragma once
#include "UObject/ObjectMacros.h"
#include "UnbalancedParens.generated.h"

USTRUCT()
struct FUnbalanced
{
	GENERATED_BODY()
	UPROPERTY(EditAnywhere, meta = (ClampMin = "0")
	float Value = 0.0f;
};

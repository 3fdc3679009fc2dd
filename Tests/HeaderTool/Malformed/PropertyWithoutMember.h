// expect: 11: UPROPERTY must be followed by a member variable declaration
#pragma once
#include "UObject/ObjectMacros.h"
#include "PropertyWithoutMember.generated.h"

USTRUCT()
struct FDanglingProperty
{
	GENERATED_BODY()
	int32 Value = 0;
	UPROPERTY(EditAnywhere)
};

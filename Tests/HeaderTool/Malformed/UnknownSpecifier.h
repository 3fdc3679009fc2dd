// expect: 10: unknown property specifier 'EditEverywhere'
#pragma once
#include "UObject/ObjectMacros.h"
#include "UnknownSpecifier.generated.h"

USTRUCT()
struct FBadSpecifier
{
	GENERATED_BODY()
	UPROPERTY(EditAnywhere, EditEverywhere)
	int32 Value = 0;
};

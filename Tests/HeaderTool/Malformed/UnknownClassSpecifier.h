// expect: 6: unknown class specifier 'Placeablee'
#pragma once
#include "UObject/Object.h"
#include "UnknownClassSpecifier.generated.h"

UCLASS(Blueprintable, Placeablee)
class UUnknownClassSpecifier : public UObject
{
	GENERATED_BODY()
};

// expect: 6: GENERATED_BODY() missing in class UNoBody
#pragma once
#include "UObject/Object.h"
#include "MissingGeneratedBody.generated.h"

UCLASS()
class UNoBody : public UObject
{
public:
	int32 Value = 0;
};

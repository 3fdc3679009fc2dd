// expect: 13: unsupported parameter form
#pragma once
#include "UObject/Object.h"
#include "ArrayParameter.generated.h"

UCLASS()
class UArrayParameter : public UObject
{
	GENERATED_BODY()

public:
	// C++ adjusts this array parameter to a pointer, dropping the bound of 4.
	UFUNCTION(BlueprintCallable)
	void Sum(int32 Values[4]);
};

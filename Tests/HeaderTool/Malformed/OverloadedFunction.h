// expect: 16: UFUNCTION Add is declared twice
#pragma once
#include "UObject/Object.h"
#include "OverloadedFunction.generated.h"

UCLASS()
class UOverloadedFunction : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void Add(int32 Amount);

	UFUNCTION(BlueprintCallable)
	void Add(float Amount);
};

// expect: 13: 'Reliable' needs a remote function
#pragma once
#include "UObject/Object.h"
#include "ReliableWithoutRemote.generated.h"

UCLASS()
class UReliableWithoutRemote : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable, Reliable)
	void Tick(float Seconds);
};

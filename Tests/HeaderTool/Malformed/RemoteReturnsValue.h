// expect: 13: remote function ClientScore must return void
#pragma once
#include "UObject/Object.h"
#include "RemoteReturnsValue.generated.h"

UCLASS()
class URemoteReturnsValue : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(Client, Reliable)
	int32 ClientScore(int32 Points);
};

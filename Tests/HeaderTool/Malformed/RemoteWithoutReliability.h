// expect: 13: remote function ServerFire needs 'Reliable' or 'Unreliable'
#pragma once
#include "UObject/Object.h"
#include "RemoteWithoutReliability.generated.h"

UCLASS()
class URemoteWithoutReliability : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(Server)
	void ServerFire(int32 Shots);
};

// Answers which code lock guards an actor: a code lock's own component, or that of the lock fitted
// to a door or tool cupboard. Callers that meet an actor without this interface look for a lock
// component on the actor itself.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Interface.h"
#include "TavrinLockable.generated.h"

class UTavrinCodeLockComponent;

UINTERFACE(BlueprintType)
class TAVRINBUILDING_API UTavrinLockable : public UInterface
{
	GENERATED_BODY()
};

class TAVRINBUILDING_API ITavrinLockable
{
	GENERATED_BODY()

public:
	// Null when no lock guards the actor (yet, or any more).
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable, BlueprintPure, Category = "Lock")
	UTavrinCodeLockComponent* TavrinGetLock() const;
};

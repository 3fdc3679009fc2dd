// A code lock that guards no building piece: a chest for trying the keypad and the lock's rules on
// an ordinary actor. It has no root, no mesh and no replication of its own; a map that places one
// gives its instance whatever collision the lock's reach test and the aim need.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Actor.h"
#include "World/TavrinCodeLockComponent.h"
#include "TavrinTestChest.generated.h"

UCLASS(Transient, HideDropdown)
class TAVRINBUILDING_API ATavrinTestChest : public AActor
{
	GENERATED_BODY()

public:
	ATavrinTestChest();

	UPROPERTY(Instanced)
	UTavrinCodeLockComponent* Lock = nullptr;
};

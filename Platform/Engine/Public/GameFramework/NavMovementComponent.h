// A movement component that path following could drive; the platform has no navigation.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/MovementComponent.h"
#include "NavMovementComponent.generated.h"

UCLASS(Abstract)
class ENGINE_API UNavMovementComponent : public UMovementComponent
{
	GENERATED_BODY()
};

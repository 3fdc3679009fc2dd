// The persistent level of a world: it owns the world's actors, in spawn order.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Level.generated.h"

class AActor;
class UWorld;

UCLASS()
class ENGINE_API ULevel : public UObject
{
	GENERATED_BODY()

public:
	/** Spawn order; a destroyed actor's slot reads null until the end of the frame compacts it. */
	TArray<AActor*> Actors;

	UPROPERTY(Transient)
	UWorld* OwningWorld = nullptr;

	virtual UWorld* GetWorld() const override { return OwningWorld; }
};

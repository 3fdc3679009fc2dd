// The local, purely cosmetic debris of hits and destroyed pieces: chips thrown off an impact point
// and whole pieces that drift, fall and shrink away. One per world at most, on machines that play
// effects; it never replicates.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "GameFramework/Actor.h"
#include "Components/StaticMeshComponent.h"
#include "TavrinEffects.generated.h"

// One live piece of debris.
struct TAVRINBUILDING_API FTavrinDebris
{
	UStaticMeshComponent* Component = nullptr;

	// Seconds since it was spawned.
	float Age = 0.0f;

	// Units per second.
	FVector Velocity = FVector(0.0f, 0.0f, 0.0f);

	// Degrees per second.
	FRotator Spin = FRotator(0.0f, 0.0f, 0.0f);

	// Scale at spawn, uniform.
	FVector BaseScale = FVector(1.0f, 1.0f, 1.0f);

	// Seconds until it is removed.
	float Lifetime = 1.1f;
};

UCLASS(Transient, NotPlaceable)
class TAVRINBUILDING_API ATavrinEffects : public AActor
{
	GENERATED_BODY()

public:
	ATavrinEffects();

protected:
	// The live debris, oldest first.
	TArray<FTavrinDebris> Debris;

private:
	// Every live debris component, so that each stays referenced while its record exists.
	UPROPERTY(Transient)
	TArray<UStaticMeshComponent*> Components;
};

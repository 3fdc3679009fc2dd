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

	/** Seven chips of Mesh thrown off Location, away from the surface with the given Normal. */
	void SpawnDebris(UStaticMesh* Mesh, const FVector& Location, const FVector& Normal);

	/** The whole piece at Transform drifting and shrinking away: sinking when it collapsed, first lifting otherwise. */
	void SpawnPieceDebris(UStaticMesh* Mesh, const FTransform& Transform, bool bCollapse);

	/** Live debris: chips and whole pieces. */
	UFUNCTION(BlueprintPure, Category = "Tavrin|Effects")
	int32 GetActiveDebrisCount() const;

	virtual void Tick(float DeltaSeconds) override;

	/** The most debris alive at once; the oldest make room for new ones. */
	static constexpr int32 MaxDebris = 64;

protected:
	// The live debris, oldest first.
	TArray<FTavrinDebris> Debris;

private:
	UStaticMeshComponent* CreateDebrisComponent(UStaticMesh* Mesh);
	void RemoveOldestWhenFull();
	void RemoveDebrisAt(int32 Index);

	// Every live debris component, so that each stays referenced while its record exists.
	UPROPERTY(Transient)
	TArray<UStaticMeshComponent*> Components;
};

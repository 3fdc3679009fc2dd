// A mesh asset that does not deform: as data, its bounds, its simple collision and its material slots.
#pragma once

#include "CoreMinimal.h"
#include "Math/BoxSphereBounds.h"
#include "PhysicsEngine/BoxElem.h"
#include "UObject/Object.h"
#include "StaticMesh.generated.h"

UCLASS(BlueprintType)
class ENGINE_API UStaticMesh : public UObject
{
	GENERATED_BODY()

public:
	/** The mesh's extent in its own space. Left unset, it is the union of the collision boxes. */
	UPROPERTY(EditAnywhere, Category=StaticMesh)
	FBox LocalBounds;

	/** The simple collision. Empty: the component collides with one box from the bounds. */
	UPROPERTY(EditAnywhere, Category=Collision)
	TArray<FKBoxElem> CollisionBoxes;

	/** The names of the material slots, in slot order. */
	UPROPERTY(EditAnywhere, Category=StaticMesh)
	TArray<FName> MaterialSlots;

	virtual void PostLoad() override;

	FBox GetBoundingBox() const { return LocalBounds; }
	FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(LocalBounds); }
	int32 GetNumSections(int32 InLOD) const;

	/** A written box is valid without saying so; an unwritten one comes from the collision boxes. */
	void CalculateBoundsIfNeeded();
};

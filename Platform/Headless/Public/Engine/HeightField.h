// Terrain: the component that collides through a height field, and the actor that places it.
#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Physics/HeightFieldData.h"
#include "HeightField.generated.h"

/** Collides through its height field; the scene rebuilds its body whenever the heights are set. */
UCLASS()
class HEADLESS_API UHeightFieldComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	void SetHeightField(const FHeightFieldData& InHeightField);
	const FHeightFieldData& GetHeightField() const { return HeightField; }
	virtual void GetBodyShapes(TArray<FBodyShape>& Out) const override;

private:
	FHeightFieldData HeightField;
};

/** The demonstration map's hills: a static actor whose root is the terrain. */
UCLASS()
class HEADLESS_API ATerrainHeightField : public AActor
{
	GENERATED_BODY()

public:
	ATerrainHeightField();

	UHeightFieldComponent* GetHeightFieldComponent() const { return HeightFieldComponent; }

private:
	UPROPERTY(VisibleAnywhere, Category=Terrain)
	UHeightFieldComponent* HeightFieldComponent = nullptr;
};

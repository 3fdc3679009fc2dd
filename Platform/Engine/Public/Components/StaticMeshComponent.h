// A primitive that draws one static mesh and collides with the mesh's collision boxes.
#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "StaticMeshComponent.generated.h"

class UStaticMesh;

UCLASS()
class ENGINE_API UStaticMeshComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	/** Blocks everything as a dynamic world object, as the engine's mesh components do. */
	UStaticMeshComponent();

	/** Returns false when the mesh is already set. */
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	virtual int32 GetNumMaterials() const override;
	/** The element's override material, else none: mesh assets name their slots only. */
	virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;

	/** The mesh's collision boxes; a mesh without any gives one box of its bounds. */
	virtual void GetBodyShapes(TArray<FBodyShape>& Out) const override;

	UPROPERTY(EditAnywhere, Category=Rendering)
	TArray<UMaterialInterface*> OverrideMaterials;

protected:
	/** The mesh's boxes in component space, for one instance at Local (instanced meshes use it). */
	void AppendMeshBoxes(const FTransform& Local, int32 Item, TArray<FBodyShape>& Out) const;

	UPROPERTY(EditAnywhere, Category=StaticMesh)
	UStaticMesh* StaticMesh = nullptr;
};

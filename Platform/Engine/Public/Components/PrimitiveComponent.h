// A scene component with geometry: collision settings, the shapes the physics scene builds, rendering flags.
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "PrimitiveComponent.generated.h"

class FHeightFieldData;
class UMaterialInterface;
class UMaterialInstanceDynamic;

/** One simple collision shape of a component, in the component's space. */
struct ENGINE_API FBodyShape
{
	enum class EKind : uint8
	{
		Box,
		Sphere,
		Capsule,
		HeightField
	};

	EKind Kind = EKind::Box;
	/** Relative to the component, scale included. */
	FTransform Local;
	FVector BoxExtent = FVector::ZeroVector;
	float Radius = 0.f;
	float HalfHeight = 0.f;
	const FHeightFieldData* HeightField = nullptr;
	/** The instance index for instanced meshes, else INDEX_NONE. */
	int32 Item = INDEX_NONE;
};

UCLASS(Abstract)
class ENGINE_API UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UPrimitiveComponent();

	/** The shapes the physics scene builds for this component; none by default. */
	virtual void GetBodyShapes(TArray<FBodyShape>& /*Out*/) const {}

	// ---- collision

	/** NoCollision while the owner has collision switched off. */
	ECollisionEnabled::Type GetCollisionEnabled() const;
	void SetCollisionEnabled(ECollisionEnabled::Type NewType);
	ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
	void SetCollisionObjectType(ECollisionChannel Channel);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const;
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	/**
	 * Applies a named preset: "NoCollision", "BlockAll", "OverlapAll", "BlockAllDynamic",
	 * "OverlapAllDynamic", "Pawn" (blocks everything but the visibility channel). An unknown name
	 * leaves the settings as they are and says so on standard error.
	 */
	void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
	FName GetCollisionProfileName() const { return CollisionProfileName; }
	bool IsCollisionEnabled() const { return GetCollisionEnabled() != ECollisionEnabled::NoCollision; }
	bool IsQueryCollisionEnabled() const;
	/** Rebuilds this component's bodies in the physics scene, when registered in a world. */
	void RecreatePhysicsState();

	// ---- rendering and navigation flags

	void SetCastShadow(bool bNewCastShadow) { CastShadow = bNewCastShadow; }
	void SetCanEverAffectNavigation(bool bRelevant) { bCanEverAffectNavigation = bRelevant; }
	bool CanEverAffectNavigation() const { return bCanEverAffectNavigation; }
	void SetRenderCustomDepth(bool bValue) { bRenderCustomDepth = bValue; }
	void SetReceivesDecals(bool bValue) { bReceivesDecals = bValue; }
	/** Whether the owner's own view leaves this component out (a body seen from inside); stored only. */
	void SetOwnerNoSee(bool bNewOwnerNoSee) { bOwnerNoSee = bNewOwnerNoSee; }

	// ---- materials

	virtual int32 GetNumMaterials() const { return 0; }
	virtual UMaterialInterface* GetMaterial(int32 /*ElementIndex*/) const { return nullptr; }
	virtual void SetMaterial(int32 /*ElementIndex*/, UMaterialInterface* /*Material*/) {}
	/** A dynamic instance of the element's material (or SourceMaterial), set on that element. */
	UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial = nullptr, FName OptionalName = NAME_None);

	UPROPERTY(EditAnywhere, Category=Lighting)
	bool CastShadow = true;

	UPROPERTY(EditAnywhere, Category=Rendering)
	bool bRenderCustomDepth = false;

	UPROPERTY(EditAnywhere, Category=Rendering)
	bool bReceivesDecals = true;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category=Rendering)
	bool bOwnerNoSee = false;

protected:
	virtual void OnRegister() override;
	virtual void OnUnregister() override;
	virtual void OnUpdateTransform() override;

	UPROPERTY(EditAnywhere, Category=Navigation)
	bool bCanEverAffectNavigation = true;

private:
	UPROPERTY(EditAnywhere, Category=Collision)
	FName CollisionProfileName;

	TEnumAsByte<ECollisionEnabled::Type> CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	TEnumAsByte<ECollisionChannel> ObjectType = ECC_WorldStatic;
	TEnumAsByte<ECollisionResponse> Responses[ECC_MAX];
};

// A component with a transform relative to its parent and a place in the attachment tree.
#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "SceneComponent.generated.h"

UCLASS(Blueprintable)
class ENGINE_API USceneComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	USceneComponent();

	// ---- relative transform

	FVector GetRelativeLocation() const { return RelativeLocation; }
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const { return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D); }
	void SetRelativeLocation(FVector NewLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetRelativeRotation(FRotator NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetRelativeScale3D(FVector NewScale3D);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void AddLocalOffset(FVector DeltaLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void AddLocalRotation(FRotator DeltaRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void AddRelativeLocation(FVector DeltaLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);

	// ---- world transform

	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	const FTransform& GetComponentToWorld() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(FVector NewLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetWorldRotation(FRotator NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetWorldScale3D(FVector NewScale);
	void SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);
	void AddWorldOffset(FVector DeltaLocation, bool bSweep = false, struct FHitResult* OutSweepHitResult = nullptr, int32 Teleport = 0);

	/** Recomputes the world transform from the parent's and passes it down to the children. */
	void UpdateComponentToWorld();

	// ---- absolute transform: the relative value is the world value and the parent's is ignored

	void SetUsingAbsoluteLocation(bool bInAbsoluteLocation);
	void SetUsingAbsoluteRotation(bool bInAbsoluteRotation);
	void SetUsingAbsoluteScale(bool bInAbsoluteScale);
	bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
	bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
	bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }

	// ---- attachment

	/** Before registration only: names the parent that registration attaches to. */
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	FName GetAttachSocketName() const { return AttachSocketName; }
	const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	bool IsAttachedTo(const USceneComponent* TestComp) const;
	/**
	 * A socket's transform (children attached to the socket sit under it); a component without
	 * sockets answers its own transform for every name.
	 */
	virtual FTransform GetSocketTransform(FName InSocketName, ERelativeTransformSpace TransformSpace = RTS_World) const;
	virtual bool HasAnySockets() const { return false; }
	virtual bool DoesSocketExist(FName /*InSocketName*/) const { return false; }

	// ---- mobility and visibility

	void SetMobility(EComponentMobility::Type NewMobility) { Mobility = NewMobility; }
	EComponentMobility::Type GetMobility() const { return Mobility; }
	bool IsVisible() const { return bVisible; }
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void ToggleVisibility(bool bPropagateToChildren = false) { SetVisibility(!bVisible, bPropagateToChildren); }
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
	/** Visible and not hidden in game. */
	bool ShouldRender() const { return bVisible && !bHiddenInGame; }

	UPROPERTY(EditAnywhere, Category=Mobility)
	TEnumAsByte<EComponentMobility::Type> Mobility = EComponentMobility::Movable;

	UPROPERTY(EditAnywhere, Category=Rendering)
	bool bHiddenInGame = false;

protected:
	virtual void OnRegister() override;
	virtual void OnUnregister() override;
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy) override;
	/** After the world transform changed, this component's or through a parent. */
	virtual void OnUpdateTransform() {}
	/** Recomputes the children's world transforms from this component's (and its sockets'). */
	void UpdateChildTransforms();
	virtual void OnVisibilityChanged() {}
	virtual void OnHiddenInGameChanged() {}

private:
	void SetRelativeTransformInternal(const FVector& Location, const FRotator& Rotation, const FVector& Scale);
	FTransform GetParentToWorld() const;
	/** The relative transform that puts this component at World under a parent at ParentToWorld. */
	FTransform GetRelativeFromWorld(const FTransform& World, const FTransform& ParentToWorld) const;
	/** Copies into Target the parts of Source that this component keeps absolute. */
	void TakeAbsoluteParts(FTransform& Target, const FTransform& Source) const;

	UPROPERTY(EditAnywhere, Category=Transform)
	FVector RelativeLocation = FVector::ZeroVector;

	UPROPERTY(EditAnywhere, Category=Transform)
	FRotator RelativeRotation = FRotator::ZeroRotator;

	UPROPERTY(EditAnywhere, Category=Transform)
	FVector RelativeScale3D = FVector::OneVector;

	UPROPERTY(EditAnywhere, Category=Transform)
	bool bAbsoluteLocation = false;

	UPROPERTY(EditAnywhere, Category=Transform)
	bool bAbsoluteRotation = false;

	UPROPERTY(EditAnywhere, Category=Transform)
	bool bAbsoluteScale = false;

	UPROPERTY(EditAnywhere, Category=Rendering)
	bool bVisible = true;

	UPROPERTY()
	USceneComponent* AttachParent = nullptr;

	UPROPERTY()
	FName AttachSocketName;

	UPROPERTY()
	TArray<USceneComponent*> AttachChildren;

	FTransform ComponentToWorld;
};

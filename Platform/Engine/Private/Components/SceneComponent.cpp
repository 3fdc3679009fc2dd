/*
 * Places components in a tree and keeps each one's world transform cached in ComponentToWorld. The
 * relative location, rotation and scale are the stored truth: world setters convert their target
 * into the parent's space and go through the relative setters. All of these end in
 * UpdateComponentToWorld, which recomputes the cache, calls OnUpdateTransform and then descends to
 * the children. Attaching and detaching relink AttachParent and AttachChildren, choose new
 * relative values by rule and end in the same update. Both sides of a link have to agree, except
 * between SetupAttachment and registration, when only the child knows its parent.
 */
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"

USceneComponent::USceneComponent()
{
}

// ---- relative transform

void USceneComponent::SetRelativeTransformInternal(const FVector& Location, const FRotator& Rotation, const FVector& Scale)
{
	RelativeLocation = Location;
	RelativeRotation = Rotation;
	RelativeScale3D = Scale;
	// Fields written without this call would leave the component and its whole subtree at their
	// old world place.
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocation(FVector NewLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeTransformInternal(NewLocation, RelativeRotation, RelativeScale3D);
}

void USceneComponent::SetRelativeRotation(FRotator NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeTransformInternal(RelativeLocation, NewRotation, RelativeScale3D);
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeTransformInternal(RelativeLocation, NewRotation.Rotator(), RelativeScale3D);
}

void USceneComponent::SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeTransformInternal(NewLocation, NewRotation, RelativeScale3D);
}

void USceneComponent::SetRelativeScale3D(FVector NewScale3D)
{
	SetRelativeTransformInternal(RelativeLocation, RelativeRotation, NewScale3D);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeTransformInternal(NewTransform.GetLocation(), NewTransform.Rotator(), NewTransform.GetScale3D());
}

void USceneComponent::AddLocalOffset(FVector DeltaLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	// The offset is given along the component's own axes and is turned into the parent's before
	// adding. With a yaw of 90 degrees, an offset of (10, 0, 0) moves RelativeLocation by (0, 10,
	// 0). AddRelativeLocation skips this turn.
	const FVector LocalOffset = RelativeRotation.Quaternion().RotateVector(DeltaLocation);
	SetRelativeLocation(RelativeLocation + LocalOffset);
}

void USceneComponent::AddLocalRotation(FRotator DeltaRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	// The right-hand quaternion applies first, so the delta turns about the component's own axes.
	// Swapping the factors would turn it about the parent's.
	SetRelativeRotation(RelativeRotation.Quaternion() * DeltaRotation.Quaternion());
}

void USceneComponent::AddRelativeLocation(FVector DeltaLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation);
}

// ---- world transform

FTransform USceneComponent::GetParentToWorld() const
{
	// Without a parent the identity makes the relative and the world transform equal.
	return AttachParent ? AttachParent->GetSocketTransform(AttachSocketName) : FTransform::Identity;
}

FTransform USceneComponent::GetSocketTransform(FName /*InSocketName*/, ERelativeTransformSpace TransformSpace) const
{
	// The socket name is ignored here, so a child attached to any socket follows the component
	// itself. In actor space the result is measured from the root component, and an actor without
	// a root falls back to the world transform.
	switch (TransformSpace)
	{
	case RTS_Actor:
	{
		const AActor* Owner = GetOwner();
		const USceneComponent* Root = Owner ? Owner->GetRootComponent() : nullptr;
		return Root ? ComponentToWorld.GetRelativeTransform(Root->GetComponentTransform()) : ComponentToWorld;
	}
	case RTS_Component:
	case RTS_ParentBoneSpace:
		return FTransform::Identity;
	default:
		return ComponentToWorld;
	}
}

void USceneComponent::UpdateChildTransforms()
{
	// Iterates over a copy, because OnUpdateTransform runs for each child and an override that
	// attaches or detaches would change the array under the loop.
	TArray<USceneComponent*> Children = AttachChildren;
	for (USceneComponent* Child : Children)
	{
		Child->UpdateComponentToWorld();
	}
}

// Replaces the parts flagged absolute, which do not follow the parent. It serves both directions:
// UpdateComponentToWorld passes the relative transform as Source, GetRelativeFromWorld the world
// one.
void USceneComponent::TakeAbsoluteParts(FTransform& Target, const FTransform& Source) const
{
	if (bAbsoluteLocation)
	{
		Target.SetLocation(Source.GetLocation());
	}
	if (bAbsoluteRotation)
	{
		Target.SetRotation(Source.GetRotation());
	}
	if (bAbsoluteScale)
	{
		Target.SetScale3D(Source.GetScale3D());
	}
}

FTransform USceneComponent::GetRelativeFromWorld(const FTransform& World, const FTransform& ParentToWorld) const
{
	// Undoes what UpdateComponentToWorld does. Under an unrotated, unscaled parent at X 100, a
	// world X of 130 gives a relative X of 30; with bAbsoluteLocation set it stays 130.
	FTransform Relative = World.GetRelativeTransform(ParentToWorld);
	TakeAbsoluteParts(Relative, World);
	return Relative;
}

void USceneComponent::UpdateComponentToWorld()
{
	const FTransform Relative = GetRelativeTransform();
	// The left factor applies first, so the parent's scale acts on the child's offset: relative X
	// 30 under an unrotated parent at X 100 with scale 2 ends at 30 * 2 + 100 = 160.
	FTransform World = Relative * GetParentToWorld();
	TakeAbsoluteParts(World, Relative);
	// Stored before the hook and the children run, since both read it: a primitive syncs its
	// bodies from it, and each child asks its parent for it.
	ComponentToWorld = World;
	OnUpdateTransform();
	UpdateChildTransforms();
}

void USceneComponent::SetUsingAbsoluteLocation(bool bInAbsoluteLocation)
{
	// The relative values are kept and only read differently, so the component can jump. Relative
	// X 30 under a plain parent at X 100 moves from world X 130 to 30. The rotation and scale
	// switches work the same way.
	bAbsoluteLocation = bInAbsoluteLocation;
	UpdateComponentToWorld();
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsoluteRotation)
{
	bAbsoluteRotation = bInAbsoluteRotation;
	UpdateComponentToWorld();
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsoluteScale)
{
	bAbsoluteScale = bInAbsoluteScale;
	UpdateComponentToWorld();
}

FVector USceneComponent::GetForwardVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::X);
}

FVector USceneComponent::GetRightVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::Y);
}

FVector USceneComponent::GetUpVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::Z);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	// Only the relative transform is stored, so the target is converted to one that
	// UpdateComponentToWorld turns back into NewTransform.
	const FTransform Relative = AttachParent ? GetRelativeFromWorld(NewTransform, GetParentToWorld()) : NewTransform;
	SetRelativeTransform(Relative);
}

void USceneComponent::SetWorldLocation(FVector NewLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	// Starting from the current world transform keeps the parts that are not being set; the other
	// world setters do likewise.
	FTransform World = ComponentToWorld;
	World.SetLocation(NewLocation);
	SetWorldTransform(World);
}

void USceneComponent::SetWorldRotation(FRotator NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetWorldRotation(NewRotation.Quaternion());
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	FTransform World = ComponentToWorld;
	World.SetRotation(NewRotation);
	SetWorldTransform(World);
}

void USceneComponent::SetWorldScale3D(FVector NewScale)
{
	FTransform World = ComponentToWorld;
	World.SetScale3D(NewScale);
	SetWorldTransform(World);
}

void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion());
}

void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	FTransform World = ComponentToWorld;
	World.SetLocation(NewLocation);
	World.SetRotation(NewRotation);
	SetWorldTransform(World);
}

void USceneComponent::AddWorldOffset(FVector DeltaLocation, bool /*bSweep*/, FHitResult* /*OutSweepHitResult*/, int32 /*Teleport*/)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation);
}

// ---- attachment

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	// Meant for use before registration: it only notes the parent, and OnRegister adds the
	// component to that parent's children. Once registered, AttachToComponent has to be used, as
	// this call then does nothing.
	if (IsRegistered() || InParent == this)
	{
		return;
	}
	AttachParent = InParent;
	AttachSocketName = InSocketName;
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// Attaching to itself or to one of its own descendants would close a loop, and both the walk
	// in IsAttachedTo and the transform update would never end.
	if (!Parent || Parent == this || Parent->IsAttachedTo(this))
	{
		return false;
	}
	// A parent only noted by SetupAttachment does not list this component yet, so it fails the
	// Contains test and goes through the full attach below.
	if (AttachParent == Parent && Parent->AttachChildren.Contains(this))
	{
		return true;
	}
	const FTransform OldWorld = ComponentToWorld;
	if (AttachParent)
	{
		AttachParent->AttachChildren.Remove(this);
	}
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AttachChildren.Add(this);

	const FTransform ParentWorld = Parent->GetComponentTransform();
	// The relative transform that would leave the component where it stands, from which each
	// KeepWorld rule takes its part. For a plain parent at X 100 and a component at X 130,
	// KeepWorld gives X 30 and SnapToTarget gives 0. The default branch keeps the relative value
	// it had.
	const FTransform KeptWorld = GetRelativeFromWorld(OldWorld, ParentWorld);
	FVector Location = RelativeLocation;
	FRotator Rotation = RelativeRotation;
	FVector Scale = RelativeScale3D;
	switch (AttachmentRules.LocationRule)
	{
	case EAttachmentRule::KeepWorld:
		Location = KeptWorld.GetLocation();
		break;
	case EAttachmentRule::SnapToTarget:
		Location = FVector::ZeroVector;
		break;
	default:
		break;
	}
	switch (AttachmentRules.RotationRule)
	{
	case EAttachmentRule::KeepWorld:
		Rotation = KeptWorld.Rotator();
		break;
	case EAttachmentRule::SnapToTarget:
		Rotation = FRotator::ZeroRotator;
		break;
	default:
		break;
	}
	switch (AttachmentRules.ScaleRule)
	{
	case EAttachmentRule::KeepWorld:
		Scale = KeptWorld.GetScale3D();
		break;
	case EAttachmentRule::SnapToTarget:
		Scale = FVector::OneVector;
		break;
	default:
		break;
	}
	SetRelativeTransformInternal(Location, Rotation, Scale);
	return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (!AttachParent)
	{
		return;
	}
	const FTransform OldWorld = ComponentToWorld;
	AttachParent->AttachChildren.Remove(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	// With no parent left, relative values are world values, so KeepWorld can copy the old world
	// parts straight in. A component at relative X 30 and world X 130 stays at 130 that way;
	// otherwise it moves to 30.
	FVector Location = DetachmentRules.LocationRule == EDetachmentRule::KeepWorld ? OldWorld.GetLocation() : RelativeLocation;
	FRotator Rotation = DetachmentRules.RotationRule == EDetachmentRule::KeepWorld ? OldWorld.Rotator() : RelativeRotation;
	FVector Scale = DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld ? OldWorld.GetScale3D() : RelativeScale3D;
	SetRelativeTransformInternal(Location, Rotation, Scale);
}

void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	// Whatever the caller had in the array is discarded.
	Children.Reset();
	for (USceneComponent* Child : AttachChildren)
	{
		Children.Add(Child);
	}
	if (bIncludeAllDescendants)
	{
		// The result doubles as the work queue: Num() is read again on each pass, so children
		// appended here are visited in turn. The order is by depth, with all direct children
		// before any grandchild.
		for (int32 Index = 0; Index < Children.Num(); ++Index)
		{
			for (USceneComponent* Grandchild : Children[Index]->AttachChildren)
			{
				Children.Add(Grandchild);
			}
		}
	}
}

bool USceneComponent::IsAttachedTo(const USceneComponent* TestComp) const
{
	// Starts at the parent, so a component does not count as attached to itself, and a null
	// TestComp gives false.
	for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
	{
		if (Parent == TestComp)
		{
			return true;
		}
	}
	return false;
}

// ---- visibility

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	if (bVisible != bNewVisibility)
	{
		bVisible = bNewVisibility;
		OnVisibilityChanged();
	}
	// Propagation does not depend on this component having changed, so a child that differs is
	// brought into line even when its parent already has the value. SetHiddenInGame follows the
	// same pattern.
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			Child->SetVisibility(bNewVisibility, true);
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	if (bHiddenInGame != bNewHidden)
	{
		bHiddenInGame = bNewHidden;
		OnHiddenInGameChanged();
	}
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			Child->SetHiddenInGame(bNewHidden, true);
		}
	}
}

// ---- registration

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	// A parent named by SetupAttachment is joined now, keeping the relative transform.
	if (AttachParent && !AttachParent->AttachChildren.Contains(this))
	{
		// Unregistering does not detach, so the Contains test keeps a second registration from
		// listing the child twice.
		AttachParent->AttachChildren.Add(this);
	}
	// Needed even without a parent: it fills ComponentToWorld from the relative values set so far
	// and fires OnUpdateTransform.
	UpdateComponentToWorld();
}

void USceneComponent::OnUnregister()
{
	Super::OnUnregister();
}

void USceneComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	Super::OnComponentDestroyed(bDestroyingHierarchy);
	// Each detach removes the child from AttachChildren, so the loop runs over a copy. The
	// children survive and keep their world place.
	TArray<USceneComponent*> Children = AttachChildren;
	for (USceneComponent* Child : Children)
	{
		Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	}
	// Last, the component leaves its own parent, which would otherwise keep listing it.
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
}

/*
 * Holds the collision settings of a component and keeps the physics world in step with them. The
 * setters, by profile or one value at a time, write the stored fields and then call
 * RecreatePhysicsState, which passes the component to TavrinWorldPhysics only while it is
 * registered. Settings made earlier are just stored, and take effect when registration computes
 * the transform and OnUpdateTransform syncs the bodies. Dynamic material instances for single
 * elements are also made here.
 */
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "World/WorldPhysics.h"
#include <cstdio>

namespace
{
	struct FCollisionPreset
	{
		const TCHAR* Name;
		ECollisionEnabled::Type Enabled;
		ECollisionChannel ObjectType;
		ECollisionResponse Default;
		/** One channel answered differently, or ECC_MAX. */
		ECollisionChannel ExceptionChannel;
		ECollisionResponse ExceptionResponse;
	};

	// With ECC_MAX as the exception a row has none, since the loop that fills the responses stops
	// below that value. The "Pawn" row blocks every channel but ECC_Visibility, which it ignores.
	const FCollisionPreset CollisionPresets[] = {
		{TEXT("NoCollision"), ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore, ECC_MAX, ECR_Ignore},
		{TEXT("BlockAll"), ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block, ECC_MAX, ECR_Block},
		{TEXT("OverlapAll"), ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap, ECC_MAX, ECR_Overlap},
		{TEXT("BlockAllDynamic"), ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block, ECC_MAX, ECR_Block},
		{TEXT("OverlapAllDynamic"), ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap, ECC_MAX, ECR_Overlap},
		{TEXT("Pawn"), ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECR_Block, ECC_Visibility, ECR_Ignore},
	};
}

UPrimitiveComponent::UPrimitiveComponent()
{
	for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
	{
		Responses[Channel] = ECR_Block;
	}
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
	// The actor's switch overrides the component without touching CollisionEnabled, so the
	// component's own setting applies again once the actor's collision is back on.
	const AActor* Owner = GetOwner();
	if (Owner && !Owner->GetActorEnableCollision())
	{
		return ECollisionEnabled::NoCollision;
	}
	return CollisionEnabled;
}

bool UPrimitiveComponent::IsQueryCollisionEnabled() const
{
	const ECollisionEnabled::Type Enabled = GetCollisionEnabled();
	return Enabled == ECollisionEnabled::QueryOnly || Enabled == ECollisionEnabled::QueryAndPhysics;
}

void UPrimitiveComponent::SetCollisionEnabled(ECollisionEnabled::Type NewType)
{
	// Compared with the stored value, not with GetCollisionEnabled, so a change made while the
	// actor's collision is off is still kept.
	if (CollisionEnabled != NewType)
	{
		CollisionEnabled = NewType;
		RecreatePhysicsState();
	}
}

void UPrimitiveComponent::SetCollisionObjectType(ECollisionChannel Channel)
{
	if (ObjectType != Channel)
	{
		ObjectType = Channel;
		RecreatePhysicsState();
	}
}

ECollisionResponse UPrimitiveComponent::GetCollisionResponseToChannel(ECollisionChannel Channel) const
{
	// The range test protects the array: ECC_MAX itself is one past the end and reads as ignored.
	// The setter below drops such a channel silently.
	return (Channel >= 0 && Channel < ECC_MAX) ? Responses[Channel].GetValue() : ECR_Ignore;
}

void UPrimitiveComponent::SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
{
	if (Channel >= 0 && Channel < ECC_MAX && Responses[Channel] != NewResponse)
	{
		Responses[Channel] = NewResponse;
		RecreatePhysicsState();
	}
}

void UPrimitiveComponent::SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
{
	for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
	{
		Responses[Channel] = NewResponse;
	}
	// One rebuild after the loop serves all channels, where calling the single-channel setter
	// would rebuild for each change.
	RecreatePhysicsState();
}

void UPrimitiveComponent::SetCollisionProfileName(FName InCollisionProfileName, bool /*bUpdateOverlaps*/)
{
	for (const FCollisionPreset& Preset : CollisionPresets)
	{
		if (InCollisionProfileName == FName(Preset.Name))
		{
			// A profile replaces the whole set, so responses changed one by one before this call
			// are lost.
			CollisionProfileName = InCollisionProfileName;
			CollisionEnabled = Preset.Enabled;
			ObjectType = Preset.ObjectType;
			for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
			{
				Responses[Channel] = Channel == Preset.ExceptionChannel ? Preset.ExceptionResponse : Preset.Default;
			}
			RecreatePhysicsState();
			return;
		}
	}
	std::fprintf(stderr, "%s: unknown collision profile '%s', settings unchanged\n", *GetPathName(), *InCollisionProfileName.ToString());
}

void UPrimitiveComponent::RecreatePhysicsState()
{
	if (IsRegistered())
	{
		TavrinWorldPhysics::SyncComponent(this);
	}
}

void UPrimitiveComponent::OnRegister()
{
	// The scene component's registration computes the world transform, which builds the bodies.
	Super::OnRegister();
}

void UPrimitiveComponent::OnUnregister()
{
	// The bodies go while the component still has its world: UnregisterComponent clears
	// WorldPrivate only after this hook.
	TavrinWorldPhysics::RemoveComponent(this);
	Super::OnUnregister();
}

void UPrimitiveComponent::OnUpdateTransform()
{
	// Super goes first, and the sync then reads the world transform that UpdateComponentToWorld
	// has already stored.
	Super::OnUpdateTransform();
	if (IsRegistered())
	{
		TavrinWorldPhysics::SyncComponent(this);
	}
}

UMaterialInstanceDynamic* UPrimitiveComponent::CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial, FName OptionalName)
{
	UMaterialInterface* Parent = SourceMaterial ? SourceMaterial : GetMaterial(ElementIndex);
	if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Parent))
	{
		// Without a source, an element that already has a dynamic instance gives it back, so
		// repeated calls share one instance and OptionalName goes unused. An explicit source, even
		// a dynamic one, becomes the parent of a new instance.
		if (!SourceMaterial)
		{
			return Existing;
		}
	}
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, this, OptionalName);
	SetMaterial(ElementIndex, Instance);
	return Instance;
}

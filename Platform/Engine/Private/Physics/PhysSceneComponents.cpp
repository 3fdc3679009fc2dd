// Reading a primitive component into the scene: the one place that knows the component's interface.
#include "Physics/PhysScene.h"
#include "Physics/PhysSceneBodies.h"
#include "Components/PrimitiveComponent.h"
#include "Components/InstancedStaticMeshComponent.h"

namespace
{
	/** False when the component needs no bodies: only queries read them here. */
	bool ReadSettings(UPrimitiveComponent* Component, FPhysBodySettings& Out)
	{
		const ECollisionEnabled::Type Enabled = Component->GetCollisionEnabled();
		if (!Component->IsRegistered() || Enabled == ECollisionEnabled::NoCollision || Enabled == ECollisionEnabled::PhysicsOnly)
		{
			return false;
		}
		Out.CollisionEnabled = Enabled;
		Out.ObjectType = Component->GetCollisionObjectType();
		for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
		{
			Out.Responses.SetResponse(static_cast<ECollisionChannel>(Channel), Component->GetCollisionResponseToChannel(static_cast<ECollisionChannel>(Channel)));
		}
		Out.Actor = Component->GetOwner();
		Out.Component = Component;
		return true;
	}

	/** Bodies for the instances from FirstIndex on, taking back those a clear kept for the same transform. */
	void AddInstances(FPhysSceneBodies& Bodies, UInstancedStaticMeshComponent* Component, int32 FirstIndex)
	{
		const TArray<FInstancedStaticMeshInstanceData>& Instances = Component->PerInstanceSMData;
		Bodies.AddInstances(Component, Component->GetInstanceCount() - FirstIndex, Component->GetComponentTransform(),
			[&Instances, FirstIndex](int32 Index) -> const FTransform& { return Instances[FirstIndex + Index].Transform; },
			[Component, FirstIndex](int32 Index, TArray<FBodyShape>& OutShapes) { Component->GetInstanceBodyShapes(FirstIndex + Index, OutShapes); });
	}
}

void FPhysScene::SyncComponent(UPrimitiveComponent* Component)
{
	if (Component == nullptr)
	{
		return;
	}
	FPhysBodySettings Settings;
	if (!ReadSettings(Component, Settings))
	{
		RemoveBodies(Component);
		return;
	}
	if (UInstancedStaticMeshComponent* Instanced = Cast<UInstancedStaticMeshComponent>(Component))
	{
		Bodies->SetInstanced(Component, Settings);
		AddInstances(*Bodies, Instanced, 0);
		return;
	}
	TArray<FBodyShape> Shapes;
	Component->GetBodyShapes(Shapes);
	SetBodies(Component, Component->GetComponentTransform(), Shapes, Settings);
}

void FPhysScene::RemoveComponent(UPrimitiveComponent* Component)
{
	RemoveBodies(Component);
}

// Each change below checks that the scene holds the instances the component held before it; where
// it does not (no bodies, collision off), the component is read whole, which also covers those cases.

void FPhysScene::AddInstanceBodies(UInstancedStaticMeshComponent* Component, int32 FirstIndex)
{
	if (Bodies->GetNumInstances(Component) != FirstIndex)
	{
		SyncComponent(Component);
		return;
	}
	AddInstances(*Bodies, Component, FirstIndex);
}

void FPhysScene::UpdateInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index)
{
	if (Bodies->GetNumInstances(Component) != Component->GetInstanceCount() || !Component->IsValidInstance(Index))
	{
		SyncComponent(Component);
		return;
	}
	TArray<FBodyShape> Shapes;
	Component->GetInstanceBodyShapes(Index, Shapes);
	Bodies->ReplaceInstance(Component, Index, Component->PerInstanceSMData[Index].Transform, Component->GetComponentTransform(), Shapes);
}

void FPhysScene::RemoveInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index, bool bSwap)
{
	if (Bodies->GetNumInstances(Component) != Component->GetInstanceCount() + 1)
	{
		SyncComponent(Component);
		return;
	}
	Bodies->RemoveInstance(Component, Index, bSwap);
}

void FPhysScene::ClearInstanceBodies(UInstancedStaticMeshComponent* Component)
{
	if (Bodies->GetNumInstances(Component) == INDEX_NONE)
	{
		SyncComponent(Component);
		return;
	}
	Bodies->DetachInstances(Component);
}

// Reading a primitive component into the scene: the one place that knows the component's interface.
#include "Physics/PhysScene.h"
#include "Components/PrimitiveComponent.h"

void FPhysScene::SyncComponent(UPrimitiveComponent* Component)
{
	if (Component == nullptr)
	{
		return;
	}
	const ECollisionEnabled::Type Enabled = Component->GetCollisionEnabled();
	// Only queries read bodies here, so a component without query collision needs none.
	if (!Component->IsRegistered() || Enabled == ECollisionEnabled::NoCollision || Enabled == ECollisionEnabled::PhysicsOnly)
	{
		RemoveBodies(Component);
		return;
	}
	FPhysBodySettings Settings;
	Settings.CollisionEnabled = Enabled;
	Settings.ObjectType = Component->GetCollisionObjectType();
	for (int32 Channel = 0; Channel < ECC_MAX; ++Channel)
	{
		Settings.Responses.SetResponse(static_cast<ECollisionChannel>(Channel), Component->GetCollisionResponseToChannel(static_cast<ECollisionChannel>(Channel)));
	}
	Settings.Actor = Component->GetOwner();
	Settings.Component = Component;
	TArray<FBodyShape> Shapes;
	Component->GetBodyShapes(Shapes);
	SetBodies(Component, Component->GetComponentTransform(), Shapes, Settings);
}

void FPhysScene::RemoveComponent(UPrimitiveComponent* Component)
{
	RemoveBodies(Component);
}

// The world's side of the physics scene: creating it and keeping components' bodies current.
#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

class UWorld;
class UPrimitiveComponent;
class UInstancedStaticMeshComponent;
class FPhysScene;

namespace TavrinWorldPhysics
{
	FPhysScene* CreateScene(UWorld* World);
	void DestroyScene(FPhysScene* Scene);
	/** Rebuilds the component's bodies when it is registered in a world with a scene. */
	void SyncComponent(UPrimitiveComponent* Component);
	void RemoveComponent(UPrimitiveComponent* Component);
	/** One change to a registered instanced mesh's instances: see FPhysScene. */
	void AddInstanceBodies(UInstancedStaticMeshComponent* Component, int32 FirstIndex);
	void UpdateInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index);
	void RemoveInstanceBodies(UInstancedStaticMeshComponent* Component, int32 Index, bool bSwap);
	void ClearInstanceBodies(UInstancedStaticMeshComponent* Component);
	void ReleaseUnusedBodies(FPhysScene* Scene);
}

// One mesh drawn many times; every instance collides on its own and hits report its index.
#pragma once

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "InstancedStaticMeshComponent.generated.h"

struct ENGINE_API FInstancedStaticMeshInstanceData
{
	FInstancedStaticMeshInstanceData() = default;
	explicit FInstancedStaticMeshInstanceData(const FTransform& InTransform) : Transform(InTransform) {}

	/** In component space. */
	FTransform Transform;
};

UCLASS()
class ENGINE_API UInstancedStaticMeshComponent : public UStaticMeshComponent
{
	GENERATED_BODY()

public:
	/** Returns the new instance's index; the transform is in component space unless bWorldSpace. */
	virtual int32 AddInstance(const FTransform& InstanceTransform, bool bWorldSpace = false);
	int32 AddInstanceWorldSpace(const FTransform& WorldTransform) { return AddInstance(WorldTransform, true); }
	virtual TArray<int32> AddInstances(const TArray<FTransform>& InstanceTransforms, bool bShouldReturnIndices, bool bWorldSpace = false);
	virtual bool UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace = false, bool bMarkRenderStateDirty = false, bool bTeleport = false);
	/** Removes by shifting: the instances after the index move down one, keeping their order. */
	virtual bool RemoveInstance(int32 InstanceIndex);
	virtual void ClearInstances();
	int32 GetInstanceCount() const { return PerInstanceSMData.Num(); }
	bool IsValidInstance(int32 InstanceIndex) const { return PerInstanceSMData.IsValidIndex(InstanceIndex); }
	bool GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace = false) const;

	/** The mesh's boxes once per instance, each with Item set to the instance's index. */
	virtual void GetBodyShapes(TArray<FBodyShape>& Out) const override;
	/** Those of one instance; the physics scene builds each instance's bodies on its own. */
	void GetInstanceBodyShapes(int32 InstanceIndex, TArray<FBodyShape>& Out) const;

	TArray<FInstancedStaticMeshInstanceData> PerInstanceSMData;

protected:
	FTransform ToComponentSpace(const FTransform& InstanceTransform, bool bWorldSpace) const;
};

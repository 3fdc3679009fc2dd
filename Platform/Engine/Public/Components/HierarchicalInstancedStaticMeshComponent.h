// Instances kept in a tree for large counts; removal keeps the array dense by moving the last one.
#pragma once

#include "CoreMinimal.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "HierarchicalInstancedStaticMeshComponent.generated.h"

UCLASS()
class ENGINE_API UHierarchicalInstancedStaticMeshComponent : public UInstancedStaticMeshComponent
{
	GENERATED_BODY()

public:
	/** The last instance moves into the freed index (a swap), so only that one instance changes index. */
	virtual bool RemoveInstance(int32 InstanceIndex) override;
};

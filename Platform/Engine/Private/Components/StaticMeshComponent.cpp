/*
 * Turns a static mesh, placed once or as many instances, into box shapes for the physics world,
 * and keeps per-element material overrides. AppendMeshBoxes does the shape work for both cases.
 * The instanced components store their transforms in component space and change that array first,
 * then tell TavrinWorldPhysics which index changed. Instance indices are plain array positions, so
 * a removal renumbers others, and the two instanced classes do this differently.
 */
#include "Components/StaticMeshComponent.h"
#include "Components/InstancedStaticMeshComponent.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/MaterialInterface.h"
#include "World/WorldPhysics.h"

UStaticMeshComponent::UStaticMeshComponent()
{
	SetCollisionProfileName(FName(TEXT("BlockAllDynamic")));
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	// Setting the same mesh again skips the rebuild and returns false. Null is accepted and leaves
	// the component without shapes.
	if (NewMesh == StaticMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	RecreatePhysicsState();
	return true;
}

int32 UStaticMeshComponent::GetNumMaterials() const
{
	// Overrides may reach past the mesh's own slots, so the larger count wins.
	return FMath::Max(StaticMesh ? StaticMesh->MaterialSlots.Num() : 0, OverrideMaterials.Num());
}

UMaterialInterface* UStaticMeshComponent::GetMaterial(int32 ElementIndex) const
{
	// Only overrides are looked up: an element that uses the mesh's own material gives null.
	return OverrideMaterials.IsValidIndex(ElementIndex) ? OverrideMaterials[ElementIndex] : nullptr;
}

void UStaticMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	if (ElementIndex < 0)
	{
		return;
	}
	if (OverrideMaterials.Num() <= ElementIndex)
	{
		// Grows just far enough: setting element 3 on an empty array makes four entries.
		OverrideMaterials.SetNum(ElementIndex + 1);
	}
	OverrideMaterials[ElementIndex] = Material;
}

void UStaticMeshComponent::AppendMeshBoxes(const FTransform& Local, int32 Item, TArray<FBodyShape>& Out) const
{
	if (!StaticMesh)
	{
		return;
	}
	auto AddBox = [&](const FTransform& BoxLocal, const FVector& Extent)
	{
		FBodyShape& Shape = Out.AddDefaulted_GetRef();
		Shape.Kind = FBodyShape::EKind::Box;
		// The box is placed in the mesh first and then by Local, which is the identity for a plain
		// mesh and the instance transform otherwise. Item carries the instance index, or
		// INDEX_NONE for a plain mesh.
		Shape.Local = BoxLocal * Local;
		Shape.BoxExtent = Extent;
		Shape.Item = Item;
	};
	// Boxes defined on the mesh replace the bounding box, which is used only when there are none.
	if (StaticMesh->CollisionBoxes.Num() > 0)
	{
		for (const FKBoxElem& Box : StaticMesh->CollisionBoxes)
		{
			AddBox(Box.GetTransform(), Box.GetHalfExtent());
		}
		return;
	}
	const FBox Bounds = StaticMesh->GetBoundingBox();
	if (Bounds.IsValid)
	{
		// Centre and half size come from the corners: a span from X 0 to 200 gives centre 100 and
		// half extent 100.
		AddBox(FTransform((Bounds.Min + Bounds.Max) * 0.5f), (Bounds.Max - Bounds.Min) * 0.5f);
	}
}

void UStaticMeshComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	AppendMeshBoxes(FTransform::Identity, INDEX_NONE, Out);
}

// ---- instances

FTransform UInstancedStaticMeshComponent::ToComponentSpace(const FTransform& InstanceTransform, bool bWorldSpace) const
{
	// Instances are kept relative to the component, so they move with it and need no rewrite when
	// it moves.
	return bWorldSpace ? InstanceTransform.GetRelativeTransform(GetComponentTransform()) : InstanceTransform;
}

int32 UInstancedStaticMeshComponent::AddInstance(const FTransform& InstanceTransform, bool bWorldSpace)
{
	const int32 Index = PerInstanceSMData.Add(FInstancedStaticMeshInstanceData(ToComponentSpace(InstanceTransform, bWorldSpace)));
	// The instance has to be stored before this call, since GetInstanceBodyShapes gives nothing
	// for an index that is not yet in the array.
	TavrinWorldPhysics::AddInstanceBodies(this, Index);
	return Index;
}

TArray<int32> UInstancedStaticMeshComponent::AddInstances(const TArray<FTransform>& InstanceTransforms, bool bShouldReturnIndices, bool bWorldSpace)
{
	TArray<int32> Indices;
	const int32 FirstIndex = PerInstanceSMData.Num();
	for (const FTransform& Transform : InstanceTransforms)
	{
		const int32 Index = PerInstanceSMData.Add(FInstancedStaticMeshInstanceData(ToComponentSpace(Transform, bWorldSpace)));
		if (bShouldReturnIndices)
		{
			Indices.Add(Index);
		}
	}
	// One call after the loop, given the first new index, instead of one for each instance.
	TavrinWorldPhysics::AddInstanceBodies(this, FirstIndex);
	return Indices;
}

bool UInstancedStaticMeshComponent::UpdateInstanceTransform(int32 InstanceIndex, const FTransform& NewInstanceTransform, bool bWorldSpace, bool /*bMarkRenderStateDirty*/, bool /*bTeleport*/)
{
	if (!PerInstanceSMData.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	PerInstanceSMData[InstanceIndex].Transform = ToComponentSpace(NewInstanceTransform, bWorldSpace);
	TavrinWorldPhysics::UpdateInstanceBodies(this, InstanceIndex);
	return true;
}

bool UInstancedStaticMeshComponent::RemoveInstance(int32 InstanceIndex)
{
	if (!PerInstanceSMData.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	// Later instances move down by one: removing 1 from 0 to 3 turns 2 into 1 and 3 into 2.
	// Indices held by callers shift likewise.
	PerInstanceSMData.RemoveAt(InstanceIndex);
	TavrinWorldPhysics::RemoveInstanceBodies(this, InstanceIndex, false);
	return true;
}

void UInstancedStaticMeshComponent::ClearInstances()
{
	PerInstanceSMData.Reset();
	TavrinWorldPhysics::ClearInstanceBodies(this);
}

bool UInstancedStaticMeshComponent::GetInstanceTransform(int32 InstanceIndex, FTransform& OutInstanceTransform, bool bWorldSpace) const
{
	if (!PerInstanceSMData.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	// OutInstanceTransform is written only for a valid index; on false it keeps the caller's
	// value.
	OutInstanceTransform = PerInstanceSMData[InstanceIndex].Transform;
	if (bWorldSpace)
	{
		OutInstanceTransform = OutInstanceTransform * GetComponentTransform();
	}
	return true;
}

void UInstancedStaticMeshComponent::GetBodyShapes(TArray<FBodyShape>& Out) const
{
	for (int32 Index = 0; Index < PerInstanceSMData.Num(); ++Index)
	{
		GetInstanceBodyShapes(Index, Out);
	}
}

void UInstancedStaticMeshComponent::GetInstanceBodyShapes(int32 InstanceIndex, TArray<FBodyShape>& Out) const
{
	if (PerInstanceSMData.IsValidIndex(InstanceIndex))
	{
		AppendMeshBoxes(PerInstanceSMData[InstanceIndex].Transform, InstanceIndex, Out);
	}
}

bool UHierarchicalInstancedStaticMeshComponent::RemoveInstance(int32 InstanceIndex)
{
	if (!PerInstanceSMData.IsValidIndex(InstanceIndex))
	{
		return false;
	}
	// The last instance fills the gap and the others stay: removing 1 from 0 to 3 turns 3 into 1
	// and leaves 2 alone. The true passed below marks this swap, where the base class passes false
	// for its shift.
	PerInstanceSMData.RemoveAtSwap(InstanceIndex);
	TavrinWorldPhysics::RemoveInstanceBodies(this, InstanceIndex, true);
	return true;
}

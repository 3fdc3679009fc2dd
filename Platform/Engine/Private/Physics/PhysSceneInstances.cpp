// Instanced owners: one item per instance, changed one instance at a time, and the items a clear
// keeps for the refill that usually follows it.
#include "Physics/PhysSceneBodies.h"

#include <cstring>

using namespace TavrinCollision;

namespace TavrinCollision
{
	namespace
	{
		void PlacementBits(const FTransform& Placement, uint32 (&OutBits)[10])
		{
			const FQuat Rotation = Placement.GetRotation();
			const FVector Translation = Placement.GetTranslation();
			const FVector Scale = Placement.GetScale3D();
			const float Values[10] = { Rotation.X, Rotation.Y, Rotation.Z, Rotation.W, Translation.X, Translation.Y, Translation.Z, Scale.X, Scale.Y, Scale.Z };
			std::memcpy(OutBits, Values, sizeof(Values));
		}
	}

	size_t FPlacementHash::operator()(const FTransform& Placement) const
	{
		uint32 Bits[10];
		PlacementBits(Placement, Bits);
		uint64 Hash = 1469598103934665603ull;
		for (const uint32 Word : Bits)
		{
			Hash = (Hash ^ Word) * 1099511628211ull;
		}
		return static_cast<size_t>(Hash);
	}

	bool FPlacementEqual::operator()(const FTransform& A, const FTransform& B) const
	{
		uint32 BitsA[10];
		uint32 BitsB[10];
		PlacementBits(A, BitsA);
		PlacementBits(B, BitsB);
		return std::memcmp(BitsA, BitsB, sizeof(BitsA)) == 0;
	}
}

void FPhysSceneBodies::SetInstanced(const void* Key, const FPhysBodySettings& Settings)
{
	Remove(Key);
	auto Owner = std::make_unique<FPhysOwner>();
	Owner->Key = Key;
	Owner->Settings = Settings;
	Owner->bInstanced = true;
	Owners.emplace(Key, std::move(Owner));
}

FPhysOwner* FPhysSceneBodies::FindInstanced(const void* Key) const
{
	const auto Found = Owners.find(Key);
	return Found != Owners.end() && Found->second->bInstanced ? Found->second.get() : nullptr;
}

int32 FPhysSceneBodies::GetNumInstances(const void* Key) const
{
	const FPhysOwner* Owner = FindInstanced(Key);
	return Owner ? static_cast<int32>(Owner->Items.size()) : INDEX_NONE;
}

void FPhysSceneBodies::AddInstance(const void* Key, const FTransform& Placement, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes)
{
	if (FPhysOwner* Owner = FindInstanced(Key))
	{
		std::unique_ptr<FPhysItem> Item = MakeItem(*Owner, static_cast<int32>(Owner->Items.size()), WorldTransform, Shapes.GetData(), Shapes.Num());
		Item->Placement = Placement;
		Owner->Items.push_back(std::move(Item));
	}
}

bool FPhysSceneBodies::ReattachInstance(const void* Key, const FTransform& Placement)
{
	FPhysOwner* Owner = FindInstanced(Key);
	if (!Owner)
	{
		return false;
	}
	const auto Found = Owner->Detached.find(Placement);
	if (Found == Owner->Detached.end())
	{
		return false;
	}
	std::unique_ptr<FPhysItem> Item = std::move(Found->second);
	Owner->Detached.erase(Found);
	if (Owner->Detached.empty())
	{
		OwnersWithDetached.erase(Owner);
	}
	Item->Index = static_cast<int32>(Owner->Items.size());
	Item->bDetached = false;
	NumBodies += static_cast<int32>(Item->Bodies.size());
	Owner->Items.push_back(std::move(Item));
	return true;
}

void FPhysSceneBodies::ReplaceInstance(const void* Key, int32 Index, const FTransform& Placement, const FTransform& WorldTransform, const TArray<FBodyShape>& Shapes)
{
	FPhysOwner* Owner = FindInstanced(Key);
	if (!Owner || Index < 0 || Index >= static_cast<int32>(Owner->Items.size()))
	{
		return;
	}
	DestroyItem(std::move(Owner->Items[Index]));
	Owner->Items[Index] = MakeItem(*Owner, Index, WorldTransform, Shapes.GetData(), Shapes.Num());
	Owner->Items[Index]->Placement = Placement;
}

void FPhysSceneBodies::RemoveInstance(const void* Key, int32 Index, bool bSwap)
{
	FPhysOwner* Owner = FindInstanced(Key);
	if (!Owner || Index < 0 || Index >= static_cast<int32>(Owner->Items.size()))
	{
		return;
	}
	std::vector<std::unique_ptr<FPhysItem>>& Items = Owner->Items;
	DestroyItem(std::move(Items[Index]));
	if (bSwap)
	{
		Items[Index] = std::move(Items.back());
		Items.pop_back();
		if (Index < static_cast<int32>(Items.size()))
		{
			Items[Index]->Index = Index;
		}
		return;
	}
	Items.erase(Items.begin() + Index);
	for (int32 Later = Index; Later < static_cast<int32>(Items.size()); ++Later)
	{
		Items[Later]->Index = Later;
	}
}

void FPhysSceneBodies::DetachInstances(const void* Key)
{
	FPhysOwner* Owner = FindInstanced(Key);
	if (!Owner)
	{
		return;
	}
	ReleaseDetached(*Owner);
	for (std::unique_ptr<FPhysItem>& Item : Owner->Items)
	{
		Item->bDetached = true;
		Item->Index = INDEX_NONE;
		NumBodies -= static_cast<int32>(Item->Bodies.size());
		const FTransform Placement = Item->Placement;
		Owner->Detached.emplace(Placement, std::move(Item));
	}
	Owner->Items.clear();
	if (Owner->Detached.empty())
	{
		OwnersWithDetached.erase(Owner);
	}
	else
	{
		OwnersWithDetached.insert(Owner);
	}
}

void FPhysSceneBodies::ReleaseDetached(FPhysOwner& Owner)
{
	for (auto& Entry : Owner.Detached)
	{
		DestroyItem(std::move(Entry.second));
	}
	Owner.Detached.clear();
}

void FPhysSceneBodies::ReleaseDetached()
{
	for (FPhysOwner* Owner : OwnersWithDetached)
	{
		ReleaseDetached(*Owner);
	}
	OwnersWithDetached.clear();
}

// Instanced owners: one item per instance, changed one instance at a time, and the items a clear
// keeps for the refill that usually follows it.
#include "Physics/PhysSceneBodies.h"

#include <algorithm>
#include <cstring>

using namespace TavrinCollision;

namespace TavrinCollision
{
	namespace
	{
		// Lays a placement out as ten raw words: four of rotation, three of translation, three of
		// scale. FPlacementEqual must test these same ten, or two placements it calls equal could
		// hash apart and the look-up would miss them.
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
			// The multiply after each xor makes a word's position count, so a translation of (1,
			// 2, 0) and one of (2, 1, 0) give different running values.
			Hash = (Hash ^ Word) * 1099511628211ull;
		}
		return static_cast<size_t>(Hash);
	}

	namespace
	{
		// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to itself when the bits match,
		// which keeps it in step with a hash made from bits.
		bool SameBits(float A, float B)
		{
			uint32 BitsA;
			uint32 BitsB;
			std::memcpy(&BitsA, &A, sizeof(uint32));
			std::memcpy(&BitsB, &B, sizeof(uint32));
			return BitsA == BitsB;
		}

		bool SameBits(const FVector& A, const FVector& B)
		{
			return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z);
		}
	}

	bool FPlacementEqual::operator()(const FTransform& A, const FTransform& B) const
	{
		// The same bits as PlacementBits compares, component by component: a refill compares one
		// placement per instance.
		const FQuat RotationA = A.GetRotation();
		const FQuat RotationB = B.GetRotation();
		return SameBits(A.GetTranslation(), B.GetTranslation()) && SameBits(RotationA.X, RotationB.X) && SameBits(RotationA.Y, RotationB.Y)
			&& SameBits(RotationA.Z, RotationB.Z) && SameBits(RotationA.W, RotationB.W) && SameBits(A.GetScale3D(), B.GetScale3D());
	}
}

void FPhysSceneBodies::SetInstanced(const void* Key, const FPhysBodySettings& Settings)
{
	// Must come first: emplace leaves an existing entry as it is, so the new owner would be
	// dropped.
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

// A cleared owner gives 0, not INDEX_NONE, so FPhysScene::AddInstanceBodies with a FirstIndex of 0
// goes on to the refill instead of syncing the component anew, which would replace the owner along
// with its kept items.
int32 FPhysSceneBodies::GetNumInstances(const void* Key) const
{
	const FPhysOwner* Owner = FindInstanced(Key);
	return Owner ? static_cast<int32>(Owner->Items.size()) : INDEX_NONE;
}

std::unique_ptr<FPhysItem> FPhysSceneBodies::TakeDetached(FPhysOwner& Owner, const FTransform& Placement)
{
	if (Owner.NumUntaken == 0)
	{
		return nullptr;
	}
	std::vector<std::unique_ptr<FPhysItem>>& Detached = Owner.Detached;
	const FPlacementEqual Equal;
	if (!Owner.bDetachedIndexed)
	{
		// A refill adds the kept instances back in their old order, passing over the few it left
		// out: the next one is nearly always at hand, and a pass over the placements is the whole cost.
		constexpr size_t LookAhead = 8;
		// With NextDetached at 3 and 20 kept items, slots 3 to 10 are tried. A match at 5 moves
		// NextDetached to 6, while 3 and 4 stay untaken for the index.
		const size_t End = std::min(Detached.size(), Owner.NextDetached + LookAhead);
		for (size_t At = Owner.NextDetached; At < End; ++At)
		{
			if (Detached[At] && Equal(Detached[At]->Placement, Placement))
			{
				Owner.NextDetached = At + 1;
				--Owner.NumUntaken;
				// The move leaves a null in the slot. The vector never shrinks during a refill, so
				// the positions stored in DetachedByPlacement stay right.
				return std::move(Detached[At]);
			}
		}
		// Out of order: the items passed over and those ahead, by placement, once per refill.
		Owner.DetachedByPlacement.reserve(Owner.NumUntaken);
		// Starts from 0 rather than NextDetached, so that the items passed over earlier can still
		// be found.
		for (size_t At = 0; At < Detached.size(); ++At)
		{
			if (Detached[At])
			{
				Owner.DetachedByPlacement.emplace(Detached[At]->Placement, At);
			}
		}
		Owner.bDetachedIndexed = true;
	}
	const auto Found = Owner.DetachedByPlacement.find(Placement);
	if (Found == Owner.DetachedByPlacement.end())
	{
		return nullptr;
	}
	// Read before the erase, which invalidates Found. Erasing by iterator drops one entry only, so
	// instances sharing a placement each take an item of their own.
	const size_t At = Found->second;
	Owner.DetachedByPlacement.erase(Found);
	--Owner.NumUntaken;
	return std::move(Detached[At]);
}

bool FPhysSceneBodies::Reattach(FPhysOwner& Owner, const FTransform& Placement)
{
	std::unique_ptr<FPhysItem> Item = TakeDetached(Owner, Placement);
	if (!Item)
	{
		return false;
	}
	// The item may land at another index than before: if old instance 1 is left out, old instance
	// 2 comes back as 1. Its bodies never left the tree, so the current generation alone makes
	// them visible again.
	Item->Index = static_cast<int32>(Owner.Items.size());
	Item->Generation = Owner.Generation;
	NumBodies += static_cast<int32>(Item->Bodies.size());
	Owner.NumAttachedBodies += static_cast<int32>(Item->Bodies.size());
	Owner.Items.push_back(std::move(Item));
	return true;
}

void FPhysSceneBodies::AddInstances(const void* Key, int32 Count, const FTransform& WorldTransform, TFunctionRef<const FTransform&(int32)> GetPlacement, TFunctionRef<void(int32, TArray<FBodyShape>&)> GetShapes)
{
	FPhysOwner* Owner = FindInstanced(Key);
	if (!Owner)
	{
		return;
	}
	Owner->Items.reserve(Owner->Items.size() + static_cast<size_t>(FMath::Max(Count, 0)));
	TArray<FBodyShape> Shapes;
	std::vector<FPhysItem*> Made;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FTransform& Placement = GetPlacement(Index);
		// Only the placement is matched, so re-use relies on WorldTransform being the one the kept
		// bodies were built with.
		if (Reattach(*Owner, Placement))
		{
			continue;
		}
		Shapes.Reset();
		GetShapes(Index, Shapes);
		std::unique_ptr<FPhysItem> Item = MakeItemBodies(*Owner, static_cast<int32>(Owner->Items.size()), WorldTransform, Shapes.GetData(), Shapes.Num());
		Item->Placement = Placement;
		Made.push_back(Item.get());
		Owner->Items.push_back(std::move(Item));
	}
	// The raw pointers in Made hold while Items grows, since the vector moves the owning pointers
	// and not the items. Until this call the new bodies have no leaf in the tree.
	InsertItemsSpread(Made);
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
	// MakeItem is not given the placement. Without this line a later clear would keep the item
	// under the wrong key.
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
		// With four items and Index 1, item 3 moves into slot 1. When Index is the last, this
		// moves an already null pointer onto itself, and the check after pop_back skips the slot
		// that is gone.
		Items[Index] = std::move(Items.back());
		Items.pop_back();
		if (Index < static_cast<int32>(Items.size()))
		{
			Items[Index]->Index = Index;
		}
		return;
	}
	// Only the owning pointers shift, so the tree's leaves still point at the same bodies. Of four
	// items with Index 1 removed, items 2 and 3 are renumbered 1 and 2.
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
	// Has to run before the swap, which would otherwise put the old leftovers into Items, where
	// clear() would free them without DestroyItem.
	ReleaseDetached(*Owner);
	// The items keep their places in the tree; the new generation hides them all from queries.
	++Owner->Generation;
	NumBodies -= Owner->NumAttachedBodies;
	Owner->NumAttachedBodies = 0;
	Owner->Detached.swap(Owner->Items);
	Owner->Items.clear();
	Owner->Items.reserve(Owner->Detached.size());
	Owner->NumUntaken = Owner->Detached.size();
	// An owner cleared while it had no instances keeps nothing, so an entry left from an earlier
	// clear is dropped.
	if (Owner->Detached.empty())
	{
		OwnersWithDetached.erase(Owner);
	}
	else
	{
		OwnersWithDetached.insert(Owner);
	}
}

// Leaves OwnersWithDetached alone, because the overload without arguments calls this while
// iterating over that set; each caller updates it afterwards.
void FPhysSceneBodies::ReleaseDetached(FPhysOwner& Owner)
{
	for (std::unique_ptr<FPhysItem>& Item : Owner.Detached)
	{
		if (Item)
		{
			DestroyItem(std::move(Item));
		}
	}
	Owner.Detached.clear();
	Owner.NextDetached = 0;
	Owner.NumUntaken = 0;
	Owner.bDetachedIndexed = false;
	// The index holds positions in Detached, so it has to be emptied along with it.
	Owner.DetachedByPlacement.clear();
}

void FPhysSceneBodies::ReleaseDetached()
{
	for (FPhysOwner* Owner : OwnersWithDetached)
	{
		ReleaseDetached(*Owner);
	}
	OwnersWithDetached.clear();
}

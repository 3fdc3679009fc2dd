/*
 * Keeps item counts in one replicated array and serves both its own calls and the inventory
 * interface from it. Additions and removals end in ChangeCount, the only place that writes a
 * count, while removals first test what is held through GetResource.
 */
#include "Player/TavrinResourceComponent.h"

#include "GameFramework/Actor.h"
#include "Net/UnrealNetwork.h"

UTavrinResourceComponent::UTavrinResourceComponent()
{
	PrimaryComponentTick.bCanEverTick = false;
	SetIsReplicatedByDefault(true);
}

void UTavrinResourceComponent::AddResource(FName ItemId, int32 Count)
{
	ChangeCount(ItemId, Count);
}

bool UTavrinResourceComponent::RemoveResource(FName ItemId, int32 Count)
{
	if (GetResource(ItemId) < Count)
	{
		return false;
	}
	// Negated in 64 bits: minus INT32_MIN is no int32.
	ChangeCount(ItemId, -static_cast<int64>(Count));
	return true;
}

int32 UTavrinResourceComponent::GetResource(FName ItemId) const
{
	// A plain search through the array; an id never added reads as 0, just like one that was used
	// up.
	const FTavrinItemCost* Entry = Resources.FindByPredicate([ItemId](const FTavrinItemCost& Each)
	{
		return Each.ItemId == ItemId;
	});
	return Entry ? Entry->Count : 0;
}

void UTavrinResourceComponent::TavrinAddItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	for (const FTavrinItemCost& Line : Items)
	{
		AddResource(Line.ItemId, Line.Count);
	}
}

bool UTavrinResourceComponent::TavrinRemoveItems_Implementation(const TArray<FTavrinItemCost>& Items)
{
	// Checking comes first in a loop of its own: with 50 wood and no stone held, a cost of 20 wood
	// and 10 stone fails before any wood is taken.
	for (const FTavrinItemCost& Line : Items)
	{
		if (GetResource(Line.ItemId) < Line.Count)
		{
			return false;
		}
	}
	for (const FTavrinItemCost& Line : Items)
	{
		ChangeCount(Line.ItemId, -static_cast<int64>(Line.Count));
	}
	return true;
}

int32 UTavrinResourceComponent::TavrinGetItemCount_Implementation(FName ItemId) const
{
	return GetResource(ItemId);
}

void UTavrinResourceComponent::BeginPlay()
{
	Super::BeginPlay();
	const AActor* Owner = GetOwner();
	// Counts already added before play begins keep the starting values out, so the two are never
	// summed.
	if (Owner && Owner->HasAuthority() && Resources.Num() == 0)
	{
		for (const FTavrinItemCost& Line : StartingResources)
		{
			AddResource(Line.ItemId, Line.Count);
		}
	}
}

void UTavrinResourceComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME_CONDITION(UTavrinResourceComponent, Resources, COND_OwnerOnly);
}

void UTavrinResourceComponent::ChangeCount(FName ItemId, int64 Delta)
{
	if (ItemId.IsNone() || Delta == 0)
	{
		return;
	}
	FTavrinItemCost* Entry = Resources.FindByPredicate([ItemId](const FTavrinItemCost& Each)
	{
		return Each.ItemId == ItemId;
	});
	if (!Entry)
	{
		// A negative change to an item not yet held also creates its entry, which then stays at 0.
		Entry = &Resources.AddDefaulted_GetRef();
		Entry->ItemId = ItemId;
		Entry->Count = 0;
	}
	const int64 Sum = static_cast<int64>(Entry->Count) + Delta;
	// Clamped at both ends: 30 - 50 becomes 0, and 2147483600 + 100 becomes 2147483647 instead of
	// wrapping to a negative count.
	Entry->Count = Sum < 1 ? 0 : static_cast<int32>(FMath::Min<int64>(Sum, MAX_int32));
}

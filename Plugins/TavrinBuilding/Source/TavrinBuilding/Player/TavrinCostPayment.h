// A payment that can be given back: what a successful Pay took from the builder, so that an action
// failing after it returns exactly that. Internal to the plug-in's sources.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Player/TavrinCostAdapter.h"
#include "World/TavrinPlacementRecords.h"

struct FTavrinCostPayment
{
	// False when the builder cannot afford Cost. A context that tests no cost, or has no adapter,
	// pays nothing and succeeds.
	bool Take(const FTavrinPlacementContext& Context, const TArray<FTavrinItemCost>& Cost)
	{
		if (!Context.bCheckCost || !Context.CostAdapter)
		{
			return true;
		}
		// A free builder's Pay takes nothing, so nothing may be given back either.
		const bool bFree = Context.CostAdapter->IsFree(Context.BuilderActor);
		if (!Context.CostAdapter->Pay(Context.BuilderActor, Cost))
		{
			return false;
		}
		if (!bFree)
		{
			Adapter = Context.CostAdapter;
			Builder = Context.BuilderActor;
			// The lines Pay takes: those that name an item and ask for some of it.
			for (const FTavrinItemCost& Line : Cost)
			{
				if (!Line.ItemId.IsNone() && Line.Count > 0)
				{
					Lines.Add(Line);
				}
			}
		}
		return true;
	}

	// Gives back what Take took, once.
	void Refund()
	{
		if (Adapter && Lines.Num() > 0)
		{
			Adapter->AddItems(Builder, Lines);
		}
		Adapter = nullptr;
		Builder = nullptr;
		Lines.Reset();
	}

private:
	UTavrinCostAdapter* Adapter = nullptr;
	AActor* Builder = nullptr;
	TArray<FTavrinItemCost> Lines;
};

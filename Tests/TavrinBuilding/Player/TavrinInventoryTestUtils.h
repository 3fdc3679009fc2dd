// Small helpers of the inventory and cost adapter tests: cost lines and readable count lists.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinPieceRecords.h"
#include "Player/TavrinResourceComponent.h"

namespace TavrinInventoryTest
{
	inline FTavrinItemCost Line(FName ItemId, int32 Count)
	{
		FTavrinItemCost Cost;
		Cost.ItemId = ItemId;
		Cost.Count = Count;
		return Cost;
	}

	inline FTavrinItemCost Line(const TCHAR* ItemId, int32 Count)
	{
		return Line(FName(ItemId), Count);
	}

	// "Wood=600,Stone=300", in order.
	inline FString Listed(const TArray<FTavrinItemCost>& Items)
	{
		FString Text;
		for (const FTavrinItemCost& Entry : Items)
		{
			Text += FString::Printf(TEXT("%s%s=%d"), Text.IsEmpty() ? TEXT("") : TEXT(","), *Entry.ItemId.ToString(), Entry.Count);
		}
		return Text;
	}

	inline FString Held(const UTavrinResourceComponent* Component)
	{
		return Component ? Listed(Component->GetResources()) : FString(TEXT("<no component>"));
	}
}

// Set-up shared by the tool-action tests: the economy settings the rules read (put back after each
// test), pieces whose tiers carry known costs, an inventory the test holds, and readable cost lists.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceRecords.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinPlacementRecords.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinToolTest
{
	class FEconomyScope
	{
	public:
		FEconomyScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, RepairCost(Settings->RepairCost)
			, DemolishRefund(Settings->DemolishRefund)
			, RepairBlockedAfterDamage(Settings->RepairBlockedAfterDamage)
			, DemolishWindow(Settings->DemolishWindow)
		{
			Settings->RepairCost = 0.4f;
			Settings->DemolishRefund = 0.5f;
			Settings->RepairBlockedAfterDamage = 8.0f;
			Settings->DemolishWindow = 0.0f;
		}
		~FEconomyScope()
		{
			Settings->RepairCost = RepairCost;
			Settings->DemolishRefund = DemolishRefund;
			Settings->RepairBlockedAfterDamage = RepairBlockedAfterDamage;
			Settings->DemolishWindow = DemolishWindow;
		}
		FEconomyScope(const FEconomyScope&) = delete;
		FEconomyScope& operator=(const FEconomyScope&) = delete;

		UTavrinSettings* operator->() const { return Settings; }

	private:
		UTavrinSettings* Settings;
		float RepairCost;
		float DemolishRefund;
		float RepairBlockedAfterDamage;
		float DemolishWindow;
	};

	inline FTavrinItemCost Line(const TCHAR* ItemId, int32 Count)
	{
		FTavrinItemCost Made;
		Made.ItemId = FName(ItemId);
		Made.Count = Count;
		return Made;
	}

	// "Wood=10 Stone=3", in order; empty for no lines.
	inline FString Lines(const TArray<FTavrinItemCost>& Items)
	{
		TArray<FString> Parts;
		for (const FTavrinItemCost& Item : Items)
		{
			Parts.Add(FString::Printf(TEXT("%s=%d"), *Item.ItemId.ToString(), Item.Count));
		}
		return FString::Join(Parts, TEXT(" "));
	}

	// A piece with one tier per cost list, each of 250 health.
	inline UTavrinPieceDefinition* Tiered(const TCHAR* Name, const TArray<TArray<FTavrinItemCost>>& Costs)
	{
		TArray<TavrinBuildingTest::FTierSetup> Setups;
		for (int32 Index = 0; Index < Costs.Num(); ++Index)
		{
			TavrinBuildingTest::FTierSetup& Setup = Setups.AddDefaulted_GetRef();
			Setup.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_ToolBlock"));
		}
		UTavrinPieceDefinition* Made = TavrinBuildingTest::Definition(Name, Setups);
		for (int32 Index = 0; Index < Costs.Num(); ++Index)
		{
			Made->Tiers[Index].Cost = Costs[Index];
		}
		return Made;
	}

	// Wood 10, then Stone 3, then Metal 5.
	inline UTavrinPieceDefinition* ThreeTiers(const TCHAR* Name = TEXT("PD_ToolThreeTiers"))
	{
		return Tiered(Name, { { Line(TEXT("Wood"), 10) }, { Line(TEXT("Stone"), 3) }, { Line(TEXT("Metal"), 5) } });
	}

	inline FTavrinPlacementContext ContextFor(const FTavrinBuilderId& Who, AActor* BuilderActor, UTavrinCostAdapter* Adapter, bool bCheckCost = true)
	{
		FTavrinPlacementContext Context;
		Context.Builder = Who;
		Context.BuilderActor = BuilderActor;
		Context.CostAdapter = Adapter;
		Context.bCheckCost = bCheckCost;
		return Context;
	}
}

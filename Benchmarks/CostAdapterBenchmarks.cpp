// The automatic cost adapter asked for one count and for the affordability of a three-item cost,
// as the HUD and the cost lines ask every frame, on a player as games make one: a pawn with 20
// components, its controller and its player state. The inventory is the pawn's last component, so
// that each pass of the search walks the whole pawn before it finds it: an interface inventory
// (first pass), another product's inventory by name (second), a resource component (third), or none
// (every pass walks everything; free or refused as the settings say).
//
// Each figure is time per call and heap allocations per call (malloc, realloc and aligned
// allocations of the whole program, operator new and the containers included).
#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "InventoryBenchmarkTypes.h"
#include "AllocationCounter.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>

namespace
{
	enum class EInventoryKind : int64
	{
		Interface,
		ByName,
		ResourceComponent,
		NoneFree,
		NoneRefused
	};

	const TCHAR* KindLabel(EInventoryKind Kind)
	{
		switch (Kind)
		{
		case EInventoryKind::Interface: return TEXT("interface inventory (pass 1)");
		case EInventoryKind::ByName: return TEXT("by-name inventory (pass 2)");
		case EInventoryKind::ResourceComponent: return TEXT("resource component (pass 3)");
		case EInventoryKind::NoneFree: return TEXT("no inventory, free without one");
		default: return TEXT("no inventory, refused without one");
		}
	}

	constexpr int32 ComponentsOnPawn = 20;

	const TArray<FTavrinItemCost>& ThreeItemCost()
	{
		static const TArray<FTavrinItemCost> Cost = [] {
			TArray<FTavrinItemCost> Lines;
			for (const TCHAR* Item : { TEXT("Wood"), TEXT("Stone"), TEXT("IronIngot") })
			{
				FTavrinItemCost& Line = Lines.AddDefaulted_GetRef();
				Line.ItemId = FName(Item);
				Line.Count = 10;
			}
			return Lines;
		}();
		return Cost;
	}

	// A world with one player; the settings' free building is set for the case and restored after.
	class FPlayerScene : public TavrinBenchmark::FGameWorld
	{
	public:
		explicit FPlayerScene(EInventoryKind Kind)
			: FGameWorld(TEXT("TavrinCostAdapterBenchmarkWorld"))
		{
			Pawn = World->SpawnActor<APawn>();
			Controller = World->SpawnActor<APlayerController>();
			APlayerState* State = World->SpawnActor<APlayerState>();
			Controller->PlayerState = State;
			Controller->Possess(Pawn);

			const bool bHasInventory = Kind == EInventoryKind::Interface || Kind == EInventoryKind::ByName || Kind == EInventoryKind::ResourceComponent;
			for (int32 Index = 0; Index < ComponentsOnPawn - (bHasInventory ? 1 : 0); ++Index)
			{
				NewObject<USceneComponent>(Pawn)->RegisterComponent();
			}
			if (Kind == EInventoryKind::Interface)
			{
				UBenchInterfaceInventory* Inventory = NewComponent<UBenchInterfaceInventory>();
				for (const FTavrinItemCost& Line : ThreeItemCost())
				{
					Inventory->Counts.Add(Line.ItemId, 1000);
				}
			}
			else if (Kind == EInventoryKind::ByName)
			{
				UBenchNamedInventory* Inventory = NewComponent<UBenchNamedInventory>();
				for (const FTavrinItemCost& Line : ThreeItemCost())
				{
					Inventory->Counts.Add(Line.ItemId, 1000);
				}
			}
			else if (Kind == EInventoryKind::ResourceComponent)
			{
				UTavrinResourceComponent* Inventory = NewComponent<UTavrinResourceComponent>();
				for (const FTavrinItemCost& Line : ThreeItemCost())
				{
					Inventory->AddResource(Line.ItemId, 1000);
				}
			}
			Settings = GetMutableDefault<UTavrinSettings>();
			bSavedFree = Settings->bFreeBuildWithoutInventory;
			Settings->bFreeBuildWithoutInventory = Kind != EInventoryKind::NoneRefused;
			Adapter = NewObject<UTavrinCostAdapter_Auto>();
		}

		~FPlayerScene()
		{
			Settings->bFreeBuildWithoutInventory = bSavedFree;
			Adapter->MarkPendingKill();
		}

		FPlayerScene(const FPlayerScene&) = delete;
		FPlayerScene& operator=(const FPlayerScene&) = delete;

		APawn* Pawn = nullptr;
		UTavrinCostAdapter* Adapter = nullptr;

	private:
		template <class T>
		T* NewComponent()
		{
			T* Component = NewObject<T>(Pawn);
			Component->RegisterComponent();
			return Component;
		}

		APlayerController* Controller = nullptr;
		UTavrinSettings* Settings = nullptr;
		bool bSavedFree = true;
	};

	void ReportAllocations(benchmark::State& State, int64_t Before)
	{
		const int64_t After = TavrinBenchmark::AllocationCount();
		State.counters["allocs_per_call"] = Before < 0 ? -1.0 : double(After - Before) / double(State.iterations());
	}

	void KindArguments(benchmark::internal::Benchmark* Benchmark)
	{
		for (int64 Kind = 0; Kind <= int64(EInventoryKind::NoneRefused); ++Kind)
		{
			Benchmark->Arg(Kind);
		}
	}
}

static void BM_AutoAdapterGetItemCount(benchmark::State& State)
{
	const EInventoryKind Kind = EInventoryKind(State.range(0));
	FPlayerScene Scene(Kind);
	const FName Wood(TEXT("Wood"));
	int64 Total = 0;
	const int64_t Before = TavrinBenchmark::AllocationCount();
	for (auto _ : State)
	{
		Total += Scene.Adapter->GetItemCount(Scene.Pawn, Wood);
	}
	ReportAllocations(State, Before);
	benchmark::DoNotOptimize(Total);
	State.SetLabel(KindLabel(Kind));
}
BENCHMARK(BM_AutoAdapterGetItemCount)->Apply(KindArguments)->Unit(benchmark::kNanosecond);

static void BM_AutoAdapterCanAffordThreeItems(benchmark::State& State)
{
	const EInventoryKind Kind = EInventoryKind(State.range(0));
	FPlayerScene Scene(Kind);
	const TArray<FTavrinItemCost>& Cost = ThreeItemCost();
	int64 Affordable = 0;
	const int64_t Before = TavrinBenchmark::AllocationCount();
	for (auto _ : State)
	{
		Affordable += Scene.Adapter->CanAfford(Scene.Pawn, Cost) ? 1 : 0;
	}
	ReportAllocations(State, Before);
	benchmark::DoNotOptimize(Affordable);
	State.SetLabel(KindLabel(Kind));
}
BENCHMARK(BM_AutoAdapterCanAffordThreeItems)->Apply(KindArguments)->Unit(benchmark::kNanosecond);

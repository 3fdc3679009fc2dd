// What the upkeep timer costs the server.
//
// The scene: 100 buildings 6,000 units apart, each with a tool cupboard in its middle and 99 walls
// on a 10 x 10 grid of 250 units around it, all inside the cupboard's radius: 100 cupboards and
// 10,000 pieces. Every wall costs 1 wood a day and every cupboard stores plenty, so a pass charges
// all of them and decays nothing.
//
// - one pass of 10 minutes over that scene (goal: 10 ms);
// - the refresh alone (the figures without charging);
// - a pass catching up two days on 10,000 walls that no cupboard covers: every one decays (health
//   written back; 96 decay hours, so none is removed; the health is restored between iterations,
//   outside the timing);
// - the 2-second tick when no pass is due and the figures are clean: a clock read and a compare.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int32 Bases = 100;
	constexpr int32 GridSide = 10;
	constexpr float GridStep = 250.0f;
	constexpr float BaseSpacing = 6000.0f;
	constexpr float Day = 86400.0f;

	// The settings the scenes run under, given back afterwards.
	class FUpkeepSettings
	{
	public:
		FUpkeepSettings()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Clock(Settings->UpkeepClock)
			, PerTier(Settings->DecayHoursPerTier)
			, Grace(Settings->DecayGraceHours)
		{
			Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
			Settings->DecayHoursPerTier = { 96.0f };
			Settings->DecayGraceHours = 0.0f;
		}
		~FUpkeepSettings()
		{
			Settings->UpkeepClock = Clock;
			Settings->DecayHoursPerTier = PerTier;
			Settings->DecayGraceHours = Grace;
		}
		FUpkeepSettings(const FUpkeepSettings&) = delete;
		FUpkeepSettings& operator=(const FUpkeepSettings&) = delete;

	private:
		UTavrinSettings* Settings;
		ETavrinUpkeepClock Clock;
		TArray<float> PerTier;
		float Grace;
	};

	UTavrinPieceDefinition* MakeDefinition(const TCHAR* Name, int32 WoodPerDay)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinUpkeepBenchmarks/%s"), Name));
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(Package, FName(Name), RF_Public | RF_Standalone);
		Definition->PieceId = FName(Name);
		Definition->Shape = ETavrinShape::Custom;
		Definition->bAutoLayout = false;
		FTavrinBox& Box = Definition->Boxes.AddDefaulted_GetRef();
		Box.Extent = FVector(100.0f, 10.0f, 100.0f);
		FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
		Tier.TierId = FName(TEXT("Wood"));
		if (WoodPerDay > 0)
		{
			FTavrinItemCost& Line = Tier.UpkeepPerDay.AddDefaulted_GetRef();
			Line.ItemId = FName(TEXT("Wood"));
			Line.Count = WoodPerDay;
		}
		return Definition;
	}

	class FUpkeepScene : public TavrinBenchmark::FGameWorld
	{
	public:
		explicit FUpkeepScene(bool bWithCupboards)
			: FGameWorld(TEXT("TavrinUpkeepBenchmarkWorld"))
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World);
			UTavrinPieceDefinition* Wall = MakeDefinition(TEXT("PD_UpkeepBenchWall"), 1);
			UTavrinPieceDefinition* Cupboard = MakeDefinition(TEXT("PD_UpkeepBenchCupboard"), 0);
			Cupboard->ActorClass = ATavrinWard::StaticClass();
			for (int32 Base = 0; Base < Bases; ++Base)
			{
				const FVector Centre(float(Base % 10) * BaseSpacing, float(Base / 10) * BaseSpacing, 0.0f);
				ATavrinBuilding* Building = World->SpawnActor<ATavrinBuilding>(Centre, FRotator(0.0f, 0.0f, 0.0f));
				Building->SetOwnerInfo(FString::Printf(TEXT("Owner%d"), Base), Base);
				Building->DecayGraceUntil = 0.0;
				Buildings.Add(Building);
				for (int32 Cell = 0; Cell < GridSide * GridSide; ++Cell)
				{
					const FVector Offset((float(Cell % GridSide) - 4.5f) * GridStep, (float(Cell / GridSide) - 4.5f) * GridStep, 0.0f);
					const bool bCupboard = bWithCupboards && Cell == 0;
					const int32 Id = Building->AddPiece(bCupboard ? Cupboard : Wall, 0, FTransform(bCupboard ? Centre : Centre + Offset), TArray<float>(), true, -1.0f, 0);
					if (bCupboard)
					{
						ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(Id));
						Ward->AddStored(FName(TEXT("Wood")), 1000000000);
					}
				}
			}
			// The buildings' first flush (id maps, stability) is not upkeep's work.
			World->Tick(LEVELTICK_All, 0.01f);
			Subsystem->RunUpkeepNow();
		}

		void RestoreHealth()
		{
			for (ATavrinBuilding* Building : Buildings)
			{
				for (const FTavrinPiece& Piece : Building->Pieces.Items)
				{
					Building->SetPieceHealth(Piece.Id, 250.0f);
				}
			}
		}

		UTavrinBuildingSubsystem* Subsystem = nullptr;
		TArray<ATavrinBuilding*> Buildings;
	};

	void BM_UpkeepPassAllPaying(benchmark::State& State)
	{
		const FUpkeepSettings Settings;
		FUpkeepScene Scene(true);
		for (auto _ : State)
		{
			Scene.Subsystem->AdvanceUpkeepClock(600.0f);
			Scene.Subsystem->RunUpkeepNow();
		}
		State.counters["pieces"] = double(Scene.Subsystem->GetTotalPieceCount());
	}
	BENCHMARK(BM_UpkeepPassAllPaying)->Unit(benchmark::kMillisecond);

	void BM_UpkeepRefresh(benchmark::State& State)
	{
		const FUpkeepSettings Settings;
		FUpkeepScene Scene(true);
		for (auto _ : State)
		{
			Scene.Subsystem->RefreshUpkeepInfo();
		}
	}
	BENCHMARK(BM_UpkeepRefresh)->Unit(benchmark::kMillisecond);

	void BM_UpkeepTwoDayCatchUpDecaying(benchmark::State& State)
	{
		const FUpkeepSettings Settings;
		FUpkeepScene Scene(false);
		for (auto _ : State)
		{
			State.PauseTiming();
			Scene.RestoreHealth();
			Scene.Subsystem->AdvanceUpkeepClock(2.0f * Day);
			State.ResumeTiming();
			Scene.Subsystem->RunUpkeepNow();
		}
		State.counters["pieces"] = double(Scene.Subsystem->GetTotalPieceCount());
	}
	BENCHMARK(BM_UpkeepTwoDayCatchUpDecaying)->Unit(benchmark::kMillisecond);

	void BM_UpkeepCleanTick(benchmark::State& State)
	{
		const FUpkeepSettings Settings;
		FUpkeepScene Scene(true);
		Scene.Subsystem->RefreshUpkeepInfo();
		for (auto _ : State)
		{
			Scene.Subsystem->TickUpkeep();
		}
		if (Scene.Subsystem->IsUpkeepInfoDirty())
		{
			State.SkipWithError("the figures became stale");
		}
	}
	BENCHMARK(BM_UpkeepCleanTick);
}

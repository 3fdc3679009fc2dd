// What the tool cupboards cost the rules that ask them most often.
//
// Build rights: every placement test walks the subsystem's cupboards, asks each whether it covers
// the location and, when it does, whether it authorizes the player. Measured here as that whole
// walk (no early exit, so "the player is last" and "unlisted" both do the full work): 10, 100 and
// 1,000 cupboards holding 1 or 20 player ids of 17 characters (the length of a unique net id),
// with the location inside none of them, a tenth of them or all of them, and the player either
// the last id of every list or in none. The cupboards that do not cover it stand far apart.
//
// Upkeep: one refresh and one charge of a cupboard with 5 rates and 5 stored items, as the
// upkeep pass does them.
#include "CoreMinimal.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>

namespace
{
	// Ids with a long shared prefix, as unique net ids have, so that a comparison runs deep.
	FString NetId(int32 Index)
	{
		return FString::Printf(TEXT("7656119%010lld"), static_cast<long long>(800000000 + int64(Index) * 7919));
	}

	enum class EPlayer : int64
	{
		Last,
		Unlisted,
	};

	// Arguments: cupboards, ids per cupboard, percentage covering, player.
	void BM_BuildRights(benchmark::State& State)
	{
		const int32 Cupboards = int32(State.range(0));
		const int32 IdsEach = int32(State.range(1));
		const int32 Covering = int32(State.range(0) * State.range(2) / 100);
		const EPlayer Player = EPlayer(State.range(3));

		const TavrinBenchmark::FGameWorld Setup(TEXT("TavrinWardBenchmarkWorld"));
		const FVector Location(0.0f, 0.0f, 100.0f);
		FTavrinBuilderId Who;
		Who.PlayerId = Player == EPlayer::Last ? NetId(IdsEach - 1) : NetId(1000000);
		for (int32 Index = 0; Index < Cupboards; ++Index)
		{
			// Covering cupboards stand around the location; the others 5000 units apart, away from it.
			const FVector Where = Index < Covering
				? FVector(float(Index % 10) * 100.0f, float(Index / 10) * 10.0f, 0.0f)
				: FVector(10000.0f + float(Index % 32) * 5000.0f, float(Index / 32) * 5000.0f, 0.0f);
			ATavrinWard* Ward = Setup.World->SpawnActor<ATavrinWard>(Where, FRotator(0.0f, 0.0f, 0.0f));
			for (int32 Id = 0; Id < IdsEach; ++Id)
			{
				Ward->Authorize(NetId(Id));
			}
		}
		const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Setup.World);
		int32 Expected = 0;
		for (auto _ : State)
		{
			int32 Admitted = 0;
			for (const TWeakObjectPtr<ATavrinWard>& Entry : Subsystem->Wards)
			{
				const ATavrinWard* Ward = Entry.Get();
				if (Ward && Ward->CoversLocation(Location) && Ward->IsAuthorized(Who))
				{
					++Admitted;
				}
			}
			benchmark::DoNotOptimize(Admitted);
			Expected = Admitted;
		}
		if (Expected != (Player == EPlayer::Last ? Covering : 0))
		{
			State.SkipWithError("the walk admitted the wrong number of cupboards");
		}
	}

	void BuildRightsArguments(benchmark::internal::Benchmark* Benchmark)
	{
		Benchmark->ArgNames({ "wards", "ids", "covering%", "unlisted" });
		for (const int64 Cupboards : { 10, 100, 1000 })
		{
			for (const int64 Ids : { 1, 20 })
			{
				for (const int64 Percent : { 0, 10, 100 })
				{
					for (const EPlayer Player : { EPlayer::Last, EPlayer::Unlisted })
					{
						Benchmark->Args({ Cupboards, Ids, Percent, int64(Player) });
					}
				}
			}
		}
	}

	void BM_UpkeepRefreshAndCharge(benchmark::State& State)
	{
		const TavrinBenchmark::FGameWorld Setup(TEXT("TavrinWardBenchmarkWorld"));
		ATavrinWard* Ward = Setup.World->SpawnActor<ATavrinWard>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		TMap<FName, float> Rates;
		const TCHAR* Items[] = { TEXT("Wood"), TEXT("Stone"), TEXT("Metal"), TEXT("Cloth"), TEXT("Fuel") };
		for (int32 Index = 0; Index < 5; ++Index)
		{
			Rates.Add(FName(Items[Index]), 3.5f * float(Index + 1));
			Ward->AddStored(FName(Items[Index]), 2000000000);
		}
		for (auto _ : State)
		{
			Ward->SetUpkeep(Rates, 40);
			benchmark::DoNotOptimize(Ward->ChargeUpkeep(600.0f));
		}
	}
}

BENCHMARK(BM_BuildRights)->Apply(BuildRightsArguments);
BENCHMARK(BM_UpkeepRefreshAndCharge);

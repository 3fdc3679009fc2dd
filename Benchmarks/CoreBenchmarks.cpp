// Costs of the core operations that later per-frame code leans on: name look-ups, map finds by
// name and id, and the string CRC that the world checksum runs over every piece.
#include "CoreMinimal.h"

#include <benchmark/benchmark.h>

static void BM_NameFromString(benchmark::State& State)
{
	const FString Text = FString::Printf(TEXT("Socket_%d"), 17);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FName(*Text));
	}
}
BENCHMARK(BM_NameFromString);

static void BM_MapFindInt(benchmark::State& State)
{
	TMap<int32, int32> IdToIndex;
	const int32 Count = static_cast<int32>(State.range(0));
	for (int32 Id = 1; Id <= Count; ++Id)
	{
		IdToIndex.Add(Id * 7, Id);
	}
	int32 Probe = 0;
	for (auto _ : State)
	{
		Probe = (Probe + 13) % Count;
		benchmark::DoNotOptimize(IdToIndex.Find((Probe + 1) * 7));
	}
}
BENCHMARK(BM_MapFindInt)->Arg(64)->Arg(4096);

static void BM_StrCrc32(benchmark::State& State)
{
	const FString Record(TEXT("Wall|0|0.0,0.0,0.0|0|0.0,0.0,0.0|0,0,0|250|0"));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FCrc::StrCrc32(*Record));
	}
}
BENCHMARK(BM_StrCrc32);

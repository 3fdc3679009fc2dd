// The scripted demonstration session as the demonstration plays it (a listen host and two clients),
// timed whole, with each player's traffic per minute of game time split by what carries it:
// movement (the movement calls and ReplicatedMovement), building state (the building actors' and
// piece actors' properties and fast-array items), other remote calls, and the rest (the players'
// other actors, asset paths, framing). The other calls are listed by function after the run.
//
// The engine finds the project from the working directory, so run it from the project folder:
//   build/release/Benchmarks/TavrinBenchmarks --benchmark_filter=DemoSession --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include "CoreMinimal.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Launch/EngineLoop.h"
#include "Net/NetTestAccess.h"
#include "TavrinDemoSession.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
	constexpr int32 SessionClients = 2;
	constexpr double StepsPerSecond = 30.0;

	bool StartEngine()
	{
		// Once per process, as the demonstration program does; the engine stays up until the process ends.
		static const bool bStarted = []
		{
			static char ProgramName[] = "TavrinBenchmarks";
			static char* Arguments[] = { ProgramName, nullptr };
			return GEngineLoop.PreInit(1, Arguments) == 0;
		}();
		return bStarted;
	}

	struct FTrafficSplit
	{
		int64 Movement = 0;
		int64 Building = 0;
		int64 Calls = 0;
		int64 Other = 0;
		int64 Total = 0;
	};

	FTrafficSplit Split(const FNetByteLedger& Ledger)
	{
		FTrafficSplit Split;
		Split.Total = Ledger.Packets.Bytes;
		Split.Movement = FNetTestAccess::GetMovementBytes(Ledger);
		Split.Building = FNetTestAccess::GetActorStateBytes(Ledger, ATavrinBuilding::StaticClass()) + FNetTestAccess::GetActorStateBytes(Ledger, ATavrinPieceActor::StaticClass());
		Split.Calls = FNetTestAccess::GetOtherCallBytes(Ledger);
		Split.Other = Split.Total - Split.Movement - Split.Building - Split.Calls;
		return Split;
	}

	std::string PlayerKey(int32 Player)
	{
		return Player == 0 ? std::string("host") : "c" + std::to_string(Player);
	}

	void AddCounters(benchmark::State& State, const std::string& Prefix, const FNetByteLedger& Ledger, double Minutes)
	{
		const FTrafficSplit Bytes = Split(Ledger);
		State.counters[Prefix + ".move"] = benchmark::Counter(Bytes.Movement / Minutes);
		State.counters[Prefix + ".bld"] = benchmark::Counter(Bytes.Building / Minutes);
		State.counters[Prefix + ".call"] = benchmark::Counter(Bytes.Calls / Minutes);
		State.counters[Prefix + ".rest"] = benchmark::Counter(Bytes.Other / Minutes);
		State.counters[Prefix + ".all"] = benchmark::Counter(Bytes.Total / Minutes);
	}

	/** The remote calls other than movement, by function: how many and their bytes per minute of game time. */
	void PrintCalls(const char* Who, const char* Direction, const FNetByteLedger& Ledger, double Minutes)
	{
		std::vector<std::pair<std::string, FNetByteCount>> Calls;
		for (const TPair<FName, FNetByteCount>& Call : Ledger.Calls)
		{
			if (!FNetTestAccess::IsMovementCall(Call.Key))
			{
				Calls.emplace_back(*Call.Key.ToString(), Call.Value);
			}
		}
		std::sort(Calls.begin(), Calls.end(), [](const auto& A, const auto& B) { return A.second.Bytes != B.second.Bytes ? A.second.Bytes > B.second.Bytes : A.first < B.first; });
		for (const auto& Call : Calls)
		{
			std::printf("  %-6s %-4s %-36s %6d calls %10.0f B/min\n", Who, Direction, Call.first.c_str(), Call.second.Messages, Call.second.Bytes / Minutes);
		}
	}
}

// Bytes per minute of game time; the wall time is the benchmark's own.
static void BM_DemoSession(benchmark::State& State)
{
	if (!StartEngine())
	{
		State.SkipWithError("the engine did not start: run from the project folder");
		return;
	}
	TavrinDemoSession::FResult Result;
	for (auto _ : State)
	{
		Result = TavrinDemoSession::Run(SessionClients);
	}
	if (Result.ExitCode != 0 || Result.HostSteps == 0)
	{
		std::printf("%s", *Result.Log);
		State.SkipWithError("the session failed");
		return;
	}
	const double GameSeconds = Result.HostSteps / StepsPerSecond;
	const double Minutes = GameSeconds / 60.0;
	State.counters["game_s"] = benchmark::Counter(GameSeconds);
	for (int32 Player = 0; Player < Result.Traffic.Num(); ++Player)
	{
		AddCounters(State, PlayerKey(Player) + ".sent", Result.Traffic[Player].Sent, Minutes);
		AddCounters(State, PlayerKey(Player) + ".recv", Result.Traffic[Player].Received, Minutes);
	}
	std::printf("Other remote calls over %.1f s of game time (the host's are the server's with every client):\n", GameSeconds);
	for (int32 Player = 0; Player < Result.Traffic.Num(); ++Player)
	{
		PrintCalls(PlayerKey(Player).c_str(), "sent", Result.Traffic[Player].Sent, Minutes);
		PrintCalls(PlayerKey(Player).c_str(), "recv", Result.Traffic[Player].Received, Minutes);
	}
}
BENCHMARK(BM_DemoSession)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The crowded session's soak, on demand: sixteen clients of a dedicated server playing their fixed
// scripts round after round, ten minutes of game time over a network that loses a fifth of the
// unreliable calls both ways, while the server's operator saves, clears and loads every round.
// One iteration; run it from the project's folder, where the engine finds the project:
//   build/release/Benchmarks/TavrinSessionSoak [--rounds=N]
#include <benchmark/benchmark.h>

#include "CoreMinimal.h"
#include "Launch/EngineLoop.h"
#include "Misc/CString.h"
#include "TavrinDemoSession.h"
#include "TavrinDemoSessionScale.h"

#include <cstdio>

namespace
{
	// Two minutes a round; "--rounds=N" plays another number of them.
	int32 Rounds = 5;

	void BM_CrowdedSessionSoak(benchmark::State& State)
	{
		for (auto _ : State)
		{
			FTavrinDemoSessionOptions Options;
			Options.bDedicatedServer = true;
			Options.NumClients = 16;
			Options.UnreliableLoss = 0.2f;
			Options.Seed = 16;
			FTavrinDemoSession Session(Options);
			FTavrinDemoScaleOptions Script;
			Script.Rounds = Rounds;
			FTavrinDemoScaleResult Result;
			const bool bPlayed = TavrinDemoScale::Play(Session, Script, Result);
			State.counters["GameSeconds"] = Session.GetHostSteps() / 30.0;
			State.counters["MovementCorrections"] = Result.MovementCorrections;
			State.counters["LostUnreliableCalls"] = Result.LostUnreliableCalls;
			State.counters["RejectedCalls"] = Result.RejectedCalls;
			State.counters["RejectedHits"] = Result.RejectedHits;
			State.counters["RefusedMoves"] = Result.RefusedMoves;
			State.counters["Pieces"] = Result.Pieces;
			int32 Gathers = 0;
			int32 Placed = 0;
			int32 Hits = 0;
			for (const FTavrinDemoScalePlayer& Player : Result.Players)
			{
				Gathers += Player.GathersPaid;
				Placed += Player.PiecesPlaced;
				Hits += Player.FortHits + Player.NeighbourHits;
			}
			State.counters["Gathers"] = Gathers;
			State.counters["PiecesPlaced"] = Placed;
			State.counters["Hits"] = Hits;
			std::printf("%s", *Session.GetLog());
			if (!bPlayed)
			{
				State.SkipWithError(*Session.GetFailure());
			}
		}
	}
	BENCHMARK(BM_CrowdedSessionSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

int main(int ArgC, char** ArgV)
{
	static char ProgramName[] = "TavrinSessionSoak";
	static char* EngineArguments[] = { ProgramName, nullptr };
	if (GEngineLoop.PreInit(1, EngineArguments) != 0)
	{
		std::fprintf(stderr, "Start-up failed: %s\n", *GEngineLoop.GetFailureReason());
		GEngineLoop.Exit();
		return 1;
	}
	for (int32 Arg = 1; Arg < ArgC; ++Arg)
	{
		if (FCStringAnsi::Strncmp(ArgV[Arg], "--rounds=", 9) == 0)
		{
			Rounds = FMath::Max(1, FCStringAnsi::Atoi(ArgV[Arg] + 9));
		}
	}
	benchmark::Initialize(&ArgC, ArgV);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	GEngineLoop.Exit();
	return 0;
}

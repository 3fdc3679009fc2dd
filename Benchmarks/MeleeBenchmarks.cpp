// What one melee claim costs the server: the server body of a hit (the rate, view point and claim
// checks, the server's own trace, the damage through the building's rule, the swing replay and the
// answer to the player) on a dedicated server, against a base of N pieces, with no client and with
// two clients holding the base and the pawn.
//
// The base is one building of foundations in rows with their +X and +Y walls and a floor or a roof
// on top, each kind with the default layout and a mesh colliding with its boxes, flushed. The pawn
// stands on a foundation in the middle of the base, looking at the cell's +X wall from 60 units
// above its root, and claims that wall, as its machine's trace would; the interval is 0, so every
// claim passes the rate test. The wall survives each hit: its health is restored outside the timed
// region, where the host also steps (the damage event's flush, the sends to the clients).
//
// The three bases live side by side in one run and are measured in turn each iteration, with, for
// the same ray and length as the server's trace, ten line traces by the settings' trace channel:
// the ratios are of figures taken under the same load. Counters are medians (p50) in microseconds
// of the steady clock, and of this thread's processor time (cpu_), which a busy machine does not
// inflate but which includes the cost of reading that clock.
//
// Apart: refusals on the 1,000-piece base; a hit that destroys the wall, with the flush after it
// timed on its own; and the bytes one hit puts on the wire, both ways.
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetTestAccess.h"
#include "Net/NetworkHost.h"
#include "UObject/UObjectGlobals.h"
#include "CollisionQueryParams.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinMeleeComponent.h"
#include "BenchmarkBase.h"
#include "MeleeBenchmarkTypes.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
	using FClock = std::chrono::steady_clock;

	constexpr float RootHeight = 90.0f;
	constexpr float EyeAboveRoot = 60.0f;
	// The component's allowance on top of Reach, for the length of the server's trace.
	constexpr float ReachTolerance = 120.0f;
	constexpr int32 TracesPerBaseline = 10;
	constexpr int32 SettleSteps = 200;
	const int32 BaseSizes[] = { 100, 1000, 10000 };

	double SecondsSince(FClock::time_point Start)
	{
		return std::chrono::duration<double>(FClock::now() - Start).count();
	}

	double ThreadSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}

	double Median(std::vector<double> Values)
	{
		if (Values.empty())
		{
			return 0.0;
		}
		std::sort(Values.begin(), Values.end());
		return Values[Values.size() / 2];
	}

	// A wall and a processor time, both in seconds.
	struct FTimes
	{
		std::vector<double> Clock;
		std::vector<double> Cpu;

		template <typename FWork>
		void Measure(FWork&& Work)
		{
			const double CpuStart = ThreadSeconds();
			const FClock::time_point Start = FClock::now();
			Work();
			Clock.push_back(SecondsSince(Start));
			Cpu.push_back(ThreadSeconds() - CpuStart);
		}

		double ClockUs() const { return Median(Clock) * 1e6; }
		double CpuUs() const { return Median(Cpu) * 1e6; }

		void Report(benchmark::State& State, const std::string& Name) const
		{
			State.counters[Name + "_us"] = ClockUs();
			State.counters["cpu_" + Name + "_us"] = CpuUs();
		}
	};

	const TavrinBenchmark::FBaseKit& Kit()
	{
		static const TavrinBenchmark::FBaseKit Made(TEXT("TavrinMeleeBenchmarks"), TEXT("Melee"));
		return Made;
	}

	// A dedicated server holding the base and the swinging player's pawn; with clients, every client
	// holds both, and the pawn is the first client's player.
	class FMeleeScene
	{
	public:
		FMeleeScene(int32 Pieces, int32 Clients)
			: Host(NM_DedicatedServer, TEXT("?game=/Script/TavrinBenchmarkTypes.MeleeBenchGameMode"))
		{
			UWorld* Server = Host.GetServerWorld();
			Building = Server->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Building->SetOwnerInfo(TEXT("Defender"), -1);
			const int32 Side = TavrinBenchmark::BaseSideFor(Pieces);
			const int32 MiddleCell = (Side / 2) * Side + Side / 2;
			int32 Cell = -1;
			TavrinBenchmark::AddBase(*Building, Kit(), FVector(0.0f, 0.0f, 0.0f), Side, Pieces, false,
				[](int32, int32, int32 Index) { return Index % 2 == 1; },
				[this, MiddleCell, &Cell](const FVector& Centre, int32 IndexInCell, int32 Id)
				{
					Cell += IndexInCell == 0 ? 1 : 0;
					if (Cell == MiddleCell && IndexInCell == 1)
					{
						CellCentre = Centre;
						WallId = Id;
					}
				});
			Building->FlushPendingWork();
			if (const FTavrinPiece* Wall = Building->FindPiece(WallId))
			{
				WallTransform = Building->GetPieceWorldTransform(*Wall);
			}

			for (int32 Client = 0; Client < Clients; ++Client)
			{
				Host.AddClient();
			}
			if (Clients > 0)
			{
				Pawn = Cast<AMeleeBenchPawn>(Host.GetServerControllerOf(0)->GetPawn());
			}
			else
			{
				APlayerController* Controller = Server->SpawnActor<APlayerController>();
				Pawn = Server->SpawnActor<AMeleeBenchPawn>();
				if (Controller && Pawn)
				{
					Controller->Possess(Pawn);
				}
			}
			bReady = Pawn && WallId > 0 && Settle();
			if (!bReady)
			{
				return;
			}
			Melee = Pawn->Melee;
			Melee->SwingInterval = 0.0f;
			StandAt(CellCentre + FVector(0.0f, 0.0f, RootHeight));
			View = Root() + FVector(0.0f, 0.0f, EyeAboveRoot);
			Direction = FVector(1.0f, 0.0f, 0.0f);
			TraceLength = FVector::Dist(View, Root()) + Melee->Reach + ReachTolerance;
			MaxHealth = Kit().Wall->GetMaxHealth(0);
		}

		FVector Root() const { return Pawn->GetActorLocation(); }

		// Movement does not replicate here: the pawn stands in the same place on every machine.
		void StandAt(const FVector& Location)
		{
			for (int32 Machine = 0; Machine <= Host.GetNumClients(); ++Machine)
			{
				if (AActor* Copy = Machine == 0 ? Pawn : Host.FindReplica(Machine - 1, Pawn))
				{
					Copy->SetActorLocation(Location);
				}
			}
		}

		// Steps until every client holds the pawn and the whole base and the building rests.
		bool Settle()
		{
			for (int32 Step = 0; Step < SettleSteps; ++Step)
			{
				Host.Step();
				bool bDone = !Building->IsActorTickEnabled();
				for (int32 Client = 0; Client < Host.GetNumClients() && bDone; ++Client)
				{
					const ATavrinBuilding* Replica = Host.FindReplica(Client, Building);
					bDone = Replica && Host.FindReplica(Client, Pawn) && Replica->GetPieceCount() == Building->GetPieceCount() && !Replica->IsActorTickEnabled();
				}
				if (bDone)
				{
					return true;
				}
			}
			return false;
		}

		float WallHealth() const
		{
			const FTavrinPiece* Wall = Building->FindPiece(WallId);
			return Wall ? Wall->Health : 0.0f;
		}

		void Hit()
		{
			Melee->RunServerHit(View, Direction, Building, WallId);
		}

		// The server's trace for the claim at the wall, ten times.
		bool TraceBaseline() const
		{
			const FCollisionQueryParams Params(FName(TEXT("TavrinMeleeServer")), false, Pawn);
			const ECollisionChannel Channel = UTavrinSettings::Get()->TraceChannel;
			bool bAll = true;
			for (int32 Index = 0; Index < TracesPerBaseline; ++Index)
			{
				FHitResult Found;
				bAll &= Host.GetServerWorld()->LineTraceSingleByChannel(Found, View, View + Direction * TraceLength, Channel, Params);
				benchmark::DoNotOptimize(Found);
			}
			return bAll;
		}

		// The wall back at full health; the host steps so that the hit's event and sends go out.
		void Restore()
		{
			Building->SetPieceHealth(WallId, MaxHealth);
			Host.Step();
		}

		// The wall took the hit and still stands.
		bool WasDamagingHit(float HealthBefore) const
		{
			return WallHealth() < HealthBefore && WallHealth() > 0.0f;
		}

		FNetworkHost Host;
		ATavrinBuilding* Building = nullptr;
		AMeleeBenchPawn* Pawn = nullptr;
		UBenchMeleeComponent* Melee = nullptr;
		FVector CellCentre = FVector(0.0f, 0.0f, 0.0f);
		FTransform WallTransform = FTransform::Identity;
		FVector View = FVector(0.0f, 0.0f, 0.0f);
		FVector Direction = FVector(1.0f, 0.0f, 0.0f);
		float TraceLength = 0.0f;
		int32 WallId = 0;
		float MaxHealth = 0.0f;
		bool bReady = false;
	};
}

// Range 0: clients (0 or 2). Manual time: the hit on the 1,000-piece base.
static void BM_MeleeServerHit(benchmark::State& State)
{
	const int32 Clients = int32(State.range(0));
	std::vector<std::unique_ptr<FMeleeScene>> Scenes;
	for (const int32 Pieces : BaseSizes)
	{
		Scenes.push_back(std::make_unique<FMeleeScene>(Pieces, Clients));
		if (!Scenes.back()->bReady)
		{
			State.SkipWithError("a scene did not settle");
			return;
		}
		if (!Scenes.back()->TraceBaseline())
		{
			State.SkipWithError("the baseline trace meets nothing");
			return;
		}
	}
	const int32 Count = int32(Scenes.size());
	std::vector<FTimes> Hits(Count);
	std::vector<FTimes> Traces(Count);
	for (auto _ : State)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Each is timed right after a step of its own scene's host, so that both meet the
			// caches as such a step leaves them (with clients, the step walks the whole base).
			FMeleeScene& Scene = *Scenes[Index];
			Scene.Restore();
			const float Before = Scene.WallHealth();
			Hits[Index].Measure([&Scene]() { Scene.Hit(); });
			if (!Scene.WasDamagingHit(Before))
			{
				State.SkipWithError("the hit did not damage the wall, or broke it");
				return;
			}
			Scene.Restore();
			Traces[Index].Measure([&Scene]() { Scene.TraceBaseline(); });
		}
		State.SetIterationTime(Hits[1].Clock.back());
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const std::string Size = std::to_string(BaseSizes[Index]);
		Hits[Index].Report(State, "hit_" + Size);
		Traces[Index].Report(State, "traces10_" + Size);
	}
	State.counters["hit_per_traces10_1000"] = Hits[1].ClockUs() / FMath::Max(Traces[1].ClockUs(), 1e-9);
	State.counters["cpu_hit_per_traces10_1000"] = Hits[1].CpuUs() / FMath::Max(Traces[1].CpuUs(), 1e-9);
	State.counters["hit_10000_per_1000"] = Hits[2].ClockUs() / FMath::Max(Hits[1].ClockUs(), 1e-9);
	State.counters["cpu_hit_10000_per_1000"] = Hits[2].CpuUs() / FMath::Max(Hits[1].CpuUs(), 1e-9);
	State.SetLabel(Clients == 0 ? "no client" : "two clients");
}
BENCHMARK(BM_MeleeServerHit)->ArgNames({ "clients" })->Arg(0)->Arg(2)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

namespace
{
	enum class ERefusal : int64
	{
		// A claim 0 s after an accepted one, with the default interval.
		Rate,
		// A view point 601 units above the pawn.
		ViewPoint,
		// The base's first foundation, far across the base.
		ClaimedFar,
		// An id the building has never given.
		ClaimedMissing,
		// Standing outside the base, looking away from it: the server's trace meets nothing.
		NoTarget,
		// The raid rule refuses every hit.
		RaidingDisabled,
	};

	const char* RefusalName(ERefusal Refusal)
	{
		switch (Refusal)
		{
		case ERefusal::Rate: return "rate";
		case ERefusal::ViewPoint: return "view point";
		case ERefusal::ClaimedFar: return "claimed piece out of reach";
		case ERefusal::ClaimedMissing: return "claimed piece missing";
		case ERefusal::NoTarget: return "no target";
		default: return "raiding disabled";
		}
	}

	// Sets the raid rule for the length of a benchmark.
	struct FRaidRuleScope
	{
		explicit FRaidRuleScope(ETavrinRaidRule Rule)
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Previous(Settings->RaidRule)
		{
			Settings->RaidRule = Rule;
		}
		~FRaidRuleScope() { Settings->RaidRule = Previous; }
		FRaidRuleScope(const FRaidRuleScope&) = delete;
		FRaidRuleScope& operator=(const FRaidRuleScope&) = delete;

		UTavrinSettings* Settings;
		ETavrinRaidRule Previous;
	};
}

// Refused claims on the 1,000-piece base without clients (range 0: the refusal). Nothing changes,
// so nothing is restored between calls. Counter refusal_per_traces10: the refusal against ten
// traces along the accepted claim's ray, timed in the same iterations.
static void BM_MeleeServerHitRefused(benchmark::State& State)
{
	const ERefusal Refusal = ERefusal(State.range(0));
	FMeleeScene Scene(1000, 0);
	if (!Scene.bReady)
	{
		State.SkipWithError("the scene did not settle");
		return;
	}
	FRaidRuleScope Rule(Refusal == ERefusal::RaidingDisabled ? ETavrinRaidRule::Never : UTavrinSettings::Get()->RaidRule);
	FVector View = Scene.View;
	FVector Direction = Scene.Direction;
	int32 Claimed = Scene.WallId;
	ETavrinResult Expected = ETavrinResult::InvalidRequest;
	switch (Refusal)
	{
	case ERefusal::Rate:
		Scene.Hit();
		Scene.Melee->SwingInterval = 0.8f;
		break;
	case ERefusal::ViewPoint:
		View = Scene.Root() + FVector(0.0f, 0.0f, 601.0f);
		break;
	case ERefusal::ClaimedFar:
		Claimed = 1;
		Expected = ETavrinResult::TooFar;
		break;
	case ERefusal::ClaimedMissing:
		Claimed = Scene.Building->GetNextPieceId();
		Expected = ETavrinResult::TooFar;
		break;
	case ERefusal::NoTarget:
		Expected = ETavrinResult::NoTarget;
		Claimed = 0;
		Direction = FVector(-1.0f, 0.0f, 0.0f);
		break;
	default:
		Expected = ETavrinResult::RaidingDisabled;
		break;
	}
	const float HealthBefore = Scene.WallHealth();
	const int32 RejectedBefore = Scene.Melee->GetRejectedHits();
	ATavrinBuilding* ClaimedBuilding = Claimed > 0 ? Scene.Building : nullptr;
	auto Claim = [&]()
	{
		Scene.Melee->RunServerHit(View, Direction, ClaimedBuilding, Claimed);
	};
	if (Refusal == ERefusal::NoTarget)
	{
		// Outside the base's -X side, looking away from it.
		Scene.StandAt(FVector(-1000.0f, 0.0f, RootHeight));
		View = Scene.Root() + FVector(0.0f, 0.0f, EyeAboveRoot);
	}
	Claim();
	if (Scene.Melee->GetLastHit().Result != Expected)
	{
		State.SkipWithError("the claim got another answer");
		return;
	}
	FTimes Refusals;
	FTimes Traces;
	for (auto _ : State)
	{
		Refusals.Measure(Claim);
		State.SetIterationTime(Refusals.Clock.back());
		Traces.Measure([&Scene]() { Scene.TraceBaseline(); });
	}
	if (Scene.Melee->GetLastHit().Result != Expected || Scene.WallHealth() != HealthBefore)
	{
		State.SkipWithError("a refusal changed the wall or got another answer");
		return;
	}
	Refusals.Report(State, "refusal");
	Traces.Report(State, "traces10");
	State.counters["refusal_per_traces10"] = Refusals.ClockUs() / FMath::Max(Traces.ClockUs(), 1e-9);
	State.counters["rejected_per_call"] = double(Scene.Melee->GetRejectedHits() - RejectedBefore) / double(FMath::Max<int64>(State.iterations() + 1, 1));
	State.SetLabel(RefusalName(Refusal));
}
BENCHMARK(BM_MeleeServerHitRefused)->ArgNames({ "refusal" })->DenseRange(0, 5)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// A hit that destroys the wall (left with 1 health), without clients, range 0: pieces. Timed: the
// server body; apart, counter flush_us: the building's flush after it (the wall's removal, bounds,
// stability). The wall is put back and flushed outside both.
static void BM_MeleeServerHitDestroying(benchmark::State& State)
{
	FMeleeScene Scene(int32(State.range(0)), 0);
	if (!Scene.bReady)
	{
		State.SkipWithError("the scene did not settle");
		return;
	}
	const int32 Pieces = Scene.Building->GetPieceCount();
	FTimes Hits;
	FTimes Flushes;
	for (auto _ : State)
	{
		Scene.Building->SetPieceHealth(Scene.WallId, 1.0f);
		Hits.Measure([&Scene]() { Scene.Hit(); });
		State.SetIterationTime(Hits.Clock.back());
		const FTavrinMeleeHit& Hit = Scene.Melee->GetLastHit();
		if (Hit.Result != ETavrinResult::Ok || Hit.Health != 0.0f || Scene.Building->FindPiece(Scene.WallId))
		{
			State.SkipWithError("the hit did not destroy the wall");
			return;
		}
		Flushes.Measure([&Scene]() { Scene.Building->FlushPendingWork(); });
		if (Scene.Building->GetPieceCount() != Pieces - 1)
		{
			State.SkipWithError("more than the wall came down");
			return;
		}
		Scene.WallId = Scene.Building->AddPiece(Kit().Wall, 0, Scene.WallTransform, TArray<float>(), false, -1.0f, 0);
		Scene.Building->FlushPendingWork();
		if (Scene.WallId <= 0)
		{
			State.SkipWithError("the wall could not be put back");
			return;
		}
	}
	Hits.Report(State, "hit");
	Flushes.Report(State, "flush");
}
BENCHMARK(BM_MeleeServerHitDestroying)->ArgNames({ "pieces" })->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// One hit on the wire, the 1,000-piece base and two clients: the first client's claim to the
// server (claim_bytes: the server call as the client's driver counts it), the swing replay and
// the answer (reply_bytes: calls on the pawn's melee component, to every connection they go to),
// and what the building sends for it (building_bytes: the hit broadcast, the health update and
// the damage event, to both clients), per hit, after the host has stepped until the answer arrived.
static void BM_MeleeHitBytes(benchmark::State& State)
{
	FMeleeScene Scene(1000, 2);
	if (!Scene.bReady)
	{
		State.SkipWithError("the scene did not settle");
		return;
	}
	AMeleeBenchPawn* ClientPawn = Scene.Host.FindReplica(0, Scene.Pawn);
	ATavrinBuilding* ClientBuilding = Scene.Host.FindReplica(0, Scene.Building);
	const UNetDriver* ServerDriver = Scene.Host.GetServerWorld()->GetNetDriver();
	const UNetDriver* ClientDriver = Scene.Host.GetClientWorld(0)->GetNetDriver();
	double Claim = 0.0;
	double Reply = 0.0;
	double BuildingBytes = 0.0;
	int32 Steps = 0;
	for (auto _ : State)
	{
		const int64 ClaimBefore = FNetTestAccess::GetClassStats(ClientDriver, AMeleeBenchPawn::StaticClass()).Bytes;
		const int64 ReplyBefore = FNetTestAccess::GetClassStats(ServerDriver, AMeleeBenchPawn::StaticClass()).Bytes;
		const int64 BuildingBefore = FNetTestAccess::GetClassStats(ServerDriver, ATavrinBuilding::StaticClass()).Bytes;
		const float HealthBefore = Scene.WallHealth();
		const float AnsweredBefore = ClientPawn->Melee->GetLastHitTime();
		ClientPawn->Melee->SendHit(Scene.View, Scene.Direction, ClientBuilding, Scene.WallId);
		bool bAnswered = false;
		for (int32 Step = 0; Step < 10 && !bAnswered; ++Step)
		{
			Scene.Host.Step();
			++Steps;
			bAnswered = ClientPawn->Melee->GetLastHitTime() != AnsweredBefore;
		}
		// One more step for the building's batched event.
		Scene.Host.Step();
		if (!bAnswered || ClientPawn->Melee->GetLastHit().Result != ETavrinResult::Ok || !(Scene.WallHealth() < HealthBefore))
		{
			State.SkipWithError("the claim was not answered with a hit");
			return;
		}
		Claim += double(FNetTestAccess::GetClassStats(ClientDriver, AMeleeBenchPawn::StaticClass()).Bytes - ClaimBefore);
		Reply += double(FNetTestAccess::GetClassStats(ServerDriver, AMeleeBenchPawn::StaticClass()).Bytes - ReplyBefore);
		BuildingBytes += double(FNetTestAccess::GetClassStats(ServerDriver, ATavrinBuilding::StaticClass()).Bytes - BuildingBefore);
		Scene.Restore();
		Scene.Host.Step();
	}
	const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["claim_bytes"] = Claim / Iterations;
	State.counters["reply_bytes"] = Reply / Iterations;
	State.counters["building_bytes"] = BuildingBytes / Iterations;
	State.counters["steps_to_answer"] = double(Steps) / Iterations;
}
BENCHMARK(BM_MeleeHitBytes)->Iterations(20)->Unit(benchmark::kMillisecond);

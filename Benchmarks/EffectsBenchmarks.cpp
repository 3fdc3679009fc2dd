// The cosmetic work a machine that plays effects does: one frame of the effects actor with 64 live
// debris records; one hit's chips when the cap is reached (seven made, the seven oldest destroyed),
// alone and as the building's hit playback with its sound; a frame of ten such hits and the tick
// after them; and the playback of a 1,000-piece tower's collapse as a client of a dedicated server
// receives it: each batch of piece events timed alone (trims, sounds, debris), apart from the
// network and the building's own work around it.
//
// Single calls use manual timing (a steady clock around the call only), because the refill between
// them costs more than the call itself.
#include "CoreMinimal.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Net/NetworkHost.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "BenchmarkWorld.h"
#include "EffectsBenchmarkTypes.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
	using FClock = std::chrono::steady_clock;

	constexpr float FrameSeconds = 1.0f / 60.0f;

	double SecondsSince(FClock::time_point Start)
	{
		return std::chrono::duration<double>(FClock::now() - Start).count();
	}

	UStaticMesh* MakeMesh(const TCHAR* Name)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinEffectsBenchmarks/%s"), Name));
		UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, FName(Name), RF_Public | RF_Standalone);
		Mesh->LocalBounds = FBox(FVector(-150.0f, -150.0f, -50.0f), FVector(150.0f, 150.0f, 50.0f));
		return Mesh;
	}

	// A block 300 x 300 x 100 with one tier that has a mesh, a chip mesh and its own sounds left to
	// the piece set, made once for the program.
	UTavrinPieceDefinition* Block()
	{
		static UTavrinPieceDefinition* Made = nullptr;
		if (!Made)
		{
			UPackage* Package = CreatePackage(TEXT("/Game/TavrinEffectsBenchmarks/PD_EffectsBlock"));
			Made = NewObject<UTavrinPieceDefinition>(Package, FName(TEXT("PD_EffectsBlock")), RF_Public | RF_Standalone);
			Made->PieceId = FName(TEXT("EffectsBlock"));
			Made->Shape = ETavrinShape::Custom;
			Made->bAutoLayout = false;
			FTavrinBox Box;
			Box.Extent = FVector(150.0f, 150.0f, 50.0f);
			Made->Boxes.Add(Box);
			FTavrinTier& Tier = Made->Tiers.AddDefaulted_GetRef();
			Tier.TierId = FName(TEXT("Wood"));
			Tier.MaxHealth = 250.0f;
			Tier.Mesh = MakeMesh(TEXT("SM_EffectsBlock"));
			Tier.ChipMesh = MakeMesh(TEXT("SM_EffectsChip"));
		}
		return Made;
	}

	UStaticMesh* ChipMesh()
	{
		return Block()->Tiers[0].ChipMesh;
	}

	// The names of the effects actor's live debris components; names are never given twice, so
	// they tell a new component from a destroyed one whose memory it took.
	TSet<FName> LiveComponentNames(const ATavrinEffects* Effects)
	{
		static const FArrayProperty* Property = FindFProperty<FArrayProperty>(ATavrinEffects::StaticClass(), TEXT("Components"));
		TSet<FName> Names;
		for (const UStaticMeshComponent* Component : *Property->ContainerPtrToValuePtr<TArray<UStaticMeshComponent*>>(Effects))
		{
			Names.Add(Component->GetFName());
		}
		return Names;
	}

	// A game world with its effects actor, filled to the cap with chips of hits spread over a wall.
	class FEffectsWorld : public TavrinBenchmark::FGameWorld
	{
	public:
		explicit FEffectsWorld(const TCHAR* Name)
			: FGameWorld(Name)
		{
			FMath::RandInit(1125);
			Subsystem = UTavrinBuildingSubsystem::Get(World);
			Building = World->SpawnActor<ABenchPlaybackBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			// The building's hit playback makes the world's effects actor, as the first hit does.
			Building->PlayHit(Block(), 0, FVector(0.0f, 0.0f, 50.0f), FVector(1.0f, 0.0f, 0.0f));
			Effects = Subsystem->GetEffects();
			Fill();
		}

		// New hits until every slot is taken again.
		void Fill()
		{
			while (Effects->GetActiveDebrisCount() < ATavrinEffects::MaxDebris)
			{
				Hit();
			}
		}

		void Hit()
		{
			++Hits;
			Effects->SpawnDebris(ChipMesh(), FVector(float(Hits % 13) * 20.0f, 0.0f, float(Hits % 7) * 30.0f), FVector(1.0f, 0.0f, 0.0f));
		}

		UTavrinBuildingSubsystem* Subsystem = nullptr;
		ABenchPlaybackBuilding* Building = nullptr;
		ATavrinEffects* Effects = nullptr;
		int32 Hits = 0;
	};
}

// One frame of the effects actor with 64 live chips of all ages: each moves, turns and shrinks,
// and those at the end of their life go. Refilled to 64 outside the timed region.
static void BM_EffectsFrameOf64(benchmark::State& State)
{
	FEffectsWorld Scene(TEXT("EffectsFrameBenchmark"));
	int64 Live = 0;
	for (auto _ : State)
	{
		Scene.Fill();
		Live += Scene.Effects->GetActiveDebrisCount();
		const FClock::time_point Start = FClock::now();
		Scene.Effects->Tick(FrameSeconds);
		State.SetIterationTime(SecondsSince(Start));
	}
	State.counters["live_before"] = double(Live) / double(FMath::Max<int64>(State.iterations(), 1));
}
BENCHMARK(BM_EffectsFrameOf64)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// One hit's chips at the cap: seven components made and placed, the seven oldest destroyed. Arg 0:
// the effects actor's SpawnDebris alone; arg 1: the building's whole hit playback (piece sets,
// sound, chips) as a received hit runs it.
static void BM_EffectsHitAtCap(benchmark::State& State)
{
	const bool bPlayback = State.range(0) != 0;
	FEffectsWorld Scene(TEXT("EffectsHitBenchmark"));
	int64 Iteration = 0;
	int64 Made = 0;
	int64 Destroyed = 0;
	for (auto _ : State)
	{
		++Iteration;
		const TSet<FName> Before = LiveComponentNames(Scene.Effects);
		const FVector Impact(float(Iteration % 11) * 25.0f, 0.0f, float(Iteration % 5) * 40.0f);
		const FClock::time_point Start = FClock::now();
		if (bPlayback)
		{
			Scene.Building->PlayHit(Block(), 0, Impact, FVector(1.0f, 0.0f, 0.0f));
		}
		else
		{
			Scene.Effects->SpawnDebris(ChipMesh(), Impact, FVector(1.0f, 0.0f, 0.0f));
		}
		State.SetIterationTime(SecondsSince(Start));
		const TSet<FName> After = LiveComponentNames(Scene.Effects);
		Made += After.Difference(Before).Num();
		Destroyed += Before.Difference(After).Num();
		if (Scene.Effects->GetActiveDebrisCount() != ATavrinEffects::MaxDebris || After.Num() != ATavrinEffects::MaxDebris)
		{
			State.SkipWithError("the hit left the effects actor below or above its cap");
			break;
		}
		// The sounds' log would otherwise grow for the whole run.
		if (Iteration % 1024 == 0)
		{
			State.PauseTiming();
			FWorldSoundLog::Get(Scene.World).Reset();
			State.ResumeTiming();
		}
	}
	const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["chips_made"] = double(Made) / Iterations;
	State.counters["chips_destroyed"] = double(Destroyed) / Iterations;
}
BENCHMARK(BM_EffectsHitAtCap)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A frame in which ten hits land at the cap: seventy chips made (the cap keeps 64), then the
// effects actor's tick.
static void BM_EffectsFrameOfTenHits(benchmark::State& State)
{
	FEffectsWorld Scene(TEXT("EffectsTenHitsBenchmark"));
	for (auto _ : State)
	{
		Scene.Fill();
		const FClock::time_point Start = FClock::now();
		for (int32 Hit = 0; Hit < 10; ++Hit)
		{
			Scene.Hit();
		}
		Scene.Effects->Tick(FrameSeconds);
		State.SetIterationTime(SecondsSince(Start));
	}
}
BENCHMARK(BM_EffectsFrameOfTenHits)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

namespace
{
	constexpr int32 TowerSide = 5;
	constexpr int32 TowerLayers = 40;
	constexpr int32 TowerPieces = TowerSide * TowerSide * TowerLayers;

	// Connected stability, so that the tower stands on its one grounded block until that goes.
	class FConnectedStability
	{
	public:
		FConnectedStability()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Mode(Settings->StabilityMode)
		{
			Settings->StabilityMode = ETavrinStabilityMode::Connected;
		}
		~FConnectedStability()
		{
			Settings->StabilityMode = Mode;
		}
		FConnectedStability(const FConnectedStability&) = delete;
		FConnectedStability& operator=(const FConnectedStability&) = delete;

	private:
		UTavrinSettings* Settings;
		ETavrinStabilityMode Mode;
	};
}

// A tower of 1,000 blocks (5 x 5 in 40 layers, only the bottom middle block grounded) on a dedicated
// server with one client; the grounded block is destroyed and the session steps at 30 frames a
// second until the client holds nothing. Timed: the client's playback of every batch it received
// (the building's batch handler playing each event: trims, echo test, sound budget, debris), summed
// over the collapse. Counters: the worst batch, the whole collapse, batches and events received,
// sounds the client started, and apart, done once before any collapse as a game does it at start:
// the first load of the piece sets and sounds the playback uses, and the program's first event
// with debris. Times by the wall clock and by this thread's processor time.
static void BM_EffectsCollapsePlayback(benchmark::State& State)
{
	FConnectedStability Stability;
	// The session's worlds are not told to the engine; this one is, so that the engine exists as
	// in a game and the client finds its building subsystem.
	const TavrinBenchmark::FGameWorld EngineWorld(TEXT("EffectsCollapseEngineWorld"));
	// A game loads its piece sets and their sounds long before a collapse; the first load, from
	// disk, is reported apart.
	const FClock::time_point LoadStart = FClock::now();
	UTavrinBuildingSubsystem* EngineSubsystem = UTavrinBuildingSubsystem::Get(EngineWorld.World);
	EngineSubsystem->EnsurePieceSets();
	const UTavrinPieceSet* LoadedSet = EngineSubsystem->GetPieceSets().Num() > 0 ? EngineSubsystem->GetPieceSets()[0] : nullptr;
	for (const ETavrinSoundKind Kind : { ETavrinSoundKind::Demolish, ETavrinSoundKind::Collapse })
	{
		UTavrinPieceSet::GetSound(LoadedSet, Kind);
	}
	const double LoadSeconds = SecondsSince(LoadStart);
	// The program's first piece event with debris, which makes the first effects actor.
	const FClock::time_point FirstEffectsStart = FClock::now();
	FTavrinPieceEvent First;
	First.Type = ETavrinPieceEventType::Destroyed;
	First.Piece = Block();
	EngineSubsystem->PlayPieceEvent(First);
	const double FirstEffectsSeconds = SecondsSince(FirstEffectsStart);
	double WorstBatch = 0.0;
	double WorstBatchCpu = 0.0;
	double WholeCpu = 0.0;
	double Whole = 0.0;
	int64 Batches = 0;
	int64 Events = 0;
	int64 Sounds = 0;
	int32 LargestBatch = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		FNetworkHost Host(NM_DedicatedServer);
		Host.AddClient();
		Host.Step();
		ABenchPlaybackBuilding* Building = Host.GetServerWorld()->SpawnActor<ABenchPlaybackBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		int32 GroundedId = 0;
		for (int32 Layer = 0; Layer < TowerLayers; ++Layer)
		{
			for (int32 Cell = 0; Cell < TowerSide * TowerSide; ++Cell)
			{
				const FVector Where(float(Cell % TowerSide - TowerSide / 2) * 300.0f, float(Cell / TowerSide - TowerSide / 2) * 300.0f, float(Layer) * 100.0f);
				const bool bGrounded = Layer == 0 && Cell == TowerSide * TowerSide / 2;
				const int32 Id = Building->AddPiece(Block(), 0, FTransform(Where), TArray<float>(), bGrounded, -1.0f, 0);
				GroundedId = bGrounded ? Id : GroundedId;
			}
		}
		Building->FlushPendingWork();
		ABenchPlaybackBuilding* Replica = nullptr;
		for (int32 Step = 0; Step < 100 && !(Replica && Replica->GetPieceCount() == TowerPieces); ++Step)
		{
			Host.Step();
			Replica = Host.FindReplica(0, Building);
		}
		if (!Replica || Replica->GetPieceCount() != TowerPieces || Building->GetPieceCount() != TowerPieces)
		{
			State.SkipWithError("the client did not receive the standing tower");
			break;
		}
		const UWorld* ClientWorld = Host.GetClientWorld(0);
		FWorldSoundLog::Get(ClientWorld).Reset();
		Replica->Batches.Reset();

		Building->RemovePiece(GroundedId, ETavrinPieceEventType::Destroyed);
		for (int32 Step = 0; Step < 600 && (Building->GetPieceCount() > 0 || Replica->GetPieceCount() > 0); ++Step)
		{
			Host.Step();
		}
		if (Replica->GetPieceCount() != 0)
		{
			State.SkipWithError("the tower did not come down on the client");
			break;
		}
		double Sum = 0.0;
		for (const ABenchPlaybackBuilding::FBatchTime& Batch : Replica->Batches)
		{
			Sum += Batch.Seconds;
			WorstBatch = FMath::Max(WorstBatch, Batch.Seconds);
			WorstBatchCpu = FMath::Max(WorstBatchCpu, Batch.CpuSeconds);
			WholeCpu += Batch.CpuSeconds;
			LargestBatch = FMath::Max(LargestBatch, Batch.Events);
			Events += Batch.Events;
		}
		Batches += Replica->Batches.Num();
		Sounds += FWorldSoundLog::Get(ClientWorld).Num();
		Whole += Sum;
		State.SetIterationTime(Sum);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["content_load_ms"] = LoadSeconds * 1e3;
	State.counters["first_effects_us"] = FirstEffectsSeconds * 1e6;
	State.counters["worst_batch_us"] = WorstBatch * 1e6;
	State.counters["worst_batch_cpu_us"] = WorstBatchCpu * 1e6;
	State.counters["collapse_ms"] = Whole * 1e3 / Iterations;
	State.counters["collapse_cpu_ms"] = WholeCpu * 1e3 / Iterations;
	State.counters["batches"] = double(Batches) / Iterations;
	State.counters["events"] = double(Events) / Iterations;
	State.counters["largest_batch"] = double(LargestBatch);
	State.counters["sounds"] = double(Sounds) / Iterations;
}
BENCHMARK(BM_EffectsCollapsePlayback)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Where a building's work grows with its size: the AddPiece call and the flush that follows it,
// the first flush after a bulk add, the removal of a pillar (its render batch holds only it) and
// of a wall (its batch holds thousands) with their flushes, the full collapse of a tower, a client
// receiving a large building, and the memory a piece costs.
//
// The bases are grids of square foundations (300 units) with two walls per cell (on the +X and +Y
// edges) and a floor on top, so every piece has real contacts: walls touch their foundation, the
// next cell's foundation and their floor; floors touch each other. The definitions get the default
// piece set's shapes and sizes through ApplyShape and one mesh per kind whose collision is one box
// from the piece's layout, the way the default content does, so that hulls, contacts, stability,
// instancing and the collision scene's bodies all do their real work.
//
// Times of single calls use manual timing (a steady clock around the call only), because the
// set-up and clean-up between calls cost far more than the call itself. Benchmarks that time a
// flush report where it went, step by step (step_*_us, per timed flush).
#include "CoreMinimal.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "BenchmarkBase.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <chrono>
#include <ctime>

namespace
{
	using FClock = std::chrono::steady_clock;

	double SecondsSince(FClock::time_point Start)
	{
		return std::chrono::duration<double>(FClock::now() - Start).count();
	}

	double SecondsBetween(FClock::time_point Start, FClock::time_point End)
	{
		return std::chrono::duration<double>(End - Start).count();
	}

	// CPU seconds of the calling thread: what a long measure cost on a machine shared with others.
	double ThreadCpuSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}

	constexpr float CellSize = 300.0f;
	constexpr float WallHeight = 300.0f;

	// A definition whose one tier's mesh collides with the layout's boxes, as the default content's
	// meshes do.
	UTavrinPieceDefinition* MakeDefinition(const FString& Name, ETavrinShape Shape)
	{
		return TavrinBenchmark::MakeCollidingDefinition(TEXT("TavrinScaleBenchmarks"), Name, Shape);
	}

	// Pillars that can stand in the middle of a base at once, each with a mesh of its own.
	constexpr int32 MaxMiddlePillars = 25;

	// The kinds a base is made of, made once for the whole program. Each pillar has a mesh of its
	// own, so a removal of it redraws a batch of one.
	struct FPieceKit
	{
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Floor = nullptr;
		TArray<UTavrinPieceDefinition*> Pillars;

		static const FPieceKit& Get()
		{
			static const FPieceKit Kit;
			return Kit;
		}

	private:
		FPieceKit()
		{
			Foundation = MakeDefinition(TEXT("ScaleFoundation"), ETavrinShape::SquareFoundation);
			Wall = MakeDefinition(TEXT("ScaleWall"), ETavrinShape::Wall);
			Floor = MakeDefinition(TEXT("ScaleFloor"), ETavrinShape::SquareFloor);
			for (int32 Index = 0; Index < MaxMiddlePillars; ++Index)
			{
				Pillars.Add(MakeDefinition(FString::Printf(TEXT("ScalePillar%d"), Index), ETavrinShape::Pillar));
			}
		}
	};

	// The flush steps of the timed flushes, summed; reported per flush. Start before and Stop after
	// what is timed.
	struct FFlushSteps
	{
		FTavrinFlushTimings Sum;
		FTavrinFlushTimings Before;

		void Start(const ATavrinBuilding* Building)
		{
			Before = Building->GetFlushTimings();
		}

		void Stop(const ATavrinBuilding* Building)
		{
			const FTavrinFlushTimings& After = Building->GetFlushTimings();
			Sum.Flushes += After.Flushes - Before.Flushes;
			Sum.IdMap += After.IdMap - Before.IdMap;
			Sum.RenderBatches += After.RenderBatches - Before.RenderBatches;
			Sum.RenderComponents += After.RenderComponents - Before.RenderComponents;
			Sum.Bounds += After.Bounds - Before.Bounds;
			Sum.Stability += After.Stability - Before.Stability;
			Sum.Collapses += After.Collapses - Before.Collapses;
			Sum.Events += After.Events - Before.Events;
		}

		// Per timed flush, or per Rounds when given.
		void Report(benchmark::State& State, int64 Rounds = 0) const
		{
			const double Per = 1e6 / double(FMath::Max<int64>(Rounds > 0 ? Rounds : Sum.Flushes, 1));
			State.counters["step_idmap_us"] = Sum.IdMap * Per;
			State.counters["step_render_us"] = Sum.RenderBatches * Per;
			State.counters["step_render_components_us"] = Sum.RenderComponents * Per;
			State.counters["step_bounds_us"] = Sum.Bounds * Per;
			State.counters["step_stability_us"] = Sum.Stability * Per;
			State.counters["step_collapses_us"] = Sum.Collapses * Per;
			State.counters["step_events_us"] = Sum.Events * Per;
		}
	};



	struct FPlacement
	{
		UTavrinPieceDefinition* Piece = nullptr;
		FTransform Transform;
	};

	// Cells in rows of Side; each cell is a foundation, a wall on its +X edge, a wall on its +Y
	// edge and a floor on the walls, emitted cell by cell until Count pieces are listed.
	TArray<FPlacement> MakeBaseLayout(int32 Count)
	{
		const FPieceKit& Kit = FPieceKit::Get();
		const int32 Side = FMath::Max(1, FMath::CeilToInt(FMath::Sqrt(float(Count) / 4.0f)));
		TArray<FPlacement> Layout;
		Layout.Reserve(Count);
		for (int32 Cell = 0; Layout.Num() < Count; ++Cell)
		{
			const FVector Centre(float(Cell % Side) * CellSize, float(Cell / Side) * CellSize, 0.0f);
			const FPlacement CellPieces[] = {
				{ Kit.Foundation, FTransform(Centre) },
				{ Kit.Wall, FTransform(Centre + FVector(CellSize / 2.0f, 0.0f, 0.0f)) },
				{ Kit.Wall, FTransform(FRotator(0.0f, 90.0f, 0.0f), Centre + FVector(0.0f, CellSize / 2.0f, 0.0f)) },
				{ Kit.Floor, FTransform(Centre + FVector(0.0f, 0.0f, WallHeight)) },
			};
			for (const FPlacement& Placement : CellPieces)
			{
				if (Layout.Num() < Count)
				{
					Layout.Add(Placement);
				}
			}
		}
		return Layout;
	}

	int32 AddPlacement(ATavrinBuilding* Building, const FPlacement& Placement)
	{
		return Building->AddPiece(Placement.Piece, 0, Placement.Transform * Building->GetActorTransform(), TArray<float>(), false, -1.0f, 0);
	}

	// Adds the layout; returns the ids in layout order.
	TArray<int32> AddLayout(ATavrinBuilding* Building, const TArray<FPlacement>& Layout)
	{
		TArray<int32> Ids;
		Ids.Reserve(Layout.Num());
		for (const FPlacement& Placement : Layout)
		{
			Ids.Add(AddPlacement(Building, Placement));
		}
		return Ids;
	}

	// A standalone game world that has begun play, for the length of one benchmark.
	class FBenchWorld : public TavrinBenchmark::FGameWorld
	{
	public:
		FBenchWorld()
			: FGameWorld(TEXT("TavrinScaleBenchmarkWorld"))
		{
			// The first piece event a world plays loads the piece sets; that is paid here, once,
			// rather than in whichever benchmark flushes an event first.
			ATavrinBuilding* Building = SpawnBuilding();
			const int32 Id = Building->AddPiece(FPieceKit::Get().Foundation, 0, FTransform::Identity, TArray<float>(), false, -1.0f, 0);
			Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
			Building->FlushPendingWork();
			Building->Destroy();
		}

		ATavrinBuilding* SpawnBuilding() const
		{
			return World->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		}
	};

	// A wall that the base layouts leave free: the -X edge of the first cell.
	FPlacement ExtraWall()
	{
		return { FPieceKit::Get().Wall, FTransform(FVector(-CellSize / 2.0f, 0.0f, 0.0f)) };
	}

	// The first cell of the middle of the layout.
	int32 MiddleCell(const TArray<FPlacement>& Layout)
	{
		return FMath::Max(0, Layout.Num() / 8);
	}

	// Sets the settings' stability mode for one benchmark and restores it afterwards.
	class FScopedStabilityMode
	{
	public:
		explicit FScopedStabilityMode(ETavrinStabilityMode Mode)
			: Settings(GetMutableDefault<UTavrinSettings>()), Previous(Settings->StabilityMode)
		{
			Settings->StabilityMode = Mode;
		}
		~FScopedStabilityMode()
		{
			Settings->StabilityMode = Previous;
		}
		FScopedStabilityMode(const FScopedStabilityMode&) = delete;
		FScopedStabilityMode& operator=(const FScopedStabilityMode&) = delete;

	private:
		UTavrinSettings* Settings;
		ETavrinStabilityMode Previous;
	};

	void SizeArgs(benchmark::internal::Benchmark* Benchmark)
	{
		Benchmark->Arg(100)->Arg(1000)->Arg(10000);
	}
}

// The AddPiece call alone, on a flushed building of N pieces: a wall that touches a foundation,
// a wall and a floor. Flushing and removing it again between calls is not timed. Second argument:
// 0 = the record array as RemovePiece leaves it after that removal (the replacement of a
// demolished piece), 1 = the array with some room left, as a growing building has it between two
// of its growth steps (exactly 32 beyond the size, so that the removal keeps it).
// Counter array_regrown: the share of the calls in which the record array was reallocated.
static void BM_BuildingAddPiece(benchmark::State& State)
{
	FBenchWorld World;
	ATavrinBuilding* Building = World.SpawnBuilding();
	AddLayout(Building, MakeBaseLayout(int32(State.range(0))));
	Building->FlushPendingWork();
	if (State.range(1) != 0)
	{
		Building->Pieces.Items.Shrink();
		Building->Pieces.Items.Reserve(Building->Pieces.Items.Num() + 32);
	}
	const FPlacement Extra = ExtraWall();
	int64 Regrown = 0;
	for (auto _ : State)
	{
		const int32 CapacityBefore = Building->Pieces.Items.Max();
		const FClock::time_point Start = FClock::now();
		const int32 Id = AddPlacement(Building, Extra);
		State.SetIterationTime(SecondsSince(Start));
		if (Id == 0)
		{
			State.SkipWithError("AddPiece refused the extra wall");
			break;
		}
		Regrown += Building->Pieces.Items.Max() != CapacityBefore ? 1 : 0;
		Building->FlushPendingWork();
		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		Building->FlushPendingWork();
	}
	State.counters["pieces"] = double(Building->GetPieceCount());
	State.counters["array_regrown"] = double(Regrown) / double(FMath::Max<int64>(State.iterations(), 1));
}
BENCHMARK(BM_BuildingAddPiece)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1 } })->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The flush that follows one AddPiece on a flushed building of N pieces.
static void BM_BuildingFlushAfterAddPiece(benchmark::State& State)
{
	FBenchWorld World;
	ATavrinBuilding* Building = World.SpawnBuilding();
	AddLayout(Building, MakeBaseLayout(int32(State.range(0))));
	Building->FlushPendingWork();
	const FPlacement Extra = ExtraWall();
	FFlushSteps Steps;
	for (auto _ : State)
	{
		const int32 Id = AddPlacement(Building, Extra);
		Steps.Start(Building);
		const FClock::time_point Start = FClock::now();
		Building->FlushPendingWork();
		State.SetIterationTime(SecondsSince(Start));
		Steps.Stop(Building);
		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		Building->FlushPendingWork();
	}
	Steps.Report(State);
}
BENCHMARK(BM_BuildingFlushAfterAddPiece)->Apply(SizeArgs)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// N pieces added to a new building in one go (counter: the adds, per piece), then the first
// flush (timed): id map, every instance, bounds and stability at once.
static void BM_BuildingFirstFlushAfterBulkAdd(benchmark::State& State)
{
	FBenchWorld World;
	const TArray<FPlacement> Layout = MakeBaseLayout(int32(State.range(0)));
	double AddSeconds = 0.0;
	for (auto _ : State)
	{
		ATavrinBuilding* Building = World.SpawnBuilding();
		const FClock::time_point AddStart = FClock::now();
		AddLayout(Building, Layout);
		AddSeconds += SecondsSince(AddStart);
		const FClock::time_point Start = FClock::now();
		Building->FlushPendingWork();
		State.SetIterationTime(SecondsSince(Start));
		Building->Destroy();
	}
	State.counters["bulk_add_us_per_piece"] = AddSeconds * 1e6 / double(State.iterations() * Layout.Num());
}
BENCHMARK(BM_BuildingFirstFlushAfterBulkAdd)->Apply(SizeArgs)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

namespace
{
	// A base of N pieces in which Count pillars, each the only instance of its mesh, stand on the
	// foundations of the middle cells and follow each other in the middle of the record array.
	// Each round takes the next of them out of the middle; once all have been taken (and put back
	// at the end of the array), the base is built again, untimed.
	class FMiddlePillars
	{
	public:
		FMiddlePillars(const FBenchWorld& InWorld, int32 Pieces)
			: World(InWorld), Count(FMath::Clamp(Pieces / 20, 1, MaxMiddlePillars))
		{
			Layout = MakeBaseLayout(Pieces - Count);
			const int32 Cell = MiddleCell(Layout);
			TArray<FPlacement> Pillars;
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Pillars.Add({ FPieceKit::Get().Pillars[Index], Layout[(Cell + Index) * 4].Transform });
			}
			Layout.Insert(Pillars, Cell * 4);
			PillarAt = Cell * 4;
			Build();
		}

		// The pillar to take next; builds the base again when every pillar has been taken once.
		int32 Next()
		{
			if (Taken == Count)
			{
				Building->Destroy();
				Build();
			}
			return Ids[PillarAt + Taken];
		}

		// Puts the pillar just removed back, at the end of the record array, and flushes.
		void PutBack()
		{
			Ids[PillarAt + Taken] = AddPlacement(Building, Layout[PillarAt + Taken]);
			Building->FlushPendingWork();
			++Taken;
		}

		ATavrinBuilding* Building = nullptr;

	private:
		void Build()
		{
			Building = World.SpawnBuilding();
			Ids = AddLayout(Building, Layout);
			Building->FlushPendingWork();
			Taken = 0;
		}

		const FBenchWorld& World;
		int32 Count;
		TArray<FPlacement> Layout;
		TArray<int32> Ids;
		int32 PillarAt = 0;
		int32 Taken = 0;
	};

	// Timed: one removal and the flush after it; checks that nothing collapsed. Counters split
	// removal and flush.
	struct FRemovalTimes
	{
		double Remove = 0.0;
		double Flush = 0.0;
		FFlushSteps Steps;

		bool Run(benchmark::State& State, ATavrinBuilding* Building, int32 Id)
		{
			const int32 Count = Building->GetPieceCount();
			Steps.Start(Building);
			const FClock::time_point Start = FClock::now();
			const bool bRemoved = Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
			const FClock::time_point Removed = FClock::now();
			Building->FlushPendingWork();
			const FClock::time_point Flushed = FClock::now();
			State.SetIterationTime(SecondsBetween(Start, Flushed));
			Steps.Stop(Building);
			Remove += SecondsBetween(Start, Removed);
			Flush += SecondsBetween(Removed, Flushed);
			if (!bRemoved || Building->GetPieceCount() != Count - 1 || Building->GetCollapseQueue().Num() != 0)
			{
				State.SkipWithError("the removal did not leave the rest of the building standing");
				return false;
			}
			return true;
		}

		void Report(benchmark::State& State) const
		{
			const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
			State.counters["remove_us"] = Remove * 1e6 / Iterations;
			State.counters["flush_us"] = Flush * 1e6 / Iterations;
			Steps.Report(State);
		}
	};
}

// A pillar from the middle of the record array, the only instance of its mesh, removed with its
// flush (in a standalone world: no network traffic); it is put back, at the end, untimed.
static void BM_BuildingRemovePillarAndFlush(benchmark::State& State)
{
	FBenchWorld World;
	FMiddlePillars Base(World, int32(State.range(0)));
	FRemovalTimes Times;
	for (auto _ : State)
	{
		if (!Times.Run(State, Base.Building, Base.Next()))
		{
			break;
		}
		Base.PutBack();
	}
	Times.Report(State);
	State.counters["pieces"] = double(Base.Building->GetPieceCount() + 1);
}
BENCHMARK(BM_BuildingRemovePillarAndFlush)->Apply(SizeArgs)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// A +X wall from the middle of the record array (its batch holds half of all pieces and is
// refilled): second argument 0 = removed with its flush, then put back untimed; 1 = first removed
// untimed, then added back with its flush (appended to the batch). Each round takes the wall of the
// next middle cell (its floor keeps the cell's +Y wall, so nothing collapses).
static void BM_BuildingWallAndFlush(benchmark::State& State)
{
	FBenchWorld World;
	ATavrinBuilding* Building = World.SpawnBuilding();
	const TArray<FPlacement> Layout = MakeBaseLayout(int32(State.range(0)));
	TArray<int32> Ids = AddLayout(Building, Layout);
	Building->FlushPendingWork();
	const bool bAdd = State.range(1) != 0;
	const int32 FirstCell = MiddleCell(Layout);
	const int32 Cells = Layout.Num() / 4;
	FRemovalTimes Times;
	double Add = 0.0;
	int32 Round = 0;
	for (auto _ : State)
	{
		const int32 Index = (FirstCell + Round % FMath::Max(1, Cells - FirstCell)) * 4 + 1;
		++Round;
		if (bAdd)
		{
			Building->RemovePiece(Ids[Index], ETavrinPieceEventType::Demolished);
			Building->FlushPendingWork();
			Times.Steps.Start(Building);
			const FClock::time_point Start = FClock::now();
			Ids[Index] = AddPlacement(Building, Layout[Index]);
			const FClock::time_point Added = FClock::now();
			Building->FlushPendingWork();
			State.SetIterationTime(SecondsSince(Start));
			Times.Steps.Stop(Building);
			Add += SecondsBetween(Start, Added);
			continue;
		}
		if (!Times.Run(State, Building, Ids[Index]))
		{
			break;
		}
		Ids[Index] = AddPlacement(Building, Layout[Index]);
		Building->FlushPendingWork();
	}
	if (bAdd)
	{
		State.counters["add_us"] = Add * 1e6 / double(FMath::Max<int64>(State.iterations(), 1));
		Times.Steps.Report(State);
	}
	else
	{
		Times.Report(State);
	}
}
BENCHMARK(BM_BuildingWallAndFlush)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1 } })->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

namespace
{
	// A tower of Count pieces standing on one foundation in the middle of a 3 x 3 footprint: the
	// other ground cells are floors, and each storey has walls on every cell edge and floors on
	// top. Only the foundation is grounded, so removing it brings everything down.
	TArray<FPlacement> MakeTowerLayout(int32 Count)
	{
		const FPieceKit& Kit = FPieceKit::Get();
		TArray<FPlacement> Layout;
		auto Add = [&Layout, Count](UTavrinPieceDefinition* Piece, const FTransform& Transform)
		{
			if (Layout.Num() < Count)
			{
				Layout.Add({ Piece, Transform });
			}
		};
		auto CellCentre = [](int32 Cell, float Z)
		{
			return FVector(float(Cell % 3 - 1) * CellSize, float(Cell / 3 - 1) * CellSize, Z);
		};
		Add(Kit.Foundation, FTransform(CellCentre(4, 0.0f)));
		for (int32 Cell = 0; Cell < 9; ++Cell)
		{
			if (Cell != 4)
			{
				Add(Kit.Floor, FTransform(CellCentre(Cell, 0.0f)));
			}
		}
		for (int32 Storey = 0; Layout.Num() < Count; ++Storey)
		{
			const float Base = float(Storey) * WallHeight;
			for (int32 Line = 0; Line < 4; ++Line)
			{
				const float Across = (float(Line) - 1.5f) * CellSize;
				for (int32 Cell = 0; Cell < 3; ++Cell)
				{
					const float Along = float(Cell - 1) * CellSize;
					Add(Kit.Wall, FTransform(FVector(Across, Along, Base)));
					Add(Kit.Wall, FTransform(FRotator(0.0f, 90.0f, 0.0f), FVector(Along, Across, Base)));
				}
			}
			for (int32 Cell = 0; Cell < 9; ++Cell)
			{
				Add(Kit.Floor, FTransform(CellCentre(Cell, Base + WallHeight)));
			}
		}
		return Layout;
	}
}

// The foundation of a 1,000-piece tower removed; the world ticks at 60 frames a second until the
// building is empty. Timed: the removal and every frame of the collapse. Counters: frames in
// which the building flushed, waves (frames that removed pieces), game seconds the collapse took.
// Stability mode Connected, so that a tower that tall stands before its foundation goes (the
// weight mode's factors would bring its upper storeys down at once).
static void BM_BuildingTowerCollapse(benchmark::State& State)
{
	FScopedStabilityMode Mode(ETavrinStabilityMode::Connected);
	FBenchWorld World;
	const TArray<FPlacement> Layout = MakeTowerLayout(1000);
	const float FrameSeconds = 1.0f / 60.0f;
	int64 Flushes = 0;
	int64 Waves = 0;
	double GameSeconds = 0.0;
	for (auto _ : State)
	{
		State.PauseTiming();
		ATavrinBuilding* Building = World.SpawnBuilding();
		const TArray<int32> Ids = AddLayout(Building, Layout);
		Building->FlushPendingWork();
		if (Building->GetPieceCount() != Layout.Num())
		{
			State.SkipWithError("the tower did not stand");
			break;
		}
		const float Begin = World.World->GetTimeSeconds();
		State.ResumeTiming();

		Building->RemovePiece(Ids[0], ETavrinPieceEventType::Destroyed);
		int32 Left = Building->GetPieceCount();
		for (int32 Frame = 0; Left > 0 && Frame < 100000; ++Frame)
		{
			const bool bFlushes = Building->IsActorTickEnabled();
			World.World->Tick(LEVELTICK_All, FrameSeconds);
			Flushes += bFlushes ? 1 : 0;
			const int32 Now = Building->GetPieceCount();
			Waves += Now < Left ? 1 : 0;
			Left = Now;
		}

		State.PauseTiming();
		GameSeconds += World.World->GetTimeSeconds() - Begin;
		if (Left != 0)
		{
			State.SkipWithError("the tower did not come down");
			break;
		}
		Building->Destroy();
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["pieces"] = double(Layout.Num());
	State.counters["flushes"] = double(Flushes) / Iterations;
	State.counters["waves"] = double(Waves) / Iterations;
	State.counters["game_s"] = GameSeconds / Iterations;
}
BENCHMARK(BM_BuildingTowerCollapse)->Iterations(3)->Unit(benchmark::kMillisecond);

// A dedicated server and one client that has joined and settled; then the server builds a base
// of N pieces (flushed there) and the host steps until the client holds every piece with the
// server's render counts. Timed: those steps (the server's send, the client's receive and its
// flushes). Counters: that time per piece (settle_us_per_piece by the clock, settle_cpu_us_per_piece
// in the thread's CPU time), the client's flush steps (summed over the steps, per iteration), the
// building's bytes to the client per piece (the driver's figures for the building class), the
// connection's bytes per piece, and the steps it took.
static void BM_BuildingClientReceive(benchmark::State& State)
{
	const TArray<FPlacement> Layout = MakeBaseLayout(int32(State.range(0)));
	double BuildingBytes = 0.0;
	double ConnectionBytes = 0.0;
	double SettleSeconds = 0.0;
	double SettleCpuSeconds = 0.0;
	int64 Steps = 0;
	FFlushSteps ClientSteps;
	for (auto _ : State)
	{
		State.PauseTiming();
		FNetworkHost Host(NM_DedicatedServer);
		Host.AddClient();
		Host.Step(3);
		const UNetDriver* ServerDriver = Host.GetServerWorld()->GetNetDriver();
		const UNetConnection* ToClient = Host.GetServerControllerOf(0)->GetNetConnection();
		const int64 ConnectionBefore = FNetTestAccess::GetStats(ToClient).Bytes;
		const int64 BuildingBefore = FNetTestAccess::GetClassStats(ServerDriver, ATavrinBuilding::StaticClass()).Bytes;

		ATavrinBuilding* Building = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
		AddLayout(Building, Layout);
		Building->FlushPendingWork();
		const FString ServerStats = Building->GetRenderStats();
		State.ResumeTiming();

		const FClock::time_point Start = FClock::now();
		const double CpuStart = ThreadCpuSeconds();
		bool bSettled = false;
		for (int32 Step = 0; Step < 100 && !bSettled; ++Step)
		{
			Host.Step();
			++Steps;
			const ATavrinBuilding* Replica = Host.FindReplica(0, Building);
			bSettled = Replica && Replica->GetPieceCount() == Layout.Num() && Replica->GetRenderStats() == ServerStats && !Replica->IsActorTickEnabled();
		}
		SettleSeconds += SecondsSince(Start);
		SettleCpuSeconds += ThreadCpuSeconds() - CpuStart;
		if (const ATavrinBuilding* Replica = Host.FindReplica(0, Building))
		{
			// The replica began with this receive: its totals are this iteration's.
			ClientSteps.Stop(Replica);
		}

		State.PauseTiming();
		if (!bSettled)
		{
			State.SkipWithError("the client never held the whole building");
			break;
		}
		BuildingBytes += double(FNetTestAccess::GetClassStats(ServerDriver, ATavrinBuilding::StaticClass()).Bytes - BuildingBefore);
		ConnectionBytes += double(FNetTestAccess::GetStats(ToClient).Bytes - ConnectionBefore);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["settle_us_per_piece"] = SettleSeconds * 1e6 / (Iterations * double(Layout.Num()));
	State.counters["settle_cpu_us_per_piece"] = SettleCpuSeconds * 1e6 / (Iterations * double(Layout.Num()));
	ClientSteps.Report(State, int64(Iterations));
	State.counters["building_bytes_per_piece"] = BuildingBytes / (Iterations * double(Layout.Num()));
	State.counters["connection_bytes_per_piece"] = ConnectionBytes / (Iterations * double(Layout.Num()));
	State.counters["steps"] = double(Steps) / Iterations;
}
BENCHMARK(BM_BuildingClientReceive)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

namespace
{
	// Bytes the heap has handed out and not taken back (glibc's allocator statistics).
	int64 HeapInUse()
	{
		return int64(mallinfo2().uordblks);
	}

	// What an id-keyed map of Count entries takes, for the building's maps that are not visible
	// from outside (id to index, known pieces): an equivalent map filled the same way.
	template <typename ValueType>
	int64 EquivalentMapBytes(int32 Count)
	{
		TMap<int32, ValueType> Map;
		for (int32 Id = 1; Id <= Count; ++Id)
		{
			Map.Add(Id, ValueType());
		}
		return int64(Map.GetAllocatedSize());
	}

	// The same for the spatial cells: Cells lists sharing Count ids, appended one by one.
	int64 EquivalentCellBytes(int32 Cells, int32 Count)
	{
		TMap<FIntVector, TArray<int32>> Map;
		for (int32 Id = 0; Id < Count && Cells > 0; ++Id)
		{
			Map.FindOrAdd(FIntVector(Id % Cells, 0, 0)).Add(Id);
		}
		int64 Bytes = int64(Map.GetAllocatedSize());
		for (const TPair<FIntVector, TArray<int32>>& Entry : Map)
		{
			Bytes += int64(Entry.Value.GetAllocatedSize());
		}
		return Bytes;
	}
}

// Memory of a flushed building of N pieces, per piece. heap_*: what the heap handed out between
// before the spawn and after the flush (the records, every derived map, the render components
// with their instances and collision bodies, the actor itself). records_*, derived_*: estimates
// from container sizes: the record array; the neighbour lists, render id lists, instance
// transforms, the stability graph kept between flushes, and the spatial cells and the two
// private maps (id to index, known pieces) by equivalent containers of the same counts.
static void BM_BuildingMemoryPerPiece(benchmark::State& State)
{
	FBenchWorld World;
	const int32 Count = int32(State.range(0));
	const TArray<FPlacement> Layout = MakeBaseLayout(Count);
	int64 HeapBytes = 0;
	int64 RecordBytes = 0;
	int64 DerivedBytes = 0;
	for (auto _ : State)
	{
		const int64 Before = HeapInUse();
		ATavrinBuilding* Building = World.SpawnBuilding();
		AddLayout(Building, Layout);
		Building->FlushPendingWork();
		HeapBytes = HeapInUse() - Before;

		RecordBytes = int64(Building->Pieces.Items.GetAllocatedSize());
		int64 Derived = int64(Building->GetNeighbors().GetAllocatedSize());
		for (const TPair<int32, TArray<int32>>& Entry : Building->GetNeighbors())
		{
			Derived += int64(Entry.Value.GetAllocatedSize());
		}
		int64 Instances = 0;
		for (const FTavrinRenderBatch& Batch : Building->GetRenderBatches())
		{
			Derived += int64(Batch.InstancePieceIds.GetAllocatedSize());
			Instances += Batch.InstancePieceIds.Num();
		}
		Derived += Instances * int64(sizeof(FTransform));
		Derived += EquivalentCellBytes(Building->GetSpatialCellCount(), Count);
		Derived += EquivalentMapBytes<int32>(Count) + EquivalentMapBytes<uint8>(Count);
		Derived += int64(Building->GetStabilityGraph().GetAllocatedSize());
		DerivedBytes = Derived;

		State.PauseTiming();
		Building->Destroy();
		State.ResumeTiming();
	}
	State.counters["heap_bytes_per_piece"] = double(HeapBytes) / double(Count);
	State.counters["records_bytes_per_piece"] = double(RecordBytes) / double(Count);
	State.counters["derived_bytes_per_piece"] = double(DerivedBytes) / double(Count);
	State.counters["record_size"] = double(sizeof(FTavrinPiece));
}
BENCHMARK(BM_BuildingMemoryPerPiece)->Apply(SizeArgs)->Iterations(1)->Unit(benchmark::kMillisecond);

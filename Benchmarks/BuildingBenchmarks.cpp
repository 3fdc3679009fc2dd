// Where a building's work grows with its size: the AddPiece call and the flush that follows it,
// the first flush after a bulk add, one removal and its flush, the full collapse of a tower, a
// client receiving a large building, and the memory a piece costs.
//
// The bases are grids of square foundations (300 units) with two walls per cell (on the +X and +Y
// edges) and a floor on top, so every piece has real contacts: walls touch their foundation, the
// next cell's foundation and their floor; floors touch each other. The definitions get the default
// piece set's shapes and sizes through ApplyShape and one mesh per kind, the way the default
// content does, so that hulls, contacts, stability and instancing all do their real work.
//
// Times of single calls use manual timing (a steady clock around the call only), because the
// set-up and clean-up between calls cost far more than the call itself.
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
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <chrono>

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

	constexpr float CellSize = 300.0f;
	constexpr float WallHeight = 300.0f;

	UStaticMesh* MakeMesh(const TCHAR* Name)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinScaleBenchmarks/%s"), Name));
		return NewObject<UStaticMesh>(Package, FName(Name), RF_Public | RF_Standalone);
	}

	UTavrinPieceDefinition* MakeDefinition(const TCHAR* Name, ETavrinShape Shape, UStaticMesh* Mesh)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinScaleBenchmarks/%s"), Name));
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(Package, FName(Name), RF_Public | RF_Standalone);
		Definition->PieceId = FName(Name);
		Definition->Shape = Shape;
		Definition->ApplyShape();
		FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
		Tier.TierId = FName(TEXT("Wood"));
		Tier.Mesh = Mesh;
		return Definition;
	}

	// The kinds a base is made of, made once for the whole program. The pillar has a mesh of its
	// own, so a removal of it redraws a batch of one.
	struct FPieceKit
	{
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Floor = nullptr;
		UTavrinPieceDefinition* Pillar = nullptr;

		static const FPieceKit& Get()
		{
			static const FPieceKit Kit;
			return Kit;
		}

	private:
		FPieceKit()
		{
			Foundation = MakeDefinition(TEXT("PD_ScaleFoundation"), ETavrinShape::SquareFoundation, MakeMesh(TEXT("SM_ScaleFoundation")));
			Wall = MakeDefinition(TEXT("PD_ScaleWall"), ETavrinShape::Wall, MakeMesh(TEXT("SM_ScaleWall")));
			Floor = MakeDefinition(TEXT("PD_ScaleFloor"), ETavrinShape::SquareFloor, MakeMesh(TEXT("SM_ScaleFloor")));
			Pillar = MakeDefinition(TEXT("PD_ScalePillar"), ETavrinShape::Pillar, MakeMesh(TEXT("SM_ScalePillar")));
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

	// A +X wall near the middle of the layout: its floor keeps the +Y wall, so removing it
	// collapses nothing.
	int32 MiddleWallIndex(const TArray<FPlacement>& Layout)
	{
		return MiddleCell(Layout) * 4 + 1;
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
	for (auto _ : State)
	{
		const int32 Id = AddPlacement(Building, Extra);
		const FClock::time_point Start = FClock::now();
		Building->FlushPendingWork();
		State.SetIterationTime(SecondsSince(Start));
		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		Building->FlushPendingWork();
	}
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
	// One removal that collapses nothing and the flush after it, in a standalone world (no network
	// traffic); the piece is put back untimed after each round. Counters split removal and flush.
	void RunRemoveAndFlush(benchmark::State& State, ATavrinBuilding* Building, const FPlacement& Placement, int32 Id)
	{
		const int32 Count = Building->GetPieceCount();
		double RemoveSeconds = 0.0;
		double FlushSeconds = 0.0;
		for (auto _ : State)
		{
			const FClock::time_point Start = FClock::now();
			const bool bRemoved = Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
			const FClock::time_point Removed = FClock::now();
			Building->FlushPendingWork();
			const FClock::time_point Flushed = FClock::now();
			State.SetIterationTime(SecondsBetween(Start, Flushed));
			RemoveSeconds += SecondsBetween(Start, Removed);
			FlushSeconds += SecondsBetween(Removed, Flushed);
			if (!bRemoved || Building->GetPieceCount() != Count - 1 || Building->GetCollapseQueue().Num() != 0)
			{
				State.SkipWithError("the removal did not leave the rest of the building standing");
				break;
			}
			Id = AddPlacement(Building, Placement);
			Building->FlushPendingWork();
		}
		const double Iterations = double(FMath::Max<int64>(State.iterations(), 1));
		State.counters["remove_us"] = RemoveSeconds * 1e6 / Iterations;
		State.counters["flush_us"] = FlushSeconds * 1e6 / Iterations;
	}
}

// A wall in the middle of the base (its batch holds half of all pieces). Complexity: the per-piece
// slope over the three sizes.
static void BM_BuildingRemoveAndFlush(benchmark::State& State)
{
	FBenchWorld World;
	ATavrinBuilding* Building = World.SpawnBuilding();
	const TArray<FPlacement> Layout = MakeBaseLayout(int32(State.range(0)));
	const TArray<int32> Ids = AddLayout(Building, Layout);
	Building->FlushPendingWork();
	const int32 Index = MiddleWallIndex(Layout);
	RunRemoveAndFlush(State, Building, Layout[Index], Ids[Index]);
	State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_BuildingRemoveAndFlush)->Apply(SizeArgs)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// Where that flush goes, at 10,000 pieces, by taking parts away: 0 = a pillar on a middle
// foundation, the only instance of its mesh (its batch is redrawn alone); 1 = the same with
// stability off (no solve and no collapse scan). Against the wall above: the difference to 0 is
// the redraw of a 5,000-instance batch, 0 minus 1 the stability solve, and 1 what stays (id map,
// bounds recompute, stability nodes, the event).
static void BM_BuildingRemoveAndFlushParts(benchmark::State& State)
{
	FScopedStabilityMode Mode(State.range(0) == 1 ? ETavrinStabilityMode::Off : ETavrinStabilityMode::Weight);
	FBenchWorld World;
	ATavrinBuilding* Building = World.SpawnBuilding();
	const TArray<FPlacement> Layout = MakeBaseLayout(10000);
	AddLayout(Building, Layout);
	const FPlacement Pillar = { FPieceKit::Get().Pillar, Layout[MiddleCell(Layout) * 4].Transform };
	const int32 Id = AddPlacement(Building, Pillar);
	Building->FlushPendingWork();
	RunRemoveAndFlush(State, Building, Pillar, Id);
}
BENCHMARK(BM_BuildingRemoveAndFlushParts)->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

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

// A dedicated server and one client that has joined and settled; then the server builds a
// 10,000-piece base (flushed there) and the host steps until the client holds every piece with
// the server's render counts. Timed: those steps. Counters: the building's bytes to the client
// per piece (the driver's figures for the building class), the connection's bytes per piece,
// and the steps it took.
static void BM_BuildingClientReceive(benchmark::State& State)
{
	const TArray<FPlacement> Layout = MakeBaseLayout(int32(State.range(0)));
	double BuildingBytes = 0.0;
	double ConnectionBytes = 0.0;
	int64 Steps = 0;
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

		bool bSettled = false;
		for (int32 Step = 0; Step < 100 && !bSettled; ++Step)
		{
			Host.Step();
			++Steps;
			const ATavrinBuilding* Replica = Host.FindReplica(0, Building);
			bSettled = Replica && Replica->GetPieceCount() == Layout.Num() && Replica->GetRenderStats() == ServerStats && !Replica->IsActorTickEnabled();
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
	State.counters["building_bytes_per_piece"] = BuildingBytes / (Iterations * double(Layout.Num()));
	State.counters["connection_bytes_per_piece"] = ConnectionBytes / (Iterations * double(Layout.Num()));
	State.counters["steps"] = double(Steps) / Iterations;
}
BENCHMARK(BM_BuildingClientReceive)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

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
// transforms, and the spatial cells and the two private maps (id to index, known pieces) by
// equivalent containers of the same counts.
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

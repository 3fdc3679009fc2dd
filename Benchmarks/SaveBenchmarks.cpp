// Saving, loading and checksumming a large world.
//
// The scene: buildings of 1,000 pieces each, 10,000 units apart: a 20 x 20 grid of foundations, a
// wall on every foundation, floors on 199 of the walls, and one cupboard with a stock. Buildings are
// 100 for the goals (100,000 pieces) and 1,000 for the moonshot (1,000,000 pieces).
//
// Save: the subsystem's record and the slot file written (the library's SaveTavrinBuildings).
// Load: the library's LoadTavrinBuildings into a fresh world, counted until the next world tick has
// flushed every loaded building; the call and the flush are reported apart, and so is the time the
// same pieces take through AddPiece alone. Clearing: the same load into a world that already holds
// the scene, reported apart. Checksum: GetWorldChecksum over the scene.
#include "CoreMinimal.h"
#include "HAL/PlatformTime.h"
#include "Misc/Paths.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "World/TavrinBuildingLibrary.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "UObject/Package.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace
{
	UTavrinPieceDefinition* MakeDefinition(const TCHAR* Name, const FVector& Extent)
	{
		// Each definition gets a package of its own under a fixed name, so its object path is the
		// same for every world made in the run.
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinSaveBenchmarks/%s"), Name));
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>(Package, FName(Name), RF_Public | RF_Standalone);
		Definition->PieceId = FName(Name);
		FTavrinBox Box;
		Box.Extent = Extent;
		Definition->Boxes.Add(Box);
		// The order gives the tier indices that AddBuildingPieces uses: 0 Wood, 1 Stone, 2 Metal.
		for (const TCHAR* TierId : { TEXT("Wood"), TEXT("Stone"), TEXT("Metal") })
		{
			FTavrinTier& Tier = Definition->Tiers.AddDefaulted_GetRef();
			Tier.TierId = FName(TierId);
			Tier.MaxHealth = 250.0f;
		}
		return Definition;
	}

	struct FDefinitions
	{
		UTavrinPieceDefinition* Foundation = nullptr;
		UTavrinPieceDefinition* Wall = nullptr;
		UTavrinPieceDefinition* Floor = nullptr;
		UTavrinPieceDefinition* Cupboard = nullptr;

		static const FDefinitions& Get()
		{
			// Made on the first call and then shared, so the world that saves and the world that
			// loads use the same definition objects.
			static FDefinitions Made = []
			{
				FDefinitions D;
				D.Foundation = MakeDefinition(TEXT("PD_BenchFoundation"), FVector(150.0f, 150.0f, 50.0f));
				D.Foundation->bIsFoundation = true;
				D.Wall = MakeDefinition(TEXT("PD_BenchWall"), FVector(150.0f, 10.0f, 50.0f));
				D.Floor = MakeDefinition(TEXT("PD_BenchFloor"), FVector(150.0f, 150.0f, 10.0f));
				D.Cupboard = MakeDefinition(TEXT("PD_BenchCupboard"), FVector(20.0f, 20.0f, 40.0f));
				// With this class the cupboard's piece actor is a ward, which BuildScene looks for
				// to give it a stock.
				D.Cupboard->ActorClass = ATavrinWard::StaticClass();
				return D;
			}();
			return Made;
		}
	};

	/** A temporary saved folder, so that slots never land in the project. */
	struct FSavedFolder
	{
		std::filesystem::path Root;
		FSavedFolder()
		{
			// mkdtemp writes the new folder's name over the X characters, so this has to be a
			// writable array and not a pointer to a literal. The folder is new for each run.
			char Template[] = "/tmp/tavrin-save-bench-XXXXXX";
			Root = mkdtemp(Template);
			FPaths::SetProjectSavedDirOverride(FString(Root.c_str()));
		}
		~FSavedFolder()
		{
			FPaths::SetProjectSavedDirOverride(FString());
			std::filesystem::remove_all(Root);
		}
		// Throws when the slot has not been written, so call it only after a save.
		int64 SlotBytes(const char* Slot) const { return (int64)std::filesystem::file_size(Root / "SaveGames" / (std::string(Slot) + ".sav")); }
	};

	void AddBuildingPieces(ATavrinBuilding* Building, const FDefinitions& D)
	{
		const FTransform Frame = Building->GetActorTransform();
		auto Add = [&](UTavrinPieceDefinition* Definition, const FVector& Local, float Yaw, int32 Tier)
		{
			// AddPiece gets a world transform: the local one is applied first, then the
			// building's. For a building at (10000, 10000, 0), the cell X = 2, Y = 0 puts its
			// foundation at (10600, 10000, 0).
			Building->AddPiece(Definition, Tier, FTransform(FRotator(0.0f, Yaw, 0.0f), Local) * Frame, TArray<float>(), false, -1.0f, 0);
		};
		int32 Floors = 0;
		for (int32 Y = 0; Y < 20; ++Y)
		{
			for (int32 X = 0; X < 20; ++X)
			{
				const FVector Cell(X * 300.0f, Y * 300.0f, 0.0f);
				Add(D.Foundation, Cell, 0.0f, (X + Y) % 3);
				// The heights stack the boxes by their half sizes: the foundation's top is at 50,
				// the wall spans 50 to 150 and the floor 150 to 170.
				Add(D.Wall, Cell + FVector(0.0f, 0.0f, 100.0f), 0.0f, 1);
				// 400 foundations, 400 walls, 199 floors and the cupboard make exactly 1,000. The
				// load's check and the per-piece counters rely on that number. The floors fill
				// rows 0 to 8 and 19 cells of row 9.
				if (Floors < 199)
				{
					Add(D.Floor, Cell + FVector(0.0f, 0.0f, 160.0f), 0.0f, 0);
					++Floors;
				}
			}
		}
		Add(D.Cupboard, FVector(0.0f, 0.0f, 90.0f), 0.0f, 0);
	}

	void BuildScene(UWorld* World, int32 Buildings)
	{
		const FDefinitions& D = FDefinitions::Get();
		for (int32 Index = 0; Index < Buildings; ++Index)
		{
			// Rows of 32: building 99 stands at (30000, 30000). A building is 6,000 units wide, so
			// 4,000 stay free between neighbours.
			const FVector Location((Index % 32) * 10000.0f, (Index / 32) * 10000.0f, 0.0f);
			ATavrinBuilding* Building = World->SpawnActor<ATavrinBuilding>(Location, FRotator(0.0f, 0.0f, 0.0f));
			// The padding gives each building a different owner id of 17 digits.
			Building->SetOwnerInfo(FString::Printf(TEXT("7656119%010d"), Index), Index % 4);
			AddBuildingPieces(Building, D);
			for (const FTavrinPiece& Piece : Building->Pieces.Items)
			{
				if (ATavrinWard* Ward = Cast<ATavrinWard>(Building->GetPieceActor(Piece.Id)))
				{
					Ward->Authorize(Building->GetOwnerId());
					Ward->AddStored(FName(TEXT("Wood")), 3000);
					Ward->AddStored(FName(TEXT("Stone")), 1200);
				}
			}
		}
		// The tick flushes the new buildings here, so that this work does not fall into the first
		// timed save or checksum.
		World->Tick(LEVELTICK_All, 0.1f);
	}

	int64 HeapInUse()
	{
		// Counts the bytes handed out from glibc's arenas; large blocks that it maps directly are
		// not in this field.
		return (int64)mallinfo2().uordblks;
	}

	int64 PeakResidentBytes()
	{
		std::ifstream Status("/proc/self/status");
		std::string Line;
		while (std::getline(Status, Line))
		{
			if (Line.rfind("VmHWM:", 0) == 0)
			{
				// The 6 skips "VmHWM:", and atoll passes over the blanks and stops before the
				// unit. The kernel reports kB: 2048 becomes 2,097,152 bytes.
				return std::atoll(Line.c_str() + 6) * 1024;
			}
		}
		return 0;
	}

	void ResetPeakResident()
	{
		// Writing 5 sets the kernel's peak back to the present resident size, without which an
		// earlier, larger benchmark would hide the rise. The temporary stream is closed at the end
		// of the statement, so the write is out before the next reading.
		std::ofstream("/proc/self/clear_refs") << "5";
	}

	// Argument: buildings.
	void BM_SaveToSlot(benchmark::State& State)
	{
		const int32 Buildings = int32(State.range(0));
		// Declared before the world, so it is destroyed after it and the folder outlasts
		// everything that may use it.
		const FSavedFolder Folder;
		const TavrinBenchmark::FGameWorld Setup(TEXT("TavrinSaveBenchmarkWorld"));
		BuildScene(Setup.World, Buildings);
		const int64 HeapBefore = HeapInUse();
		ResetPeakResident();
		const int64 PeakBefore = PeakResidentBytes();
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(UTavrinBuildingLibrary::SaveTavrinBuildings(Setup.World, TEXT("Bench"), 0));
		}
		const double Pieces = double(Buildings) * 1000.0;
		State.counters["bytes_per_piece"] = double(Folder.SlotBytes("Bench")) / Pieces;
		// Taken before the first save: this is the memory in use with the scene standing, not a
		// cost of saving.
		State.counters["heap_per_piece"] = double(HeapBefore) / Pieces;
		State.counters["peak_rise_per_piece"] = double(PeakResidentBytes() - PeakBefore) / Pieces;
	}

	// Argument: buildings. A fresh world each time; the call and the flush are timed apart.
	void BM_LoadFromSlot(benchmark::State& State)
	{
		const int32 Buildings = int32(State.range(0));
		const FSavedFolder Folder;
		{
			// The scope ends the source world before any load, so its pieces do not count in the
			// heap and peak figures below.
			const TavrinBenchmark::FGameWorld Source(TEXT("TavrinSaveBenchmarkSource"));
			BuildScene(Source.World, Buildings);
			UTavrinBuildingLibrary::SaveTavrinBuildings(Source.World, TEXT("Bench"), 0);
		}
		double Call = 0.0;
		double Flush = 0.0;
		int64 Heap = 0;
		int64 PeakRise = 0;
		for (auto _ : State)
		{
			State.PauseTiming();
			{
				TavrinBenchmark::FGameWorld Fresh(TEXT("TavrinSaveBenchmarkFresh"));
				const int64 HeapBefore = HeapInUse();
				ResetPeakResident();
				const int64 PeakBefore = PeakResidentBytes();
				State.ResumeTiming();
				const double Start = FPlatformTime::Seconds();
				const int32 Loaded = UTavrinBuildingLibrary::LoadTavrinBuildings(Fresh.World, TEXT("Bench"), 0, false);
				const double Called = FPlatformTime::Seconds();
				// The load leaves the buildings' flush to the next tick, so the load is complete
				// only after this one.
				Fresh.World->Tick(LEVELTICK_All, 0.1f);
				const double Flushed = FPlatformTime::Seconds();
				State.PauseTiming();
				Call += Called - Start;
				Flush += Flushed - Called;
				// Read while the fresh world still lives. Heap and peak keep the last iteration's
				// value, whereas the two times are summed and averaged.
				Heap = HeapInUse() - HeapBefore;
				PeakRise = PeakResidentBytes() - PeakBefore;
				if (Loaded != Buildings * 1000)
				{
					State.SkipWithError("not every piece came back");
				}
			}
			// Resumed only after the inner scope has destroyed the world, which keeps the teardown
			// out of the time. The timer has to run again before the next PauseTiming.
			State.ResumeTiming();
		}
		const double Pieces = double(Buildings) * 1000.0;
		State.counters["call_ms"] = 1000.0 * Call / double(State.iterations());
		State.counters["flush_ms"] = 1000.0 * Flush / double(State.iterations());
		State.counters["heap_after_load_per_piece"] = double(Heap) / Pieces;
		State.counters["peak_rise_per_piece"] = double(PeakRise) / Pieces;
	}

	// Argument: buildings. The same pieces added straight through AddPiece, for the share of the load
	// that adding takes.
	void BM_AddPieceAlone(benchmark::State& State)
	{
		const int32 Buildings = int32(State.range(0));
		for (auto _ : State)
		{
			State.PauseTiming();
			{
				TavrinBenchmark::FGameWorld Fresh(TEXT("TavrinSaveBenchmarkAdd"));
				TArray<ATavrinBuilding*> Made;
				for (int32 Index = 0; Index < Buildings; ++Index)
				{
					Made.Add(Fresh.World->SpawnActor<ATavrinBuilding>(FVector((Index % 32) * 10000.0f, (Index / 32) * 10000.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f)));
				}
				// Only the adding is timed: the actors were spawned before, and no tick follows,
				// so the flush is not included.
				State.ResumeTiming();
				for (ATavrinBuilding* Building : Made)
				{
					AddBuildingPieces(Building, FDefinitions::Get());
				}
				State.PauseTiming();
			}
			State.ResumeTiming();
		}
	}

	// Argument: buildings. Loading over a world that holds the scene: the clearing is timed apart.
	void BM_LoadReplacingTheWorld(benchmark::State& State)
	{
		const int32 Buildings = int32(State.range(0));
		const FSavedFolder Folder;
		const TavrinBenchmark::FGameWorld Setup(TEXT("TavrinSaveBenchmarkReplace"));
		BuildScene(Setup.World, Buildings);
		UTavrinBuildingLibrary::SaveTavrinBuildings(Setup.World, TEXT("Bench"), 0);
		UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(Setup.World);
		double Clear = 0.0;
		for (auto _ : State)
		{
			State.PauseTiming();
			const double Start = FPlatformTime::Seconds();
			// Done with the timer paused and measured by hand: the benchmark's own time is the
			// load and the flush, clear_ms the clearing. The first round clears the built scene,
			// later rounds the one loaded before.
			Subsystem->ClearAllBuildings();
			Clear += FPlatformTime::Seconds() - Start;
			State.ResumeTiming();
			UTavrinBuildingLibrary::LoadTavrinBuildings(Setup.World, TEXT("Bench"), 0, false);
			Setup.World->Tick(LEVELTICK_All, 0.1f);
		}
		State.counters["clear_ms"] = 1000.0 * Clear / double(State.iterations());
	}

	// Argument: buildings.
	void BM_WorldChecksum(benchmark::State& State)
	{
		const TavrinBenchmark::FGameWorld Setup(TEXT("TavrinChecksumBenchmarkWorld"));
		BuildScene(Setup.World, int32(State.range(0)));
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(UTavrinBuildingLibrary::GetWorldChecksum(Setup.World));
		}
	}
}

// The iteration counts are fixed, so the library does not repeat these long runs in search of a
// count of its own.
BENCHMARK(BM_SaveToSlot)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFromSlot)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AddPieceAlone)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadReplacingTheWorld)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorldChecksum)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);
// The moonshot: a million pieces.
BENCHMARK(BM_SaveToSlot)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
// With one iteration, the call and flush counters are single readings and not averages.
BENCHMARK(BM_LoadFromSlot)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorldChecksum)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// How many placement requests the server can answer per second on a base of N pieces, accepted and
// refused. The base is one building: a grid of square foundations (300 units) with a wall on the
// +X and +Y edge of every cell, and on the walls a floor or, every other cell, a roof, each kind
// with the default shape layout and a mesh that collides with the layout's boxes, flushed, so that
// the socket solver, the overlap and support tests and the traces do their real work.
//
// Each request is a wall on a foundation edge of the middle row, from the builder "Owner" through
// the automatic cost adapter over a resource component, as a builder's server body sends it.
// Times are manual (a steady clock around ServerPlace only). An accepted wall's flush is timed
// apart (counter flush_us); its removal, the flush after it and the refund of its cost are not
// timed. Counter per_second: calls per second of timed time.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "Player/TavrinResourceComponent.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "BenchmarkBase.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
	using FClock = std::chrono::steady_clock;

	double SecondsSince(FClock::time_point Start)
	{
		return std::chrono::duration<double>(FClock::now() - Start).count();
	}

	constexpr float CellSize = TavrinBenchmark::BaseCellSize;
	constexpr int32 WallCost = 5;
	const FName Wood(TEXT("Wood"));

	// Every kind costs WallCost wood, so that an accepted request spends and a broke one fails.
	struct FKit
	{
		static const TavrinBenchmark::FBaseKit& Get()
		{
			static const TavrinBenchmark::FBaseKit Kit = []()
			{
				TavrinBenchmark::FBaseKit Made(TEXT("TavrinServerPlaceBenchmarks"), TEXT("Place"));
				for (UTavrinPieceDefinition* Definition : { Made.Foundation, Made.Wall, Made.Floor, Made.Roof })
				{
					FTavrinItemCost& Cost = Definition->Tiers[0].Cost.AddDefaulted_GetRef();
					Cost.ItemId = Wood;
					Cost.Count = WallCost;
				}
				return Made;
			}();
			return Kit;
		}
	};

	struct FCell
	{
		FVector Centre = FVector(0.0f, 0.0f, 0.0f);
		int32 FoundationId = 0;
	};

	// The base, its builder and the requests made on it.
	class FBase : public TavrinBenchmark::FGameWorld
	{
	public:
		explicit FBase(int32 Count)
			: FGameWorld(TEXT("TavrinServerPlaceBenchmarkWorld"))
		{
			const TavrinBenchmark::FBaseKit& Kit = FKit::Get();
			Subsystem = UTavrinBuildingSubsystem::Get(World);
			Building = World->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Building->SetOwnerInfo(TEXT("Owner"), 1);

			const int32 Side = TavrinBenchmark::BaseSideFor(Count);
			// Every other cell is roofed instead of floored: the roof rests on the +X wall's top.
			TavrinBenchmark::AddBase(*Building, Kit, FVector(0.0f, 0.0f, 0.0f), Side, Count, true,
				[](int32, int32, int32 Cell) { return Cell % 2 == 1; },
				[this](const FVector& Centre, int32 IndexInCell, int32 Id)
				{
					if (IndexInCell == 0)
					{
						FCell& Made = Cells.AddDefaulted_GetRef();
						Made.Centre = Centre;
						Made.FoundationId = Id;
					}
				});
			Building->FlushPendingWork();
			MiddleRowStart = (Side / 2) * Side;

			Context = MakeContext(TEXT("Owner"), 1000000);
			Stranger = MakeContext(TEXT("Stranger"), 1000000);
			Broke = MakeContext(TEXT("Owner"), 0);
		}

		// A wall request on the -X edge (free) or the +X edge (taken) of the middle row's first cell.
		FTavrinPlaceRequest WallRequest(bool bFreeEdge, const FVector& Offset = FVector(0.0f, 0.0f, 0.0f)) const
		{
			const FCell& Cell = Cells[FMath::Min(MiddleRowStart, Cells.Num() - 1)];
			FTavrinPlaceRequest Request;
			Request.Piece = FKit::Get().Wall;
			Request.Kind = ETavrinPlacementKind::Socket;
			Request.Location = FVector_NetQuantize10(Cell.Centre + FVector(bFreeEdge ? -CellSize / 2.0f : CellSize / 2.0f, 0.0f, 0.0f) + Offset);
			Request.Rotation = FRotator(0.0f, bFreeEdge ? 180.0f : 0.0f, 0.0f);
			Request.Building = Building;
			Request.AttachedTo = Cell.FoundationId;
			return Request;
		}

		ETavrinResult Place(const FTavrinPlaceRequest& Request, const FTavrinPlacementContext& By, int32& OutPieceId)
		{
			ATavrinBuilding* Into = nullptr;
			return Subsystem->ServerPlace(Request, By, nullptr, Into, OutPieceId);
		}

		UTavrinBuildingSubsystem* Subsystem = nullptr;
		ATavrinBuilding* Building = nullptr;
		FTavrinPlacementContext Context;
		FTavrinPlacementContext Stranger;
		FTavrinPlacementContext Broke;
		UTavrinResourceComponent* Resources = nullptr;

	private:
		FTavrinPlacementContext MakeContext(const TCHAR* PlayerId, int32 WoodCount)
		{
			APawn* Pawn = World->SpawnActor<APawn>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			UTavrinResourceComponent* Held = NewObject<UTavrinResourceComponent>(Pawn);
			Held->RegisterComponent();
			Held->AddResource(Wood, WoodCount);
			if (!Resources)
			{
				Resources = Held;
			}
			FTavrinPlacementContext Made;
			Made.Builder.PlayerId = PlayerId;
			Made.Builder.TeamId = -1;
			Made.BuilderActor = Pawn;
			Made.CostAdapter = NewObject<UTavrinCostAdapter_Auto>(Pawn);
			Made.bCheckCost = true;
			// Reach is measured from the pawn at the origin; the base reaches far beyond it.
			Made.MaxDistance = 100000.0f;
			return Made;
		}

		TArray<FCell> Cells;
		int32 MiddleRowStart = 0;
	};

	void SizeArgs(benchmark::internal::Benchmark* Benchmark)
	{
		Benchmark->Arg(100)->Arg(1000)->Arg(10000);
	}

	void ReportRate(benchmark::State& State, double TimedSeconds)
	{
		State.counters["per_second"] = double(State.iterations()) / FMath::Max(TimedSeconds, 1e-12);
	}
}

// An accepted wall on a free foundation edge: candidates, evaluation, payment, the addition, its
// event and the announcement.
static void BM_ServerPlaceAccepted(benchmark::State& State)
{
	FBase Base(int32(State.range(0)));
	const FTavrinPlaceRequest Request = Base.WallRequest(true);
	double Timed = 0.0;
	double Flush = 0.0;
	for (auto _ : State)
	{
		int32 PieceId = 0;
		const FClock::time_point Start = FClock::now();
		const ETavrinResult Result = Base.Place(Request, Base.Context, PieceId);
		const double Seconds = SecondsSince(Start);
		State.SetIterationTime(Seconds);
		Timed += Seconds;
		if (Result != ETavrinResult::Ok)
		{
			State.SkipWithError("the wall was refused");
			break;
		}
		const FClock::time_point FlushStart = FClock::now();
		Base.Building->FlushPendingWork();
		Flush += SecondsSince(FlushStart);
		Base.Building->RemovePiece(PieceId, ETavrinPieceEventType::Demolished);
		Base.Building->FlushPendingWork();
		Base.Resources->AddResource(Wood, WallCost);
	}
	ReportRate(State, Timed);
	State.counters["flush_us"] = Flush * 1e6 / double(FMath::Max<int64>(State.iterations(), 1));
	State.counters["pieces"] = double(Base.Building->GetPieceCount());
}
BENCHMARK(BM_ServerPlaceAccepted)->Apply(SizeArgs)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Refused requests; argument 2: 0 = InvalidRequest (5 units from every candidate of the target),
// 1 = NoPermission (a stranger), 2 = Blocked (an edge that has its wall), 3 = CannotAfford (no
// wood: every other test passes first). Nothing changes, so nothing is undone between calls.
static void BM_ServerPlaceRefused(benchmark::State& State)
{
	FBase Base(int32(State.range(0)));
	FTavrinPlaceRequest Request = Base.WallRequest(true);
	const FTavrinPlacementContext* By = &Base.Context;
	ETavrinResult Expected = ETavrinResult::InvalidRequest;
	switch (State.range(1))
	{
	case 0:
		Request = Base.WallRequest(true, FVector(5.0f, 0.0f, 0.0f));
		break;
	case 1:
		By = &Base.Stranger;
		Expected = ETavrinResult::NoPermission;
		break;
	case 2:
		Request = Base.WallRequest(false);
		Expected = ETavrinResult::Blocked;
		break;
	default:
		By = &Base.Broke;
		Expected = ETavrinResult::CannotAfford;
		break;
	}
	double Timed = 0.0;
	for (auto _ : State)
	{
		int32 PieceId = 0;
		const FClock::time_point Start = FClock::now();
		const ETavrinResult Result = Base.Place(Request, *By, PieceId);
		const double Seconds = SecondsSince(Start);
		State.SetIterationTime(Seconds);
		Timed += Seconds;
		if (Result != Expected)
		{
			State.SkipWithError("the request got another answer");
			break;
		}
	}
	ReportRate(State, Timed);
}
BENCHMARK(BM_ServerPlaceRefused)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1, 2, 3 } })->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// What the socket solver costs as a base grows: the candidates gathered near one aim (the
// search's per-frame step; cost per call and per candidate made), and every transform a wall can
// take on one target piece (the server's re-check of a socket request; cost per target).
//
// The bases are grids of square foundations (300 units) with walls on the +X and +Y edges of each
// cell and, on top, a floor or a roof (alternating like a chessboard), in one building. The
// definitions get their shapes' layouts through ApplyShape, and each kind's mesh collides with the
// layout's boxes, so the building derives its hulls, bounds, spatial cells and collision bodies as
// it does for the default content.
//
// The aims are those of a player standing on a foundation of the base: from eye height, 650 units
// (the default reach) in eight directions, looking down at the foundation edges and up at the wall
// tops, from cells spread evenly over the base.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "BenchmarkBase.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr float CellSize = TavrinBenchmark::BaseCellSize;
	constexpr float EyeHeight = 170.0f;
	constexpr float Reach = 650.0f;

	struct FSocketKit
	{
		static const TavrinBenchmark::FBaseKit& Get()
		{
			static const TavrinBenchmark::FBaseKit Kit(TEXT("TavrinSocketBenchmarks"), TEXT("Socket"));
			return Kit;
		}
	};

	// A flushed base of Count pieces in a world of its own, and the aims swept over it.
	class FSocketBase : public TavrinBenchmark::FGameWorld
	{
	public:
		explicit FSocketBase(int32 Count)
			: FGameWorld(TEXT("TavrinSocketBenchmarkWorld"))
		{
			const TavrinBenchmark::FBaseKit& Kit = FSocketKit::Get();
			Side = TavrinBenchmark::BaseSideFor(Count);
			Building = World->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			// Roofs alternate with floors like a chessboard.
			TavrinBenchmark::AddBase(*Building, Kit, FVector(0.0f, 0.0f, 0.0f), Side, Count, true,
				[](int32 X, int32 Y, int32) { return ((X + Y) & 1) != 0; },
				[this](const FVector&, int32, int32 Id) { Ids.Add(Id); });
			Building->FlushPendingWork();
			Subsystem = UTavrinBuildingSubsystem::Get(World);
			MakeAims();
		}

		static FVector CellCentre(int32 X, int32 Y)
		{
			return FVector(float(X) * CellSize, float(Y) * CellSize, 0.0f);
		}

		struct FAim
		{
			FVector Start;
			FVector End;
		};

		// The distinct pieces the solver looks at per aim, on average: those within the snap
		// radius + 450 of the aim's sample points (one per 300 units of aim, ends included). A
		// small base has fewer of them, because its aims reach past its edges.
		double MeanNearPieces() const
		{
			const float Radius = UTavrinSettings::Get()->SnapRadius + 450.0f;
			int64 Sum = 0;
			TArray<int32> Near;
			for (const FAim& Aim : Aims)
			{
				const int32 Intervals = FMath::Clamp(FMath::CeilToInt((Aim.End - Aim.Start).Size() / 300.0f), 1, 12);
				Near.Reset();
				for (int32 Sample = 0; Sample <= Intervals; ++Sample)
				{
					Building->QueryPiecesInRadius(Aim.Start + (Aim.End - Aim.Start) * (float(Sample) / float(Intervals)), Radius, Near);
				}
				Near.Sort();
				for (int32 Index = 0; Index < Near.Num(); ++Index)
				{
					Sum += (Index == 0 || Near[Index] != Near[Index - 1]) ? 1 : 0;
				}
			}
			return double(Sum) / double(FMath::Max(Aims.Num(), 1));
		}

		ATavrinBuilding* Building = nullptr;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		TArray<int32> Ids;
		TArray<FAim> Aims;
		int32 Side = 1;

	private:
		// Up to 8 x 8 cells spread over the base's filled rows, 8 yaws and 2 pitches from each.
		void MakeAims()
		{
			const int32 Rows = FMath::Max(1, Ids.Num() / (4 * Side));
			const int32 Columns = FMath::Min(Side, 8);
			const int32 UsedRows = FMath::Min(Rows, 8);
			for (int32 Row = 0; Row < UsedRows; ++Row)
			{
				for (int32 Column = 0; Column < Columns; ++Column)
				{
					const int32 X = (Column * Side) / Columns;
					const int32 Y = (Row * Rows) / UsedRows;
					const FVector Eye = CellCentre(X, Y) + FVector(0.0f, 0.0f, EyeHeight);
					for (int32 Yaw = 0; Yaw < 8; ++Yaw)
					{
						for (const float Pitch : { -35.0f, 15.0f })
						{
							const FVector Direction = FRotator(Pitch, 45.0f * float(Yaw), 0.0f).Vector();
							Aims.Add({ Eye, Eye + Direction * Reach });
						}
					}
				}
			}
		}
	};

	void SizeArgs(benchmark::internal::Benchmark* Benchmark)
	{
		Benchmark->Arg(100)->Arg(1000)->Arg(10000);
	}

	// One AddSocketCandidates call per iteration, cycling through the aims. Counters: candidates
	// made per call, and the time per candidate made.
	void RunCandidates(benchmark::State& State, bool bFoundation)
	{
		FSocketBase Base(int32(State.range(0)));
		const TavrinBenchmark::FBaseKit& Kit = FSocketKit::Get();
		FTavrinPlacementQuery Query;
		Query.Piece = bFoundation ? Kit.Foundation : Kit.Wall;
		Query.MaxDistance = Reach;
		TArray<FTavrinSocketCandidate> Candidates;
		int64 Made = 0;
		int32 Next = 0;
		for (auto _ : State)
		{
			const FSocketBase::FAim& Aim = Base.Aims[Next];
			Next = (Next + 1) % Base.Aims.Num();
			Candidates.Reset();
			Query.ViewLocation = Aim.Start;
			Query.ViewDirection = Aim.End - Aim.Start;
			Base.Subsystem->AddSocketCandidates(Query, Aim.Start, Aim.End, Candidates);
			Made += Candidates.Num();
			benchmark::DoNotOptimize(Candidates.GetData());
		}
		State.counters["pieces"] = double(Base.Building->GetPieceCount());
		State.counters["near_pieces_per_aim"] = Base.MeanNearPieces();
		State.counters["candidates_per_call"] = double(Made) / double(FMath::Max<int64>(State.iterations(), 1));
		State.counters["time_per_candidate"] = benchmark::Counter(double(Made), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	}
}

static void BM_SocketCandidatesWall(benchmark::State& State)
{
	RunCandidates(State, false);
}
BENCHMARK(BM_SocketCandidatesWall)->Apply(SizeArgs)->Iterations(20000)->Unit(benchmark::kMicrosecond);

static void BM_SocketCandidatesFoundation(benchmark::State& State)
{
	RunCandidates(State, true);
}
BENCHMARK(BM_SocketCandidatesFoundation)->Apply(SizeArgs)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// One GetSocketCandidates call per iteration for a wall, cycling through every piece of the base
// as the target. Counter: transforms made per call.
static void BM_SocketCandidatesOnTarget(benchmark::State& State)
{
	FSocketBase Base(int32(State.range(0)));
	const UTavrinPieceDefinition* Wall = FSocketKit::Get().Wall;
	TArray<FTransform> Transforms;
	int64 Made = 0;
	int32 Next = 0;
	for (auto _ : State)
	{
		const int32 TargetId = Base.Ids[Next];
		Next = (Next + 1) % Base.Ids.Num();
		Base.Subsystem->GetSocketCandidates(Wall, Base.Building, TargetId, Transforms);
		Made += Transforms.Num();
		benchmark::DoNotOptimize(Transforms.GetData());
	}
	State.counters["pieces"] = double(Base.Building->GetPieceCount());
	State.counters["transforms_per_call"] = double(Made) / double(FMath::Max<int64>(State.iterations(), 1));
}
BENCHMARK(BM_SocketCandidatesOnTarget)->Apply(SizeArgs)->Iterations(100000)->Unit(benchmark::kMicrosecond);

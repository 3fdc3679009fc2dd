// The placement search as a builder runs it every frame: one FindPlacement per aim, swept over a
// base of N pieces (foundations in a grid with two walls each and a floor or a roof on top) that
// stands on flat ground, with a wall or a foundation selected. Aims: a foundation's outer edge seen
// from outside (edge sockets), a floor's top seen by a builder standing on it, the ground just
// outside the base (sockets near it and the ground itself), and the sky. Then the same search with
// 1, 100 and 1,000 small buildings in the world.
//
// Each call is timed alone (manual time); the counters give its p99 (wall clock, and this thread's
// processor time, which a busy machine does not inflate) and, per call, the socket
// candidates the solver made, the placement evaluations the search ran and the line traces the
// world answered. The evaluations are counted by replaying the search's steps untimed, once per
// aim, and checked against the search's own answer.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "Physics/PhysicsTestAccess.h"
#include "CollisionQueryParams.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceActor.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "BenchmarkBase.h"
#include "BenchmarkWorld.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
	using FClock = std::chrono::steady_clock;

	// This thread's processor time: unlike the steady clock it does not count the time the
	// machine gave to other work, so its percentiles tell a loaded machine from a slow search.
	double ThreadSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}

	double Mean(const std::vector<double>& Values)
	{
		double Sum = 0.0;
		for (const double Value : Values)
		{
			Sum += Value;
		}
		return Values.empty() ? 0.0 : Sum / double(Values.size());
	}

	double Percentile(std::vector<double>& Values, double Share)
	{
		if (Values.empty())
		{
			return 0.0;
		}
		std::sort(Values.begin(), Values.end());
		return Values[std::min(Values.size() - 1, size_t(double(Values.size()) * Share))];
	}

	constexpr float CellSize = TavrinBenchmark::BaseCellSize;
	constexpr float StoreyHeight = TavrinBenchmark::BaseStoreyHeight;
	constexpr float EyeHeight = 170.0f;
	// The ground's top: a foundation fitted to it stands with its top face at 0.
	constexpr float GroundTop = -20.0f;
	const TCHAR* const OwnerId = TEXT("SearchBenchmarkBuilder");

	struct FSearchKit
	{
		static const TavrinBenchmark::FBaseKit& Get()
		{
			static const TavrinBenchmark::FBaseKit Kit(TEXT("TavrinSearchBenchmarks"), TEXT("Search"));
			return Kit;
		}
	};

	int32 SideFor(int32 Pieces)
	{
		return TavrinBenchmark::BaseSideFor(Pieces);
	}

	bool HasRoof(int32 CellX, int32 CellY)
	{
		return (CellX + CellY) % 3 == 0;
	}

	// Cells in rows of Side from Corner: a foundation, walls on its +X and +Y edges, and a floor on
	// the walls, or a roof on every third cell; cell by cell until Count pieces are added.
	void AddBase(ATavrinBuilding* Building, const FVector& Corner, int32 Count)
	{
		TavrinBenchmark::AddBase(*Building, FSearchKit::Get(), Corner, SideFor(Count), Count, false,
			[](int32 X, int32 Y, int32) { return HasRoof(X, Y); },
			[](const FVector&, int32, int32) {});
	}

	enum class EAim : int32
	{
		Edge,
		FloorTop,
		Ground,
		Sky,
		Inside
	};

	const TCHAR* AimName(EAim Aim)
	{
		switch (Aim)
		{
		case EAim::Edge: return TEXT("edge");
		case EAim::FloorTop: return TEXT("floor");
		case EAim::Ground: return TEXT("ground");
		case EAim::Sky: return TEXT("sky");
		default: return TEXT("inside");
		}
	}

	struct FAim
	{
		FVector Eye;
		FVector Target;
	};

	// Aims spread over a base of Side x Side cells from Corner: along its -X and -Y sides for the
	// edges, the ground and the sky, over its floors for the floor tops.
	TArray<FAim> MakeAims(EAim Kind, const FVector& Corner, int32 Side, int32 Count)
	{
		TArray<FAim> Aims;
		uint32 Seed = 12345u;
		auto Next = [&Seed](int32 Range)
		{
			Seed = Seed * 1664525u + 1013904223u;
			return int32((Seed >> 8) % uint32(FMath::Max(Range, 1)));
		};
		const float Half = CellSize / 2.0f;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const int32 Along = Next(Side);
			const bool bXSide = Next(2) == 0;
			// Outward normal of the chosen side, and the middle of that cell's outer edge.
			const FVector Out = bXSide ? FVector(-1.0f, 0.0f, 0.0f) : FVector(0.0f, -1.0f, 0.0f);
			const FVector Along3 = bXSide ? FVector(0.0f, float(Along) * CellSize, 0.0f) : FVector(float(Along) * CellSize, 0.0f, 0.0f);
			const FVector EdgeMiddle = Corner + Along3 + Out * Half;
			const FVector Sideways = bXSide ? FVector(0.0f, 1.0f, 0.0f) : FVector(1.0f, 0.0f, 0.0f);
			const float Jitter = float(Next(100) - 50);
			FAim Aim;
			switch (Kind)
			{
			case EAim::Edge:
				Aim.Eye = EdgeMiddle + Out * 250.0f + FVector(0.0f, 0.0f, GroundTop + EyeHeight) + Sideways * Jitter;
				Aim.Target = EdgeMiddle + FVector(0.0f, 0.0f, -1.0f) - Out * 10.0f;
				break;
			case EAim::Ground:
				Aim.Eye = EdgeMiddle + Out * 450.0f + FVector(0.0f, 0.0f, GroundTop + EyeHeight);
				Aim.Target = EdgeMiddle + Out * (180.0f + Jitter) + FVector(0.0f, 0.0f, GroundTop) + Sideways * Jitter;
				break;
			case EAim::Sky:
				Aim.Eye = EdgeMiddle + Out * 300.0f + FVector(0.0f, 0.0f, GroundTop + EyeHeight);
				Aim.Target = Aim.Eye + Out * 100.0f + FVector(0.0f, 0.0f, 120.0f) + Sideways * Jitter;
				break;
			case EAim::FloorTop:
			case EAim::Inside:
			{
				int32 X = 0;
				int32 Y = 0;
				do
				{
					X = Next(Side);
					Y = Next(Side);
				} while (Kind == EAim::FloorTop && HasRoof(X, Y) && Side > 1);
				const float Level = Kind == EAim::FloorTop ? StoreyHeight : 0.0f;
				const FVector Centre = Corner + FVector(float(X) * CellSize, float(Y) * CellSize, Level);
				Aim.Eye = Centre + FVector(-60.0f, 0.0f, EyeHeight);
				Aim.Target = Centre + FVector(60.0f + Jitter, Jitter, 0.0f);
				break;
			}
			}
			Aims.Add(Aim);
		}
		return Aims;
	}

	// What one search does for one aim, found by replaying its steps untimed.
	struct FSearchCounts
	{
		int32 Candidates = 0;
		int32 Evaluations = 0;
		ETavrinResult Result = ETavrinResult::NoPiece;
		ETavrinPlacementKind Kind = ETavrinPlacementKind::None;
	};

	FSearchCounts Replay(const UTavrinBuildingSubsystem& Subsystem, const FTavrinPlacementQuery& Query, const FTavrinPlacementContext& Context)
	{
		FSearchCounts Counts;
		const UTavrinPieceDefinition* Piece = Query.Piece;
		const UWorld* World = Subsystem.GetWorld();
		const FVector Dir = Query.ViewDirection.GetSafeNormal();
		FCollisionQueryParams Params(FName(TEXT("TavrinAim")), false);
		Params.AddIgnoredActors(Query.IgnoreActors);
		const FVector End = Query.ViewLocation + Dir * Query.MaxDistance;
		FHitResult Hit;
		const bool bHit = World->LineTraceSingleByChannel(Hit, Query.ViewLocation, End, UTavrinSettings::Get()->TraceChannel, Params);
		const FVector Aim = bHit ? Hit.ImpactPoint : End;

		bool bFallback = false;
		FSearchCounts Fallback;
		TArray<UPrimitiveComponent*> Ignore;
		TArray<FTavrinSocketCandidate> Candidates;
		if (Piece->Plugs.Num() > 0)
		{
			Subsystem.AddSocketCandidates(Query, Query.ViewLocation, Aim, Candidates);
			Candidates.Sort([](const FTavrinSocketCandidate& A, const FTavrinSocketCandidate& B) { return A.Score < B.Score; });
		}
		Counts.Candidates = Candidates.Num();
		for (int32 Index = 0; Index < FMath::Min(Candidates.Num(), 10); ++Index)
		{
			if (Candidates[Index].Score > Candidates[0].Score + 120.0f)
			{
				break;
			}
			FTavrinPlacement Tried = Candidates[Index].Placement;
			Ignore.Reset();
			ETavrinResult Result = Piece->bIsFoundation ? Subsystem.FitToGround(Piece, Tried.Transform, 0.0f, true, Tried.Stilts, &Ignore) : ETavrinResult::Ok;
			if (Result == ETavrinResult::Ok)
			{
				++Counts.Evaluations;
				Result = Subsystem.EvaluatePlacement(Tried, Context, Ignore);
			}
			if (Result == ETavrinResult::Ok)
			{
				Counts.Result = Result;
				Counts.Kind = ETavrinPlacementKind::Socket;
				return Counts;
			}
			if (!bFallback)
			{
				bFallback = true;
				Fallback.Result = Result;
				Fallback.Kind = ETavrinPlacementKind::Socket;
			}
		}

		const AActor* HitActor = bHit ? Hit.GetActor() : nullptr;
		const bool bBuilt = Cast<ATavrinBuilding>(HitActor) || Cast<ATavrinPieceActor>(HitActor);
		FTavrinPlacement Placement;
		Placement.Piece = Query.Piece;
		bool bAttempted = false;
		Ignore.Reset();
		if (bBuilt && Piece->bCanPlaceOnPieces && Hit.ImpactNormal.Z > 0.7f)
		{
			Placement.Kind = ETavrinPlacementKind::Surface;
			Subsystem.GetPieceFromHit(Hit, Placement.Building, Placement.AttachedTo);
			const float Step = FMath::Max(Piece->RotationStep, 1.0f);
			const float ViewYaw = Dir.IsZero() ? 0.0f : Dir.Rotation().Yaw;
			const float Yaw = float(Query.RotationIndex) * Step + FMath::FloorToFloat((ViewYaw + Step / 2.0f) / Step) * Step;
			Placement.Transform = FTransform(FRotator(0.0f, Yaw, 0.0f).Quaternion(), Hit.ImpactPoint, FVector::OneVector);
			Placement.Result = Placement.Building ? ETavrinResult::Ok : ETavrinResult::NeedsSupport;
			Ignore.Add(Hit.GetComponent());
			bAttempted = true;
		}
		else if (bHit && !bBuilt && Piece->bCanPlaceOnGround)
		{
			Subsystem.PlaceOnGround(Query, Hit, Placement, Ignore);
			bAttempted = true;
		}
		if (bAttempted)
		{
			if (Placement.Result == ETavrinResult::Ok)
			{
				++Counts.Evaluations;
				Placement.Result = Subsystem.EvaluatePlacement(Placement, Context, Ignore);
			}
			const bool bKeep = Placement.Result == ETavrinResult::Ok || !bFallback;
			Counts.Result = bKeep ? Placement.Result : Fallback.Result;
			Counts.Kind = bKeep ? Placement.Kind : Fallback.Kind;
			return Counts;
		}
		if (bFallback)
		{
			Counts.Result = Fallback.Result;
			Counts.Kind = Fallback.Kind;
			return Counts;
		}
		Counts.Kind = ETavrinPlacementKind::None;
		Counts.Result = Piece->bCanPlaceOnGround ? (bHit ? ETavrinResult::NotOnGround : ETavrinResult::TooFar) : ETavrinResult::NeedsSupport;
		return Counts;
	}

	// A game world with flat ground far in every direction, the builder's pawn stand-in, and the
	// buildings a benchmark adds.
	class FSearchWorld : public TavrinBenchmark::FGameWorld
	{
	public:
		FSearchWorld()
			: FGameWorld(TEXT("TavrinSearchBenchmarkWorld"))
		{
			SpawnGround(GroundTop);

			Builder = World->SpawnActor<AActor>();
			USceneComponent* Feet = NewObject<USceneComponent>(Builder, FName(TEXT("Feet")));
			Builder->SetRootComponent(Feet);
			Feet->RegisterComponent();

			Subsystem = UTavrinBuildingSubsystem::Get(World);
			Context.Builder.PlayerId = OwnerId;
			Context.BuilderActor = Builder;
			Context.MaxDistance = UTavrinSettings::Get()->MaxBuildDistance;
			Context.bCheckCost = false;
		}

		ATavrinBuilding* SpawnBase(const FVector& Corner, int32 Pieces) const
		{
			ATavrinBuilding* Building = World->SpawnActor<ATavrinBuilding>(Corner, FRotator(0.0f, 0.0f, 0.0f));
			Building->SetOwnerInfo(OwnerId, -1);
			AddBase(Building, Corner, Pieces);
			Building->FlushPendingWork();
			return Building;
		}

		FTavrinPlacementQuery MakeQuery(UTavrinPieceDefinition* Piece, const FAim& Aim) const
		{
			FTavrinPlacementQuery Query;
			Query.Piece = Piece;
			Query.ViewLocation = Aim.Eye;
			Query.ViewDirection = (Aim.Target - Aim.Eye).GetSafeNormal();
			Query.MaxDistance = 650.0f;
			Query.IgnoreActors.Add(Builder);
			return Query;
		}

		AActor* Builder = nullptr;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		FTavrinPlacementContext Context;
	};

	// Times one search per iteration over the aims in turn, and reports p99, the share of Ok
	// answers and the per-call counts.
	void RunSearches(benchmark::State& State, FSearchWorld& World, UTavrinPieceDefinition* Piece, const TArray<FAim>& Aims)
	{
		TArray<FTavrinPlacementQuery> Queries;
		TArray<FSearchCounts> Counts;
		for (const FAim& Aim : Aims)
		{
			const FTavrinPlacementQuery Query = World.MakeQuery(Piece, Aim);
			World.Builder->SetActorLocation(Aim.Eye - FVector(0.0f, 0.0f, EyeHeight));
			const FSearchCounts Replayed = Replay(*World.Subsystem, Query, World.Context);
			const FTavrinPlacement Found = World.Subsystem->FindPlacement(Query, World.Context);
			if (Found.Result != Replayed.Result || Found.Kind != Replayed.Kind)
			{
				State.SkipWithError("the replayed search disagrees with the search");
				return;
			}
			Queries.Add(Query);
			Counts.Add(Replayed);
		}

		std::vector<double> Times;
		std::vector<double> ThreadTimes;
		Times.reserve(size_t(State.max_iterations));
		ThreadTimes.reserve(size_t(State.max_iterations));
		int64 Candidates = 0;
		int64 Evaluations = 0;
		int64 Oks = 0;
		int64 Traces = 0;
		int32 Next = 0;
		for (auto _ : State)
		{
			const FTavrinPlacementQuery& Query = Queries[Next];
			World.Builder->SetActorLocation(Query.ViewLocation - FVector(0.0f, 0.0f, EyeHeight));
			const int64 TracesBefore = FPhysicsTestAccess::GetLineTraceCount(World.World);
			const double ThreadStart = ThreadSeconds();
			const FClock::time_point Start = FClock::now();
			const FTavrinPlacement Found = World.Subsystem->FindPlacement(Query, World.Context);
			const double Seconds = std::chrono::duration<double>(FClock::now() - Start).count();
			ThreadTimes.push_back(ThreadSeconds() - ThreadStart);
			State.SetIterationTime(Seconds);
			Times.push_back(Seconds);
			Traces += FPhysicsTestAccess::GetLineTraceCount(World.World) - TracesBefore;
			Candidates += Counts[Next].Candidates;
			Evaluations += Counts[Next].Evaluations;
			Oks += Found.Result == ETavrinResult::Ok ? 1 : 0;
			benchmark::DoNotOptimize(Found);
			Next = (Next + 1) % Queries.Num();
		}
		const double Calls = double(FMath::Max<int64>(State.iterations(), 1));
		State.counters["p99_us"] = Percentile(Times, 0.99) * 1e6;
		State.counters["max_us"] = Percentile(Times, 1.0) * 1e6;
		State.counters["thread_p99_us"] = Percentile(ThreadTimes, 0.99) * 1e6;
		State.counters["thread_mean_us"] = Mean(ThreadTimes) * 1e6;
		State.counters["candidates"] = double(Candidates) / Calls;
		State.counters["evaluations"] = double(Evaluations) / Calls;
		State.counters["traces"] = double(Traces) / Calls;
		State.counters["ok_share"] = double(Oks) / Calls;
	}

	constexpr int32 AimsPerSweep = 64;
}

// A base of N pieces (range 0); the selected piece is a wall (range 1 = 0) or a foundation (1);
// range 2 picks the aims (edge, floor, ground, sky, inside).
static void BM_SearchOverBase(benchmark::State& State)
{
	const TavrinBenchmark::FBaseKit& Kit = FSearchKit::Get();
	FSearchWorld World;
	const int32 Pieces = int32(State.range(0));
	const FVector Corner(0.0f, 0.0f, 0.0f);
	World.SpawnBase(Corner, Pieces);
	UTavrinPieceDefinition* Piece = State.range(1) == 0 ? Kit.Wall : Kit.Foundation;
	const EAim Kind = EAim(State.range(2));
	State.SetLabel(*FString::Printf(TEXT("%s %s"), State.range(1) == 0 ? TEXT("wall") : TEXT("foundation"), AimName(Kind)));
	RunSearches(State, World, Piece, MakeAims(Kind, Corner, SideFor(Pieces), AimsPerSweep));
}
BENCHMARK(BM_SearchOverBase)->ArgsProduct({ { 100, 1000, 10000 }, { 0, 1 }, { 0, 1, 2, 3, 4 } })->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// N buildings of 16 pieces each (range 0) on a grid 3000 units apart; the aims sweep the first
// one's edges and the ground beside it, with a foundation selected (range 1 = 1) or a wall (0).
static void BM_SearchAmongBuildings(benchmark::State& State)
{
	const TavrinBenchmark::FBaseKit& Kit = FSearchKit::Get();
	FSearchWorld World;
	const int32 Count = int32(State.range(0));
	const int32 Row = FMath::Max(1, FMath::CeilToInt(FMath::Sqrt(float(Count))));
	for (int32 Index = 0; Index < Count; ++Index)
	{
		World.SpawnBase(FVector(float(Index % Row) * 3000.0f, float(Index / Row) * 3000.0f, 0.0f), 16);
	}
	UTavrinPieceDefinition* Piece = State.range(1) == 0 ? Kit.Wall : Kit.Foundation;
	TArray<FAim> Aims = MakeAims(EAim::Edge, FVector::ZeroVector, SideFor(16), AimsPerSweep / 2);
	Aims.Append(MakeAims(EAim::Ground, FVector::ZeroVector, SideFor(16), AimsPerSweep / 2));
	State.SetLabel(State.range(1) == 0 ? "wall" : "foundation");
	RunSearches(State, World, Piece, Aims);
}
BENCHMARK(BM_SearchAmongBuildings)->ArgsProduct({ { 1, 100, 1000 }, { 0, 1 } })->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

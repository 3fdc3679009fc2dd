// The builder's per-frame work in build mode, as the local player's machine runs it every frame:
// the aim trace, the placement query, the ghost, the cupboard areas and the reconciliation of
// predicted pieces. The base (foundations in rows with two walls each and a floor on top, on flat
// ground) has 1,000 or 10,000 pieces; the player aims into a dense socket area (a wall selected,
// standing on a floor and looking at its edge, where floor edges and wall tops meet) or at open
// ground (a foundation selected, looking at the ground well outside the base). The builder holds 0
// or 10 confirmed predictions whose pieces have not arrived, and 0 or 100 cupboards, all close
// enough for their areas to show and all authorizing the player, stand around the aims.
//
// Each iteration times the whole frame (the builder's tick), then, for the same aim, the aim step,
// the subsystem's FindPlacement with the query and context the builder builds, the ghost, the
// cupboard areas and the reconciliation, each alone. The counters give p50 and p99 of each, and
// the frame's p99 less FindPlacement's: what the builder adds to the search it asks for, by the
// wall clock and by this thread's processor time, which a busy machine does not inflate.
//
// A last benchmark times a frame with the wheel open: 200 pieces in 20 categories, the cursor
// moving each frame, the tick and the items the wheel widget reads.
#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Materials/Material.h"
#include "UObject/Package.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinPlacementRecords.h"
#include "World/TavrinWard.h"
#include "BenchmarkBase.h"
#include "BenchmarkWorld.h"
#include "BuilderBenchmarkTypes.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
	using FClock = std::chrono::steady_clock;

	constexpr float CellSize = TavrinBenchmark::BaseCellSize;
	constexpr float StoreyHeight = TavrinBenchmark::BaseStoreyHeight;
	constexpr float EyeHeight = 170.0f;
	// The ground's top: a foundation fitted to it stands with its top face at 0.
	constexpr float GroundTop = -20.0f;
	constexpr float FrameSeconds = 1.0f / 60.0f;
	constexpr int32 AimsPerSweep = 32;
	const TCHAR* const PlayerId = TEXT("BuilderFrameBenchmarkPlayer");

	double Percentile(std::vector<double>& Values, double Share)
	{
		if (Values.empty())
		{
			return 0.0;
		}
		std::sort(Values.begin(), Values.end());
		return Values[std::min(Values.size() - 1, size_t(double(Values.size()) * Share))];
	}

	double Seconds(const FClock::time_point& Start)
	{
		return std::chrono::duration<double>(FClock::now() - Start).count();
	}

	// This thread's processor time: unlike the steady clock it does not count the time the machine
	// gave to other work, so its percentiles tell a loaded machine from a slow frame.
	double ThreadSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}

	const TavrinBenchmark::FBaseKit& Kit()
	{
		static const TavrinBenchmark::FBaseKit Made(TEXT("TavrinBuilderFrameBenchmarks"), TEXT("Frame"));
		return Made;
	}

	// The kit as a piece set with a ghost material of its own, so that the ghost is tinted as in a
	// game and never looks for the settings' material.
	UTavrinPieceSet* KitSet()
	{
		static UTavrinPieceSet* Set = nullptr;
		if (!Set)
		{
			Set = NewObject<UTavrinPieceSet>(CreatePackage(TEXT("/Game/TavrinBuilderFrameBenchmarks/PS_Frame")), FName(TEXT("PS_Frame")), RF_Public | RF_Standalone);
			Set->Pieces = { Kit().Foundation, Kit().Wall, Kit().Floor, Kit().Roof };
			Set->GhostMaterial = NewObject<UMaterial>(CreatePackage(TEXT("/Game/TavrinBuilderFrameBenchmarks/M_FrameGhost")), FName(TEXT("M_FrameGhost")), RF_Public | RF_Standalone);
		}
		return Set;
	}

	// 200 pieces in 20 categories of 10, for the wheel.
	UTavrinPieceSet* WheelSet()
	{
		static UTavrinPieceSet* Set = nullptr;
		if (!Set)
		{
			Set = NewObject<UTavrinPieceSet>(CreatePackage(TEXT("/Game/TavrinBuilderFrameBenchmarks/PS_Wheel")), FName(TEXT("PS_Wheel")), RF_Public | RF_Standalone);
			Set->GhostMaterial = KitSet()->GhostMaterial;
			for (int32 CategoryIndex = 0; CategoryIndex < 20; ++CategoryIndex)
			{
				FTavrinCategory& Category = Set->Categories.AddDefaulted_GetRef();
				Category.Id = FName(*FString::Printf(TEXT("Category%02d"), CategoryIndex));
				Category.DisplayName = FText::FromString(FString::Printf(TEXT("Category %d"), CategoryIndex));
				for (int32 Index = 0; Index < 10; ++Index)
				{
					UTavrinPieceDefinition* Piece = TavrinBenchmark::MakeCollidingDefinition(TEXT("TavrinBuilderFrameBenchmarks"),
						FString::Printf(TEXT("Wheel%02d_%d"), CategoryIndex, Index), Index % 2 == 0 ? ETavrinShape::Wall : ETavrinShape::SquareFloor);
					Piece->Category = Category.Id;
					Set->Pieces.Add(Piece);
				}
			}
		}
		return Set;
	}

	struct FAim
	{
		FVector Eye;
		FVector Target;
	};

	enum class EAim : int64
	{
		// A wall selected, standing on a floor and looking at its +X edge: floor edges of two
		// cells, the wall top under them and the walls' sides.
		Dense,
		// A foundation selected, looking at the ground 600 units outside the base's -X side.
		Ground,
	};

	// Aims over the first Span x Span cells of the base from Corner, jittered.
	TArray<FAim> MakeAims(EAim Kind, const FVector& Corner, int32 Span)
	{
		TArray<FAim> Aims;
		uint32 Seed = 24680u;
		auto Next = [&Seed](int32 Range)
		{
			Seed = Seed * 1664525u + 1013904223u;
			return int32((Seed >> 8) % uint32(FMath::Max(Range, 1)));
		};
		for (int32 Index = 0; Index < AimsPerSweep; ++Index)
		{
			const int32 X = Next(Span);
			const int32 Y = Next(Span);
			const float Jitter = float(Next(80) - 40);
			const FVector Centre = Corner + FVector(float(X) * CellSize, float(Y) * CellSize, 0.0f);
			FAim Aim;
			if (Kind == EAim::Dense)
			{
				const FVector Floor = Centre + FVector(0.0f, 0.0f, StoreyHeight);
				Aim.Eye = Floor + FVector(-40.0f, Jitter, EyeHeight);
				Aim.Target = Floor + FVector(CellSize / 2.0f - 25.0f, Jitter * 0.5f, 0.0f);
			}
			else
			{
				const FVector Edge = Corner + FVector(-CellSize / 2.0f, float(Y) * CellSize, GroundTop);
				Aim.Eye = Edge + FVector(-1000.0f, Jitter, EyeHeight);
				Aim.Target = Edge + FVector(-600.0f + Jitter, Jitter, 0.0f);
			}
			Aims.Add(Aim);
		}
		return Aims;
	}

	// A standalone world with flat ground, the base, the cupboards and a local player whose pawn
	// carries the builder in build mode.
	class FFrameWorld : public TavrinBenchmark::FGameWorld
	{
	public:
		FFrameWorld(int32 Pieces, int32 Cupboards, UTavrinPieceSet* Set)
			: FGameWorld(TEXT("TavrinBuilderFrameBenchmarkWorld"))
		{
			SpawnGround(GroundTop);

			Building = World->SpawnActor<ATavrinBuilding>(Corner, FRotator(0.0f, 0.0f, 0.0f));
			Building->SetOwnerInfo(PlayerId, -1);
			TavrinBenchmark::AddBase(*Building, Kit(), Corner, TavrinBenchmark::BaseSideFor(Pieces), Pieces, false,
				[](int32, int32, int32) { return false; },
				[](const FVector&, int32, int32) {});
			Building->FlushPendingWork();

			// Under the ground, where no aim reaches them, spread over the aimed cells: each covers
			// the aims and is near enough to the player to show its area.
			for (int32 Index = 0; Index < Cupboards; ++Index)
			{
				const FVector Where = Corner + FVector(float(Index % 10) * 150.0f, float(Index / 10) * 150.0f, GroundTop - 600.0f);
				ATavrinWard* Ward = World->SpawnActor<ATavrinWard>(Where, FRotator(0.0f, 0.0f, 0.0f));
				Ward->Authorize(PlayerId);
			}

			Controller = World->SpawnActor<APlayerController>();
			Pawn = World->SpawnActor<APawn>();
			USceneComponent* Feet = NewObject<USceneComponent>(Pawn, FName(TEXT("Feet")));
			Pawn->SetRootComponent(Feet);
			Feet->RegisterComponent();
			FPlayerTestAccess::SetIsLocalPlayerController(Controller, true);
			Controller->Possess(Pawn);

			Builder = NewObject<UBenchBuilderComponent>(Pawn, FName(TEXT("Builder")));
			Builder->PieceSet = Set;
			Builder->PlayerIdOverride = PlayerId;
			Builder->RegisterComponent();
			Subsystem = UTavrinBuildingSubsystem::Get(World);
		}

		// Predicted walls on the floors of the aimed cells, where the next wall would snap.
		void Predict(int32 Count)
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				const FVector Centre = Corner + FVector(float(Index % 4) * CellSize, float(Index / 4) * CellSize, StoreyHeight);
				Builder->AddConfirmedPrediction(Index + 1, Kit().Wall, FTransform(Centre + FVector(CellSize / 2.0f, 0.0f, 0.0f)));
			}
		}

		void LookAlong(const FAim& Aim)
		{
			Pawn->SetActorLocation(Aim.Eye - FVector(0.0f, 0.0f, EyeHeight));
			FPlayerTestAccess::SetViewPointOverride(Controller, Aim.Eye, (Aim.Target - Aim.Eye).Rotation());
		}

		// The query the builder's placement step makes for this aim.
		FTavrinPlacementQuery QueryFor(const FAim& Aim) const
		{
			FTavrinPlacementQuery Query;
			Query.Piece = Builder->GetSelectedPiece();
			Query.Tier = 0;
			Query.ViewLocation = Aim.Eye;
			Query.ViewDirection = (Aim.Target - Aim.Eye).GetSafeNormal();
			Query.MaxDistance = Builder->GetReach() + EyeHeight;
			Query.bGridSnap = Builder->IsGridSnapOn();
			Query.IgnoreActors.Add(Pawn);
			return Query;
		}

		void Tick()
		{
			Builder->TickComponent(FrameSeconds, LEVELTICK_All, nullptr);
		}

		const FVector Corner = FVector(0.0f, 0.0f, 0.0f);
		ATavrinBuilding* Building = nullptr;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		UBenchBuilderComponent* Builder = nullptr;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
	};

	struct FSamples
	{
		std::vector<double> Frame;
		std::vector<double> ThreadFrame;
		std::vector<double> ThreadFind;
		std::vector<double> Aim;
		std::vector<double> Find;
		std::vector<double> Ghost;
		std::vector<double> Wards;
		std::vector<double> Reconcile;
	};

	void Report(benchmark::State& State, const char* Name, std::vector<double>& Values)
	{
		State.counters[std::string(Name) + "_p50_us"] = Percentile(Values, 0.5) * 1e6;
		State.counters[std::string(Name) + "_p99_us"] = Percentile(Values, 0.99) * 1e6;
	}
}

// Range 0: pieces; range 1: aim (0 dense sockets, 1 open ground); range 2: predictions; range 3: cupboards.
static void BM_BuilderFrame(benchmark::State& State)
{
	const int32 Pieces = int32(State.range(0));
	const EAim Kind = EAim(State.range(1));
	FFrameWorld World(Pieces, int32(State.range(3)), KitSet());
	World.Predict(int32(State.range(2)));
	World.Builder->SetBuildMode(true);
	World.Builder->SelectPiece(Kind == EAim::Dense ? Kit().Wall : Kit().Foundation);
	const TArray<FAim> Aims = MakeAims(Kind, World.Corner, FMath::Min(4, TavrinBenchmark::BaseSideFor(Pieces)));
	State.SetLabel(Kind == EAim::Dense ? "wall, dense sockets" : "foundation, open ground");

	// One sweep untimed: the ghost and its material are made once, as in the first frames of play.
	int32 Oks = 0;
	for (const FAim& Aim : Aims)
	{
		World.LookAlong(Aim);
		World.Tick();
		const FTavrinPlacement& Placement = World.Builder->GetPlacement();
		const ETavrinPlacementKind Expected = Kind == EAim::Dense ? ETavrinPlacementKind::Socket : ETavrinPlacementKind::Ground;
		Oks += Placement.Result == ETavrinResult::Ok && Placement.Kind == Expected ? 1 : 0;
	}
	if (Oks == 0)
	{
		State.SkipWithError("no aim gives the builder a placement of the expected kind");
		return;
	}
	if (World.Builder->CountPredictions() != int32(State.range(2)))
	{
		State.SkipWithError("the reconciliation dropped predictions whose pieces never arrived");
		return;
	}

	FSamples Samples;
	int32 Next = 0;
	for (auto _ : State)
	{
		const FAim& Aim = Aims[Next];
		Next = (Next + 1) % Aims.Num();
		World.LookAlong(Aim);

		double ThreadStart = ThreadSeconds();
		FClock::time_point Start = FClock::now();
		World.Tick();
		const double Frame = Seconds(Start);
		Samples.ThreadFrame.push_back(ThreadSeconds() - ThreadStart);
		State.SetIterationTime(Frame);
		Samples.Frame.push_back(Frame);

		Start = FClock::now();
		World.Builder->RunAim();
		Samples.Aim.push_back(Seconds(Start));

		const FTavrinPlacementQuery Query = World.QueryFor(Aim);
		const FTavrinPlacementContext Context = World.Builder->MakePlacementContext();
		ThreadStart = ThreadSeconds();
		Start = FClock::now();
		const FTavrinPlacement Found = World.Subsystem->FindPlacement(Query, Context);
		Samples.Find.push_back(Seconds(Start));
		Samples.ThreadFind.push_back(ThreadSeconds() - ThreadStart);
		benchmark::DoNotOptimize(Found);

		Start = FClock::now();
		World.Builder->RunGhost();
		Samples.Ghost.push_back(Seconds(Start));

		Start = FClock::now();
		World.Builder->RunWardAreas();
		Samples.Wards.push_back(Seconds(Start));

		Start = FClock::now();
		World.Builder->RunReconcile();
		Samples.Reconcile.push_back(Seconds(Start));
	}
	std::vector<double> FrameCopy = Samples.Frame;
	std::vector<double> FindCopy = Samples.Find;
	State.counters["frame_less_find_p99_us"] = (Percentile(FrameCopy, 0.99) - Percentile(FindCopy, 0.99)) * 1e6;
	State.counters["thread_frame_less_find_p99_us"] = (Percentile(Samples.ThreadFrame, 0.99) - Percentile(Samples.ThreadFind, 0.99)) * 1e6;
	State.counters["thread_frame_less_find_p50_us"] = (Percentile(Samples.ThreadFrame, 0.5) - Percentile(Samples.ThreadFind, 0.5)) * 1e6;
	Report(State, "frame", Samples.Frame);
	Report(State, "aim", Samples.Aim);
	Report(State, "find", Samples.Find);
	Report(State, "ghost", Samples.Ghost);
	Report(State, "wards", Samples.Wards);
	Report(State, "reconcile", Samples.Reconcile);
	State.counters["ok_share"] = double(Oks) / double(Aims.Num());
}
BENCHMARK(BM_BuilderFrame)
	->ArgNames({ "pieces", "ground", "predictions", "cupboards" })
	->ArgsProduct({ { 1000, 10000 }, { 0, 1 }, { 0, 10 }, { 0, 100 } })
	->UseManualTime()
	->Iterations(3000)
	->Unit(benchmark::kMicrosecond);

// The wheel open over the 1,000-piece base at the dense aims (range 0: level 0, the categories
// with their pages; 1: inside a category): the cursor moves each frame, then the builder's tick
// and the visible items, which the wheel widget reads every frame.
static void BM_BuilderFrameWheelOpen(benchmark::State& State)
{
	FFrameWorld World(1000, 100, WheelSet());
	World.Predict(10);
	const TArray<FAim> Aims = MakeAims(EAim::Dense, World.Corner, 4);
	World.LookAlong(Aims[0]);
	World.Builder->OpenWheel();
	if (State.range(0) == 1)
	{
		World.Builder->WheelConfirm();
	}
	if (!World.Builder->IsWheelOpen() || World.Builder->GetWheelItems().Num() == 0 || World.Builder->GetWheelLevel() != int32(State.range(0)))
	{
		State.SkipWithError("the wheel did not open at the asked level");
		return;
	}
	State.SetLabel(State.range(0) == 0 ? "categories" : "pieces of a category");
	std::vector<double> Frames;
	std::vector<double> Items;
	std::vector<double> Finds;
	float Angle = 0.0f;
	int32 Visible = 0;
	for (auto _ : State)
	{
		Angle += 0.37f;
		const FVector2D Delta(FMath::Sin(Angle) * 6.0f, FMath::Cos(Angle) * 6.0f);
		FClock::time_point Start = FClock::now();
		World.Builder->AddWheelInput(Delta, false);
		World.Tick();
		const double TickPart = Seconds(Start);
		Start = FClock::now();
		const TArray<FTavrinWheelItem> Shown = World.Builder->GetWheelItems();
		const double ItemsPart = Seconds(Start);
		Visible = Shown.Num();
		State.SetIterationTime(TickPart + ItemsPart);
		Frames.push_back(TickPart + ItemsPart);
		Items.push_back(ItemsPart);

		// The placement query still runs under the open wheel; what the wheel adds is the rest.
		const FTavrinPlacementQuery Query = World.QueryFor(Aims[0]);
		const FTavrinPlacementContext Context = World.Builder->MakePlacementContext();
		Start = FClock::now();
		benchmark::DoNotOptimize(World.Subsystem->FindPlacement(Query, Context));
		Finds.push_back(Seconds(Start));
	}
	std::vector<double> FrameCopy = Frames;
	std::vector<double> FindCopy = Finds;
	State.counters["frame_less_find_p99_us"] = (Percentile(FrameCopy, 0.99) - Percentile(FindCopy, 0.99)) * 1e6;
	Report(State, "frame", Frames);
	Report(State, "find", Finds);
	Report(State, "items", Items);
	State.counters["visible"] = double(Visible);
}
BENCHMARK(BM_BuilderFrameWheelOpen)->ArgNames({ "level" })->Arg(0)->Arg(1)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

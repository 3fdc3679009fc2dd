// The build HUD's cost per frame on the local player's machine, as the frame runs it: the world's
// tick (the builder's own frame, the timers) untimed, then the widget tick pass over the player's
// viewport timed (the HUD's tick and refresh, and the tick of every user widget it draws: the
// wheel, an open screen), then the layout untimed. The player stands in a 1,000-piece base (the
// benchmarks' base, every piece of three tiers whose costs name six items) aiming at a wall, with
// the default tutorial on, and pays through the automatic cost adapter from a 20-item inventory on
// the pawn. The cases:
//   place:    build mode, the Place tool, a wall selected, the hotbar on (fifteen pieces in the
//             category: ten slots), no cupboard (the aimed details end with the decay line);
//   upgrade:  the Upgrade tool, 100 cupboards covering the wall (the protection line);
//   hit:      out of build mode, just after an axe hit on a wall (the hit panel);
//   wheel:    the wheel open inside the category: fifteen pieces and Back, sixteen slots;
//   cupboard: the tool-cupboard screen open; keypad: the keypad screen open at a locked door.
// Each reports p50 and p99 of the pass, by the wall clock and by this thread's processor time, and
// its heap allocations per frame (see AllocationCounter.h).
//
// Apart: the wheel's LayoutSlots for sixteen and its tick alone, the layout pass over the real HUD,
// and the painter per 1920 x 1080 picture of it.
#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTestAccess.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerTestAccess.h"
#include "Kismet/GameplayStatics.h"
#include "Layout/WidgetLayout.h"
#include "Materials/Material.h"
#include "Paint/PaintCanvas.h"
#include "Paint/ViewportPainter.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "Player/TavrinCostAdapter_Auto.h"
#include "UI/TavrinBuildHUDWidget.h"
#include "UI/TavrinPieceWheelWidget.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinCodeLockComponent.h"
#include "World/TavrinWard.h"
#include "AllocationCounter.h"
#include "BenchmarkBase.h"
#include "HUDBenchmarkTypes.h"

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

	constexpr float CellSize = TavrinBenchmark::BaseCellSize;
	constexpr float FrameSeconds = 1.0f / 60.0f;
	constexpr int32 BasePieces = 1000;
	constexpr int32 CategoryPieces = 15;
	constexpr int32 InventoryItems = 20;
	const TCHAR* const PlayerId = TEXT("HudBenchmarkPlayer");
	const FName Category(TEXT("Build"));

	enum class EHudCase : int64
	{
		Place,
		Upgrade,
		Hit,
		Wheel,
		Cupboard,
		Keypad,
	};

	const char* CaseLabel(EHudCase Case)
	{
		switch (Case)
		{
		case EHudCase::Place: return "build mode, Place, hotbar on";
		case EHudCase::Upgrade: return "build mode, Upgrade, 100 cupboards";
		case EHudCase::Hit: return "after a hit";
		case EHudCase::Wheel: return "wheel open, 16 items";
		case EHudCase::Cupboard: return "cupboard screen open";
		default: return "keypad screen open";
		}
	}

	double Percentile(std::vector<double> Values, double Share)
	{
		if (Values.empty())
		{
			return 0.0;
		}
		std::sort(Values.begin(), Values.end());
		return Values[std::min(Values.size() - 1, size_t(double(Values.size()) * Share))];
	}

	// This thread's processor time: unlike the steady clock it does not count the time the machine
	// gave to other work, so its percentiles tell a loaded machine from a slow frame.
	double ThreadSeconds()
	{
		timespec Now;
		clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
		return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
	}

	// Three tiers; each costs two items of its own, six in all.
	void GiveTiers(UTavrinPieceDefinition* Piece)
	{
		const TCHAR* Names[] = { TEXT("Wood"), TEXT("Stone"), TEXT("Metal") };
		const TCHAR* Items[][2] = { { TEXT("Wood"), TEXT("Rope") }, { TEXT("Stone"), TEXT("Mortar") }, { TEXT("IronIngot"), TEXT("Rivets") } };
		UStaticMesh* Mesh = Piece->Tiers[0].Mesh;
		Piece->Tiers.SetNum(3);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			FTavrinTier& Tier = Piece->Tiers[Index];
			Tier.TierId = FName(Names[Index]);
			Tier.DisplayName = FText::FromString(Names[Index]);
			Tier.Mesh = Mesh;
			Tier.MaxHealth = 250.0f * float(1 << Index);
			Tier.Cost.Reset();
			for (int32 Item = 0; Item < 2; ++Item)
			{
				FTavrinItemCost& Cost = Tier.Cost.AddDefaulted_GetRef();
				Cost.ItemId = FName(Items[Index][Item]);
				Cost.Count = 10 * (Index + 1) + Item;
			}
		}
		Piece->Category = Category;
	}

	const TavrinBenchmark::FBaseKit& Kit()
	{
		static const TavrinBenchmark::FBaseKit Made = []
		{
			TavrinBenchmark::FBaseKit Parts(TEXT("TavrinHudBenchmarks"), TEXT("Hud"));
			for (UTavrinPieceDefinition* Piece : { Parts.Foundation, Parts.Wall, Parts.Floor, Parts.Roof })
			{
				GiveTiers(Piece);
				Piece->DisplayName = FText::FromName(Piece->PieceId);
			}
			return Parts;
		}();
		return Made;
	}

	// The kit and eleven more walls in one category, the hotbar shown.
	UTavrinPieceSet* HudSet()
	{
		static UTavrinPieceSet* Set = nullptr;
		if (!Set)
		{
			Set = NewObject<UTavrinPieceSet>(CreatePackage(TEXT("/Game/TavrinHudBenchmarks/PS_Hud")), FName(TEXT("PS_Hud")), RF_Public | RF_Standalone);
			Set->GhostMaterial = NewObject<UMaterial>(CreatePackage(TEXT("/Game/TavrinHudBenchmarks/M_HudGhost")), FName(TEXT("M_HudGhost")), RF_Public | RF_Standalone);
			FTavrinCategory& Entry = Set->Categories.AddDefaulted_GetRef();
			Entry.Id = Category;
			Entry.DisplayName = FText::FromString(TEXT("Build"));
			Set->Pieces = { Kit().Foundation, Kit().Wall, Kit().Floor, Kit().Roof };
			while (Set->Pieces.Num() < CategoryPieces)
			{
				UTavrinPieceDefinition* Piece = TavrinBenchmark::MakeCollidingDefinition(TEXT("TavrinHudBenchmarks"), FString::Printf(TEXT("HudExtra%d"), Set->Pieces.Num()), ETavrinShape::Wall);
				GiveTiers(Piece);
				Piece->DisplayName = FText::FromName(Piece->PieceId);
				Set->Pieces.Add(Piece);
			}
			Set->bOverrideWheelStyle = true;
			Set->WheelStyle.bShowHotbar = true;
			Set->WheelStyle.MaxSlots = 16;
		}
		return Set;
	}

	// A standalone world with the base, the cupboards, a locked door and the local player, whose
	// HUD is on its viewport, its builder and melee component bound.
	class FHudScene
	{
	public:
		explicit FHudScene(EHudCase InCase)
			: Case(InCase)
		{
			World = UWorld::CreateWorld(EWorldType::Game, true, FName(TEXT("TavrinHudBenchmarkWorld")));
			World->SetGameMode(FURL(TEXT("?game=/Script/TavrinBenchmarkTypes.HudBenchGameMode")));
			World->InitializeActorsForPlay(FURL());
			World->BeginPlay();

			Building = World->SpawnActor<ATavrinBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			Building->SetOwnerInfo(PlayerId, -1);
			TavrinBenchmark::AddBase(*Building, Kit(), FVector(0.0f, 0.0f, 0.0f), TavrinBenchmark::BaseSideFor(BasePieces), BasePieces, false,
				[](int32, int32, int32) { return false; },
				[](const FVector&, int32, int32) {});
			Building->FlushPendingWork();

			if (Case == EHudCase::Upgrade)
			{
				// Under the ground, spread around the aimed cells, each stocked and authorizing the player.
				for (int32 Index = 0; Index < 100; ++Index)
				{
					const FVector Where(float(Index % 10) * 150.0f, float(Index / 10) * 150.0f, -620.0f);
					ATavrinWard* Ward = World->SpawnActor<ATavrinWard>(Where, FRotator(0.0f, 0.0f, 0.0f));
					Ward->Authorize(PlayerId);
					Ward->AddStored(FName(TEXT("Wood")), 1000 + Index);
					Ward->AddStored(FName(TEXT("Stone")), 500);
				}
			}
			if (Case == EHudCase::Cupboard)
			{
				Ward = World->SpawnActor<ATavrinWard>(FVector(450.0f, 300.0f, -620.0f), FRotator(0.0f, 0.0f, 0.0f));
				Ward->Authorize(PlayerId);
				Ward->AddStored(FName(TEXT("Wood")), 300);
			}
			AActor* Door = World->SpawnActor<AActor>();
			Lock = NewObject<UTavrinCodeLockComponent>(Door, FName(TEXT("Lock")));
			Lock->RegisterComponent();
			Lock->SetCodeDirect(TEXT("1234"));

			Player = UGameplayStatics::CreatePlayer(World);
			Pawn = Player ? Cast<AHudBenchPawn>(Player->GetPawn()) : nullptr;
			if (!Pawn)
			{
				return;
			}
			// The six items the pieces cost among others the player carries.
			for (const TCHAR* Item : { TEXT("Wood"), TEXT("Rope"), TEXT("Stone"), TEXT("Mortar"), TEXT("IronIngot"), TEXT("Rivets") })
			{
				Pawn->Inventory->Counts.Add(FName(Item), 2000);
			}
			for (int32 Index = 0; Pawn->Inventory->Counts.Num() < InventoryItems; ++Index)
			{
				Pawn->Inventory->Counts.Add(FName(*FString::Printf(TEXT("Other%02d"), Index)), 100);
			}
			Builder = Pawn->Builder;
			Builder->PieceSet = HudSet();
			Builder->PlayerIdOverride = PlayerId;
			Builder->CostAdapter = NewObject<UTavrinCostAdapter_Auto>(Builder);

			// Inside cell (1, 0), looking -X at the wall on cell (0, 0)'s +X edge.
			const FVector Eye(CellSize + 60.0f, 20.0f, 150.0f);
			const FVector Target(CellSize / 2.0f, 20.0f, 150.0f);
			Pawn->SetActorLocation(Eye - FVector(0.0f, 0.0f, 170.0f));
			FPlayerTestAccess::SetViewPointOverride(Player, Eye, (Target - Eye).Rotation());

			HUD = CreateWidget<UTavrinBuildHUDWidget>(Player, UTavrinBuildHUDWidget::StaticClass());
			HUD->bShowTutorial = true;
			HUD->SetBuilder(Builder);
			HUD->UseDefaultTutorial();
			HUD->AddToViewport(0);

			switch (Case)
			{
			case EHudCase::Place:
				Builder->SetBuildMode(true);
				Builder->SelectPiece(Kit().Wall);
				break;
			case EHudCase::Upgrade:
				Builder->SetBuildMode(true);
				Builder->SelectPiece(Kit().Wall);
				Builder->SetToolMode(ETavrinToolMode::Upgrade);
				break;
			case EHudCase::Wheel:
				Builder->OpenWheel();
				Builder->AddWheelInput(FVector2D(0.0f, 1.0f), true);
				Builder->WheelConfirm();
				// A held stick must come back to the centre before it hovers on the new ring.
				Builder->AddWheelInput(FVector2D(0.0f, 0.0f), true);
				Builder->AddWheelInput(FVector2D(0.3f, 0.9f), true);
				break;
			case EHudCase::Cupboard:
				HUD->OpenCupboard(Ward);
				break;
			case EHudCase::Keypad:
				HUD->OpenKeypad(Lock);
				break;
			default:
				break;
			}
			// The first frames make the ghost, arm the upkeep timer and bring every figure up to date.
			for (int32 Frame = 0; Frame < 200; ++Frame)
			{
				RunFrame();
			}
		}
		~FHudScene()
		{
			World->DestroyWorld(true);
		}
		FHudScene(const FHudScene&) = delete;
		FHudScene& operator=(const FHudScene&) = delete;

		// What the case needs is in place; else why not.
		const char* Check() const
		{
			if (!HUD || !Builder)
			{
				return "no local player with the benchmark's pawn";
			}
			ATavrinBuilding* Aimed = nullptr;
			int32 PieceId = 0;
			const bool bAimed = Builder->GetAimedPiece(Aimed, PieceId) && Aimed == Building && PieceId > 0;
			switch (Case)
			{
			case EHudCase::Place:
			case EHudCase::Upgrade:
			{
				if (!bAimed || Building->FindPiece(PieceId)->Piece != Kit().Wall)
				{
					return "the builder does not aim at a wall of the base";
				}
				const UTavrinBuildingSubsystem* Subsystem = UTavrinBuildingSubsystem::Get(World);
				const FTavrinPiece* Piece = Building->FindPiece(PieceId);
				const ATavrinWard* Covering = Subsystem->FindCoveringWard(Building, Building->GetPieceWorldTransform(*Piece).GetLocation());
				if ((Case == EHudCase::Upgrade) != (Covering != nullptr))
				{
					return "the cupboards do not cover the aimed wall as the case asks";
				}
				return nullptr;
			}
			case EHudCase::Wheel:
				return Builder->IsWheelOpen() && Builder->GetWheelItems().Num() == 16 ? nullptr : "the wheel does not show sixteen items";
			case EHudCase::Cupboard:
				return HUD->GetCupboard() ? nullptr : "the cupboard screen is not open";
			case EHudCase::Keypad:
				return HUD->GetKeypad() ? nullptr : "the keypad screen is not open";
			default:
				return nullptr;
			}
		}

		// The frame's parts before the widget tick: the world's tick, and for the hit case the
		// answer of a swing that just landed.
		void BeforeWidgets()
		{
			World->Tick(LEVELTICK_All, FrameSeconds);
			if (Case == EHudCase::Hit)
			{
				FTavrinMeleeHit Hit;
				Hit.Piece = Kit().Wall;
				Hit.Damage = 90.0f;
				Hit.Health = 160.0f;
				Hit.MaxHealth = 250.0f;
				Hit.Result = ETavrinResult::Ok;
				Pawn->Melee->Record(Hit);
			}
		}

		void TickWidgets() { FWidgetTestAccess::TickViewport(Player, FrameSeconds); }
		void LayOut() { FWidgetLayout::LayOutViewport(Player); }

		void RunFrame()
		{
			BeforeWidgets();
			TickWidgets();
			LayOut();
		}

		UTavrinPieceWheelWidget* Wheel() const
		{
			const FObjectPropertyBase* Property = FindFProperty<FObjectPropertyBase>(UTavrinBuildHUDWidget::StaticClass(), TEXT("Wheel"));
			return Property && HUD ? Cast<UTavrinPieceWheelWidget>(*Property->ContainerPtrToValuePtr<UObject*>(HUD)) : nullptr;
		}

		const EHudCase Case;
		UWorld* World = nullptr;
		ATavrinBuilding* Building = nullptr;
		ATavrinWard* Ward = nullptr;
		UTavrinCodeLockComponent* Lock = nullptr;
		APlayerController* Player = nullptr;
		AHudBenchPawn* Pawn = nullptr;
		UBenchBuilderComponent* Builder = nullptr;
		UTavrinBuildHUDWidget* HUD = nullptr;
	};

	void ReportTimes(benchmark::State& State, const std::vector<double>& Seconds, const std::vector<double>& ThreadTimes, int64_t Allocations)
	{
		State.counters["p50_us"] = Percentile(Seconds, 0.5) * 1e6;
		State.counters["p99_us"] = Percentile(Seconds, 0.99) * 1e6;
		State.counters["thread_p50_us"] = Percentile(ThreadTimes, 0.5) * 1e6;
		State.counters["thread_p99_us"] = Percentile(ThreadTimes, 0.99) * 1e6;
		State.counters["allocs_per_frame"] = Allocations < 0 ? -1.0 : double(Allocations) / double(std::max<size_t>(Seconds.size(), 1));
	}

	void AllCases(benchmark::internal::Benchmark* Benchmark)
	{
		for (int64 Case = 0; Case <= int64(EHudCase::Keypad); ++Case)
		{
			Benchmark->Arg(Case);
		}
	}
}

// A scene missing what its case needs skips the benchmark with the reason; a ready one labels it.
static bool IsSceneReady(benchmark::State& State, FHudScene& Scene, EHudCase Case)
{
	if (const char* Missing = Scene.Check())
	{
		State.SkipWithError(Missing);
		return false;
	}
	State.SetLabel(CaseLabel(Case));
	return true;
}

// Range 0: the case (EHudCase).
static void BM_HudFrame(benchmark::State& State)
{
	const EHudCase Case = EHudCase(State.range(0));
	FHudScene Scene(Case);
	if (!IsSceneReady(State, Scene, Case))
	{
		return;
	}
	std::vector<double> Seconds;
	std::vector<double> ThreadTimes;
	int64_t Allocations = TavrinBenchmark::AllocationCount() < 0 ? -1 : 0;
	for (auto _ : State)
	{
		Scene.BeforeWidgets();
		const int64_t Before = TavrinBenchmark::AllocationCount();
		const double ThreadStart = ThreadSeconds();
		const FClock::time_point Start = FClock::now();
		Scene.TickWidgets();
		const double Elapsed = std::chrono::duration<double>(FClock::now() - Start).count();
		ThreadTimes.push_back(ThreadSeconds() - ThreadStart);
		if (Allocations >= 0)
		{
			Allocations += TavrinBenchmark::AllocationCount() - Before;
		}
		State.SetIterationTime(Elapsed);
		Seconds.push_back(Elapsed);
		Scene.LayOut();
	}
	ReportTimes(State, Seconds, ThreadTimes, Allocations);
}
BENCHMARK(BM_HudFrame)->ArgName("case")->Apply(AllCases)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The wheel's layout for sixteen items, as its tick runs it when the item count changes.
static void BM_WheelLayoutSlots16(benchmark::State& State)
{
	FHudScene Scene(EHudCase::Wheel);
	UTavrinPieceWheelWidget* Wheel = Scene.Wheel();
	if (Scene.Check() || !Wheel)
	{
		State.SkipWithError("no wheel open with sixteen items");
		return;
	}
	const FTavrinWheelStyle& Style = UTavrinPieceSet::GetWheelStyle(HudSet());
	const int64_t Before = TavrinBenchmark::AllocationCount();
	for (auto _ : State)
	{
		Wheel->LayoutSlots(16, Style);
	}
	State.counters["allocs_per_call"] = Before < 0 ? -1.0 : double(TavrinBenchmark::AllocationCount() - Before) / double(State.iterations());
}
BENCHMARK(BM_WheelLayoutSlots16)->Unit(benchmark::kMicrosecond);

// The wheel's own tick with sixteen items shown, a piece hovered.
static void BM_WheelTick16(benchmark::State& State)
{
	FHudScene Scene(EHudCase::Wheel);
	UTavrinPieceWheelWidget* Wheel = Scene.Wheel();
	if (Scene.Check() || !Wheel)
	{
		State.SkipWithError("no wheel open with sixteen items");
		return;
	}
	std::vector<double> Seconds;
	std::vector<double> ThreadTimes;
	int64_t Allocations = TavrinBenchmark::AllocationCount() < 0 ? -1 : 0;
	for (auto _ : State)
	{
		const int64_t Before = TavrinBenchmark::AllocationCount();
		const double ThreadStart = ThreadSeconds();
		const FClock::time_point Start = FClock::now();
		FWidgetTestAccess::TickWidget(Wheel, FrameSeconds);
		const double Elapsed = std::chrono::duration<double>(FClock::now() - Start).count();
		ThreadTimes.push_back(ThreadSeconds() - ThreadStart);
		if (Allocations >= 0)
		{
			Allocations += TavrinBenchmark::AllocationCount() - Before;
		}
		State.SetIterationTime(Elapsed);
		Seconds.push_back(Elapsed);
	}
	ReportTimes(State, Seconds, ThreadTimes, Allocations);
}
BENCHMARK(BM_WheelTick16)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The layout pass over the player's viewport: the HUD in build mode (Place), or with the wheel open.
static void BM_HudLayoutPass(benchmark::State& State)
{
	const EHudCase Case = EHudCase(State.range(0));
	FHudScene Scene(Case);
	if (!IsSceneReady(State, Scene, Case))
	{
		return;
	}
	const int64_t Before = TavrinBenchmark::AllocationCount();
	for (auto _ : State)
	{
		Scene.LayOut();
	}
	State.counters["allocs_per_call"] = Before < 0 ? -1.0 : double(TavrinBenchmark::AllocationCount() - Before) / double(State.iterations());
}
BENCHMARK(BM_HudLayoutPass)->ArgName("case")->Arg(int64(EHudCase::Place))->Arg(int64(EHudCase::Wheel))->Unit(benchmark::kMicrosecond);

// The painter per 1920 x 1080 picture of the player's viewport, as laid out after a frame.
static void BM_HudPaint(benchmark::State& State)
{
	const EHudCase Case = EHudCase(State.range(0));
	FHudScene Scene(Case);
	if (!IsSceneReady(State, Scene, Case))
	{
		return;
	}
	for (auto _ : State)
	{
		FPaintCanvas Canvas(1920, 1080, FViewportPainter::GetDefaultBackground());
		FViewportPainter::PaintViewport(Canvas, Scene.Player);
		benchmark::DoNotOptimize(Canvas.GetPixel(960, 540));
	}
}
BENCHMARK(BM_HudPaint)->ArgName("case")->Arg(int64(EHudCase::Place))->Arg(int64(EHudCase::Wheel))->Arg(int64(EHudCase::Cupboard))->Unit(benchmark::kMillisecond);

// The collision scene: line traces against a base-building scene of 100 buildings of 100 boxes
// each, and what one change to an instanced mesh costs its bodies (one instance added, moved or
// removed, and a refill: cleared and added again with one transform changed, as a building redraws
// a batch), with 1, 100 and 1,000 boxes per mesh and 10 and 1,000 instances.
//
// Times of single calls use manual timing (a steady clock around the call only), because the
// set-up and restoring between calls are not what is measured.
#include "CoreMinimal.h"
#include "Physics/PhysScene.h"
#include "Components/PrimitiveComponent.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "PhysicsEngine/BoxElem.h"
#include "CollisionQueryParams.h"
#include "BenchmarkWorld.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace
{
	/** Ten by ten buildings, 3000 units apart; each a 5 x 5 x 4 block of 300 unit pieces as instances of one owner. */
	class FBuildingScene
	{
	public:
		FBuildingScene()
		{
			for (int32 Building = 0; Building < 100; ++Building)
			{
				TArray<FBodyShape> Pieces;
				for (int32 Piece = 0; Piece < 100; ++Piece)
				{
					FBodyShape Shape;
					Shape.Kind = FBodyShape::EKind::Box;
					Shape.BoxExtent = FVector(150.f, 150.f, 10.f + 140.f * (Piece % 2));
					Shape.Local = FTransform(FVector((Piece % 5) * 300.f, ((Piece / 5) % 5) * 300.f, (Piece / 25) * 300.f));
					Shape.Item = Piece;
					Pieces.Add(Shape);
				}
				const FVector Origin((Building % 10) * 3000.f, (Building / 10) * 3000.f, 0.f);
				Scene.SetBodies(&Owners[Building], FTransform(FRotator(0.f, 7.f * Building, 0.f), Origin), Pieces, Settings());
			}

			// A builder's traces: from eye height near a building, 1500 units out, in any direction.
			std::mt19937 Random(1234);
			std::uniform_real_distribution<float> Unit(0.f, 1.f);
			for (int32 Index = 0; Index < 4096; ++Index)
			{
				const FVector Eye(Unit(Random) * 30000.f - 500.f, Unit(Random) * 30000.f - 500.f, 170.f + Unit(Random) * 900.f);
				const float Yaw = Unit(Random) * 360.f;
				const float Pitch = Unit(Random) * 90.f - 60.f;
				Starts.Add(Eye);
				Ends.Add(Eye + FRotator(Pitch, Yaw, 0.f).Vector() * 1500.f);
			}
		}

		static FPhysBodySettings Settings()
		{
			FPhysBodySettings Result;
			Result.Responses.SetAllChannels(ECR_Block);
			return Result;
		}

		FPhysScene Scene;
		char Owners[100] = {};
		TArray<FVector> Starts;
		TArray<FVector> Ends;
	};

	void BM_LineTraceSingleAgainstBuildings(benchmark::State& State)
	{
		static FBuildingScene Buildings;
		int32 Index = 0;
		int64 Hits = 0;
		for (auto _ : State)
		{
			FHitResult Hit;
			Hits += Buildings.Scene.LineTraceSingleByChannel(Hit, Buildings.Starts[Index], Buildings.Ends[Index], ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
			benchmark::DoNotOptimize(Hit);
			Index = (Index + 1) % Buildings.Starts.Num();
		}
		State.SetItemsProcessed(State.iterations());
		State.counters["HitRate"] = static_cast<double>(Hits) / static_cast<double>(State.iterations());
	}
	BENCHMARK(BM_LineTraceSingleAgainstBuildings);

	void BM_LineTraceMultiAgainstBuildings(benchmark::State& State)
	{
		static FBuildingScene Buildings;
		int32 Index = 0;
		TArray<FHitResult> Hits;
		for (auto _ : State)
		{
			Buildings.Scene.LineTraceMultiByChannel(Hits, Buildings.Starts[Index], Buildings.Ends[Index], ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, FCollisionResponseParams::DefaultResponseParam);
			benchmark::DoNotOptimize(Hits);
			Index = (Index + 1) % Buildings.Starts.Num();
		}
		State.SetItemsProcessed(State.iterations());
	}
	BENCHMARK(BM_LineTraceMultiAgainstBuildings);
}

namespace
{
	using FClock = std::chrono::steady_clock;

	/**
	 * A row-and-column field of walls, each an instance of one mesh whose face is divided into a grid
	 * of touching bricks (one box per brick); neighbouring walls touch too, as a building's do.
	 */
	class FWallField : public TavrinBenchmark::FGameWorld
	{
	public:
		static constexpr int32 WallsPerRow = 32;
		static constexpr float WallSize = 300.f;

		FWallField(int32 BoxesPerMesh, int32 NumWalls)
			: FGameWorld(TEXT("CollisionWallField"))
		{
			Mesh = NewObject<UStaticMesh>();
			// The most even grid of bricks: rows of the largest divisor up to the square root.
			int32 Rows = 1;
			for (int32 Candidate = 1; Candidate * Candidate <= BoxesPerMesh; ++Candidate)
			{
				Rows = BoxesPerMesh % Candidate == 0 ? Candidate : Rows;
			}
			const int32 Columns = BoxesPerMesh / Rows;
			for (int32 Box = 0; Box < BoxesPerMesh; ++Box)
			{
				FKBoxElem& Brick = Mesh->CollisionBoxes.AddDefaulted_GetRef();
				Brick.X = 20.f;
				Brick.Y = WallSize / Columns;
				Brick.Z = WallSize / Rows;
				Brick.Center = FVector(0.f, -0.5f * WallSize + (Box % Columns + 0.5f) * Brick.Y, (Box / Columns + 0.5f) * Brick.Z);
			}
			AActor* Owner = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
			Walls = NewObject<UHierarchicalInstancedStaticMeshComponent>(Owner, FName(TEXT("Walls")));
			Walls->SetStaticMesh(Mesh);
			Walls->SetCollisionProfileName(FName(TEXT("BlockAll")));
			Owner->SetRootComponent(Walls);
			Walls->RegisterComponent();
			for (int32 Wall = 0; Wall < NumWalls; ++Wall)
			{
				Transforms.Add(WallAt(Wall));
			}
			Walls->AddInstances(Transforms, false);
		}

		static FTransform WallAt(int32 Wall)
		{
			return FTransform(FVector((Wall / WallsPerRow) * WallSize, (Wall % WallsPerRow) * WallSize, 0.f));
		}

		int32 Middle() const { return Transforms.Num() / 2; }

		void ReportBodies(benchmark::State& State) const
		{
			State.counters["bodies"] = static_cast<double>(World->GetPhysicsScene()->GetNumBodies());
		}

		UStaticMesh* Mesh = nullptr;
		UHierarchicalInstancedStaticMeshComponent* Walls = nullptr;
		TArray<FTransform> Transforms;
	};

	template <typename FunctionType>
	void TimeOne(benchmark::State& State, FunctionType&& Call)
	{
		const FClock::time_point Start = FClock::now();
		Call();
		State.SetIterationTime(std::chrono::duration<double>(FClock::now() - Start).count());
	}

	void WallArgs(benchmark::internal::Benchmark* Benchmark)
	{
		Benchmark->ArgNames({ "boxes", "instances" })->ArgsProduct({ { 1, 100, 1000 }, { 10, 1000 } });
	}

	/** One wall lifted and put back in turn. */
	void BM_CollisionInstanceMove(benchmark::State& State)
	{
		FWallField Field(static_cast<int32>(State.range(0)), static_cast<int32>(State.range(1)));
		bool bLifted = false;
		for (auto _ : State)
		{
			bLifted = !bLifted;
			FTransform Moved = Field.Transforms[Field.Middle()];
			Moved.AddToTranslation(FVector(0.f, 0.f, bLifted ? 10.f : 0.f));
			TimeOne(State, [&] { Field.Walls->UpdateInstanceTransform(Field.Middle(), Moved); });
		}
		Field.ReportBodies(State);
	}
	BENCHMARK(BM_CollisionInstanceMove)->Apply(WallArgs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

	/** One wall added past the others, removed again untimed. */
	void BM_CollisionInstanceAdd(benchmark::State& State)
	{
		FWallField Field(static_cast<int32>(State.range(0)), static_cast<int32>(State.range(1)));
		const FTransform Extra = FWallField::WallAt(Field.Transforms.Num());
		for (auto _ : State)
		{
			TimeOne(State, [&] { Field.Walls->AddInstance(Extra); });
			Field.Walls->RemoveInstance(Field.Walls->GetInstanceCount() - 1);
		}
		Field.ReportBodies(State);
	}
	BENCHMARK(BM_CollisionInstanceAdd)->Apply(WallArgs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

	/** One wall removed from the middle (the last takes its index), added back untimed. */
	void BM_CollisionInstanceRemove(benchmark::State& State)
	{
		FWallField Field(static_cast<int32>(State.range(0)), static_cast<int32>(State.range(1)));
		for (auto _ : State)
		{
			FTransform Removed;
			Field.Walls->GetInstanceTransform(Field.Middle(), Removed);
			TimeOne(State, [&] { Field.Walls->RemoveInstance(Field.Middle()); });
			Field.Walls->AddInstance(Removed);
		}
		Field.ReportBodies(State);
	}
	BENCHMARK(BM_CollisionInstanceRemove)->Apply(WallArgs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

	/** Cleared and added again in one call with the middle wall lifted or put back, as a building redraws a batch. */
	void BM_CollisionRefill(benchmark::State& State)
	{
		FWallField Field(static_cast<int32>(State.range(0)), static_cast<int32>(State.range(1)));
		TArray<FTransform> Refill = Field.Transforms;
		bool bLifted = false;
		for (auto _ : State)
		{
			bLifted = !bLifted;
			Refill[Field.Middle()] = Field.Transforms[Field.Middle()];
			Refill[Field.Middle()].AddToTranslation(FVector(0.f, 0.f, bLifted ? 10.f : 0.f));
			TimeOne(State, [&]
			{
				Field.Walls->ClearInstances();
				Field.Walls->AddInstances(Refill, false);
			});
		}
		Field.ReportBodies(State);
	}
	BENCHMARK(BM_CollisionRefill)->Apply(WallArgs)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
}

// Line traces against a base-building scene: 100 buildings of 100 instanced boxes each.
#include "CoreMinimal.h"
#include "Physics/PhysScene.h"
#include "Components/PrimitiveComponent.h"
#include "CollisionQueryParams.h"
#include <benchmark/benchmark.h>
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

// The overlap test the placement search runs for every candidate: two pieces' hull lists, built
// from their boxes, tested pair by pair. Three layouts: pieces far apart (rejected by bounds), a
// wall standing on a foundation without margin (the bounds touch, so the separating-axis test runs
// and finds the faces only touching) and a wall pushed into the foundation (the first overlap).
#include "CoreMinimal.h"
#include "Data/TavrinPieceRecords.h"
#include "World/TavrinHull.h"
#include <benchmark/benchmark.h>

namespace
{
	FTavrinBox MakeBox(const FVector& Center, const FVector& Extent, int32 Sides = 4)
	{
		FTavrinBox Box;
		Box.Center = Center;
		Box.Extent = Extent;
		Box.Sides = Sides;
		return Box;
	}

	// A foundation of two boxes (slab and skirt) and a wall of three (two posts and a panel), in
	// the proportions of the default pieces.
	TArray<FTavrinBox> FoundationBoxes()
	{
		return { MakeBox(FVector(0.f, 0.f, -15.f), FVector(150.f, 150.f, 15.f)), MakeBox(FVector(0.f, 0.f, -80.f), FVector(140.f, 140.f, 50.f)) };
	}

	TArray<FTavrinBox> WallBoxes()
	{
		return { MakeBox(FVector(0.f, -140.f, 150.f), FVector(10.f, 10.f, 150.f)), MakeBox(FVector(0.f, 140.f, 150.f), FVector(10.f, 10.f, 150.f)),
			MakeBox(FVector(0.f, 0.f, 150.f), FVector(10.f, 130.f, 150.f)) };
	}

	TArray<FTavrinHull> MakeHulls(const TArray<FTavrinBox>& Boxes, const FTransform& Transform, float Margin)
	{
		TArray<FTavrinHull> Hulls;
		for (const FTavrinBox& Box : Boxes)
		{
			Hulls.Add(FTavrinHull::FromBox(Box, Transform, Margin));
		}
		return Hulls;
	}

	void RunAnyIntersect(benchmark::State& State, const FTransform& WallTransform, float Margin)
	{
		const FTransform Foundation(FRotator(0.f, 17.f, 0.f), FVector(1000.f, 2000.f, 50.f));
		const TArray<FTavrinHull> A = MakeHulls(FoundationBoxes(), Foundation, Margin);
		const TArray<FTavrinHull> B = MakeHulls(WallBoxes(), WallTransform * Foundation, Margin);
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(FTavrinHull::AnyIntersect(A, B));
		}
	}

	void BM_HullAnyIntersectFarApart(benchmark::State& State)
	{
		RunAnyIntersect(State, FTransform(FVector(2000.f, 0.f, 0.f)), -1.f);
	}
	BENCHMARK(BM_HullAnyIntersectFarApart);

	void BM_HullAnyIntersectWallOnFoundation(benchmark::State& State)
	{
		RunAnyIntersect(State, FTransform(FVector(140.f, 0.f, 0.f)), 0.f);
	}
	BENCHMARK(BM_HullAnyIntersectWallOnFoundation);

	void BM_HullAnyIntersectWallSunkIn(benchmark::State& State)
	{
		RunAnyIntersect(State, FTransform(FVector(140.f, 0.f, -20.f)), -1.f);
	}
	BENCHMARK(BM_HullAnyIntersectWallSunkIn);

	// Building the hulls of one five-box piece pair: what a candidate costs before any test.
	void BM_HullFromBoxPiecePair(benchmark::State& State)
	{
		const TArray<FTavrinBox> Foundation = FoundationBoxes();
		const TArray<FTavrinBox> Wall = WallBoxes();
		const FTransform Transform(FRotator(0.f, 17.f, 0.f), FVector(1000.f, 2000.f, 50.f));
		TArray<FTavrinHull> Hulls;
		Hulls.Reserve(5);
		for (auto _ : State)
		{
			Hulls.Reset();
			for (const FTavrinBox& Box : Foundation)
			{
				Hulls.Add(FTavrinHull::FromBox(Box, Transform, -1.f));
			}
			for (const FTavrinBox& Box : Wall)
			{
				Hulls.Add(FTavrinHull::FromBox(Box, Transform, -1.f));
			}
			benchmark::DoNotOptimize(Hulls.GetData());
		}
	}
	BENCHMARK(BM_HullFromBoxPiecePair);
}

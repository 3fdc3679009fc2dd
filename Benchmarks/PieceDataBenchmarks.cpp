// The piece-definition accessors that placement, stability and overlap call per piece and per
// candidate, and the piece-set walks that every look-up by id or category repeats uncached.
#include "CoreMinimal.h"
#include "UObject/UObjectGlobals.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"

#include <benchmark/benchmark.h>

namespace
{
	UTavrinPieceDefinition* MakeShapedDefinition(ETavrinShape Shape)
	{
		UTavrinPieceDefinition* Definition = NewObject<UTavrinPieceDefinition>();
		Definition->Shape = Shape;
		// ApplyShape takes no argument and works from the definition's own fields, so Shape has to
		// be set before it.
		Definition->ApplyShape();
		return Definition;
	}

	// Definitions spread over a set and two includes, as a composed catalogue would be.
	UTavrinPieceSet* MakeCatalogue(int32 PieceCount)
	{
		UTavrinPieceSet* Sets[3];
		for (UTavrinPieceSet*& Set : Sets)
		{
			Set = NewObject<UTavrinPieceSet>();
		}
		Sets[0]->Includes = { Sets[1], Sets[2] };
		// This closes a cycle, 0 to 2 and back to 0: a walk over the includes has to notice sets
		// it has already visited, or it would not end.
		Sets[2]->Includes = { Sets[0] };
		for (int32 Index = 0; Index < PieceCount; ++Index)
		{
			UTavrinPieceDefinition* Piece = NewObject<UTavrinPieceDefinition>();
			Piece->PieceId = FName(*FString::Printf(TEXT("Piece%d"), Index));
			Piece->Category = FName(*FString::Printf(TEXT("Category%d"), Index % 6));
			// Pieces are dealt out in turn. As 6 is a multiple of 3, each set holds two categories
			// of its own: Sets[0] has Category0 and Category3, Sets[1] has 1 and 4, Sets[2] has 2
			// and 5. A full category list therefore needs all three sets.
			Sets[Index % 3]->Pieces.Add(Piece);
		}
		return Sets[0];
	}
}

static void BM_GetBoxes(benchmark::State& State)
{
	const UTavrinPieceDefinition* Definition = MakeShapedDefinition(ETavrinShape(State.range(0)));
	// Kept outside the loop, so that the array's memory can be reused from call to call.
	TArray<FTavrinBox> Boxes;
	for (auto _ : State)
	{
		Definition->GetBoxes(Boxes);
		benchmark::DoNotOptimize(Boxes.GetData());
	}
}
// The shapes travel as integers and are cast back to ETavrinShape in the benchmark.
BENCHMARK(BM_GetBoxes)->Arg(int64(ETavrinShape::Wall))->Arg(int64(ETavrinShape::Doorway))->Arg(int64(ETavrinShape::Prop));

static void BM_GetBoundingRadius(benchmark::State& State)
{
	const UTavrinPieceDefinition* Definition = MakeShapedDefinition(ETavrinShape(State.range(0)));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Definition->GetBoundingRadius());
	}
}
BENCHMARK(BM_GetBoundingRadius)->Arg(int64(ETavrinShape::Wall))->Arg(int64(ETavrinShape::Doorway))->Arg(int64(ETavrinShape::Prop));

static void BM_GetAllPieces(benchmark::State& State)
{
	const UTavrinPieceSet* Set = MakeCatalogue(int32(State.range(0)));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Set->GetAllPieces().Num());
	}
}
BENCHMARK(BM_GetAllPieces)->Arg(20)->Arg(100)->Arg(500);

// The last piece is the worst case of the linear search.
static void BM_FindPiece(benchmark::State& State)
{
	const int32 Count = int32(State.range(0));
	const UTavrinPieceSet* Set = MakeCatalogue(Count);
	// The name has to match the pattern in MakeCatalogue, which counts from 0: Piece19 for 20
	// pieces. It is made before the loop, so formatting and name creation are not timed.
	const FName LastId(*FString::Printf(TEXT("Piece%d"), Count - 1));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Set->FindPiece(LastId));
	}
}
BENCHMARK(BM_FindPiece)->Arg(20)->Arg(100)->Arg(500);

static void BM_GetUsedCategories(benchmark::State& State)
{
	const UTavrinPieceSet* Set = MakeCatalogue(int32(State.range(0)));
	for (auto _ : State)
	{
		// There are six categories at each of the three sizes, so the result stays the same while
		// the pieces to walk grow.
		benchmark::DoNotOptimize(Set->GetUsedCategories().Num());
	}
}
BENCHMARK(BM_GetUsedCategories)->Arg(20)->Arg(100)->Arg(500);

// The building's late work: stability over the three modes, the collapse waves a removal starts,
// event batches, and instanced drawing per mesh.
#include "CoreMinimal.h"
#include "Components/HierarchicalInstancedStaticMeshComponent.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "Engine/WorldSoundLog.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Builds one solver input node. Neighbours are indices into the node array the solver is
	// given, so a node's position in a test's list is also its id. Only the last argument has a
	// default: a node uses stability unless told otherwise.
	FTavrinStabilityNode Node(float Z, bool bGrounded, TArray<int32> Neighbors, bool bUsesStability = true)
	{
		FTavrinStabilityNode Made;
		Made.Z = Z;
		Made.bGrounded = bGrounded;
		Made.bUsesStability = bUsesStability;
		Made.Neighbors = MoveTemp(Neighbors);
		return Made;
	}
}

TEST(TavrinStability, SolvesTheThreeModes)
{
	// 0 grounded; 1 rests on 0; 2 hangs beside 1; 3 lies below 2 and touches only it.
	const TArray<FTavrinStabilityNode> Nodes = {
		Node(0.0f, true, { 1 }),
		Node(100.0f, false, { 0, 2 }),
		Node(110.0f, false, { 1, 3 }),
		Node(0.0f, false, { 2 }),
	};
	// In Weight mode a step up multiplies by 0.9 and a sideways step by 0.65. Node 2 is 10 units
	// higher than node 1, which still counts as sideways: 1.0 x 0.9 = 0.9, then 0.9 x 0.65 =
	// 0.585. Node 3 lies 110 below node 2 and support does not pass down, so it gets 0 in both
	// solving modes. Off gives 1 to every node, supported or not.
	const struct
	{
		ETavrinStabilityMode Mode;
		TArray<float> Expected;
	} Cases[] = {
		{ ETavrinStabilityMode::Off, { 1.0f, 1.0f, 1.0f, 1.0f } },
		{ ETavrinStabilityMode::Connected, { 1.0f, 1.0f, 1.0f, 0.0f } },
		{ ETavrinStabilityMode::Weight, { 1.0f, 0.9f, 0.585f, 0.0f } },
	};
	for (const auto& Case : Cases)
	{
		TArray<float> Values;
		ATavrinBuilding::SolveStability(Nodes, Case.Mode, Values);
		// Stops the test on a wrong count, since the loop below indexes Expected by the positions
		// in Values.
		ASSERT_EQ(Values.Num(), Case.Expected.Num());
		for (int32 Index = 0; Index < Values.Num(); ++Index)
		{
			EXPECT_NEAR(Values[Index], Case.Expected[Index], 1e-5f) << "mode " << (int)Case.Mode << " node " << Index;
		}
	}
}

TEST(TavrinStability, PiecesWithoutStabilityTakeTheirBestNeighbourButPassNothingOn)
{
	// Nodes 1, 2 and 4 do not use stability. Node 1 copies the 1.0 of the grounded node 0, and
	// node 2 touches only node 1, so nothing reaches it. Node 3 is an ordinary piece at 1.0 x 0.9.
	// Node 4 takes that 0.9 whole, where an ordinary piece would drop to 0.81.
	const TArray<FTavrinStabilityNode> Nodes = {
		Node(0.0f, true, { 1, 3 }),
		Node(100.0f, false, { 0, 2 }, false),
		Node(100.0f, false, { 1 }, false),
		Node(100.0f, false, { 0, 4 }),
		Node(200.0f, false, { 3 }, false),
		Node(0.0f, false, { 99, -1 }),
	};
	TArray<float> Values;
	ATavrinBuilding::SolveStability(Nodes, ETavrinStabilityMode::Weight, Values);
	EXPECT_FLOAT_EQ(Values[1], 1.0f);
	EXPECT_FLOAT_EQ(Values[2], 0.0f) << "a chain of such pieces ends after the first";
	EXPECT_FLOAT_EQ(Values[3], 0.9f);
	EXPECT_FLOAT_EQ(Values[4], 0.9f) << "the full value of its supported neighbour";
	EXPECT_FLOAT_EQ(Values[5], 0.0f) << "neighbour indices outside the list are skipped";
}

TEST(TavrinEventBatches, SplitIntoSendsOfFortyEightInQueueOrder)
{
	TArray<FTavrinPieceEvent> Events;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		FTavrinPieceEvent& Event = Events.AddDefaulted_GetRef();
		// The tier serves as a serial number here, so that the order can be checked after the
		// split; 0 to 99 fits its 8 bits.
		Event.Tier = (uint8)Index;
	}
	const TArray<TArray<FTavrinPieceEvent>> Batches = ATavrinBuilding::MakeEventBatches(Events);
	ASSERT_EQ(Batches.Num(), 3);
	EXPECT_EQ(Batches[0].Num(), 48);
	EXPECT_EQ(Batches[1].Num(), 48);
	EXPECT_EQ(Batches[2].Num(), 4);
	// Counts on across the batches without a reset, so an event lost, doubled or moved at a batch
	// border shows up as a mismatch.
	int32 Expected = 0;
	for (const TArray<FTavrinPieceEvent>& Batch : Batches)
	{
		for (const FTavrinPieceEvent& Event : Batch)
		{
			EXPECT_EQ(Event.Tier, Expected++);
		}
	}
	// An empty queue gives no batch at all, not one empty batch.
	EXPECT_EQ(ATavrinBuilding::MakeEventBatches(TArray<FTavrinPieceEvent>()).Num(), 0);
}

namespace
{
	class TavrinBuildingWork : public FOneBuildingTest
	{
	protected:
		// Finds a mesh's batch by a linear search and returns null when no batch draws that mesh.
		// The result points at the building's own batch, so the tests look it up again after each
		// flush instead of holding on to it.
		const FTavrinRenderBatch* BatchOf(const UStaticMesh* Mesh) const
		{
			for (const FTavrinRenderBatch& Batch : Building->GetRenderBatches())
			{
				if (Batch.Mesh == Mesh)
				{
					return &Batch;
				}
			}
			return nullptr;
		}
	};
}

TEST_F(TavrinBuildingWork, RemovingAFoundationCollapsesThePiecesAboveInRings)
{
	// The stability values expected below are products of the support factors, which hold only in
	// Weight mode.
	ASSERT_EQ(UTavrinSettings::Get()->StabilityMode, ETavrinStabilityMode::Weight);
	// Narrower than the floors, so that only the floor right above it touches it.
	FTierSetup Tier;
	Tier.Mesh = Mesh(TEXT("SM_Block"));
	UTavrinPieceDefinition* Foundation = Definition(TEXT("PD_Ground"), { Tier }, FVector(100.0f, 100.0f, 50.0f));
	Foundation->bIsFoundation = true;
	UTavrinPieceDefinition* Floor = SimpleDefinition(TEXT("PD_Floor"));
	const int32 Base = Add(Building, Foundation, FVector(0, 0, 0));
	// A row of floors on top, side by side: 100, ~316 and ~608 units from the foundation; and a
	// floor on the nearest, 200 units from it: two thirds of a ring, still the first one.
	const int32 Near = Add(Building, Floor, FVector(0, 0, 100));
	const int32 Middle = Add(Building, Floor, FVector(300, 0, 100));
	const int32 Far = Add(Building, Floor, FVector(600, 0, 100));
	const int32 Stacked = Add(Building, Floor, FVector(0, 0, 200));
	// Stability is worked out in the flush, so it must run before the values are read. Each floor
	// takes one more step than the one that carries it: Far is 0.585 x 0.65 = 0.38025 and Stacked
	// is 0.9 x 0.9 = 0.81.
	Building->FlushPendingWork();
	EXPECT_NEAR(Building->GetPieceStability(Near), 0.9f, 1e-5f);
	EXPECT_NEAR(Building->GetPieceStability(Middle), 0.585f, 1e-5f);
	EXPECT_NEAR(Building->GetPieceStability(Far), 0.38025f, 1e-5f);
	EXPECT_NEAR(Building->GetPieceStability(Stacked), 0.81f, 1e-5f);
	EXPECT_EQ(Building->GetCollapseQueue().Num(), 0);

	ASSERT_TRUE(Building->RemovePiece(Base, ETavrinPieceEventType::Demolished));
	// The world does not tick between the removal and the flush, so this is the time the waves are
	// counted from and Entry.Time - Now is the pure delay.
	const float Now = World.Get()->GetTimeSeconds();
	Building->FlushPendingWork();
	const float Delay = UTavrinSettings::Get()->CollapseWaveDelay;
	TMap<int32, float> Scheduled;
	for (const FTavrinCollapseEntry& Entry : Building->GetCollapseQueue())
	{
		Scheduled.Add(Entry.PieceId, Entry.Time - Now);
	}
	ASSERT_EQ(Scheduled.Num(), 4);
	const struct
	{
		// A ring is 300 units deep, measured from the removed piece in a straight line. Near at
		// 100 and Stacked at 200 fall in ring 1. Middle, at the root of 300² + 100², about 316, is
		// just past the first ring, and Far at about 608 is just past the second. Ring n falls
		// after n delays.
		int32 Id;
		int32 Ring;
	} Rings[] = { { Near, 1 }, { Stacked, 1 }, { Middle, 2 }, { Far, 3 } };
	for (const auto& Expected : Rings)
	{
		ASSERT_TRUE(Scheduled.Contains(Expected.Id)) << Expected.Id;
		EXPECT_NEAR(Scheduled[Expected.Id], Expected.Ring * Delay, 1e-4f) << "piece " << Expected.Id;
	}
	// A scheduled piece still exists until its wave comes; it is only marked as collapsing, and
	// damage to it returns 0.
	EXPECT_TRUE(Building->IsCollapsing(Near));
	EXPECT_EQ(Building->DamagePiece(Near, 10.0f, nullptr, nullptr), 0.0f) << "a collapsing piece takes no damage";

	// The flush that removes the first ring sends its events too: both collapses are heard then.
	FWorldSoundLog::Get(World.Get()).Reset();
	// One and a half delays lie between the first ring, due at 1, and the second, due at 2, so
	// exactly one wave falls in this tick.
	World.Tick(Delay * 1.5f);
	// Read after the tick, because the sounds must carry the time of the very flush that removed
	// the pieces.
	const float FirstRingAt = World.Get()->GetTimeSeconds();
	EXPECT_FALSE(Building->HasPiece(Near));
	EXPECT_FALSE(Building->HasPiece(Stacked));
	EXPECT_TRUE(Building->HasPiece(Middle));
	EXPECT_EQ(Building->GetPendingEventCount(), 0) << "no collapse's event waits for a later flush";
	const TArray<FWorldSoundLogEntry>& Heard = FWorldSoundLog::Get(World.Get()).GetEntries();
	ASSERT_EQ(Heard.Num(), 2);
	for (const FWorldSoundLogEntry& Sound : Heard)
	{
		EXPECT_FLOAT_EQ(Sound.Time, FirstRingAt);
	}
	// Both pieces fall in the same wave and the order of their sounds is left open, so each place
	// may be in either entry.
	EXPECT_TRUE(Heard[0].Location.Equals(FVector(0, 0, 100), 0.1f) || Heard[1].Location.Equals(FVector(0, 0, 100), 0.1f));
	EXPECT_TRUE(Heard[0].Location.Equals(FVector(0, 0, 200), 0.1f) || Heard[1].Location.Equals(FVector(0, 0, 200), 0.1f));
	// Three more ticks bring the time to 2.5, 3.5 and 4.5 delays after the removal, past the
	// second ring at 2 and the third at 3.
	World.Tick(Delay, 3);
	EXPECT_FALSE(Building->HasPiece(Middle));
	EXPECT_FALSE(Building->HasPiece(Far));
	EXPECT_EQ(Building->GetPieceCount(), 0);
}

TEST_F(TavrinBuildingWork, TheServerSchedulesPiecesBelowTheMinimumStability)
{
	// A foundation; a floor resting on it (0.9); a floor beside that one (0.9 x 0.65 = 0.585); then
	// two pieces that do not use stability in a row: the first takes 0.585, the second nothing.
	FTierSetup Tier;
	Tier.Mesh = Mesh(TEXT("SM_Block"));
	UTavrinPieceDefinition* Foundation = Definition(TEXT("PD_MinGround"), { Tier }, FVector(100.0f, 100.0f, 50.0f));
	Foundation->bIsFoundation = true;
	UTavrinPieceDefinition* Floor = SimpleDefinition(TEXT("PD_MinFloor"));
	UTavrinPieceDefinition* Loose = SimpleDefinition(TEXT("PD_MinLoose"));
	Loose->bUsesStability = false;

	UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
	const float SavedMinStability = Settings->MinStability;
	const struct
	{
		// Beside stands at 0.585 and the comparison has a little slack: a minimum of 0.58505,
		// which is 0.00005 higher, still keeps it, while 0.5852, which is 0.0002 higher, lets it
		// fall. Resting at 0.9 falls only under the minimum of 0.95.
		float MinStability;
		bool bRestingCollapses;
		bool bBesideCollapses;
	} Cases[] = {
		{ 0.2f, false, false },
		{ 0.58505f, false, false },
		{ 0.5852f, false, true },
		{ 0.6f, false, true },
		{ 0.95f, true, true },
	};
	float Y = 0.0f;
	for (const auto& Case : Cases)
	{
		Settings->MinStability = Case.MinStability;
		// Each case gets a building of its own, since the pieces queued by one case would still be
		// queued in the next. Y grows before it is used, so the first stands at 5000 and the
		// others follow 5000 apart.
		ATavrinBuilding* Built = World.SpawnBuilding(FVector(0.0f, Y += 5000.0f, 0.0f));
		ASSERT_NE(Built, nullptr);
		// Add takes world positions, so every offset below is counted from the building's own
		// origin.
		const FVector Origin = Built->GetActorLocation();
		Add(Built, Foundation, Origin);
		const int32 Resting = Add(Built, Floor, Origin + FVector(0, 0, 100));
		const int32 Beside = Add(Built, Floor, Origin + FVector(300, 0, 100));
		const int32 Carried = Add(Built, Loose, Origin + FVector(600, 0, 100));
		const int32 Unsupported = Add(Built, Loose, Origin + FVector(900, 0, 100));
		Built->FlushPendingWork();
		// Confirms the two values that the minimum is compared with, so that a failure further
		// down points at the comparison and not at the solver.
		ASSERT_NEAR(Built->GetPieceStability(Beside), 0.585f, 1e-5f);
		ASSERT_NEAR(Built->GetPieceStability(Carried), 0.585f, 1e-5f);
		EXPECT_EQ(Built->IsCollapsing(Resting), Case.bRestingCollapses) << Case.MinStability;
		EXPECT_EQ(Built->IsCollapsing(Beside), Case.bBesideCollapses) << Case.MinStability;
		// The minimum does not apply to this piece: at 0.95 it keeps its 0.585 and stays.
		EXPECT_FALSE(Built->IsCollapsing(Carried)) << "a piece without stability stays while it has any support";
		EXPECT_TRUE(Built->IsCollapsing(Unsupported)) << "a piece without stability falls at 0";
		// Unsupported is queued in every case, which gives the constant 1. The foundation and
		// Carried never add to the count.
		EXPECT_EQ(Built->GetCollapseQueue().Num(), 1 + (Case.bRestingCollapses ? 1 : 0) + (Case.bBesideCollapses ? 1 : 0)) << Case.MinStability;
	}
	Settings->MinStability = SavedMinStability;
}

TEST_F(TavrinBuildingWork, EachStepTakesTheFactorsOfTheSupportingPiecesTier)
{
	// A foundation with factors of its own; a floor resting on it and one beside that floor, of a
	// definition whose two tiers differ in both factors. Every value below differs when a step
	// reads the supported piece's factors instead.
	FTierSetup Ground;
	Ground.Mesh = Mesh(TEXT("SM_Block"));
	Ground.VerticalSupport = 0.8f;
	Ground.HorizontalSupport = 0.7f;
	UTavrinPieceDefinition* Foundation = Definition(TEXT("PD_FactorGround"), { Ground }, FVector(100.0f, 100.0f, 50.0f));
	Foundation->bIsFoundation = true;
	FTierSetup Wood;
	Wood.Mesh = Mesh(TEXT("SM_Block"));
	FTierSetup Stone;
	Stone.Mesh = Mesh(TEXT("SM_Block"));
	Stone.VerticalSupport = 0.5f;
	Stone.HorizontalSupport = 0.4f;
	Stone.TierId = TEXT("Stone");
	UTavrinPieceDefinition* Floor = Definition(TEXT("PD_FactorFloor"), { Wood, Stone });

	Add(Building, Foundation, FVector(0, 0, 0));
	const int32 Resting = Add(Building, Floor, FVector(0, 0, 100));
	const int32 Beside = Add(Building, Floor, FVector(300, 0, 100));
	// Resting is carried by the foundation, so it has 1.0 x 0.8 whatever its own tier. Beside is
	// carried by Resting, so it changes with Resting's tier alone: 0.8 x 0.65 = 0.52 on the first
	// tier and 0.8 x 0.4 = 0.32 on Stone. The foundation's 0.7 takes part in no step, as nothing
	// hangs beside it.
	const struct
	{
		int32 RestingTier;
		int32 BesideTier;
		float Resting;
		float Beside;
	} Cases[] = {
		{ 0, 0, 0.8f, 0.8f * 0.65f },
		{ 1, 0, 0.8f, 0.8f * 0.4f },
		{ 0, 1, 0.8f, 0.8f * 0.65f },
		{ 1, 1, 0.8f, 0.8f * 0.4f },
	};
	for (const auto& Case : Cases)
	{
		// Reached by upgrades and downgrades, each of which must bring a recompute.
		Building->SetPieceTier(Resting, Case.RestingTier);
		// The return values are not checked, because setting the tier a piece already has returns
		// false, as both calls do in the first case. The asserts after the flush check the tiers
		// reached instead.
		Building->SetPieceTier(Beside, Case.BesideTier);
		Building->FlushPendingWork();
		ASSERT_EQ(Building->FindPiece(Resting)->Tier, Case.RestingTier);
		ASSERT_EQ(Building->FindPiece(Beside)->Tier, Case.BesideTier);
		EXPECT_NEAR(Building->GetPieceStability(Resting), Case.Resting, 1e-5f) << "tiers " << Case.RestingTier << ", " << Case.BesideTier;
		EXPECT_NEAR(Building->GetPieceStability(Beside), Case.Beside, 1e-5f) << "tiers " << Case.RestingTier << ", " << Case.BesideTier;
	}
	EXPECT_EQ(Building->GetCollapseQueue().Num(), 0);
}

TEST_F(TavrinBuildingWork, PiecesThatTouchAreNeighboursAndGapsOfSixOrMoreAreNot)
{
	UTavrinPieceDefinition* Block = SimpleDefinition();
	const int32 A = Add(Building, Block, FVector(0, 0, 0));
	// Centres 305 apart make neighbours and centres 307 apart do not, so the two blocks lie close
	// to either side of the limit.
	const int32 Touching = Add(Building, Block, FVector(305, 0, 0));
	const int32 Apart = Add(Building, Block, FVector(-307, 0, 0));
	// No flush is needed here: adding and removing a piece update the neighbour lists at once. A
	// piece that touches nothing still has an entry, with an empty list.
	const TArray<int32>* OfA = Building->GetNeighbors().Find(A);
	ASSERT_NE(OfA, nullptr);
	EXPECT_EQ(*OfA, (TArray<int32>{ Touching }));
	EXPECT_EQ(Building->GetNeighbors()[Touching], (TArray<int32>{ A }));
	EXPECT_EQ(Building->GetNeighbors()[Apart].Num(), 0);

	// Apart at X -307 is alone in its cell, while A and Touching share the one that starts at 0,
	// so removing Apart empties exactly one cell.
	const int32 CellsBefore = Building->GetSpatialCellCount();
	Building->RemovePiece(Apart, ETavrinPieceEventType::Demolished);
	EXPECT_EQ(Building->GetSpatialCellCount(), CellsBefore - 1) << "the emptied cell is deleted";
	Building->RemovePiece(A, ETavrinPieceEventType::Demolished);
	// The removal works in both directions: A is taken out of its neighbour's list, and A's own
	// entry goes too. Touching keeps its entry although the list is now empty.
	EXPECT_EQ(Building->GetNeighbors()[Touching].Num(), 0);
	EXPECT_EQ(Building->GetNeighbors().Find(A), nullptr);
}

TEST_F(TavrinBuildingWork, RenderBatchesArePerMeshAndRebuiltInArrayOrder)
{
	UStaticMesh* Shared = Mesh(TEXT("SM_Shared"));
	UStaticMesh* Stone = Mesh(TEXT("SM_Stone"));
	FTierSetup WoodTier;
	WoodTier.Mesh = Shared;
	FTierSetup StoneTier;
	StoneTier.Mesh = Stone;
	UTavrinPieceDefinition* Wall = Definition(TEXT("PD_Wall"), { WoodTier, StoneTier });
	UTavrinPieceDefinition* Other = Definition(TEXT("PD_Other"), { WoodTier });

	const int32 First = Add(Building, Wall, FVector(0, 0, 0));
	const int32 Second = Add(Building, Other, FVector(400, 0, 0));
	const int32 Third = Add(Building, Wall, FVector(800, 0, 0));
	Building->FlushPendingWork();
	ASSERT_EQ(Building->GetRenderComponentCount(), 1) << "two definitions share the mesh's component";
	const FTavrinRenderBatch* SharedBatch = BatchOf(Shared);
	ASSERT_NE(SharedBatch, nullptr);
	// The ids stand in the order the pieces were added, not grouped by definition: Second has
	// another definition and still sits between the two walls.
	EXPECT_EQ(SharedBatch->InstancePieceIds, (TArray<int32>{ First, Second, Third }));
	EXPECT_EQ(SharedBatch->Component->GetFName(), FName(*ATavrinBuilding::MakeRenderComponentName(Shared)));
	// A name derived from the mesh and marked as stable lets the server and the clients refer to
	// the same component by name.
	EXPECT_TRUE(SharedBatch->Component->IsNameStableForNetworking());

	Building->RemovePiece(First, ETavrinPieceEventType::Demolished);
	Building->FlushPendingWork();
	// The order is kept after a removal. Filling the gap with the last piece would give Third
	// before Second.
	EXPECT_EQ(BatchOf(Shared)->InstancePieceIds, (TArray<int32>{ Second, Third }));
	EXPECT_EQ(BatchOf(Shared)->Component->GetInstanceCount(), 2);

	// An upgrade moves the piece to the stone mesh's batch; the shared component stays.
	ASSERT_TRUE(Building->SetPieceTier(Third, 1));
	Building->FlushPendingWork();
	EXPECT_EQ(BatchOf(Shared)->InstancePieceIds, (TArray<int32>{ Second }));
	ASSERT_NE(BatchOf(Stone), nullptr);
	EXPECT_EQ(BatchOf(Stone)->InstancePieceIds, (TArray<int32>{ Third }));
	EXPECT_EQ(Building->GetRenderComponentCount(), 2);
	EXPECT_EQ(Building->GetRenderStats(), TEXT("SM_Shared:1 SM_Stone:1 "));
}

TEST_F(TavrinBuildingWork, StiltsAreDrawnForEveryNonZeroByteUpToThePoints)
{
	UStaticMesh* Top = Mesh(TEXT("SM_FoundationTop"));
	UStaticMesh* Post = Mesh(TEXT("SM_Stilt"));
	FTierSetup Tier;
	Tier.Mesh = Top;
	Tier.StiltMesh = Post;
	UTavrinPieceDefinition* Four = Definition(TEXT("PD_FourStilts"), { Tier });
	// Each point takes the stored length byte at the same index, so the number of points caps the
	// number of posts.
	Four->StiltPoints = { FVector(-100, -100, -50), FVector(100, -100, -50), FVector(100, 100, -50), FVector(-100, 100, -50) };
	UTavrinPieceDefinition* Three = Definition(TEXT("PD_ThreeStilts"), { Tier });
	Three->StiltPoints = { FVector(-100, -100, -50), FVector(100, -100, -50), FVector(0, 100, -50) };

	// The lengths are stored as bytes in steps of 2 units: A has 0, 1, 150 and 0, which leaves two
	// posts. B has four non-zero bytes but only three points, so the fourth draws nothing.
	const int32 A = Building->AddPiece(Four, 0, FTransform::Identity, { 0.0f, 2.0f, 300.0f, 0.0f }, true, -1.0f, 0);
	const int32 B = Building->AddPiece(Three, 0, FTransform(FVector(1000, 0, 0)), { 2.0f, 2.0f, 2.0f, 300.0f }, true, -1.0f, 0);
	Building->FlushPendingWork();
	const FTavrinRenderBatch* Stilts = BatchOf(Post);
	ASSERT_NE(Stilts, nullptr);
	// A piece's id is repeated once for each of its posts, so an instance index still leads back
	// to its piece.
	EXPECT_EQ(Stilts->InstancePieceIds, (TArray<int32>{ A, A, B, B, B }));
	EXPECT_EQ(BatchOf(Top)->InstancePieceIds, (TArray<int32>{ A, B }));
}

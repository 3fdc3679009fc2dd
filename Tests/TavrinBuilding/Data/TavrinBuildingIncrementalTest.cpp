// A flush re-solves stability only where its changes reach; what it leaves must be exactly what
// the full solve gives. Each case drives twin buildings, one solving by parts and one in full,
// through the same changes and compares them after every flush (values, collapse queue, bounds,
// render instances, the removals heard), and each against a full solve of its own state: the
// cases that make a solve by parts go wrong (equal chains, array order, collapsing pieces,
// pieces without stability, cut links, tiers, several changes at once, settings changes), then
// random buildings, standalone and over the network with a client's late definitions.
#include "CoreMinimal.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Net/NetworkHost.h"
#include "Net/NetTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "TavrinBuildingTestUtils.h"
#include "TavrinBuildingTwinCheck.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace TavrinBuildingTest;
using namespace TavrinTwinCheck;

namespace
{
	// Sets the stability settings for one test and restores them afterwards.
	class FScopedStabilitySettings
	{
	public:
		FScopedStabilitySettings()
			: Settings(GetMutableDefault<UTavrinSettings>()), Mode(Settings->StabilityMode), MinStability(Settings->MinStability)
		{
		}
		~FScopedStabilitySettings()
		{
			Settings->StabilityMode = Mode;
			Settings->MinStability = MinStability;
		}
		FScopedStabilitySettings(const FScopedStabilitySettings&) = delete;
		FScopedStabilitySettings& operator=(const FScopedStabilitySettings&) = delete;

		UTavrinSettings* Settings;

	private:
		ETavrinStabilityMode Mode;
		float MinStability;
	};

	FTierSetup Tier(const TCHAR* MeshName, float Vertical, float Horizontal, const TCHAR* TierId)
	{
		FTierSetup Setup;
		Setup.Mesh = Mesh(MeshName);
		Setup.VerticalSupport = Vertical;
		Setup.HorizontalSupport = Horizontal;
		Setup.TierId = TierId;
		return Setup;
	}

	// 100-unit cubes, so that pieces on a 100-unit lattice touch their neighbours across faces,
	// edges and corners: plenty of equal chains.
	struct FContent
	{
		UTavrinPieceDefinition* Ground = nullptr;
		// Tiers: 0 default factors; 1 weaker; 2 supports nothing from below (vertical 0); 3 nothing
		// beside it (horizontal below 0). Tiers 0 and 2 share a mesh.
		UTavrinPieceDefinition* Block = nullptr;
		// Does not use stability.
		UTavrinPieceDefinition* Loose = nullptr;
		// A client may be kept from loading this one for a while.
		UTavrinPieceDefinition* Late = nullptr;
		// Wide enough to rest on four blocks at once.
		UTavrinPieceDefinition* Slab = nullptr;
		// Grounded and narrower than a block, so that only the block right above it touches it.
		UTavrinPieceDefinition* Post = nullptr;

		FContent()
		{
			const FVector Cube(50.0f, 50.0f, 50.0f);
			Ground = Definition(TEXT("PD_IncGround"), { Tier(TEXT("SM_IncGround0"), 0.9f, 0.65f, TEXT("Wood")), Tier(TEXT("SM_IncGround1"), 0.8f, 0.5f, TEXT("Stone")) }, Cube);
			Ground->bIsFoundation = true;
			Block = Definition(TEXT("PD_IncBlock"), { Tier(TEXT("SM_IncBlock0"), 0.9f, 0.65f, TEXT("Wood")), Tier(TEXT("SM_IncBlock1"), 0.75f, 0.4f, TEXT("Stone")), Tier(TEXT("SM_IncBlock0"), 0.0f, 0.65f, TEXT("Twig")), Tier(TEXT("SM_IncBlock3"), 0.9f, -1.0f, TEXT("Metal")) }, Cube);
			Loose = Definition(TEXT("PD_IncLoose"), { Tier(TEXT("SM_IncLoose"), 0.9f, 0.65f, TEXT("Wood")), Tier(TEXT("SM_IncLoose"), 0.5f, 0.5f, TEXT("Stone")) }, Cube);
			Loose->bUsesStability = false;
			Late = Definition(TEXT("PD_IncLate"), { Tier(TEXT("SM_IncLate"), 0.9f, 0.65f, TEXT("Wood")) }, Cube);
			Slab = Definition(TEXT("PD_IncSlab"), { Tier(TEXT("SM_IncSlab"), 0.9f, 0.65f, TEXT("Wood")) }, FVector(150.0f, 150.0f, 50.0f));
			Post = Definition(TEXT("PD_IncPost"), { Tier(TEXT("SM_IncPost"), 0.9f, 0.65f, TEXT("Wood")) }, FVector(30.0f, 30.0f, 50.0f));
			Post->bIsFoundation = true;
		}
	};

	class TavrinIncrementalStability : public ::testing::Test
	{
	protected:
		FWorld World;
		FContent Content;
		FScopedStabilitySettings Settings;
		FTwin Twin;

		void SetUp() override
		{
			Settings.Settings->StabilityMode = ETavrinStabilityMode::Weight;
			Settings.Settings->MinStability = 0.2f;
			// Off the origin and turned, so that world heights and distances are not the local ones.
			Twin.Parts = World.SpawnBuilding(FVector(1000.0f, -500.0f, 20.0f), 30.0f);
			Twin.Full = World.SpawnBuilding(FVector(1000.0f, -500.0f, 20.0f), 30.0f);
			Twin.Listen();
			// A yard of grounded posts well away from everything: a change is then a small part of
			// the building, as in a real base, and is solved by parts rather than in full.
			for (int32 Index = 0; Index < 40; ++Index)
			{
				Twin.Add(Content.Post, FVector(-5000.0f - 200.0f * (Index % 8), 200.0f * (Index / 8), 0.0f));
			}
			Twin.Parts->FlushPendingWork();
			Twin.Full->FlushPendingWork();
		}

		void Flush(const std::string& Where)
		{
			Twin.Parts->FlushPendingWork();
			Twin.Full->FlushPendingWork();
			Twin.Expect(Where);
		}

		float Value(int32 Id) const
		{
			return Twin.Parts->GetPieceStability(Id);
		}
	};
}

TEST_F(TavrinIncrementalStability, APieceOnEqualChainsKeepsItsValueUntilItsLastSupportGoes)
{
	TArray<int32> Legs;
	for (const FVector& At : { FVector(0, 0, 0), FVector(200, 0, 0), FVector(0, 200, 0), FVector(200, 200, 0) })
	{
		Twin.Add(Content.Post, At);
		Legs.Add(Twin.Add(Content.Block, At + FVector(0, 0, 100)));
	}
	const int32 Top = Twin.Add(Content.Slab, FVector(100, 100, 200));
	Flush("built");
	EXPECT_NEAR(Value(Top), 0.81f, 1e-5f);
	for (int32 Index = 0; Index < Legs.Num(); ++Index)
	{
		Twin.Remove(Legs[Index]);
		Flush("leg " + std::to_string(Index) + " removed");
		const bool bLast = Index == Legs.Num() - 1;
		EXPECT_NEAR(Value(Top), bLast ? 0.0f : 0.81f, 1e-5f) << Index;
		EXPECT_EQ(Twin.Parts->IsCollapsing(Top), bLast) << Index;
	}
}

TEST_F(TavrinIncrementalStability, NewlyUnstablePiecesAreScheduledInArrayOrder)
{
	Settings.Settings->MinStability = 0.1f;
	const int32 Base = Twin.Add(Content.Ground, FVector(0, 0, 0));
	// Added far end first: the search reaches them from the near end, the array lists them the
	// other way round.
	TArray<int32> Row;
	for (int32 Step = 4; Step >= 1; --Step)
	{
		Row.Add(Twin.Add(Content.Block, FVector(100.0f * Step, 0, 0)));
	}
	Flush("built");
	EXPECT_EQ(Twin.Parts->GetCollapseQueue().Num(), 0);
	Twin.Remove(Base);
	Flush("base removed");
	const TArray<FTavrinCollapseEntry>& Queue = Twin.Parts->GetCollapseQueue();
	ASSERT_EQ(Queue.Num(), 4);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(Queue[Index].PieceId, Row[Index]);
	}
	// Rings of 300 units from the removed base, one wave delay each.
	EXPECT_LT(Queue[3].Time, Queue[0].Time);
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		World.Tick(0.1f);
		Twin.Expect("collapse frame " + std::to_string(Frame));
	}
	EXPECT_EQ(Twin.Parts->GetPieceCount(), 40) << "only the yard is left";
}

TEST_F(TavrinIncrementalStability, CollapsingPiecesSupportOthersUntilRemovedAndAreScheduledOnce)
{
	Settings.Settings->MinStability = 0.6f;
	Twin.Add(Content.Post, FVector(0, 0, 0));
	const int32 Resting = Twin.Add(Content.Block, FVector(0, 0, 100));
	const int32 Beside = Twin.Add(Content.Block, FVector(100, 0, 100));
	const int32 Carried = Twin.Add(Content.Loose, FVector(200, 0, 100));
	Flush("built");
	EXPECT_NEAR(Value(Resting), 0.9f, 1e-5f);
	EXPECT_NEAR(Value(Beside), 0.585f, 1e-5f);
	EXPECT_TRUE(Twin.Parts->IsCollapsing(Beside));
	EXPECT_NEAR(Value(Carried), 0.585f, 1e-5f) << "the collapsing piece still carries it";
	EXPECT_FALSE(Twin.Parts->IsCollapsing(Carried));

	// Another change before the collapse is due: the scheduled piece is not scheduled again.
	Twin.Add(Content.Ground, FVector(2000, 0, 0));
	Flush("an unrelated change");
	EXPECT_EQ(Twin.Parts->GetCollapseQueue().Num(), 1);

	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		World.Tick(0.1f);
		Twin.Expect("frame " + std::to_string(Frame));
	}
	EXPECT_FALSE(Twin.Parts->HasPiece(Beside));
	EXPECT_FALSE(Twin.Parts->HasPiece(Carried)) << "once the collapse removed its support it followed";
	EXPECT_TRUE(Twin.Parts->HasPiece(Resting));
}

TEST_F(TavrinIncrementalStability, PiecesWithoutStabilityTakeTheirBestNeighbourAtAnyHeightAndPassNothingOn)
{
	Twin.Add(Content.Post, FVector(0, 0, 0));
	const int32 OnGround = Twin.Add(Content.Loose, FVector(0, 0, 100));
	const int32 OnLoose = Twin.Add(Content.Block, FVector(0, 0, 200));
	Twin.Add(Content.Post, FVector(1000, 0, 0));
	const int32 Arm = Twin.Add(Content.Block, FVector(1000, 0, 100));
	const int32 Hand = Twin.Add(Content.Block, FVector(1100, 0, 100));
	// Below the hand's edge and clear of the ground: only a piece above it touches it.
	const int32 Hanging = Twin.Add(Content.Loose, FVector(1200, 0, 0));
	Flush("built");
	EXPECT_NEAR(Value(OnGround), 1.0f, 1e-5f);
	EXPECT_FLOAT_EQ(Value(OnLoose), 0.0f);
	EXPECT_TRUE(Twin.Parts->IsCollapsing(OnLoose));
	EXPECT_NEAR(Value(Hanging), Value(Hand), 1e-5f);
	EXPECT_GT(Value(Hanging), 0.0f);

	Twin.Remove(Arm);
	Flush("arm removed");
	EXPECT_FLOAT_EQ(Value(Hanging), 0.0f);
	EXPECT_TRUE(Twin.Parts->IsCollapsing(Hanging));
}

TEST_F(TavrinIncrementalStability, AFactorOfZeroOrLessCutsTheLinkInEveryMode)
{
	for (const ETavrinStabilityMode Mode : { ETavrinStabilityMode::Weight, ETavrinStabilityMode::Connected })
	{
		SCOPED_TRACE(Mode == ETavrinStabilityMode::Weight ? "weight" : "connected");
		Settings.Settings->StabilityMode = Mode;
		Settings.Settings->MinStability = 0.0f;
		const FVector At(Mode == ETavrinStabilityMode::Weight ? 0.0f : 3000.0f, 0.0f, 0.0f);
		Twin.Add(Content.Post, At);
		const int32 Cut = Twin.Add(Content.Block, At + FVector(0, 0, 100), 2);
		const int32 Above = Twin.Add(Content.Block, At + FVector(0, 0, 200));
		Twin.Add(Content.Post, At + FVector(0, 1000, 0));
		const int32 Side = Twin.Add(Content.Block, At + FVector(0, 1000, 100), 3);
		const int32 Next = Twin.Add(Content.Block, At + FVector(100, 1000, 100));
		Flush("built");
		EXPECT_GT(Value(Cut), 0.0f);
		EXPECT_FLOAT_EQ(Value(Above), 0.0f) << "a vertical factor of 0 carries nothing up";
		EXPECT_GT(Value(Side), 0.0f);
		EXPECT_FLOAT_EQ(Value(Next), 0.0f) << "a horizontal factor below 0 carries nothing across";
		Twin.SetTier(Cut, 0);
		Twin.SetTier(Side, 0);
		Flush("stronger tiers");
		EXPECT_GT(Value(Above), 0.0f);
		EXPECT_GT(Value(Next), 0.0f);
		Twin.SetTier(Cut, 2);
		Flush("the cut again");
		EXPECT_FLOAT_EQ(Value(Above), 0.0f);
	}
}

TEST_F(TavrinIncrementalStability, SeveralChangesBetweenTwoFlushesAreSolvedTogether)
{
	Settings.Settings->MinStability = 0.3f;
	const int32 Left = Twin.Add(Content.Ground, FVector(0, 0, 0));
	Twin.Add(Content.Ground, FVector(400, 0, 0));
	TArray<int32> Span;
	for (int32 Step = 0; Step <= 4; ++Step)
	{
		Span.Add(Twin.Add(Content.Block, FVector(100.0f * Step, 0, 100)));
	}
	Flush("built");

	// A piece added and removed again, a support removed and replaced, a tier change, all at once.
	const int32 Passing = Twin.Add(Content.Block, FVector(200, 0, 200));
	Twin.Remove(Passing);
	Twin.Remove(Left);
	Twin.Add(Content.Ground, FVector(0, 100, 0));
	Twin.SetTier(Span[3], 1);
	Twin.Add(Content.Slab, FVector(200, 0, 300));
	Flush("several changes");

	Twin.Remove(Span[4]);
	Twin.Remove(Span[3]);
	Twin.SetTier(Span[2], 1);
	Flush("more changes");
	for (int32 Frame = 0; Frame < 8; ++Frame)
	{
		World.Tick(0.1f);
		Twin.Expect("frame " + std::to_string(Frame));
	}
}

TEST_F(TavrinIncrementalStability, AChangedModeOrMinimumIsSolvedInFull)
{
	Twin.Add(Content.Ground, FVector(0, 0, 0));
	const int32 First = Twin.Add(Content.Block, FVector(100, 0, 0));
	const int32 Second = Twin.Add(Content.Block, FVector(200, 0, 0));
	Flush("built");
	EXPECT_NEAR(Value(Second), 0.4225f, 1e-5f);
	EXPECT_FALSE(Twin.Parts->IsCollapsing(Second));

	// Neither piece changes; only the rule does, and the next flush with work applies it to all.
	Settings.Settings->MinStability = 0.5f;
	Twin.Add(Content.Ground, FVector(5000, 0, 0));
	Flush("a higher minimum");
	EXPECT_TRUE(Twin.Parts->IsCollapsing(Second));
	EXPECT_FALSE(Twin.Parts->IsCollapsing(First));

	Settings.Settings->StabilityMode = ETavrinStabilityMode::Connected;
	Twin.Add(Content.Ground, FVector(6000, 0, 0));
	Flush("connected");
	EXPECT_FLOAT_EQ(Value(First), 1.0f);

	Settings.Settings->StabilityMode = ETavrinStabilityMode::Off;
	Twin.Add(Content.Block, FVector(9000, 0, 0));
	Flush("off");
	for (const int32 Id : Twin.Parts->GetPieceIds())
	{
		EXPECT_FLOAT_EQ(Value(Id), 1.0f);
	}
	EXPECT_EQ(Twin.Parts->GetCollapseQueue().Num(), 1) << "the mode that ignores stability schedules nothing more";

	Settings.Settings->StabilityMode = ETavrinStabilityMode::Weight;
	Twin.Add(Content.Ground, FVector(7000, 0, 0));
	Flush("weight again");
	EXPECT_NEAR(Value(First), 0.65f, 1e-5f);
}

TEST_F(TavrinIncrementalStability, ARefilledBatchDrawsItsPiecesInArrayOrder)
{
	// Tier 3 has a mesh of its own: a batch of few pieces in a building of many.
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Twin.Add(Content.Post, FVector(-8000.0f - 200.0f * (Index % 10), 200.0f * (Index / 10), 0.0f));
	}
	const int32 First = Twin.Add(Content.Block, FVector(0, 0, 0), 3);
	const int32 Joining = Twin.Add(Content.Block, FVector(200, 0, 0), 0);
	const int32 Staying = Twin.Add(Content.Block, FVector(400, 0, 0), 3);
	// Both tiers of the loose piece share a mesh: a change of tier leaves it in its batch.
	const int32 Loose = Twin.Add(Content.Loose, FVector(0, 600, 0), 0);
	Twin.Add(Content.Loose, FVector(0, 800, 0), 0);
	Flush("built");
	Twin.SetTier(Loose, 1);
	Flush("the same mesh at another tier");
	// In one flush: a piece of the middle of the array joins the batch, a new piece is appended
	// to it, and the first leaves it.
	Twin.SetTier(Joining, 3);
	const int32 Appended = Twin.Add(Content.Block, FVector(600, 0, 0), 3);
	Twin.Remove(First);
	Flush("refilled");
	for (const FTavrinRenderBatch& Batch : Twin.Parts->GetRenderBatches())
	{
		if (Batch.Mesh == Mesh(TEXT("SM_IncBlock3")))
		{
			EXPECT_EQ(Batch.InstancePieceIds, (TArray<int32>{ Joining, Staying, Appended }));
		}
	}
	// And the large batch the joining piece left, refilled in the same flush.
	Twin.SetTier(Staying, 0);
	Twin.Remove(Appended);
	Flush("refilled again");
}

namespace
{
	// Random changes on a lattice of 100-unit cells, the same on every building it drives.
	class FRandomBuilder
	{
	public:
		FRandomBuilder(const FContent& InContent, uint32 Seed)
			: Content(InContent), Random(Seed)
		{
		}

		int32 Pick(int32 Count)
		{
			return std::uniform_int_distribution<int32>(0, Count - 1)(Random);
		}

		// One random change among the pieces Ids, made through Add (which returns the new id),
		// Remove or SetTier. Returns a description for failure messages.
		template <typename AddType, typename RemoveType, typename TierType>
		std::string Change(const TArray<int32>& Ids, AddType&& Add, RemoveType&& Remove, TierType&& SetTier)
		{
			const int32 Roll = Pick(100);
			if (Roll < 55 || Ids.Num() < 4)
			{
				// Mostly next to or on top of a piece that stands, as a player builds; now and then anywhere.
				FVector Cell(100.0f * Pick(8), 100.0f * Pick(8), 100.0f * FMath::Min(Pick(5), Pick(5)));
				const int32 Near = Ids.Num() > 0 && Pick(4) != 0 ? Ids[Pick(Ids.Num())] : 0;
				if (const FVector* From = Cells.Find(Near))
				{
					const FVector Steps[] = { FVector(100, 0, 0), FVector(-100, 0, 0), FVector(0, 100, 0), FVector(0, -100, 0), FVector(0, 0, 100), FVector(0, 0, 100) };
					Cell = *From + Steps[Pick(6)];
				}
				UTavrinPieceDefinition* Definitions[] = { Content.Ground, Content.Block, Content.Block, Content.Block, Content.Loose, Content.Late };
				UTavrinPieceDefinition* Definition = Definitions[Pick(6)];
				if (Definition == Content.Ground && Cell.Z > 0.0f)
				{
					Definition = Content.Block;
				}
				const int32 Tier = Pick(Definition->Tiers.Num());
				const bool bGrounded = Cell.Z == 0.0f && Pick(4) == 0;
				Cells.Add(Add(Definition, Cell, Tier, bGrounded), Cell);
				return "add";
			}
			const int32 Id = Ids[Pick(Ids.Num())];
			if (Roll < 80)
			{
				Remove(Id);
				return "remove " + std::to_string(Id);
			}
			SetTier(Id, Pick(4));
			return "tier " + std::to_string(Id);
		}

		// Now and then another mode or minimum (mostly the weight mode), with a block added far
		// off: a new rule applies at the next recompute, and a block makes every machine recompute.
		template <typename AddType>
		void MaybeChangeSettings(UTavrinSettings* Settings, AddType&& Add)
		{
			const int32 Roll = Pick(100);
			if (Roll < 4)
			{
				const ETavrinStabilityMode Modes[] = { ETavrinStabilityMode::Weight, ETavrinStabilityMode::Weight, ETavrinStabilityMode::Connected, ETavrinStabilityMode::Off };
				Settings->StabilityMode = Modes[Pick(4)];
			}
			else if (Roll < 8)
			{
				const float Minimums[] = { 0.2f, 0.3f, 0.45f };
				Settings->MinStability = Minimums[Pick(3)];
			}
			else
			{
				return;
			}
			Add(Content.Block, FVector(100.0f * Pick(8), 2000.0f, 0.0f), 0, true);
		}

	private:
		const FContent& Content;
		std::mt19937 Random;
		// Where each piece added so far stands.
		TMap<int32, FVector> Cells;
	};
}

TEST_F(TavrinIncrementalStability, RandomBuildingsAgreeWithTheFullSolveAfterEveryFlush)
{
	FRandomBuilder Builder(Content, 20161);
	int32 Largest = 0;
	for (int32 Round = 0; Round < 400; ++Round)
	{
		std::string Changes;
		const int32 Count = 1 + Builder.Pick(4);
		for (int32 Change = 0; Change < Count; ++Change)
		{
			Changes += Builder.Change(
				Twin.Parts->GetPieceIds(),
				[this](UTavrinPieceDefinition* Definition, const FVector& Cell, int32 Tier, bool bGrounded) { return Twin.Add(Definition, Cell, Tier, bGrounded); },
				[this](int32 Id) { Twin.Remove(Id); },
				[this](int32 Id, int32 Tier) { Twin.SetTier(Id, Tier); }) + ", ";
		}
		Builder.MaybeChangeSettings(Settings.Settings, [this](UTavrinPieceDefinition* Definition, const FVector& Cell, int32 Tier, bool bGrounded) { return Twin.Add(Definition, Cell, Tier, bGrounded); });
		// The world's tick flushes both and runs the collapse waves as they come due.
		World.Tick(0.05f);
		Twin.Expect("round " + std::to_string(Round) + ": " + Changes);
		if (HasFailure())
		{
			return;
		}
		Largest = FMath::Max(Largest, Twin.Parts->GetPieceCount());
	}
	EXPECT_GT(Largest, 40) << "the random changes build something";
}

TEST(TavrinIncrementalStabilityNetwork, RandomBuildingsAgreeWithTheFullSolveOnTheServerAndAClient)
{
	FContent Content;
	FScopedStabilitySettings Settings;
	Settings.Settings->StabilityMode = ETavrinStabilityMode::Weight;
	Settings.Settings->MinStability = 0.2f;
	FNetworkHost Host(NM_DedicatedServer);
	Host.AddClient();
	Host.Step();
	UNetDriver* ClientDriver = Host.GetClientWorld(0)->GetNetDriver();
	const FString LatePath = Content.Late->GetPathName();
	FNetTestAccess::MakeAssetPathUnavailable(ClientDriver, LatePath);

	FTwin Server;
	Server.Parts = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(-300.0f, 700.0f, 10.0f), FRotator(0.0f, -20.0f, 0.0f));
	Server.Full = Host.GetServerWorld()->SpawnActor<ATavrinBuilding>(FVector(-300.0f, 700.0f, 10.0f), FRotator(0.0f, -20.0f, 0.0f));
	Server.Listen();
	Server.Add(Content.Ground, FVector(0, 0, 0));
	Host.Step(2);
	ATavrinBuilding* ClientParts = Host.FindReplica(0, Server.Parts);
	ATavrinBuilding* ClientFull = Host.FindReplica(0, Server.Full);
	ASSERT_NE(ClientParts, nullptr);
	ASSERT_NE(ClientFull, nullptr);
	ClientFull->SetIncrementalStability(false);

	FRandomBuilder Builder(Content, 7757);
	int32 Largest = 0;
	for (int32 Round = 0; Round < 150; ++Round)
	{
		if (Round == 60)
		{
			// The client's pieces of the late definition are announced once it loads.
			FNetTestAccess::ReleaseAssetPath(ClientDriver, LatePath);
		}
		std::string Changes;
		const int32 Count = 1 + Builder.Pick(3);
		for (int32 Change = 0; Change < Count; ++Change)
		{
			Changes += Builder.Change(
				Server.Parts->GetPieceIds(),
				[&Server](UTavrinPieceDefinition* Definition, const FVector& Cell, int32 Tier, bool bGrounded) { return Server.Add(Definition, Cell, Tier, bGrounded); },
				[&Server](int32 Id) { Server.Remove(Id); },
				[&Server](int32 Id, int32 Tier) { Server.SetTier(Id, Tier); }) + ", ";
		}
		Builder.MaybeChangeSettings(Settings.Settings, [&Server](UTavrinPieceDefinition* Definition, const FVector& Cell, int32 Tier, bool bGrounded) { return Server.Add(Definition, Cell, Tier, bGrounded); });
		Host.Step();
		const std::string Where = "round " + std::to_string(Round) + ": " + Changes;
		Server.Expect("server, " + Where);
		ASSERT_EQ(ClientParts->GetPieceIds(), ClientFull->GetPieceIds()) << Where;
		for (int32 Index = 0; Index < ClientParts->Pieces.Items.Num(); ++Index)
		{
			EXPECT_NEAR(ClientParts->Pieces.Items[Index].Stability, ClientFull->Pieces.Items[Index].Stability, ValueTolerance) << "client, " << Where;
		}
		ClientParts->FlushPendingWork();
		ExpectSound(ClientParts, "client, " + Where);
		for (int32 Index = 0; Index < ClientParts->GetRenderBatches().Num(); ++Index)
		{
			EXPECT_EQ(ClientParts->GetRenderBatches()[Index].InstancePieceIds, ClientFull->GetRenderBatches()[Index].InstancePieceIds) << "client, " << Where;
		}
		if (HasFailure())
		{
			return;
		}
		Largest = FMath::Max(Largest, Server.Parts->GetPieceCount());
	}
	EXPECT_GT(Largest, 30) << "the random changes build something";
}

// The upkeep pass on a standalone server under the game-time clock: the 2-second timer and when it
// runs a pass, which cupboard pays for a piece, what a piece costs per day, how much of a period
// goes unpaid and what decay takes for it, and a pass that survives its own removals.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "Data/TavrinBuilding.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinWard.h"
#include "UpkeepTestTypes.h"
#include "TavrinWardTestUtils.h"
#include "TavrinUpkeepTestUtils.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TavrinBuildingTest;
using namespace TavrinWardTest;
using namespace TavrinUpkeepTest;

namespace
{
	// Drives the building subsystem's upkeep through a world with one building and known settings,
	// and reads the outcome from cupboard stock, piece health and raised events. A test stocks a
	// cupboard, adds grounded walls and then moves time: Pass() shifts the clock and charges at
	// once, while World.Tick() leaves it to the looping timer to decide. The clock keeps running
	// within a test and each pass charges from the one before, so table-driven tests clear away
	// what would otherwise count in the next round. Listeners bound by Listen() record the events
	// until TearDown() unbinds them. The last test needs no world and checks only how the
	// functions are exposed to scripts.
	class TavrinUpkeepPass : public FWardTest
	{
	protected:
		// Before the building of the fixture begins play, so that the clock starts on game time.
		FUpkeepSettings Settings;
		UTavrinBuildingSubsystem* Subsystem = nullptr;

		void SetUp() override
		{
			FWardTest::SetUp();
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			// A failure here skips the test body, but gtest still calls TearDown(). Listeners is
			// empty then, so the null Subsystem is not touched.
			ASSERT_NE(Subsystem, nullptr);
		}

		// A cupboard on no building that pays for the fixture building's pieces.
		ATavrinWard* FriendlyWard(const FVector& Location = FVector(0.0f, 0.0f, 0.0f))
		{
			ATavrinWard* Ward = LooseWard(Location);
			Ward->Authorize(TEXT("Owner"));
			return Ward;
		}

		// Standing on the ground, so that no collapse takes it while the world ticks.
		int32 AddGrounded(UTavrinPieceDefinition* Piece, const FVector& Location)
		{
			return Add(Building, Piece, Location, 0.0f, 0, 0, -1.0f, true);
		}

		// Moves the clock and runs one pass at once.
		void Pass(float Seconds)
		{
			// The clock has to move before the run, since a pass charges the time between the last
			// pass and the clock's present reading. The other way round, the seconds would stay
			// unpaid until a later pass.
			Subsystem->AdvanceUpkeepClock(Seconds);
			Subsystem->RunUpkeepNow();
		}

		// Returns -1 for a piece that is gone. Tables of expected health use that value for
		// "removed", which no standing piece can be confused with.
		float Health(int32 Id) const
		{
			const FTavrinPiece* Piece = Building->FindPiece(Id);
			return Piece ? Piece->Health : -1.0f;
		}

		// Binds one new recorder to both events and remembers it for TearDown(). Events raised
		// before this call are not recorded, so tests call it ahead of the first pass they want to
		// observe.
		UUpkeepEventListener* Listen()
		{
			UUpkeepEventListener* Listener = NewObject<UUpkeepEventListener>();
			Subsystem->OnPieceDecayed.AddDynamic(Listener, &UUpkeepEventListener::HandleDecayed);
			Subsystem->OnPieceRemoved.AddDynamic(Listener, &UUpkeepEventListener::HandleRemoved);
			Listeners.Add(Listener);
			return Listener;
		}

		void TearDown() override
		{
			for (UUpkeepEventListener* Listener : Listeners)
			{
				Subsystem->OnPieceDecayed.RemoveDynamic(Listener, &UUpkeepEventListener::HandleDecayed);
				Subsystem->OnPieceRemoved.RemoveDynamic(Listener, &UUpkeepEventListener::HandleRemoved);
			}
		}

		TArray<UUpkeepEventListener*> Listeners;
	};
}

// Walks the timer through five firings and checks at each whether it merely refreshed the
// cupboards' figures or ran a charging pass. The timer fires every 2 seconds, but a pass needs 600
// seconds (UpkeepInterval) on the clock since the last one.
TEST_F(TavrinUpkeepPass, TheTimerRunsAPassOnlyOnceTheIntervalHasGoneBy)
{
	ATavrinWard* Ward = FriendlyWard();
	Ward->AddStored(FName(TEXT("Wood")), 10);
	AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(400.0f, 0.0f, 0.0f));

	const FTimerManager& Timers = World.Get()->GetTimerManager();
	ASSERT_TRUE(Timers.TimerExists(Subsystem->GetUpkeepTimerHandle()));
	EXPECT_FLOAT_EQ(Timers.GetTimerRate(Subsystem->GetUpkeepTimerHandle()), 2.0f);
	// The game-time clock read 0 when the building began play, and that counts as seeded.
	EXPECT_TRUE(Subsystem->IsUpkeepClockSeeded());
	// Time 0 is a valid reading here, so it can't double as a sign that the clock has not been
	// read yet. That is why the seeded flag is checked separately.
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), 0.0);

	// 30 steps of 0.05 make 1.5 seconds, short of the first firing. The 12 steps after them bring
	// the total to 2.1 seconds, just past it.
	World.Tick(0.05f, 30);
	EXPECT_TRUE(Subsystem->IsUpkeepInfoDirty()) << "no tick before 2 seconds";
	World.Tick(0.05f, 12);
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), 0.0) << "the first tick runs no pass";
	EXPECT_FALSE(Subsystem->IsUpkeepInfoDirty()) << "it refreshed the stale figures";
	EXPECT_EQ(Lines(Ward->GetUpkeepPerDay()), TEXT("Wood=2"));
	EXPECT_EQ(Ward->GetCoveredPieces(), 1);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 10);

	// The first interval after start-up is charged, though the pass before it was at clock 0.
	Subsystem->AdvanceUpkeepClock(Day);
	// 40 steps are 2 seconds, enough for one more firing. By then a day and about 4 seconds have
	// gone by since clock 0; at 2 wood a day the extra seconds are worth far less than one wood,
	// so the stock goes from 10 to 8.
	World.Tick(0.05f, 40);
	// The pass happens at some step within the ticked 2 seconds and the clock runs on after it, so
	// the two may differ by up to one timer period.
	EXPECT_NEAR(Subsystem->GetLastUpkeepTime(), Subsystem->GetUpkeepClock(), 2.01);
	EXPECT_GT(Subsystem->GetLastUpkeepTime(), double(Day));
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 8);
	EXPECT_TRUE(Subsystem->IsUpkeepInfoDirty()) << "a pass with elapsed time leaves the figures stale";

	// The timer loops: a later tick refreshes, and a pass comes only once the interval is reached.
	const double LastPass = Subsystem->GetLastUpkeepTime();
	World.Tick(0.05f, 40);
	EXPECT_FALSE(Subsystem->IsUpkeepInfoDirty());
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), LastPass);
	// Counted from the last pass: 2 seconds already ticked, 590 added here and 2 more ticked make
	// 594, under the 600 needed. The next 10 plus 2 give 606 and let the pass through.
	Subsystem->AdvanceUpkeepClock(590.0f);
	World.Tick(0.05f, 40);
	EXPECT_EQ(Subsystem->GetLastUpkeepTime(), LastPass) << "594 seconds";
	Subsystem->AdvanceUpkeepClock(10.0f);
	World.Tick(0.05f, 40);
	EXPECT_GT(Subsystem->GetLastUpkeepTime(), LastPass) << "606 seconds";
}

// Game time stands still while the world is paused, so neither the timer nor a forced pass may
// find any elapsed time to charge.
TEST_F(TavrinUpkeepPass, APausedGameTimeWorldChargesNothing)
{
	ATavrinWard* Ward = FriendlyWard();
	Ward->AddStored(FName(TEXT("Wood")), 10);
	AddGrounded(Wall({ Item(TEXT("Wood"), 200) }), FVector(400.0f, 0.0f, 0.0f));
	World.Tick(0.5f, 5);
	Subsystem->RunUpkeepNow();
	// The stock is read after the first pass instead of being assumed to be 10, because the
	// seconds ticked so far may already have cost something.
	const int32 Stock = Ward->GetStoredCount(FName(TEXT("Wood")));
	const double Before = Subsystem->GetUpkeepClock();

	World.Get()->SetGamePaused(true);
	// 30 steps of 60 seconds are 1800 seconds, worth 200 * 1800 / 86400 or about 4 wood. A clock
	// that ran on through the pause would show in both the reading and the stock.
	World.Tick(60.0f, 30);
	Subsystem->RunUpkeepNow();
	EXPECT_EQ(Subsystem->GetUpkeepClock(), Before);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), Stock);
	// Protected time is stock divided by the daily rate: 10 wood at 200 a day last 0.05 of a day,
	// which is 4320 seconds.
	EXPECT_FLOAT_EQ(Ward->GetProtectedSeconds(), float(Stock) / 200.0f * Day);

	World.Get()->SetGamePaused(false);
	World.Tick(60.0f, 30);
	EXPECT_LT(Ward->GetStoredCount(FName(TEXT("Wood"))), Stock) << "resumed";
}

// Exactly one cupboard pays for a piece. The choice goes by the amount stored, whatever the item:
// the stocks here are stone although the wall costs wood. Equal stocks, two empty ones included,
// go to the first cupboard.
TEST_F(TavrinUpkeepPass, TheFriendlyCupboardStoringMostPaysAndEveryCupboardGetsItsFigures)
{
	const struct
	{
		int32 First;
		int32 Second;
		int32 Payer;
	} Cases[] = {
		{ 5, 9, 1 },
		{ 9, 5, 0 },
		{ 7, 7, 0 },
		{ 0, 0, 0 },
	};
	const int32 Id = AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(400.0f, 0.0f, 0.0f));
	for (const auto& Case : Cases)
	{
		const FString Label = FString::Printf(TEXT("stocks %d, %d"), Case.First, Case.Second);
		// Both cupboards reach the wall at 400, so the stock alone decides between them.
		ATavrinWard* Friendly[2] = { FriendlyWard(), FriendlyWard(FVector(200.0f, 0.0f, 0.0f)) };
		Friendly[0]->AddStored(FName(TEXT("Stone")), Case.First);
		Friendly[1]->AddStored(FName(TEXT("Stone")), Case.Second);
		// A stranger's cupboard storing more covers the piece too, but pays for nothing.
		ATavrinWard* Stranger = LooseWard();
		Stranger->Authorize(TEXT("Stranger"));
		Stranger->AddStored(FName(TEXT("Stone")), 1000);
		TMap<FName, float> Stale;
		Stale.Add(FName(TEXT("Wood")), 5.0f);
		// Gives the stranger's cupboard figures from an imagined earlier refresh. Without them,
		// the zero checks below would pass even if a cupboard that pays for nothing were skipped.
		Stranger->SetUpkeep(Stale, 3);

		Subsystem->RefreshUpkeepInfo();
		for (int32 Index = 0; Index < 2; ++Index)
		{
			const bool bPays = Index == Case.Payer;
			// The cupboard that does not pay must show no pieces and no rates, or the same wall
			// would be counted twice.
			EXPECT_EQ(Friendly[Index]->GetCoveredPieces(), bPays ? 1 : 0) << *Label << " cupboard " << Index;
			EXPECT_EQ(Lines(Friendly[Index]->GetUpkeepPerDay()), bPays ? TEXT("Wood=2") : TEXT("")) << *Label;
		}
		EXPECT_EQ(Stranger->GetCoveredPieces(), 0) << *Label << ": a cupboard covering nothing is reset";
		EXPECT_EQ(Lines(Stranger->GetUpkeepPerDay()), TEXT("")) << *Label;
		EXPECT_EQ(Stranger->GetProtectedSeconds(), -1.0f) << *Label;

		// The wall stays for the next case, so cupboards left standing here would compete to pay
		// for it.
		for (ATavrinWard* Ward : { Friendly[0], Friendly[1], Stranger })
		{
			Ward->Destroy();
		}
	}
	EXPECT_NE(Building->FindPiece(Id), nullptr);
}

// Each case lets exactly one day pass over a stock of 100 wood. Upkeep lines win over the cost;
// without lines the cost is scaled by the daily share, so 300 wood at 0.1 is 30 a day and leaves
// 70. With upkeep switched off the wall still counts as covered, while an exempt piece or building
// is not counted at all.
TEST_F(TavrinUpkeepPass, APieceCostsItsUpkeepLinesOrTheDailyShareOfItsCost)
{
	const struct
	{
		const TCHAR* Name;
		TArray<FTavrinItemCost> Lines;
		TArray<FTavrinItemCost> Cost;
		bool bUpkeepEnabled;
		bool bNoUpkeep;
		bool bExempt;
		const TCHAR* Rates;
		int32 Covered;
		int32 WoodAfterADay;
	} Cases[] = {
		{ TEXT("lines"), { Item(TEXT("Wood"), 2) }, {}, true, false, false, TEXT("Wood=2"), 1, 98 },
		{ TEXT("cost"), {}, { Item(TEXT("Wood"), 300) }, true, false, false, TEXT("Wood=30"), 1, 70 },
		{ TEXT("lines over cost"), { Item(TEXT("Wood"), 2) }, { Item(TEXT("Wood"), 300) }, true, false, false, TEXT("Wood=2"), 1, 98 },
		{ TEXT("upkeep off"), { Item(TEXT("Wood"), 2) }, {}, false, false, false, TEXT(""), 1, 100 },
		{ TEXT("no upkeep piece"), { Item(TEXT("Wood"), 2) }, {}, true, true, false, TEXT(""), 0, 100 },
		{ TEXT("exempt building"), { Item(TEXT("Wood"), 2) }, {}, true, false, true, TEXT(""), 0, 100 },
	};
	for (const auto& Case : Cases)
	{
		// The settings and the building outlive a round, so both switches are set in every case
		// and not only where they differ from the default.
		Settings->bUpkeepEnabled = Case.bUpkeepEnabled;
		Building->bExemptFromUpkeep = Case.bExempt;
		UTavrinPieceDefinition* Piece = Wall(Case.Lines, Case.Cost);
		Piece->bNoUpkeep = Case.bNoUpkeep;
		ATavrinWard* Ward = FriendlyWard();
		Ward->AddStored(FName(TEXT("Wood")), 100);
		const int32 Id = AddGrounded(Piece, FVector(400.0f, 0.0f, 0.0f));

		Pass(Day);
		EXPECT_EQ(Lines(Ward->GetUpkeepPerDay()), Case.Rates) << Case.Name;
		EXPECT_EQ(Ward->GetCoveredPieces(), Case.Covered) << Case.Name;
		EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), Case.WoodAfterADay) << Case.Name;
		EXPECT_EQ(Health(Id), 250.0f) << Case.Name << ": paid, or nothing to pay";

		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		Ward->Destroy();
	}
}

// Both look-ups are static and cope with a null piece and with tiers out of range.
// GetPieceUpkeep() hands back a cost as it stands, 300 and not 30, so whoever charges it has to
// apply the daily share.
TEST_F(TavrinUpkeepPass, ThePieceLookUpsTakeTheTiersFiguresOrTheSettings)
{
	UTavrinPieceDefinition* Lined = Wall({ Item(TEXT("Wood"), 2) }, { Item(TEXT("Stone"), 300) });
	UTavrinPieceDefinition* Costed = Wall({}, { Item(TEXT("Stone"), 300) });
	UTavrinPieceDefinition* Exempt = Wall({ Item(TEXT("Wood"), 2) });
	Exempt->bNoUpkeep = true;
	EXPECT_EQ(Lines(UTavrinBuildingSubsystem::GetPieceUpkeep(Lined, 0)), TEXT("Wood=2"));
	EXPECT_EQ(Lines(UTavrinBuildingSubsystem::GetPieceUpkeep(Costed, 5)), TEXT("Stone=300")) << "unscaled; tier clamped";
	EXPECT_EQ(Lines(UTavrinBuildingSubsystem::GetPieceUpkeep(Exempt, 0)), TEXT(""));
	EXPECT_EQ(Lines(UTavrinBuildingSubsystem::GetPieceUpkeep(nullptr, 0)), TEXT(""));

	UTavrinPieceDefinition* Own = Wall({});
	// A tier's own decay hours take precedence over the settings. An own value of 0 counts as set
	// and does not fall back to the list.
	Own->Tiers[0].DecayHours = 5.0f;
	UTavrinPieceDefinition* Never = Wall({});
	Never->Tiers[0].DecayHours = 0.0f;
	// The settings list is clamped by its own length, not by the tiers of the piece: the one-tier
	// wall asked for tier 1 gets 48, tier 7 gets the last entry and a negative tier the first. An
	// empty list gives 0.
	const struct
	{
		const UTavrinPieceDefinition* Piece;
		int32 Tier;
		TArray<float> PerTier;
		float Hours;
	} Cases[] = {
		{ Costed, 0, { 24.0f, 48.0f, 96.0f }, 24.0f },
		{ Costed, 1, { 24.0f, 48.0f, 96.0f }, 48.0f },
		{ Costed, 7, { 24.0f, 48.0f, 96.0f }, 96.0f },
		{ Costed, std::numeric_limits<int32>::min(), { 24.0f, 48.0f, 96.0f }, 24.0f },
		{ Costed, 0, {}, 0.0f },
		{ Own, 2, { 24.0f }, 5.0f },
		{ Never, 0, { 24.0f }, 0.0f },
		{ Exempt, 0, { 24.0f }, 0.0f },
		{ nullptr, 0, { 24.0f }, 0.0f },
	};
	for (const auto& Case : Cases)
	{
		Settings->DecayHoursPerTier = Case.PerTier;
		EXPECT_EQ(UTavrinBuildingSubsystem::GetDecayHours(Case.Piece, Case.Tier), Case.Hours) << "tier " << Case.Tier << ", " << Case.PerTier.Num() << " settings";
	}
}

// The wall needs 2 wood for the day. With 1 wood half the day is unpaid, so it decays for 12 of
// its 24 hours and keeps 125 of 250 health; with none it decays for the whole day and is removed.
TEST_F(TavrinUpkeepPass, CoveredPiecesDecayOnlyForTheUnpaidPartAndIgnoreTheGrace)
{
	const struct
	{
		int32 Wood;
		float Health;
	} Cases[] = {
		{ 2, 250.0f },
		{ 1, 125.0f },
		{ 0, -1.0f },
	};
	// A grace far beyond any clock reading in this test. It shields only uncovered pieces, so the
	// losses below must come out as if it were not there.
	Building->DecayGraceUntil = 1.0e9;
	for (const auto& Case : Cases)
	{
		ATavrinWard* Ward = FriendlyWard();
		Ward->AddStored(FName(TEXT("Wood")), Case.Wood);
		// Stone can't stand in for wood: in the case without wood the cupboard still has stock,
		// yet nothing of the wall's upkeep is paid.
		Ward->AddStored(FName(TEXT("Stone")), 1);
		const int32 Id = AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(400.0f, 0.0f, 0.0f));
		Pass(Day);
		EXPECT_FLOAT_EQ(Health(Id), Case.Health) << Case.Wood << " wood";
		EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 0) << Case.Wood << " wood";
		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
		Ward->Destroy();
	}
}

// A wall of 250 health with 24 decay hours loses 250 / 24, about 10.42, for each uncovered hour.
TEST_F(TavrinUpkeepPass, AnUncoveredWallLosesItsHealthInItsDecayHoursAndIsRemovedAsDecayed)
{
	UUpkeepEventListener* Listener = Listen();
	const int32 Id = AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(5000.0f, 0.0f, 0.0f));
	Pass(Hour);
	EXPECT_NEAR(Health(Id), 250.0f - 250.0f / 24.0f, 0.001f);
	ASSERT_EQ(Listener->DecayedIds, (TArray<int32>{ Id }));
	EXPECT_NEAR(Listener->Losses[0], 250.0f / 24.0f, 0.001f);
	EXPECT_EQ(Listener->HealthWhenRaised[0], 250.0f) << "raised before the health drops";
	EXPECT_FALSE(Listener->bSawInstigator);
	EXPECT_EQ(Listener->RemovedIds.Num(), 0);

	// The first hour was passed above, so 23 more complete the 24. The last of them raises a decay
	// event as well as the removal, which makes 24 decay events and one removal.
	for (int32 Passed = 1; Passed < 24; ++Passed)
	{
		Pass(Hour);
	}
	EXPECT_EQ(Building->FindPiece(Id), nullptr) << "gone after 24 unpaid hours";
	EXPECT_EQ(Listener->DecayedIds.Num(), 24);
	EXPECT_EQ(Listener->RemovedIds, (TArray<int32>{ Id }));
	EXPECT_EQ(Listener->Reasons, (TArray<ETavrinPieceEventType>{ ETavrinPieceEventType::Decayed }));
}

// Only the part of the period after the grace counts. If the grace ends halfway through the hour,
// half an hour of decay costs 250 / 48, about 5.21 health. A grace that ended long before adds
// nothing beyond the hour itself.
TEST_F(TavrinUpkeepPass, AnUncoveredPieceDecaysOnlyAfterItsGraceAndOnlyWhereTheSettingsSaySo)
{
	const struct
	{
		const TCHAR* Name;
		double GraceFromNow;
		bool bDecayEnabled;
		bool bOutside;
		float Health;
	} Cases[] = {
		{ TEXT("placed an hour ago, 4 hours of grace"), 3.0 * Hour, true, true, 250.0f },
		{ TEXT("grace ends halfway"), -0.5 * Hour, true, true, 250.0f - 250.0f / 48.0f },
		{ TEXT("grace long over"), -5.0 * Hour, true, true, 250.0f - 250.0f / 24.0f },
		{ TEXT("decay off"), -5.0 * Hour, false, true, 250.0f },
		{ TEXT("no decay outside cupboards"), -5.0 * Hour, true, false, 250.0f },
	};
	UUpkeepEventListener* Listener = Listen();
	for (const auto& Case : Cases)
	{
		Settings->bDecayEnabled = Case.bDecayEnabled;
		Settings->bDecayOutsideCupboards = Case.bOutside;
		const int32 Id = AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(5000.0f, 0.0f, 0.0f));
		// Settles the time up to now, so that the pass below measures exactly the one hour.
		Subsystem->RunUpkeepNow();
		// The grace as it stands at the end of the coming hour.
		Building->DecayGraceUntil = Subsystem->GetUpkeepClock() + Hour + Case.GraceFromNow;
		// One listener serves all cases, and the count below is meant for this round alone.
		Listener->DecayedIds.Reset();
		Pass(Hour);
		EXPECT_NEAR(Health(Id), Case.Health, 0.001f) << Case.Name;
		EXPECT_EQ(Listener->DecayedIds.Num(), Case.Health < 250.0f ? 1 : 0) << Case.Name;
		Building->RemovePiece(Id, ETavrinPieceEventType::Demolished);
	}
}

// 24 wood a day is 1 an hour, so the stock shows directly how many hours were charged.
TEST_F(TavrinUpkeepPass, TheCatchUpIsCappedAndTheTimeBeyondTheCapIsLost)
{
	ATavrinWard* Ward = FriendlyWard();
	Ward->AddStored(FName(TEXT("Wood")), 100);
	AddGrounded(Wall({ Item(TEXT("Wood"), 24) }), FVector(400.0f, 0.0f, 0.0f));
	const int32 Uncovered = AddGrounded(Wall({}), FVector(5000.0f, 0.0f, 0.0f));
	Subsystem->RunUpkeepNow();

	Settings->MaxCatchUpHours = 12.0f;
	// 48 hours go by but only 12 are charged: 12 wood, and half of the uncovered wall's 24 decay
	// hours.
	Pass(2.0f * Day);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 88) << "12 hours of 24 a day";
	EXPECT_NEAR(Health(Uncovered), 125.0f, 0.001f);
	Pass(Hour);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 87) << "the next pass starts from the last one";

	// A cap of 0 means no cap. All 48 hours are charged, 87 - 48 = 39, and the uncovered wall runs
	// out of health.
	Settings->MaxCatchUpHours = 0.0f;
	Pass(2.0f * Day);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 39);
	EXPECT_EQ(Building->FindPiece(Uncovered), nullptr);
}

// The offset is a running sum, so one NaN or infinity let in would spoil every later reading. A
// NaN would also show up here, because it compares unequal to everything.
TEST_F(TavrinUpkeepPass, AdvancingTheClockTakesOnlyFiniteForwardAmounts)
{
	const double Before = Subsystem->GetUpkeepClockOffset();
	for (const float Seconds : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -5.0f, 0.0f })
	{
		Subsystem->AdvanceUpkeepClock(Seconds);
		EXPECT_EQ(Subsystem->GetUpkeepClockOffset(), Before) << Seconds;
	}
	Subsystem->AdvanceUpkeepClock(30.0f);
	EXPECT_EQ(Subsystem->GetUpkeepClockOffset(), Before + 30.0);
}

TEST_F(TavrinUpkeepPass, APassSurvivesDecayThatRemovesACupboardAndListenersThatDestroyABuilding)
{
	// The first cupboard stores the most, so it pays for every piece, its own and the second
	// cupboard's included, but it holds no wood: all of them decay. The second cupboard's piece
	// has one health point left, so the pass destroys that cupboard before reaching it.
	ATavrinWard* First = PlaceWard();
	First->AddStored(FName(TEXT("Stone")), 100);
	const int32 SecondId = AddGrounded(CupboardPiece, FVector(300.0f, 0.0f, 0.0f));
	// Held weakly because the pass is expected to destroy this actor; the pointer can then be
	// asked about it afterwards. The same goes for the other building below.
	TWeakObjectPtr<ATavrinWard> Second = Cast<ATavrinWard>(Building->GetPieceActor(SecondId));
	ASSERT_TRUE(Second.IsValid());
	ASSERT_TRUE(Building->SetPieceHealth(SecondId, 1.0f));
	Second->AddStored(FName(TEXT("Wood")), 1);
	const int32 WallId = AddGrounded(Wall({ Item(TEXT("Wood"), 2) }), FVector(-300.0f, 0.0f, 0.0f));

	// A stranger's building outside every cupboard, destroyed by a listener of the first decay.
	TWeakObjectPtr<ATavrinBuilding> Other = World.SpawnBuilding(FVector(9000.0f, 0.0f, 0.0f));
	// With its grace over and no cupboard near, this building's walls are due to decay as well, so
	// leaving them out of the event count means something.
	Other->DecayGraceUntil = 0.0;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Add(Other.Get(), Wall({}), FVector(9000.0f + 400.0f * Index, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	}
	UUpkeepEventListener* Listener = Listen();
	Listener->DestroyOnFirstDecay = Other;

	// Half of the 24 decay hours takes 125 health from a full piece and far more than the single
	// point the second cupboard has left.
	Pass(12.0f * Hour);
	EXPECT_FALSE(Second.IsValid()) << "the second cupboard decayed away";
	EXPECT_EQ(Building->FindPiece(SecondId), nullptr);
	// Either the weak pointer is already stale or the actor is still there but marked for
	// destruction; both count as destroyed.
	EXPECT_FALSE(Other.IsValid() && !Other->IsActorBeingDestroyed());
	EXPECT_FLOAT_EQ(Health(WallId), 125.0f);
	EXPECT_FLOAT_EQ(Health(First->GetPieceId()), 125.0f);
	EXPECT_EQ(Listener->RemovedIds, (TArray<int32>{ SecondId }));
	// The three are the first cupboard's own piece, the second cupboard and the wall.
	EXPECT_EQ(Listener->DecayedIds.Num(), 3) << "the destroyed building's pieces are skipped";

	Subsystem->RefreshUpkeepInfo();
	// The first cupboard's own piece and the wall remain; the removed cupboard must no longer be
	// counted.
	EXPECT_EQ(First->GetCoveredPieces(), 2);
}

// Scripts bind to these names and flags.
TEST(TavrinUpkeepReflection, OffersTheUpkeepFunctionsToScripts)
{
	const UClass* Class = UTavrinBuildingSubsystem::StaticClass();
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Flags;
	} Functions[] = {
		{ TEXT("AdvanceUpkeepClock"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly) },
		{ TEXT("RunUpkeepNow"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly) },
		{ TEXT("RefreshUpkeepInfo"), EFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly) },
		{ TEXT("GetDecayHours"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Static) },
		{ TEXT("GetPieceUpkeep"), EFunctionFlags(FUNC_BlueprintPure | FUNC_Static) },
	};
	for (const auto& Function : Functions)
	{
		const UFunction* Found = Class->FindFunctionByName(FName(Function.Name));
		ASSERT_NE(Found, nullptr) << Function.Name;
		// Asks for the listed flags as a minimum, so a function may carry others too.
		EXPECT_TRUE(Found->HasAllFunctionFlags(Function.Flags)) << Function.Name;
	}
}

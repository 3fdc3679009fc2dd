// The real-time upkeep clock across a save and a pause: a world saved two days ago and loaded
// again charges and decays the whole two days on its first pass, or only as many hours as the
// catch-up cap allows; a paused world charges the paused wall time once it resumes. The UTC clock
// is frozen, so the days are exact.
#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include "Misc/UtcClockTestAccess.h"
#include "Data/TavrinBuilding.h"
#include "World/TavrinBuildingSubsystem.h"
#include "World/TavrinSaveRecords.h"
#include "World/TavrinWard.h"
#include "TavrinWardTestUtils.h"
#include "TavrinUpkeepTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;
using namespace TavrinWardTest;
using namespace TavrinUpkeepTest;

namespace
{
	class TavrinUpkeepCatchUp : public FWardTest
	{
	protected:
		FUpkeepSettings Settings;
		UTavrinBuildingSubsystem* Subsystem = nullptr;

		void SetUp() override
		{
			// Before the fixture's building begins play and takes the clock.
			FUtcClockTestAccess::Freeze(FDateTime(2026, 6, 1, 12, 0, 0));
			Settings->UpkeepClock = ETavrinUpkeepClock::RealTime;
			Settings->DecayHoursPerTier = { 96.0f };
			FWardTest::SetUp();
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
		}

		void TearDown() override
		{
			FUtcClockTestAccess::Unfreeze();
		}

		ATavrinWard* FindWard() const
		{
			for (const TWeakObjectPtr<ATavrinWard>& Entry : Subsystem->Wards)
			{
				if (Entry.IsValid())
				{
					return Entry.Get();
				}
			}
			return nullptr;
		}
	};
}

TEST_F(TavrinUpkeepCatchUp, TheFirstPassAfterLoadingChargesTheTimeSinceTheSaveUpToTheCap)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	Ward->AddStored(FName(TEXT("Wood")), 100);
	const int32 CoveredId = Add(Building, Wall({ Item(TEXT("Wood"), 24) }), FVector(400.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	const int32 UncoveredId = Add(Building, Wall({}), FVector(5000.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	// A grace that ended before the save is restored with the building; 0 would mean unset, and
	// the load would start a new grace.
	Building->DecayGraceUntil = Subsystem->GetUpkeepClock() - Hour;
	Subsystem->RunUpkeepNow();
	const FTavrinWorldSaveData Saved = Subsystem->GetSaveData();
	ASSERT_EQ(Saved.UpkeepClock, Subsystem->GetUpkeepClock());

	const struct
	{
		float MaxCatchUpHours;
		int32 WoodLeft;
		float Health;
	} Cases[] = {
		{ 0.0f, 52, 125.0f },
		{ 12.0f, 88, 250.0f - 31.25f },
	};
	for (const auto& Case : Cases)
	{
		Settings->MaxCatchUpHours = Case.MaxCatchUpHours;
		// Loaded two days after the save, each time.
		FUtcClockTestAccess::Freeze(FDateTime(2026, 6, 3, 12, 0, 0));
		ASSERT_GT(Subsystem->LoadSaveData(Saved, true, false), 0);
		ATavrinWard* Loaded = FindWard();
		ASSERT_NE(Loaded, nullptr);
		ASSERT_EQ(Loaded->GetStoredCount(FName(TEXT("Wood"))), 100);
		const TArray<ATavrinBuilding*> Buildings = Subsystem->GetAllBuildings();
		ASSERT_EQ(Buildings.Num(), 1);

		// The timer's first tick after loading runs the pass; the frozen clock does not move.
		World.Tick(0.05f, 45);
		EXPECT_EQ(Loaded->GetStoredCount(FName(TEXT("Wood"))), Case.WoodLeft) << Case.MaxCatchUpHours;
		const FTavrinPiece* Outside = Buildings[0]->FindPiece(UncoveredId);
		ASSERT_NE(Outside, nullptr);
		EXPECT_NEAR(Outside->Health, Case.Health, 0.01f) << Case.MaxCatchUpHours;
		ASSERT_NE(Buildings[0]->FindPiece(CoveredId), nullptr);
		EXPECT_EQ(Buildings[0]->FindPiece(CoveredId)->Health, 250.0f) << "paid for";
		FUtcClockTestAccess::Freeze(FDateTime(2026, 6, 1, 12, 0, 0));
	}
}

// Timers stop while the world is paused, but the real-time clock does not: the first pass after
// resuming charges the paused time.
TEST_F(TavrinUpkeepCatchUp, APausedWorldChargesTheWallTimeOnceItResumes)
{
	ATavrinWard* Ward = PlaceWard();
	ASSERT_NE(Ward, nullptr);
	Ward->AddStored(FName(TEXT("Wood")), 100);
	Add(Building, Wall({ Item(TEXT("Wood"), 24) }), FVector(400.0f, 0.0f, 0.0f), 0.0f, 0, 0, -1.0f, true);
	Subsystem->RunUpkeepNow();

	World.Get()->SetGamePaused(true);
	FUtcClockTestAccess::Advance(FTimespan::FromDays(1.0));
	World.Tick(0.5f, 20);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 100) << "no timer while paused";

	World.Get()->SetGamePaused(false);
	World.Tick(0.5f, 5);
	EXPECT_EQ(Ward->GetStoredCount(FName(TEXT("Wood"))), 76);
}

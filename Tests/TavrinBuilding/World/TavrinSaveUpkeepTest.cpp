// A save loaded on the real-time clock charges the wall time since the save on the first pass
// after the load, within the catch-up limit.
#include "CoreMinimal.h"
#include "Misc/UtcClockTestAccess.h"
#include "Data/TavrinSettings.h"
#include "TavrinSaveTestUtils.h"
#include "TavrinUpkeepTestUtils.h"

using namespace TavrinSaveTest;

namespace
{
	class TavrinSaveUpkeep : public FSaveTest
	{
	protected:
		TavrinUpkeepTest::FUpkeepSettings Upkeep;

		void TearDown() override
		{
			FUtcClockTestAccess::Unfreeze();
		}
	};
}

TEST_F(TavrinSaveUpkeep, TheFirstPassAfterLoadingChargesTheDaysSinceTheSave)
{
	struct FCase
	{
		float MaxCatchUpHours;
		float Health;
	};
	UTavrinSettings* Settings = GetMutableDefault<UTavrinSettings>();
	Settings->UpkeepClock = ETavrinUpkeepClock::RealTime;
	for (const FCase& Case : { FCase{ 0.0f, -1.0f }, FCase{ 12.0f, 375.0f } })
	{
		Settings->MaxCatchUpHours = Case.MaxCatchUpHours;
		FUtcClockTestAccess::Freeze(FDateTime(2026, 5, 1, 8, 0, 0));
		Subsystem->SetUpkeepClockOffset(0.0);
		Subsystem->ClearAllBuildings();
		ATavrinBuilding* Building = Spawn(FVector(0.0f, 0.0f, 0.0f));
		AddLocal(Building, Block, FVector(0.0f, 0.0f, 0.0f), 0.0f, 1);
		Subsystem->RunUpkeepNow();
		const FTavrinWorldSaveData Saved = Subsystem->GetSaveData();

		// A pass in between moves the world's own clock on; the load takes the saved one back.
		Subsystem->ClearAllBuildings();
		FUtcClockTestAccess::Advance(FTimespan(1, 0, 0, 0));
		Subsystem->RunUpkeepNow();
		FUtcClockTestAccess::Advance(FTimespan(1, 0, 0, 0));
		ASSERT_EQ(Subsystem->LoadSaveData(Saved, true, false), 1);
		ATavrinBuilding* Loaded = OnlyBuilding();
		ASSERT_NE(Loaded, nullptr);
		Subsystem->RunUpkeepNow();
		const FTavrinPiece* Piece = Loaded->FindPiece(1);
		// A stone piece loses its 500 health over 48 hours: two days take all of it, twelve hours a
		// quarter.
		EXPECT_EQ(Piece ? Piece->Health : -1.0f, Case.Health) << Case.MaxCatchUpHours;
		World.Tick();
	}
}

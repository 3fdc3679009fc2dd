// The upkeep clock every upkeep figure is measured on, and the first step of the upkeep timer:
// taking the clock as the last upkeep time, only on a server's game world.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Misc/DateTime.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "Data/TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	// Checks how the upkeep clock is computed and when it is taken as the last upkeep time. Each
	// test picks a clock mode and an offset, then compares GetUpkeepClock or GetLastUpkeepTime
	// with a known figure. The mode sits in the class-default settings object, which outlives the
	// test, so SetUp saves it and TearDown puts it back.
	class TavrinUpkeepClock : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		UTavrinSettings* Settings = nullptr;
		ETavrinUpkeepClock SavedClock = ETavrinUpkeepClock::RealTime;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Settings = GetMutableDefault<UTavrinSettings>();
			SavedClock = Settings->UpkeepClock;
		}

		void TearDown() override
		{
			Settings->UpkeepClock = SavedClock;
		}
	};
}

TEST_F(TavrinUpkeepClock, GameTimeClockIsTheWorldsTimePlusTheOffset)
{
	Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
	World.Tick(0.25f, 4);
	EXPECT_DOUBLE_EQ(Subsystem->GetUpkeepClock(), double(World.Get()->GetTimeSeconds()));
	Subsystem->SetUpkeepClockOffset(7200.0);
	EXPECT_DOUBLE_EQ(Subsystem->GetUpkeepClock(), double(World.Get()->GetTimeSeconds()) + 7200.0);
}

TEST_F(TavrinUpkeepClock, RealTimeClockCountsWholeUtcSecondsSince1970)
{
	Settings->UpkeepClock = ETavrinUpkeepClock::RealTime;
	// Half a second is exact in a double of this size, so taking it off again leaves only what the
	// clock itself counted: 1000.5 gives 1000, while a stray fraction would survive.
	Subsystem->SetUpkeepClockOffset(0.5);
	// The second may turn over during the test, so the reading is bracketed by two of its own.
	const int64 Before = (FDateTime::UtcNow() - FDateTime(1970, 1, 1)).GetTicks() / ETimespan::TicksPerSecond;
	const double Clock = Subsystem->GetUpkeepClock();
	const int64 After = (FDateTime::UtcNow() - FDateTime(1970, 1, 1)).GetTicks() / ETimespan::TicksPerSecond;
	const double Whole = Clock - 0.5;
	EXPECT_EQ(Whole, FMath::FloorToDouble(Whole)) << "no fraction of a second";
	EXPECT_GE(Whole, double(Before));
	EXPECT_LE(Whole, double(After));
}

TEST_F(TavrinUpkeepClock, StartingTheTimerTakesTheClockOnlyOnAServersGameWorld)
{
	FWorld Fresh;
	UTavrinBuildingSubsystem* New = UTavrinBuildingSubsystem::Get(Fresh.Get());
	ASSERT_NE(New, nullptr);
	Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
	// Makes the clock non-zero, so a taken clock differs from the untouched 0.
	New->SetUpkeepClockOffset(100.0);
	ASSERT_EQ(New->GetLastUpkeepTime(), 0.0);

	// The client case must come first: once a time is set, a later start keeps it.
	Fresh.Get()->SetNetMode(NM_Client);
	New->StartUpkeepTimer();
	EXPECT_EQ(New->GetLastUpkeepTime(), 0.0) << "never on a client";
	Fresh.Get()->SetNetMode(NM_Standalone);

	New->StartUpkeepTimer();
	EXPECT_DOUBLE_EQ(New->GetLastUpkeepTime(), New->GetUpkeepClock());
	// 5 is far from the clock's 100 or so, so a second start that took the clock again would show.
	New->SetLastUpkeepTime(5.0);
	New->StartUpkeepTimer();
	EXPECT_EQ(New->GetLastUpkeepTime(), 5.0) << "a set time is kept";
}

TEST_F(TavrinUpkeepClock, ABuildingBeginningPlayStartsTheClock)
{
	FWorld Fresh;
	UTavrinBuildingSubsystem* New = UTavrinBuildingSubsystem::Get(Fresh.Get());
	ASSERT_NE(New, nullptr);
	Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
	New->SetUpkeepClockOffset(50.0);
	// Cleared first, so the flag found set below comes from the spawn.
	New->SetUpkeepInfoDirty(false);
	ATavrinBuilding* Building = Fresh.SpawnBuilding();
	EXPECT_EQ(New->GetAllBuildings(), (TArray<ATavrinBuilding*>{ Building }));
	EXPECT_TRUE(New->IsUpkeepInfoDirty());
	// Fresh has not been ticked, so its time is 0 and the clock is the offset alone.
	EXPECT_DOUBLE_EQ(New->GetLastUpkeepTime(), 50.0);
}

TEST_F(TavrinUpkeepClock, NoClockIsTakenOutsideAGameWorld)
{
	UWorld* Editor = UWorld::CreateWorld(EWorldType::Editor, false, FName(TEXT("TavrinUpkeepEditorWorld")));
	ASSERT_NE(Editor, nullptr);
	UTavrinBuildingSubsystem* InEditor = UTavrinBuildingSubsystem::Get(Editor);
	// An editor world may have no such subsystem, and then there is nothing to check.
	if (InEditor)
	{
		Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
		InEditor->SetUpkeepClockOffset(10.0);
		InEditor->StartUpkeepTimer();
		EXPECT_EQ(InEditor->GetLastUpkeepTime(), 0.0);
	}
	Editor->DestroyWorld(false);
}

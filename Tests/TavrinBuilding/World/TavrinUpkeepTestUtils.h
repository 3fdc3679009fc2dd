// Set-up shared by the upkeep tests: the upkeep settings put to known values (the game-time clock,
// so that a test moves time itself) and given back afterwards, and wall definitions with daily
// upkeep lines or a cost.
#pragma once

#include "CoreMinimal.h"
#include "Data/TavrinSettings.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinUpkeepTest
{
	constexpr float Hour = 3600.0f;
	constexpr float Day = 86400.0f;

	// The upkeep settings of one test; the constructor sets the defaults with the game-time clock.
	class FUpkeepSettings
	{
	public:
		FUpkeepSettings()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, bUpkeepEnabled(Settings->bUpkeepEnabled)
			, bDecayEnabled(Settings->bDecayEnabled)
			, bDecayOutsideCupboards(Settings->bDecayOutsideCupboards)
			, UpkeepClock(Settings->UpkeepClock)
			, UpkeepInterval(Settings->UpkeepInterval)
			, UpkeepSharePerDay(Settings->UpkeepSharePerDay)
			, DecayHoursPerTier(Settings->DecayHoursPerTier)
			, DecayGraceHours(Settings->DecayGraceHours)
			, MaxCatchUpHours(Settings->MaxCatchUpHours)
		{
			Settings->bUpkeepEnabled = true;
			Settings->bDecayEnabled = true;
			Settings->bDecayOutsideCupboards = true;
			Settings->UpkeepClock = ETavrinUpkeepClock::GameTime;
			Settings->UpkeepInterval = 600.0f;
			Settings->UpkeepSharePerDay = 0.1f;
			Settings->DecayHoursPerTier = { 24.0f, 48.0f, 96.0f };
			Settings->DecayGraceHours = 0.0f;
			Settings->MaxCatchUpHours = 0.0f;
		}

		~FUpkeepSettings()
		{
			Settings->bUpkeepEnabled = bUpkeepEnabled;
			Settings->bDecayEnabled = bDecayEnabled;
			Settings->bDecayOutsideCupboards = bDecayOutsideCupboards;
			Settings->UpkeepClock = UpkeepClock;
			Settings->UpkeepInterval = UpkeepInterval;
			Settings->UpkeepSharePerDay = UpkeepSharePerDay;
			Settings->DecayHoursPerTier = DecayHoursPerTier;
			Settings->DecayGraceHours = DecayGraceHours;
			Settings->MaxCatchUpHours = MaxCatchUpHours;
		}

		FUpkeepSettings(const FUpkeepSettings&) = delete;
		FUpkeepSettings& operator=(const FUpkeepSettings&) = delete;

		UTavrinSettings* operator->() const { return Settings; }

	private:
		UTavrinSettings* Settings;
		bool bUpkeepEnabled;
		bool bDecayEnabled;
		bool bDecayOutsideCupboards;
		ETavrinUpkeepClock UpkeepClock;
		float UpkeepInterval;
		float UpkeepSharePerDay;
		TArray<float> DecayHoursPerTier;
		float DecayGraceHours;
		float MaxCatchUpHours;
	};

	inline FTavrinItemCost Item(const TCHAR* ItemId, int32 Count)
	{
		FTavrinItemCost Line;
		Line.ItemId = FName(ItemId);
		Line.Count = Count;
		return Line;
	}

	// A 250-health wall of one tier with the given daily upkeep lines and cost.
	inline UTavrinPieceDefinition* Wall(const TArray<FTavrinItemCost>& UpkeepPerDay, const TArray<FTavrinItemCost>& Cost = {})
	{
		TavrinBuildingTest::FTierSetup Tier;
		Tier.Mesh = TavrinBuildingTest::Mesh(TEXT("SM_UpkeepWall"));
		UTavrinPieceDefinition* Made = TavrinBuildingTest::Definition(TEXT("PD_UpkeepWall"), { Tier }, FVector(100.0f, 10.0f, 100.0f));
		Made->Tiers[0].UpkeepPerDay = UpkeepPerDay;
		Made->Tiers[0].Cost = Cost;
		return Made;
	}
}

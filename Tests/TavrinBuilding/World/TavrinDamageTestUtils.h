// Set-up shared by the damage funnel's tests: the raid and damage-table settings put back after each
// test, a building owned by "Owner" of team 3 that records the hits and event batches it receives,
// a wall with a wood and a stone tier, and attackers as player controllers whose builder says who
// they are.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Package.h"
#include "Data/TavrinDamageTable.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "LibraryTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinDamageTest
{
	using namespace TavrinBuildingTest;

	// An object at /Game/TavrinBuildingTests/Damage/<Name>.<Name>, so that soft references find it.
	template <class T>
	T* NamedObject(const TCHAR* Name)
	{
		UPackage* Package = CreatePackage(*FString::Printf(TEXT("/Game/TavrinBuildingTests/Damage/%s"), Name));
		return NewObject<T>(Package, FName(Name), RF_Public | RF_Standalone);
	}

	inline FSoftObjectPath PathOf(const TCHAR* Name)
	{
		return FSoftObjectPath(FString::Printf(TEXT("/Game/TavrinBuildingTests/Damage/%s.%s"), Name, Name));
	}

	// Puts back the raid rule, its class, the damage table and the default piece set.
	class FDamageSettingsScope
	{
	public:
		FDamageSettingsScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, RaidRule(Settings->RaidRule)
			, RaidRulesClass(Settings->RaidRulesClass)
			, DamageTable(Settings->DamageTable)
			, DefaultPieceSet(Settings->DefaultPieceSet)
		{
			Rules()->bAnswer = true;
			Rules()->Asked.Reset();
		}
		~FDamageSettingsScope()
		{
			Settings->RaidRule = RaidRule;
			Settings->RaidRulesClass = RaidRulesClass;
			Settings->DamageTable = DamageTable;
			Settings->DefaultPieceSet = DefaultPieceSet;
			Rules()->bAnswer = true;
			Rules()->Asked.Reset();
		}
		FDamageSettingsScope(const FDamageSettingsScope&) = delete;
		FDamageSettingsScope& operator=(const FDamageSettingsScope&) = delete;

		UTavrinSettings* operator->() const { return Settings; }

		// The rule object every Custom answer comes from.
		static URecordingRaidRules* Rules() { return GetMutableDefault<URecordingRaidRules>(); }

	private:
		UTavrinSettings* Settings;
		ETavrinRaidRule RaidRule;
		TSubclassOf<UTavrinRaidRules> RaidRulesClass;
		TSoftObjectPtr<UTavrinDamageTable> DamageTable;
		TSoftObjectPtr<UTavrinPieceSet> DefaultPieceSet;
	};

	// A wall of 1000 health in wood (tier 0) and stone (tier 1).
	inline UTavrinPieceDefinition* Wall(const TCHAR* Name = TEXT("PD_DamageWall"))
	{
		FTierSetup WoodTier;
		WoodTier.Mesh = Mesh(TEXT("SM_Block"));
		WoodTier.MaxHealth = 1000.0f;
		FTierSetup StoneTier = WoodTier;
		StoneTier.TierId = TEXT("Stone");
		return Definition(Name, { WoodTier, StoneTier });
	}

	class FDamageTest : public ::testing::Test
	{
	protected:
		FDamageSettingsScope Settings;
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		AHitRecordingBuilding* Building = nullptr;
		UTavrinPieceDefinition* WallPiece = nullptr;

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Building = World.Get()->SpawnActor<AHitRecordingBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Owner"), 3);
			WallPiece = Wall();
		}

		// A controller acting as PlayerId of Team, an admin when asked.
		APlayerController* Attacker(const TCHAR* PlayerId, int32 Team, bool bAdmin = false)
		{
			APlayerController* Controller = World.Get()->SpawnActor<APlayerController>();
			UTavrinBuilderComponent* Builder = bAdmin
				? NewObject<UAdminBuilderComponent>(Controller, FName(TEXT("Builder")))
				: NewObject<UTavrinBuilderComponent>(Controller, FName(TEXT("Builder")));
			Builder->PlayerIdOverride = PlayerId;
			Builder->TeamId = Team;
			Builder->RegisterComponent();
			return Controller;
		}

		float Apply(ATavrinBuilding* Target, int32 PieceId, float Damage, ETavrinResult& OutResult, AController* By = nullptr, FName ToolTag = NAME_None, const FVector& Location = FVector(10.0f, 20.0f, 30.0f), const FVector& Normal = FVector(0.0f, 0.0f, 1.0f))
		{
			OutResult = ETavrinResult::Pending;
			return Target->ApplyToolToPiece(PieceId, Damage, ToolTag, nullptr, By, nullptr, Location, Normal, &OutResult);
		}
	};
}

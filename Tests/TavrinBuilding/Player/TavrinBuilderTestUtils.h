// Set-up shared by the builder component's tests: a small catalogue with its own interface sounds,
// a local player in a standalone world, and a scoped change of the settings.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "Player/TavrinBuilderComponent.h"
#include "BuilderTestTypes.h"
#include "Data/TavrinBuildingTestUtils.h"

namespace TavrinBuilderTest
{
	using namespace TavrinBuildingTest;

	// Walls: A (2 tiers), B (1 tier), C (10 tiers); Floors: F (no tiers, height limit 100);
	// Roofs is declared but holds nothing. The set has its own Select and BuildMode sounds.
	struct FCatalogue
	{
		UTavrinPieceSet* Set = nullptr;
		UTavrinPieceSet* Empty = nullptr;
		UTavrinPieceDefinition* WallA = nullptr;
		UTavrinPieceDefinition* WallB = nullptr;
		UTavrinPieceDefinition* WallC = nullptr;
		UTavrinPieceDefinition* Floor = nullptr;
		USoundBase* SelectSound = nullptr;
		USoundBase* BuildModeSound = nullptr;

		FCatalogue()
		{
			WallA = Piece(TEXT("PD_BuilderWallA"), TEXT("Walls"), 2);
			WallB = Piece(TEXT("PD_BuilderWallB"), TEXT("Walls"), 1);
			WallC = Piece(TEXT("PD_BuilderWallC"), TEXT("Walls"), 10);
			Floor = Piece(TEXT("PD_BuilderFloor"), TEXT("Floors"), 0);
			Floor->MaxHeightOffset = 100.0f;

			Set = NewObject<UTavrinPieceSet>();
			for (const TCHAR* Id : { TEXT("Walls"), TEXT("Roofs"), TEXT("Floors") })
			{
				FTavrinCategory& Category = Set->Categories.AddDefaulted_GetRef();
				Category.Id = FName(Id);
				Category.DisplayName = FText::FromString(Id);
			}
			Set->Pieces = { WallA, WallB, Floor, WallC };
			SelectSound = NewObject<USoundWave>();
			BuildModeSound = NewObject<USoundWave>();
			Set->SelectSound = SelectSound;
			Set->BuildModeSound = BuildModeSound;

			Empty = NewObject<UTavrinPieceSet>();
			Empty->SelectSound = SelectSound;
			Empty->BuildModeSound = BuildModeSound;
		}

		static UTavrinPieceDefinition* Piece(const TCHAR* Name, const TCHAR* Category, int32 TierCount)
		{
			TArray<FTierSetup> Tiers;
			Tiers.SetNum(TierCount);
			UTavrinPieceDefinition* Made = Definition(Name, Tiers);
			Made->Category = FName(Category);
			return Made;
		}
	};

	// How often a world was asked to play the sound, checking that each was an interface sound.
	inline int32 Heard(const UWorld* World, const USoundBase* Sound)
	{
		int32 Count = 0;
		for (const FWorldSoundLogEntry& Entry : FWorldSoundLog::Get(World).GetEntries())
		{
			if (Entry.Sound == Sound)
			{
				EXPECT_TRUE(Entry.bIs2D);
				EXPECT_EQ(Entry.Volume, 1.0f);
				EXPECT_EQ(Entry.Pitch, 1.0f);
				++Count;
			}
		}
		return Count;
	}

	template <class T>
	T* AddBuilder(AActor* Owner, UTavrinPieceSet* Set, const TCHAR* Name = TEXT("Builder"))
	{
		T* Builder = NewObject<T>(Owner, FName(Name));
		Builder->PieceSet = Set;
		Builder->RegisterComponent();
		return Builder;
	}

	// A standalone world with a local player whose pawn carries a builder that reads its own
	// state; events of that builder are counted.
	class FLocalBuilderTest : public ::testing::Test
	{
	protected:
		FWorld World;
		FCatalogue Catalogue;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		UBuilderTestComponent* Builder = nullptr;
		UBuilderEventListener* Events = nullptr;

		void SetUp() override
		{
			Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			Controller->Possess(Pawn);
			Builder = NewBuilder();
			ASSERT_TRUE(Builder->IsLocalBuilder());
		}

		// Another builder on the local pawn, with a fresh state and its own event counts.
		UBuilderTestComponent* NewBuilder(UTavrinPieceSet* Set = nullptr)
		{
			static int32 Counter = 0;
			UBuilderTestComponent* Made = AddBuilder<UBuilderTestComponent>(Pawn, Set ? Set : Catalogue.Set, *FString::Printf(TEXT("Builder%d"), ++Counter));
			Events = NewObject<UBuilderEventListener>();
			Events->Listen(Made);
			FWorldSoundLog::Get(World.Get()).Reset();
			return Made;
		}

		int32 SelectSounds() const { return Heard(World.Get(), Catalogue.SelectSound); }
		int32 BuildModeSounds() const { return Heard(World.Get(), Catalogue.BuildModeSound); }
	};

	// One field of the settings' default object, kept for a scope and put back afterwards; given a
	// value, the field holds it meanwhile.
	template <class T>
	class TSettingScope
	{
	public:
		explicit TSettingScope(T UTavrinSettings::*InField)
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Field(InField)
			, Saved(Settings->*InField)
		{
		}
		TSettingScope(T UTavrinSettings::*InField, const T& Value)
			: TSettingScope(InField)
		{
			Settings->*Field = Value;
		}
		~TSettingScope() { Settings->*Field = Saved; }
		TSettingScope(const TSettingScope&) = delete;
		TSettingScope& operator=(const TSettingScope&) = delete;

	private:
		UTavrinSettings* const Settings;
		T UTavrinSettings::*const Field;
		const T Saved;
	};

	// Changes the settings' default object for one test and puts it back afterwards.
	class FSettingsOverride
	{
	public:
		FSettingsOverride()
			: Settings(const_cast<UTavrinSettings*>(UTavrinSettings::Get()))
			, Saved(*Settings)
		{
		}
		~FSettingsOverride()
		{
			Settings->DefaultPieceSet = Saved.DefaultPieceSet;
			Settings->bGridSnapByDefault = Saved.bGridSnapByDefault;
			Settings->bAllowTestResources = Saved.bAllowTestResources;
			Settings->MaxBuildDistance = Saved.MaxBuildDistance;
		}
		FSettingsOverride(const FSettingsOverride&) = delete;
		FSettingsOverride& operator=(const FSettingsOverride&) = delete;

		UTavrinSettings* const Settings;

	private:
		struct FSaved
		{
			explicit FSaved(const UTavrinSettings& From)
				: DefaultPieceSet(From.DefaultPieceSet)
				, bGridSnapByDefault(From.bGridSnapByDefault)
				, bAllowTestResources(From.bAllowTestResources)
				, MaxBuildDistance(From.MaxBuildDistance)
			{
			}
			TSoftObjectPtr<UTavrinPieceSet> DefaultPieceSet;
			bool bGridSnapByDefault;
			bool bAllowTestResources;
			float MaxBuildDistance;
		} Saved;
	};
}

// Set-up shared by the builder's request tests: a standalone world whose local player "Alice" of
// team 2 stands at the origin with a builder that pays from an inventory the test holds, her
// building "Home", a piece of three tiers (Wood 10, Stone 3, Metal 5), and the sounds of her piece
// set. Her requests run the shared bodies at once, as the host's own do.
#pragma once

#include <gtest/gtest.h>

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinPieceSet.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "FakeInventoryAdapter.h"
#include "RequestTestTypes.h"
#include "TavrinBuilderTestUtils.h"
#include "World/TavrinToolActionsTestUtils.h"

namespace TavrinRequestTest
{
	using namespace TavrinBuilderTest;
	using TavrinToolTest::Line;
	using TavrinToolTest::Lines;

	class FRequestTest : public ::testing::Test
	{
	protected:
		FWorld World;
		FSettingsOverride Settings;
		// The settings these tests change beyond those FSettingsOverride keeps.
		TSettingScope<int32> TestResourceAmount{ &UTavrinSettings::TestResourceAmount };
		TSettingScope<TSubclassOf<UTavrinCostAdapter>> DefaultCostAdapter{ &UTavrinSettings::DefaultCostAdapter };
		TavrinToolTest::FEconomyScope Economy;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		UTavrinPieceSet* Set = nullptr;
		UTavrinPieceDefinition* Block = nullptr;
		USoundBase* InvalidSound = nullptr;
		USoundBase* LockAcceptSound = nullptr;
		USoundBase* LockDenySound = nullptr;
		APlayerController* Controller = nullptr;
		APawn* Pawn = nullptr;
		URequestTestBuilder* Builder = nullptr;
		UFakeInventoryAdapter* Inventory = nullptr;
		URequestTestListener* Answers = nullptr;
		ATavrinBuilding* Home = nullptr;

		void SetUp() override
		{
			Settings.Settings->MaxBuildDistance = 650.0f;
			Settings.Settings->bAllowTestResources = false;
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);

			Block = TavrinToolTest::ThreeTiers(TEXT("PD_RequestBlock"));
			Block->DisplayName = FText::FromString(TEXT("Block"));
			Set = NewObject<UTavrinPieceSet>();
			FTavrinCategory& Category = Set->Categories.AddDefaulted_GetRef();
			Category.Id = FName(TEXT("Blocks"));
			Block->Category = Category.Id;
			Set->Pieces = { Block };
			InvalidSound = NewObject<USoundWave>();
			LockAcceptSound = NewObject<USoundWave>();
			LockDenySound = NewObject<USoundWave>();
			Set->InvalidSound = InvalidSound;
			Set->LockAcceptSound = LockAcceptSound;
			Set->LockDenySound = LockDenySound;

			Controller = World.Get()->SpawnActor<APlayerController>();
			Pawn = World.Get()->SpawnActor<APawn>();
			ASSERT_NE(Controller, nullptr);
			ASSERT_NE(Pawn, nullptr);
			Controller->Possess(Pawn);
			Builder = AddBuilder<URequestTestBuilder>(Pawn, Set);
			Builder->PlayerIdOverride = TEXT("Alice");
			Builder->TeamId = 2;
			Inventory = NewObject<UFakeInventoryAdapter>(Builder);
			Builder->CostAdapter = Inventory;
			Answers = NewObject<URequestTestListener>();
			Answers->Listen(Builder);
			ASSERT_TRUE(Builder->IsLocalBuilder());
			ASSERT_EQ(Builder->GetReach(), 650.0f);

			Home = World.SpawnBuilding();
			ASSERT_NE(Home, nullptr);
			Home->SetOwnerInfo(TEXT("Alice"), 2);
			FWorldSoundLog::Get(World.Get()).Reset();
		}

		int32 AddBlock(const FVector& Location = FVector(100.0f, 0.0f, 0.0f), int32 Tier = 0)
		{
			return TavrinBuildingTest::Add(Home, Block, Location, 0.0f, 0, Tier, -1.0f, true);
		}

		// The piece's tier, or -1 once it is gone.
		int32 TierOf(int32 PieceId) const
		{
			const FTavrinPiece* Piece = Home->FindPiece(PieceId);
			return Piece ? (int32)Piece->Tier : -1;
		}

		FString Message() const
		{
			float Age = 0.0f;
			bool bSuccess = false;
			return Builder->GetLastMessage(Age, bSuccess).ToString();
		}

		float MessageAge() const
		{
			float Age = 0.0f;
			bool bSuccess = false;
			Builder->GetLastMessage(Age, bSuccess);
			return Age;
		}

		int32 Sounds(const USoundBase* Sound) const { return TavrinBuilderTest::Heard(World.Get(), Sound); }

		// What the listener heard since the last call, one line after the other.
		FString TakeAnswers()
		{
			const FString Taken = Join(Answers->Heard);
			Answers->Heard.Reset();
			return Taken;
		}

		static FString Join(const TArray<FString>& Heard) { return FString::Join(Heard, TEXT(" | ")); }

		FString Stock() const
		{
			TArray<FString> Parts;
			for (const TPair<FName, int64>& Entry : Inventory->Counts)
			{
				if (Entry.Value != 0)
				{
					Parts.Add(FString::Printf(TEXT("%s=%lld"), *Entry.Key.ToString(), (long long)Entry.Value));
				}
			}
			Parts.Sort();
			return FString::Join(Parts, TEXT(" "));
		}
	};
}

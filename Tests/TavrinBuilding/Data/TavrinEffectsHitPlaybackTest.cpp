// A hit as each machine that receives it plays it: the tier's hit sound (else the set's) at the
// impact, then chips of the tier's material from the world's one effects actor; nothing on a
// dedicated server, and nothing more when the effects actor cannot be made.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Engine/WorldTestAccess.h"
#include "Sound/SoundWave.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPiece.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinPieceSet.h"
#include "World/TavrinBuildingSubsystem.h"
#include "EffectsTestTypes.h"
#include "TavrinBuildingTestUtils.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	class TavrinEffectsHitPlayback : public ::testing::Test
	{
	protected:
		FWorld World;
		UTavrinBuildingSubsystem* Subsystem = nullptr;
		AHitPlayingBuilding* Building = nullptr;
		// Tier 0 is plain; tier 1 has a hit sound and chips of its own.
		UTavrinPieceDefinition* Piece = nullptr;
		USoundBase* TierHit = nullptr;
		UStaticMesh* Chip = nullptr;
		const FVector Impact = FVector(120.0f, -30.0f, 80.0f);

		void SetUp() override
		{
			Subsystem = UTavrinBuildingSubsystem::Get(World.Get());
			ASSERT_NE(Subsystem, nullptr);
			Building = World.Get()->SpawnActor<AHitPlayingBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			FTierSetup Plain;
			FTierSetup Chipped;
			Piece = Definition(TEXT("PD_Chipped"), { Plain, Chipped });
			TierHit = NewObject<USoundWave>();
			Chip = Mesh(TEXT("SM_HitChip"));
			Piece->Tiers[1].HitSound = TierHit;
			Piece->Tiers[1].ChipMesh = Chip;
			FWorldSoundLog::Get(World.Get()).Reset();
		}

		const TArray<FWorldSoundLogEntry>& Sounds() const { return FWorldSoundLog::Get(World.Get()).GetEntries(); }

		int32 LiveDebris() const
		{
			const ATavrinEffects* Effects = Subsystem->GetEffects();
			return Effects ? Effects->GetActiveDebrisCount() : 0;
		}
	};
}

TEST_F(TavrinEffectsHitPlayback, TheTiersSoundElseTheSetsThenChipsOnlyWithAChipMesh)
{
	Building->PlayHit(Piece, 0, Impact, FVector(0.0f, 0.0f, 1.0f));
	ASSERT_TRUE(Subsystem->ArePieceSetsLoaded());
	USoundBase* SetHit = UTavrinPieceSet::GetSound(Subsystem->GetPieceSets()[0], ETavrinSoundKind::Hit);
	ASSERT_NE(SetHit, nullptr);
	ASSERT_EQ(Sounds().Num(), 1);
	EXPECT_EQ(Sounds()[0].Sound, SetHit);
	EXPECT_TRUE(Sounds()[0].Location.Equals(Impact, 0.001f));
	EXPECT_FALSE(Sounds()[0].bIs2D);
	EXPECT_EQ(Subsystem->GetEffects(), nullptr) << "a tier without chips needs no effects actor";

	Building->PlayHit(Piece, 1, Impact, FVector(1.0f, 0.0f, 0.0f));
	ASSERT_EQ(Sounds().Num(), 2);
	EXPECT_EQ(Sounds()[1].Sound, TierHit);
	ATavrinEffects* Effects = Subsystem->GetEffects();
	ASSERT_NE(Effects, nullptr);
	EXPECT_TRUE(Effects->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Effects->GetActorLocation(), FVector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 7);

	// An index past the last tier plays the last one, as the definition clamps it.
	Building->PlayHit(Piece, 9, Impact, FVector(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(Sounds().Last().Sound, TierHit);
	EXPECT_EQ(Subsystem->GetEffects(), Effects) << "one effects actor per world";
	EXPECT_EQ(Effects->GetActiveDebrisCount(), 14);
}

TEST_F(TavrinEffectsHitPlayback, AHitWithoutDefinitionPlaysNothing)
{
	Building->PlayHit(nullptr, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	EXPECT_TRUE(Sounds().IsEmpty());
	EXPECT_EQ(Subsystem->GetEffects(), nullptr);
}

TEST_F(TavrinEffectsHitPlayback, AGoneEffectsActorIsReplacedByTheNextHit)
{
	Building->PlayHit(Piece, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	ATavrinEffects* First = Subsystem->GetEffects();
	ASSERT_NE(First, nullptr);
	First->Destroy();

	Building->PlayHit(Piece, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	ATavrinEffects* Second = Subsystem->GetEffects();
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, First);
	EXPECT_FALSE(Second->IsPendingKill());
	EXPECT_EQ(Second->GetActiveDebrisCount(), 7);
}

TEST_F(TavrinEffectsHitPlayback, WhenTheEffectsActorCannotBeMadeTheHitIsOnlyHeard)
{
	FWorldTestAccess::FailNextSpawn(World.Get(), ATavrinEffects::StaticClass());
	Building->PlayHit(Piece, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Sounds().Num(), 1) << "the sound comes before the chips";
	EXPECT_EQ(Subsystem->GetEffects(), nullptr);
	EXPECT_EQ(FWorldTestAccess::GetPendingSpawnFailures(World.Get()), 0);

	// Nothing was kept from the failure: the next hit makes the actor.
	Building->PlayHit(Piece, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	EXPECT_EQ(LiveDebris(), 7);
}

TEST_F(TavrinEffectsHitPlayback, ADedicatedServerPlaysNoHit)
{
	World.Get()->SetNetMode(NM_DedicatedServer);
	Building->PlayHit(Piece, 1, Impact, FVector(0.0f, 0.0f, 1.0f));
	EXPECT_TRUE(Sounds().IsEmpty());
	EXPECT_EQ(Subsystem->GetEffects(), nullptr);
	EXPECT_EQ(Subsystem->FindOrSpawnEffects(), nullptr);
	World.Get()->SetNetMode(NM_Standalone);
}

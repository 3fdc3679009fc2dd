// A tower of 1,000 pieces coming down before the two clients of a dedicated server: the server sends
// its piece events in batches of at most 48, each client hears at most three of them start in any
// quarter second of real time and shows debris for the pieces that fall, never more than 64 at
// once; the server hears nothing and makes no effects actor.
#include "CoreMinimal.h"
#include "Net/NetworkHost.h"
#include "Engine/World.h"
#include "Engine/WorldSoundLog.h"
#include "Data/TavrinBuilding.h"
#include "Data/TavrinEffects.h"
#include "Data/TavrinPieceDefinition.h"
#include "Data/TavrinSettings.h"
#include "World/TavrinBuildingSubsystem.h"
#include "Data/TavrinBuildingTestUtils.h"
#include "LibraryTestTypes.h"

#include <gtest/gtest.h>

using namespace TavrinBuildingTest;

namespace
{
	constexpr int32 Side = 5;
	constexpr int32 Layers = 40;
	constexpr int32 TowerPieces = Side * Side * Layers;
	constexpr int32 Clients = 2;

	// Connected, so that a tower this tall stands on its one grounded block until that block goes.
	class FConnectedStabilityScope
	{
	public:
		FConnectedStabilityScope()
			: Settings(GetMutableDefault<UTavrinSettings>())
			, Mode(Settings->StabilityMode)
			, WaveDelay(Settings->CollapseWaveDelay)
		{
			Settings->StabilityMode = ETavrinStabilityMode::Connected;
			Settings->CollapseWaveDelay = 0.12f;
		}
		~FConnectedStabilityScope()
		{
			Settings->StabilityMode = Mode;
			Settings->CollapseWaveDelay = WaveDelay;
		}
		FConnectedStabilityScope(const FConnectedStabilityScope&) = delete;
		FConnectedStabilityScope& operator=(const FConnectedStabilityScope&) = delete;

	private:
		UTavrinSettings* Settings;
		ETavrinStabilityMode Mode;
		float WaveDelay;
	};

	// What one client lived through, step by step.
	struct FClientWatch
	{
		int32 SoundsSeen = 0;
		// The real time of the step in which each sound started, in order.
		TArray<float> SoundTimes;
		int32 MostDebris = 0;
	};

	class TavrinCollapseNetwork : public ::testing::Test
	{
	protected:
		FConnectedStabilityScope Stability;
		FNetworkHost Host{ NM_DedicatedServer };
		AHitRecordingBuilding* Building = nullptr;
		FClientWatch Watches[Clients];
		int32 GroundedId = 0;

		void SetUp() override
		{
			for (int32 Client = 0; Client < Clients; ++Client)
			{
				Host.AddClient();
			}
			Host.Step();
			Building = Host.GetServerWorld()->SpawnActor<AHitRecordingBuilding>(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 0.0f, 0.0f));
			ASSERT_NE(Building, nullptr);
			Building->SetOwnerInfo(TEXT("Owner"), 3);

			// Blocks 300 x 300 x 100 face to face, so that each touches its neighbours; only the
			// middle block of the bottom layer stands on the ground.
			FTierSetup Tier;
			Tier.Mesh = Mesh(TEXT("SM_TowerBlock"));
			UTavrinPieceDefinition* Block = Definition(TEXT("PD_TowerBlock"), { Tier });
			for (int32 Layer = 0; Layer < Layers; ++Layer)
			{
				for (int32 Cell = 0; Cell < Side * Side; ++Cell)
				{
					const FVector Where((Cell % Side - Side / 2) * 300.0f, (Cell / Side - Side / 2) * 300.0f, Layer * 100.0f);
					const bool bGrounded = Layer == 0 && Cell == Side * Side / 2;
					const int32 Id = Add(Building, Block, Where, 0.0f, 0, 0, -1.0f, bGrounded);
					ASSERT_GT(Id, 0);
					GroundedId = bGrounded ? Id : GroundedId;
				}
			}
			Building->FlushPendingWork();
			ASSERT_EQ(Building->GetPieceCount(), TowerPieces);
			ASSERT_EQ(Building->GetCollapseQueue().Num(), 0) << "the tower stands";
			for (int32 Step = 0; Step < 60 && !AllClientsHoldTheTower(); ++Step)
			{
				Host.Step();
			}
			ASSERT_TRUE(AllClientsHoldTheTower());
			FWorldSoundLog::Get(Host.GetServerWorld()).Reset();
			for (int32 Client = 0; Client < Clients; ++Client)
			{
				FWorldSoundLog::Get(Host.GetClientWorld(Client)).Reset();
				Replica(Client)->EventBatches.Reset();
			}
		}

		AHitRecordingBuilding* Replica(int32 Client) const
		{
			return Host.FindReplica(Client, Building);
		}

		bool AllClientsHoldTheTower() const
		{
			for (int32 Client = 0; Client < Clients; ++Client)
			{
				if (!Replica(Client) || Replica(Client)->GetPieceCount() != TowerPieces)
				{
					return false;
				}
			}
			return true;
		}

		// One step of the session; each client's new sounds are stamped with its real time.
		void StepAndWatch()
		{
			Host.Step();
			for (int32 Client = 0; Client < Clients; ++Client)
			{
				const UWorld* World = Host.GetClientWorld(Client);
				FClientWatch& Watch = Watches[Client];
				const int32 Heard = FWorldSoundLog::Get(World).Num();
				for (; Watch.SoundsSeen < Heard; ++Watch.SoundsSeen)
				{
					Watch.SoundTimes.Add(World->GetRealTimeSeconds());
				}
				const ATavrinEffects* Effects = UTavrinBuildingSubsystem::Get(World)->GetEffects();
				Watch.MostDebris = FMath::Max(Watch.MostDebris, Effects ? Effects->GetActiveDebrisCount() : 0);
			}
		}

		bool AnyClientHoldsPieces() const
		{
			for (int32 Client = 0; Client < Clients; ++Client)
			{
				if (Replica(Client) && Replica(Client)->GetPieceCount() > 0)
				{
					return true;
				}
			}
			return false;
		}
	};
}

TEST_F(TavrinCollapseNetwork, ClientsHearAFewSoundsAndSeeCappedDebrisTheServerNothing)
{
	ASSERT_TRUE(Building->RemovePiece(GroundedId, ETavrinPieceEventType::Destroyed));
	int32 Steps = 0;
	for (; Steps < 600 && (Building->GetPieceCount() > 0 || AnyClientHoldsPieces()); ++Steps)
	{
		StepAndWatch();
	}
	ASSERT_EQ(Building->GetPieceCount(), 0) << "the whole tower came down";
	EXPECT_GT(Steps, 15) << "in waves, not all at once";
	// Let the last debris fall away.
	for (int32 Step = 0; Step < 45; ++Step)
	{
		StepAndWatch();
	}

	for (int32 Client = 0; Client < Clients; ++Client)
	{
		SCOPED_TRACE(Client);
		ASSERT_NE(Replica(Client), nullptr);
		EXPECT_EQ(Replica(Client)->GetPieceCount(), 0);

		int32 Destroyed = 0;
		int32 Collapsed = 0;
		for (const TArray<FTavrinPieceEvent>& Batch : Replica(Client)->EventBatches)
		{
			EXPECT_LE(Batch.Num(), 48);
			EXPECT_GT(Batch.Num(), 0);
			for (const FTavrinPieceEvent& Event : Batch)
			{
				Destroyed += Event.Type == ETavrinPieceEventType::Destroyed ? 1 : 0;
				Collapsed += Event.Type == ETavrinPieceEventType::Collapsed ? 1 : 0;
			}
		}
		EXPECT_EQ(Destroyed, 1);
		EXPECT_EQ(Collapsed, TowerPieces - 1) << "every piece that fell was announced";
		EXPECT_GE(Replica(Client)->EventBatches.Num(), (TowerPieces + 47) / 48);

		const TArray<float>& Times = Watches[Client].SoundTimes;
		EXPECT_GE(Times.Num(), 6) << "the collapse is heard, over more than one quarter second";
		EXPECT_LT(Times.Num(), 100) << "but only a few of its thousand events";
		for (int32 Index = 0; Index + 3 < Times.Num(); ++Index)
		{
			EXPECT_GT(Times[Index + 3] - Times[Index], 0.25f) << "four sounds started within a quarter second from sound " << Index;
		}

		EXPECT_EQ(Watches[Client].MostDebris, ATavrinEffects::MaxDebris) << "the cap is reached and holds";
		const ATavrinEffects* Effects = UTavrinBuildingSubsystem::Get(Host.GetClientWorld(Client))->GetEffects();
		ASSERT_NE(Effects, nullptr);
		EXPECT_EQ(Effects->GetActiveDebrisCount(), 0) << "all of it gone a little after the last piece";
	}

	EXPECT_EQ(FWorldSoundLog::Get(Host.GetServerWorld()).Num(), 0);
	EXPECT_EQ(UTavrinBuildingSubsystem::Get(Host.GetServerWorld())->GetEffects(), nullptr);
}
